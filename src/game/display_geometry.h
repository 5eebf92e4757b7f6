#pragma once
// The display mode chosen at start-up, its sizes, and the cell images built for it. Set once
// at start-up and only read afterwards, but for the bomb picture, captured the first time a
// bomb is drawn, and the noise rows that the explosion changes.

#include <cstdint>

#include "game/cell_image.h"

namespace vardeks {

struct DisplayGeometry {
  std::int16_t screenMode = 0;
  std::int16_t screenWidth = 0;
  std::int16_t screenHeight = 0;
  std::int16_t charWidth = 0;
  std::int16_t charHeight = 0;
  std::int16_t cellWidth = 0;
  std::int16_t cellHeight = 0;
  // 1 in the 640 x 200 mode, whose 8-pixel rows need one pixel more in heights.
  std::int16_t shortRows = 0;
  std::int16_t modeErrorCount = 0;

  CellImage hatchImage{};
  CellImage blankImage{};
  CellImage solidImage{};
  CellImage noiseImage{};
  CellImage bombImage{};
  std::int16_t bombImageCaptured = 0;
  // Colour of the next cell cursor outline: it alternates, so a second call erases the first.
  std::int16_t cursorColour = 0;
};

}  // namespace vardeks
