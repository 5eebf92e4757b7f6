/*
 * Turns a screen's contents into a frame of 32-bit colour values. RenderFrame sizes and clears the
 * frame from the current mode, then hands it to one of two painters: text cells go through the
 * font and the palette, graphics pixels become one of two colours. The overlay adds the blinking
 * cursor and the pointer to the frame only, so the screen is read and never changed. Both painters
 * write by index and rely on the size set beforehand.
 */
#include "platform/render.h"

#include <array>
#include <string_view>

#include "platform/font.h"

namespace vardeks {

namespace {

constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

constexpr std::uint32_t kLit = 0xFFFFFF;
constexpr std::uint32_t kDark = 0x000000;

// The pointer arrow: 'X' outline in the background colour, '#' body in the foreground.
constexpr std::array<std::string_view, 19> kArrow{
    "X...........", "XX..........", "X#X.........", "X##X........", "X###X.......",
    "X####X......", "X#####X.....", "X######X....", "X#######X...", "X########X..",
    "X#####XXXXX.", "X##X##X.....", "X#X.X##X....", "XX..X##X....", "X....X##X...",
    ".....X##X...", "......X##X..", "......X##X..", ".......XX..."};

void RenderText(const Screen& screen, const Overlay& overlay, Frame& frame) {
  const DisplayMode& mode = screen.Mode();
  const Font& font = TextModeFont();
  // The driver's text pointer is the cell under it with its colours exchanged.
  int pointerRow = overlay.pointerVisible ? overlay.pointerY / 8 + 1 : 0;
  // Pixel positions count from 0 and cells from 1, so x 17 gives 17 / 8 + 1 = column 3. A hidden
  // pointer gives 0, which matches no cell.
  int pointerColumn = overlay.pointerVisible ? overlay.pointerX / 8 + 1 : 0;
  for (int row = 1; row <= mode.rows; ++row) {
    for (int column = 1; column <= mode.columns; ++column) {
      std::uint8_t code = screen.CharAt(row, column);
      std::uint8_t attribute = screen.AttributeAt(row, column);
      std::uint32_t fg = kPalette[attribute & 15];
      // Only three bits choose the background, so it comes from the first eight colours and the
      // top bit is ignored: 0x1E gives foreground 14 on background 1.
      std::uint32_t bg = kPalette[(attribute >> 4) & 7];
      if (row == pointerRow && column == pointerColumn) std::swap(fg, bg);
      bool cursorHere = overlay.cursorOn && screen.CursorShown() && row == screen.CursorRow() &&
                        column == screen.CursorColumn();
      for (int y = 0; y < font.height; ++y) {
        std::uint32_t* out =
            &frame.pixels[static_cast<std::size_t>((row - 1) * font.height + y) * frame.width +
                          (column - 1) * font.width];
        std::uint16_t bits = font.Row(code, y);
        bool underline = cursorHere && y >= font.height - 2;
        for (int x = 0; x < font.width; ++x) {
          // Bit 15 is the leftmost pixel of the glyph row, so a font can be at most 16 pixels
          // wide.
          out[x] = (underline || ((bits >> (15 - x)) & 1)) ? fg : bg;
        }
      }
    }
  }
}

void RenderGraphics(const Screen& screen, const Overlay& overlay, Frame& frame) {
  const DisplayMode& mode = screen.Mode();
  const auto& pixels = screen.Pixels();
  for (std::size_t i = 0; i < pixels.size(); ++i)
    frame.pixels[i] = pixels[i] ? kLit : kDark;
  if (overlay.cursorOn && screen.CursorShown()) {
    int left = (screen.CursorColumn() - 1) * mode.charWidth;
    // The cursor fills the last two lines of its cell: row 25 with 8-pixel characters starts at 25
    // * 8 - 2 = 198.
    int top = screen.CursorRow() * mode.charHeight - 2;
    for (int y = top; y < top + 2 && y < mode.height; ++y) {
      for (int x = left; x < left + mode.charWidth && x < mode.width; ++x) {
        frame.pixels[static_cast<std::size_t>(y) * mode.width + x] = kLit;
      }
    }
  }
  if (!overlay.pointerVisible) return;
  // On the 200-line screen pixels are twice as tall as wide: every other row of the arrow
  // keeps its shape.
  int step = mode.height <= 200 ? 2 : 1;
  // A step of 2 draws arrow rows 0, 2, up to 18, ten lines in place of 19.
  for (int row = 0; row * step < static_cast<int>(kArrow.size()); ++row) {
    std::string_view line = kArrow[row * step];
    int y = overlay.pointerY + row;
    if (y < 0 || y >= mode.height) continue;
    for (int col = 0; col < static_cast<int>(line.size()); ++col) {
      int x = overlay.pointerX + col;
      // Clipping each pixel lets the arrow hang over an edge without wrapping into the next line.
      if (x < 0 || x >= mode.width || line[col] == '.') continue;
      frame.pixels[static_cast<std::size_t>(y) * mode.width + x] = line[col] == '#' ? kLit : kDark;
    }
  }
}

}  // namespace

std::uint32_t PaletteColour(int index) {
  // The mask keeps the lookup within the table: 16 gives colour 0.
  return kPalette[index & 15];
}

void RenderFrame(const Screen& screen, const Overlay& overlay, Frame& frame) {
  const DisplayMode& mode = screen.Mode();
  frame.width = mode.width;
  frame.height = mode.height;
  frame.pixels.assign(static_cast<std::size_t>(mode.width) * mode.height, 0);
  if (mode.Graphics()) {
    RenderGraphics(screen, overlay, frame);
  } else {
    RenderText(screen, overlay, frame);
  }
}

}  // namespace vardeks
