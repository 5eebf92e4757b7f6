/*
 * Turns parameter text and window sizes into bounded numbers without an error path: long numbers
 * saturate, and an unbelievable cell size gives way to the fallback's, then to CellGrid's default,
 * before the pixel bound is applied.
 */
#include "platform/terminal/terminal_limits.h"

#include <algorithm>

namespace vardeks::terminal {

std::vector<int> ParameterNumbers(std::string_view text) {
  // Starts with one number, so empty text gives {0} and "5;" gives {5, 0}.
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      int& number = numbers.back();
      // Capping at each digit keeps the next multiplication within int.
      number = std::min(kParameterCeiling, number * 10 + (c - '0'));
    }
  }
  return numbers;
}

bool SaneCellSize(int width, int height) {
  return width >= 1 && width <= kMaxCellPixels && height >= 1 && height <= kMaxCellPixels;
}

CellGrid GridOfWindow(WindowSize window, CellGrid fallback) {
  CellGrid grid = fallback;
  if (window.columns > 0 && window.rows > 0) {
    grid.columns = window.columns;
    grid.rows = window.rows;
    // Fewer pixels than cells would divide to a cell size of 0.
    if (window.pixelWidth >= window.columns && window.pixelHeight >= window.rows) {
      grid.cellWidth = window.pixelWidth / window.columns;
      grid.cellHeight = window.pixelHeight / window.rows;
    }
  }
  grid.columns = std::clamp(grid.columns, 1, kMaxGridCells);
  grid.rows = std::clamp(grid.rows, 1, kMaxGridCells);
  if (!SaneCellSize(grid.cellWidth, grid.cellHeight)) {
    grid.cellWidth = fallback.cellWidth;
    grid.cellHeight = fallback.cellHeight;
  }
  if (!SaneCellSize(grid.cellWidth, grid.cellHeight)) {
    CellGrid usual;
    grid.cellWidth = usual.cellWidth;
    grid.cellHeight = usual.cellHeight;
  }
  // The smallest whole divisor that brings both spans within the bound.
  auto over = [](int cells, int pixels) {
    // Rounds up: 2048 cells of 10 pixels need divisor 3, giving 3-pixel cells.
    return (cells * pixels + kMaxGridPixels - 1) / kMaxGridPixels;
  };
  int divisor = std::max({1, over(grid.columns, grid.cellWidth), over(grid.rows, grid.cellHeight)});
  // The shared divisor can exceed the smaller side, which would become 0.
  grid.cellWidth = std::max(1, grid.cellWidth / divisor);
  grid.cellHeight = std::max(1, grid.cellHeight / divisor);
  return grid;
}

}  // namespace vardeks::terminal
