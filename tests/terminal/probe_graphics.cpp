/*
 * Draws a picture whose frame and diagonal scale with the mode.
 */
#include "probe_graphics.h"

namespace vardeks::terminal::test {

void DrawProbeGraphics(Screen& screen) {
  const DisplayMode& mode = screen.Mode();
  screen.Line(0, 0, mode.width - 1, mode.height - 1, 1, LineShape::kBox);
  screen.Line(100, 100, 299, 199, 1, LineShape::kFilledBox);
  // At 640 x 480 this runs from (8, 472) to (320, 240).
  screen.Line(8, mode.height - 8, mode.width / 2, mode.height / 2);
  screen.Locate(2, 3);
  screen.Print("vardeks terminal probe", false);
}

}  // namespace vardeks::terminal::test
