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

// Changed: docs/decisions.md#coordinates-by-value
// The rules on the board and settings alone. `computerCounts` is changed for the length of
// one inner call and restored.
namespace rules {
void UncoverCell(BoardState& b, Settings& s, RuleOutput& out, std::int16_t column,
                 std::int16_t row);
void MarkCell(BoardState& b, Settings& s, RuleOutput& out, std::int16_t column, std::int16_t row);
void UncoverAround(BoardState& b, Settings& s, RuleOutput& out, std::int16_t column,
                   std::int16_t row);
}  // namespace rules

// The rules as the game plays them, drawing every change at once.
void UncoverCell(Game& g, std::int16_t column, std::int16_t row);
void MarkCell(Game& g, std::int16_t column, std::int16_t row);
void UncoverAround(Game& g, std::int16_t column, std::int16_t row);

}  // namespace vardeks
