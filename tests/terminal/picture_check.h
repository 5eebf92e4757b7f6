#pragma once
// Whether a terminal shows the screen's picture: every pixel of the picture's cells lit
// exactly when a screen pixel under it is lit.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/screen/frame.h"
#include "platform/terminal/picture.h"

namespace vardeks::terminal::test {

struct PictureDifference {
  int count = 0;
  std::string first;  // where the first wrong pixel is, for the failure message
};

// `shown` gives the terminal's pixel at a position of its whole canvas.
PictureDifference ComparePicture(const Frame& screen, const CellGrid& grid,
                                 const PictureCells& cells,
                                 const std::function<std::uint32_t(int x, int y)>& shown);

}  // namespace vardeks::terminal::test
