/*
 * Scales the screen onto the picture's cells and compares lit with dark, pixel by pixel. An output
 * pixel is expected lit when any screen pixel in the block under it is non-zero, so a thin line
 * must survive shrinking.
 */
#include "picture_check.h"

#include <algorithm>

namespace vardeks::terminal::test {

PictureDifference ComparePicture(const Frame& screen, const CellGrid& grid,
                                 const PictureCells& cells,
                                 const std::function<std::uint32_t(int x, int y)>& shown) {
  PictureDifference difference;
  int width = cells.columns * grid.cellWidth;
  int height = cells.rows * grid.cellHeight;
  // The screen pixels from `first` up to, not including, `end` lie under output pixel `o`.
  auto under = [](int o, int source, int outputs, int& first, int& end) {
    // Both ends round down, so neighbouring blocks leave no gap: with 480 screen rows on 384,
    // output row 3 covers screen rows 3 and 4. When enlarging, the max keeps a block from being
    // empty.
    first = static_cast<int>(static_cast<long long>(o) * source / outputs);
    end = std::max(first + 1, static_cast<int>(static_cast<long long>(o + 1) * source / outputs));
  };
  for (int y = 0; y < height; ++y) {
    int firstRow = 0;
    int endRow = 0;
    under(y, screen.height, height, firstRow, endRow);
    for (int x = 0; x < width; ++x) {
      int firstColumn = 0;
      int endColumn = 0;
      under(x, screen.width, width, firstColumn, endColumn);
      bool lit = false;
      for (int sy = firstRow; sy < endRow; ++sy)
        for (int sx = firstColumn; sx < endColumn; ++sx)
          lit = lit || screen.pixels[static_cast<std::size_t>(sy) * screen.width + sx] != 0;
      int canvasX = cells.column * grid.cellWidth + x;
      int canvasY = cells.row * grid.cellHeight + y;
      // Lit means at least one colour channel is 128 or more.
      bool shownLit = (shown(canvasX, canvasY) & 0x808080) != 0;
      // The count rises only on a mismatch; the first one also writes the text.
      if (lit != shownLit && difference.count++ == 0) {
        difference.first = "terminal pixel (" + std::to_string(canvasX) + ", " +
                           std::to_string(canvasY) + ") over screen pixel (" +
                           std::to_string(firstColumn) + ", " + std::to_string(firstRow) +
                           (lit ? ") should be lit" : ") should be dark");
      }
    }
  }
  return difference;
}

}  // namespace vardeks::terminal::test
