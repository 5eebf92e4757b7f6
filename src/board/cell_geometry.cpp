// The arithmetic between cells, pixels and text positions.

#include "board/cell_geometry.h"

namespace vardeks {

namespace {
std::int16_t Word16(int value) {
  return static_cast<std::int16_t>(value);
}
}  // namespace

CellPosition PixelToCell(const DisplayGeometry& d, const FieldPlacement& p, std::int16_t x,
                         std::int16_t y) {
  // The offsets put the pixel columns and rows of the gap before an image into its cell.
  return {Word16((x - p.originX + 2) / d.cellWidth + 1),
          Word16((y - p.originY + 1) / d.cellHeight + 1)};
}

PixelPoint CellToPixel(const DisplayGeometry& d, const FieldPlacement& p, std::int16_t column,
                       std::int16_t row) {
  return {Word16(p.originX + d.cellWidth * column - d.cellWidth / 2 - 1),
          Word16(p.originY + d.cellHeight * row - d.cellHeight / 2 - 1)};
}

PixelPoint CellImageCorner(const DisplayGeometry& d, const FieldPlacement& p, std::int16_t column,
                           std::int16_t row) {
  return {Word16(p.originX + (column - 1) * d.cellWidth),
          Word16(p.originY + (row - 1) * d.cellHeight)};
}

TextPosition CellTextPosition(const FieldPlacement& p, std::int16_t column, std::int16_t row) {
  return {Word16(p.originRow + (row - 1) * p.cellRows),
          Word16(p.originCol + (column - 1) * p.cellCols)};
}

std::int16_t StatusRow(const FieldPlacement& p) {
  return Word16(p.originRow - p.cellRows - 1);
}

}  // namespace vardeks
