/*
 * Recognises characters by using a cell's pixel rows, packed into a string, as the key of a hash
 * map built from the font. The constructor builds one map for whole cells and, where the last text
 * row is cut short, another from only the glyph rows that show. At looks a cell up in one of them,
 * while DigitAt compares a chosen band of rows with a few glyphs directly.
 */
#include "platform/screen/glyph_reader.h"

#include <algorithm>

namespace vardeks {

namespace {

std::u16string GlyphRows(const Font& font, std::uint8_t code, int firstRow, int endRow) {
  std::u16string key;
  for (int y = firstRow; y < endRow; ++y)
    key.push_back(static_cast<char16_t>(font.Row(code, y)));
  return key;
}

// Runs from 255 down so that a lower code overwrites a higher one with the same rows; all blank
// glyphs are entered as a space.
std::unordered_map<std::u16string, std::uint8_t> IndexGlyphs(const Font& font, int rows) {
  std::unordered_map<std::u16string, std::uint8_t> glyphs;
  for (int code = 255; code >= 0; --code) {
    std::u16string key = GlyphRows(font, static_cast<std::uint8_t>(code), 0, rows);
    bool blank = key.find_first_not_of(u'\0') == std::u16string::npos;
    glyphs[key] = blank ? std::uint8_t{' '} : static_cast<std::uint8_t>(code);
  }
  return glyphs;
}

}  // namespace

// In mode 3 the last text row keeps 348 - 24 * 14 = 12 of its 14 pixel rows.
GlyphReader::GlyphReader(const DisplayMode& mode)
    : mode_(mode),
      font_(GraphicsFont(mode.charWidth, mode.charHeight)),
      whole_(IndexGlyphs(font_, font_.height)),
      cutRows_(std::clamp(mode.height - (mode.rows - 1) * mode.charHeight, 0, font_.height)) {
  // Filled here because cut_ is declared before cutRows_ and so would be initialised before that
  // count is known.
  cut_ = cutRows_ == font_.height ? whole_ : IndexGlyphs(font_, cutRows_);
}

std::u16string GlyphReader::CellRows(const Screen& screen, int row, int column, int firstRow,
                                     int endRow) const {
  int top = (row - 1) * mode_.charHeight;
  int left = (column - 1) * mode_.charWidth;
  std::u16string cell;
  for (int y = firstRow; y < endRow && top + y < mode_.height; ++y)
    cell.push_back(static_cast<char16_t>(screen.RowBits(left, top + y, mode_.charWidth)));
  return cell;
}

bool GlyphReader::Blank(const Screen& screen, int row, int column) const {
  int top = (row - 1) * mode_.charHeight;
  int left = (column - 1) * mode_.charWidth;
  for (int y = top; y < top + mode_.charHeight && y < mode_.height; ++y) {
    if (screen.RowBits(left, y, mode_.charWidth) != 0) return false;
  }
  return true;
}

std::optional<std::uint8_t> GlyphReader::At(const Screen& screen, int row, int column) const {
  // Most of a screen is blank; those cells need no look-up.
  if (Blank(screen, row, column)) return std::uint8_t{' '};
  bool cut = row == mode_.rows && cutRows_ < font_.height;
  const auto& index = cut ? cut_ : whole_;
  auto it = index.find(CellRows(screen, row, column, 0, cut ? cutRows_ : font_.height));
  if (it == index.end()) return std::nullopt;
  return it->second;
}

std::optional<std::uint8_t> GlyphReader::DigitAt(const Screen& screen, int row, int column,
                                                 int firstRow, int endRow) const {
  firstRow = std::max(firstRow, 0);
  endRow = std::min(endRow, font_.height);
  std::u16string cell = CellRows(screen, row, column, firstRow, endRow);
  // Fewer rows than asked for means the screen's edge cut the band, which then matches nothing.
  if (static_cast<int>(cell.size()) != endRow - firstRow) return std::nullopt;
  // The space comes first, so a band in which a digit has no lit pixels reads as a space.
  for (std::uint8_t code :
       {std::uint8_t{' '}, std::uint8_t{'0'}, std::uint8_t{'1'}, std::uint8_t{'2'},
        std::uint8_t{'3'}, std::uint8_t{'4'}, std::uint8_t{'5'}, std::uint8_t{'6'},
        std::uint8_t{'7'}, std::uint8_t{'8'}, std::uint8_t{'9'}}) {
    if (GlyphRows(font_, code, firstRow, endRow) == cell) return code;
  }
  return std::nullopt;
}

}  // namespace vardeks
