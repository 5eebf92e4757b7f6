#pragma once
// Cell actions, the rules of the game: uncovering a cell with the flood over cells whose
// number is 0, marking and unmarking, and uncovering around a number.

#include <cstdint>

#include "game/board.h"
#include "game/settings.h"

namespace vardeks {

struct Game;

// What the rules show of their changes, the moment they make them: the game draws on the
// screen, a test records the order.
class RuleOutput {
 public:
  virtual void Cell(std::int16_t column, std::int16_t row) = 0;
  virtual void BombCounter() = 0;
  // The game's clock starts (the one-second event is switched on).
  virtual void ClockStarted() = 0;

 protected:
  ~RuleOutput() = default;
};

// What a mark action is for. The player's mark sets the mark or takes it away. Uncovering a
// marked cell in a layered variant without counting by computer goes through the same action
// to tick the cell and its knight neighbours inside the field, and leaves the mark.
enum class MarkPurpose { kMark, kTick };

// Changed: docs/decisions.md#coordinates-by-value
// The rules on the board and settings alone.
namespace rules {
void UncoverCell(BoardState& b, const Settings& s, RuleOutput& out, std::int16_t column,
                 std::int16_t row);
void MarkCell(BoardState& b, const Settings& s, RuleOutput& out, std::int16_t column,
              std::int16_t row, MarkPurpose purpose);
void UncoverAround(BoardState& b, const Settings& s, RuleOutput& out, std::int16_t column,
                   std::int16_t row);
}  // namespace rules

// The rules as the game plays them, drawing every change at once.
void UncoverCell(Game& g, std::int16_t column, std::int16_t row);
void MarkCell(Game& g, std::int16_t column, std::int16_t row);
void UncoverAround(Game& g, std::int16_t column, std::int16_t row);

}  // namespace vardeks
