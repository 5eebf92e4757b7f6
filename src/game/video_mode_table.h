#pragma once
// The display modes the game can play in, best first, and what each sets of the geometry.

#include <array>
#include <cstdint>

#include "game/display_geometry.h"

namespace vardeks {

// One display mode with the sizes of its text and of its field cells.
struct VideoModeRow {
  std::int16_t screenMode;
  std::int16_t screenWidth;
  std::int16_t screenHeight;
  std::int16_t charWidth;
  std::int16_t charHeight;
  std::int16_t cellWidth;
  std::int16_t cellHeight;
};

// Tried from the first row to the last.
inline constexpr std::array<VideoModeRow, 4> VideoModeTable{{
    {11, 640, 480, 8, 16, 16, 16},
    {4, 640, 400, 8, 16, 16, 16},
    {3, 720, 348, 9, 14, 18, 14},
    {2, 640, 200, 8, 8, 16, 8},
}};

// The row's sizes, and the one pixel that the 8-pixel rows of the 640 x 200 mode add to heights.
constexpr void TakeModeRow(DisplayGeometry& d, const VideoModeRow& row) {
  d.screenMode = row.screenMode;
  d.screenWidth = row.screenWidth;
  d.screenHeight = row.screenHeight;
  d.charWidth = row.charWidth;
  d.charHeight = row.charHeight;
  d.cellWidth = row.cellWidth;
  d.cellHeight = row.cellHeight;
  d.shortRows = row.charHeight == 8 ? 1 : 0;
}

}  // namespace vardeks
