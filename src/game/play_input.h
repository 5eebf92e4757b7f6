#pragma once
// The current cell and the pointer while a game is played, and how the current cell is shown.

#include <cstdint>

namespace vardeks {

struct PlayInput {
  std::int16_t mousePresent = 0;
  std::int16_t cursorColumn = 0;
  std::int16_t cursorRow = 0;
  std::int16_t pointerX = 0;
  std::int16_t pointerY = 0;
  // True when the outline shows the current cell rather than the mouse pointer.
  std::int16_t useCellCursor = 0;
  std::int16_t endResult = 0;
};

}  // namespace vardeks
