#pragma once
// Reads back which character a character cell of a graphics screen shows, from its pixels:
// what the game printed there, as long as nothing was drawn over it since.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/screen/display_mode.h"
#include "platform/screen/font.h"
#include "platform/screen/screen.h"

namespace vardeks {

class GlyphReader {
 public:
  explicit GlyphReader(const DisplayMode& mode);

  const DisplayMode& Mode() const { return mode_; }
  // The code whose glyph fills the cell (row and column from 1) exactly, ' ' for a blank
  // cell, nothing for any other picture. Where two codes share a glyph the lower code stands
  // for it. A last row cut short by the screen's edge is read as far as it shows.
  std::optional<std::uint8_t> At(const Screen& screen, int row, int column) const;
  // The digit, or ' ', whose glyph has the cell's pixels in the glyph rows from `firstRow`
  // up to `endRow`: for a character part of whose cell another picture may cover.
  std::optional<std::uint8_t> DigitAt(const Screen& screen, int row, int column, int firstRow,
                                      int endRow) const;

 private:
  bool Blank(const Screen& screen, int row, int column) const;
  // The cell's pixel rows, as the font keeps its rows.
  std::u16string CellRows(const Screen& screen, int row, int column, int firstRow,
                          int endRow) const;

  DisplayMode mode_;
  const Font& font_;
  std::unordered_map<std::u16string, std::uint8_t> whole_;
  std::unordered_map<std::u16string, std::uint8_t> cut_;
  int cutRows_;
};

}  // namespace vardeks
