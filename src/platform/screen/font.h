#pragma once
// The 256 glyphs of code page 437 in the character cells of the display modes. The glyph
// data is made at build time from the PC pixel fonts; nothing is read at run time.

#include <cstdint>

namespace vardeks {

struct Font {
  int width;                  // cell width in pixels, 8 or 9
  int height;                 // cell height in pixels, 8, 14 or 16
  const std::uint16_t* rows;  // 256 x height rows; bit 15 is the leftmost pixel

  std::uint16_t Row(std::uint8_t code, int y) const { return rows[code * height + y]; }
  bool Pixel(std::uint8_t code, int x, int y) const { return (Row(code, y) >> (15 - x)) & 1; }
};

// 8 x 16 (modes 11 and 4), 9 x 14 (mode 3), 8 x 8 (mode 2).
const Font& GraphicsFont(int charWidth, int charHeight);
// 9 x 16, the look of the VGA text mode.
const Font& TextModeFont();

}  // namespace vardeks
