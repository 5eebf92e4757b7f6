#include "board/status.h"

#include <algorithm>

#include "game/game.h"
#include "platform/platform.h"

namespace vardeks {

void DrawClock(Game& g) {
  // Never left of the screen's centre, so the clock keeps apart from the counter on a
  // narrow field.
  int column =
      std::max(g.cellCols * g.fieldWidth + g.originCol - 6, (g.screenWidth / g.charWidth) / 2 + 1);
  int statusRow = g.originRow - g.cellRows - 1;
  g.platform.screen.Locate(statusRow, column);
  g.platform.screen.PrintUsing(g.clockSeconds, "#####", false);
}

}  // namespace vardeks
