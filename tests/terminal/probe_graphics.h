#pragma once
// The probe's graphics screen, drawn the same by the probe and by the tests that look for it.

#include "platform/screen/screen.h"

namespace vardeks::terminal::test {

// A frame round the screen, a filled box at (100, 100) to (299, 199), a diagonal and a line
// of text, on the 640 x 480 screen.
void DrawProbeGraphics(Screen& screen);

}  // namespace vardeks::terminal::test
