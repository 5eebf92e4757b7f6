#pragma once
// End of game: the final position after a loss (bombs and wrong marks revealed, with the
// explosion) or a win (the marks completed, the win symbol), then the wait for the player.

#include <cstdint>

#include "game/board.h"
#include "game/cell_image.h"
#include "game/game_variant.h"
#include "game/settings.h"

namespace vardeks {

struct Game;

// What the cells become when the game is over; `visit` is called for each changed cell, rows
// outer, before the change (the explosion plays a frame there) with a function that makes it.
// Lost: every bomb not correctly marked is uncovered, every mark without a bomb crossed out.
// Won, plain: every bomb shows as a mark; layered without counting: every cell is ticked.
template <typename Visit>
void ForEachFinalChange(Board& board, const Settings& s, std::int16_t lost, Visit visit) {
  const VariantTraits& variant = VariantOf(s);
  for (int y = 1; y <= s.fieldHeight; ++y) {
    for (int x = 1; x <= s.fieldWidth; ++x) {
      std::int16_t& cell = BoardAt(board, x, y);
      bool bomb = (cell & bombBit) != 0;
      bool open = (cell & openBit) != 0;
      bool marked = (cell & markBit) != 0;
      if (lost) {
        if (bomb && open == marked)
          visit(x, y, [&cell] { cell = static_cast<std::int16_t>((cell & ~markBit) | openBit); });
        else if (!bomb && marked)
          visit(x, y, [&cell] { cell |= openBit; });
      } else if (!variant.layered) {
        if (bomb && (!marked || open))
          visit(x, y, [&cell] { cell = static_cast<std::int16_t>((cell & ~openBit) | markBit); });
      } else if (!variant.computerCounts) {
        if (!(cell & tickBit)) visit(x, y, [&cell] { cell |= tickBit; });
      }
    }
  }
}

// One frame of the explosion: the noise rows turn, and the noise goes on the cell (x, y) if
// it holds a bomb, else on the unmarked bombs of the 3 x 3 block around it.
void ExplosionStep(Game& g, std::int16_t column, std::int16_t row);
// The pause after the explosion's frame number `frame` (from 0) of the wait, in seconds: a
// blast of a second at 30 frames a second, then each pause twice the last up to one frame in
// two and a half seconds, at which it smoulders for as long as the player likes to look at
// the field, at little cost.
double ExplosionPause(int frame);
// The noise rows' turn: each row word takes the XOR with the next, the last with the first.
void TurnNoise(CellImage& noise);

// Shows the final position and waits for Enter, Esc or a mouse button. -1 to go on to the
// hall of fame (Enter, the left button, or a layered game the player ended), 0 for Esc or the
// right button.
std::int16_t EndOfGame(Game& g, std::int16_t column, std::int16_t row);

}  // namespace vardeks
