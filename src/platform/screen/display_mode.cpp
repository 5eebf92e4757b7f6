#include "platform/screen/display_mode.h"

#include <array>

namespace vardeks {

namespace {
// The text mode is presented with the 9 x 16 character cell of a VGA card; its mouse
// coordinates are the 640 x 200 virtual screen of the mouse driver, 8 units a character.
constexpr std::array<DisplayMode, 5> kModes{{
    {0, 720, 400, 80, 25, 9, 16, 640, 200},
    {11, 640, 480, 80, 30, 8, 16, 640, 480},
    {4, 640, 400, 80, 25, 8, 16, 640, 400},
    {3, 720, 348, 80, 25, 9, 14, 720, 348},  // the last text row is 2 pixels short
    {2, 640, 200, 80, 25, 8, 8, 640, 200},
}};
}  // namespace

const DisplayMode* FindDisplayMode(int number) {
  for (const DisplayMode& mode : kModes) {
    if (mode.number == number) return &mode;
  }
  return nullptr;
}

}  // namespace vardeks
