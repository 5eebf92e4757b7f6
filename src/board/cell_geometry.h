#pragma once
// Where a cell is on the screen: the pointer position of a cell and the cell under a pointer
// position, and the corner of a cell's image and its text position.

#include <cstdint>

#include "game/display_geometry.h"
#include "game/field_placement.h"

namespace vardeks {

struct CellPosition {
  std::int16_t column;
  std::int16_t row;
};

struct PixelPoint {
  std::int16_t x;
  std::int16_t y;
};

struct TextPosition {
  std::int16_t row;
  std::int16_t column;
};

// The cell under a pointer position inside the limits that a new game sets.
CellPosition PixelToCell(const DisplayGeometry&, const FieldPlacement&, std::int16_t x,
                         std::int16_t y);
// Where the pointer is put for a cell; converted back it gives the same cell.
PixelPoint CellToPixel(const DisplayGeometry&, const FieldPlacement&, std::int16_t column,
                       std::int16_t row);

// The top-left pixel of the cell's image.
PixelPoint CellImageCorner(const DisplayGeometry&, const FieldPlacement&, std::int16_t column,
                           std::int16_t row);
// The text position of the cell's number.
TextPosition CellTextPosition(const FieldPlacement&, std::int16_t column, std::int16_t row);
// The text row of the bomb counter and the clock, above the field.
std::int16_t StatusRow(const FieldPlacement&);

}  // namespace vardeks
