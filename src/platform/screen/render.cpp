#include "platform/screen/render.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/screen/font.h"

namespace vardeks {

namespace {

constexpr std::array<std::uint32_t, 16> kPalette{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The widest picture of any mode: the text mode's eighty columns of nine pixels.
constexpr int kWidestFrame = 720;

// The two colours of the graphics modes.
constexpr std::uint8_t kLit = 15;
constexpr std::uint8_t kDark = 0;

// The pointer arrow: 'X' outline in the background colour, '#' body in the foreground.
constexpr std::array<std::string_view, 19> kArrow{
    "X...........", "XX..........", "X#X.........", "X##X........", "X###X.......",
    "X####X......", "X#####X.....", "X######X....", "X#######X...", "X########X..",
    "X#####XXXXX.", "X##X##X.....", "X#X.X##X....", "XX..X##X....", "X....X##X...",
    ".....X##X...", "......X##X..", "......X##X..", ".......XX..."};
constexpr int kArrowWidth = 12;

// On the 200-line screen pixels are twice as tall as wide: every other row of the arrow
// keeps its shape.
int ArrowStep(const DisplayMode& mode) {
  return mode.height <= 200 ? 2 : 1;
}

int ArrowRows(const DisplayMode& mode) {
  int step = ArrowStep(mode);
  return (static_cast<int>(kArrow.size()) + step - 1) / step;
}

// The part of `rect` inside `clip`; empty when they do not meet.
ViewRect Meet(const ViewRect& rect, const ViewRect& clip) {
  int left = std::max(rect.x, clip.x);
  int top = std::max(rect.y, clip.y);
  int right = std::min(rect.x + rect.width, clip.x + clip.width);
  int bottom = std::min(rect.y + rect.height, clip.y + clip.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101;

// Eight pixels of a glyph row (the leftmost in the top bit) as the eight bytes they become in
// a frame row, 0xFF where lit: each byte takes its own bit of the row, and any bit set in a
// byte carries into its top bit.
std::uint64_t LitBytes(std::uint8_t bits) {
  constexpr std::uint64_t kOwnBit =
      std::endian::native == std::endian::little ? 0x0102040810204080 : 0x8040201008040201;
  std::uint64_t own = (bits * kEveryByte) & kOwnBit;
  std::uint64_t top = (own + 0x7F7F7F7F7F7F7F7F) & 0x8080808080808080;
  return (top >> 7) * 0xFF;
}

// The driver's text pointer is the cell under it with its colours exchanged.
struct TextPointer {
  int row = 0;
  int column = 0;
};

TextPointer TextPointerOf(const Overlay& overlay) {
  if (!overlay.pointerVisible) return {};
  return {overlay.pointerY / 8 + 1, overlay.pointerX / 8 + 1};
}

void RenderText(const Screen& screen, const Overlay& overlay, PaletteFrame& frame, ViewRect part) {
  const DisplayMode& mode = screen.Mode();
  const Font& font = TextModeFont();
  TextPointer pointer = TextPointerOf(overlay);
  // The character cells the part touches.
  int firstRow = part.y / font.height + 1;
  int lastRow = std::min(mode.rows, (part.y + part.height - 1) / font.height + 1);
  int firstColumn = part.x / font.width + 1;
  int lastColumn = std::min(mode.columns, (part.x + part.width - 1) / font.width + 1);
  // A cell's character and colours, as its row of the picture is drawn; each colour in every
  // byte of a word, so that any one byte of it is the colour.
  struct CellLook {
    std::uint8_t code;
    std::uint64_t fgBytes;
    std::uint64_t bgBytes;
    bool cursorHere;
  };
  std::array<CellLook, kWidestFrame / 8> cells{};
  // A row of the picture, a colour number a byte, packed once it is whole; room for the last
  // cell's eight pixels written at once.
  std::array<std::uint8_t, kWidestFrame + 8> line{};
  const int left = (firstColumn - 1) * font.width;
  const int width = (lastColumn - firstColumn + 1) * font.width;
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = firstColumn; column <= lastColumn; ++column) {
      std::uint8_t attribute = screen.AttributeAt(row, column);
      auto fg = static_cast<std::uint8_t>(attribute & 15);
      auto bg = static_cast<std::uint8_t>((attribute >> 4) & 7);
      if (row == pointer.row && column == pointer.column) std::swap(fg, bg);
      bool cursorHere = overlay.cursorOn && screen.CursorShown() && row == screen.CursorRow() &&
                        column == screen.CursorColumn();
      cells[column - 1] = {screen.CharAt(row, column), fg * kEveryByte, bg * kEveryByte,
                           cursorHere};
    }
    for (int y = 0; y < font.height; ++y) {
      for (int column = firstColumn; column <= lastColumn; ++column) {
        const CellLook& cell = cells[column - 1];
        bool underline = cell.cursorHere && y >= font.height - 2;
        std::uint16_t bits = underline ? std::uint16_t{0xFFFF} : font.Row(cell.code, y);
        // The first eight pixels at once, then the ninth column.
        std::uint64_t lit = LitBytes(static_cast<std::uint8_t>(bits >> 8));
        std::uint64_t eight = (lit & cell.fgBytes) | (~lit & cell.bgBytes);
        std::uint8_t* out = &line[(column - 1) * font.width];
        std::memcpy(out, &eight, sizeof eight);
        for (int x = 8; x < font.width; ++x)
          out[x] =
              static_cast<std::uint8_t>(((bits >> (15 - x)) & 1) ? cell.fgBytes : cell.bgBytes);
      }
      frame.Pack((row - 1) * font.height + y, left, width, &line[left]);
    }
  }
}

ViewRect GraphicsCursorRect(const Screen& screen) {
  const DisplayMode& mode = screen.Mode();
  return {(screen.CursorColumn() - 1) * mode.charWidth, screen.CursorRow() * mode.charHeight - 2,
          mode.charWidth, 2};
}

void RenderGraphics(const Screen& screen, const Overlay& overlay, PaletteFrame& frame,
                    ViewRect part) {
  const DisplayMode& mode = screen.Mode();
  std::array<std::uint8_t, kWidestFrame> colours{};
  for (int y = part.y; y < part.y + part.height; ++y) {
    const std::uint8_t* in = screen.PlaneRow(y).data();
    auto colourAt = [in](int x) { return (in[x / 8] >> (7 - x % 8)) & 1 ? kLit : kDark; };
    int x = part.x;
    int end = part.x + part.width;
    // A byte of the plane's row at a time where the part holds it whole.
    for (; x < end && (x % 8 != 0 || x + 8 > end); ++x)
      colours[x] = colourAt(x);
    for (; x + 8 <= end; x += 8) {
      std::uint64_t eight = LitBytes(in[x / 8]) & (kLit * kEveryByte);
      std::memcpy(&colours[x], &eight, sizeof eight);
    }
    for (; x < end; ++x)
      colours[x] = colourAt(x);
    frame.Pack(y, part.x, part.width, &colours[part.x]);
  }
  if (overlay.cursorOn && screen.CursorShown()) {
    ViewRect cursor = Meet(GraphicsCursorRect(screen), part);
    for (int y = cursor.y; y < cursor.y + cursor.height; ++y) {
      for (int x = cursor.x; x < cursor.x + cursor.width; ++x) {
        frame.Set(x, y, kLit);
      }
    }
  }
  if (!overlay.pointerVisible) return;
  int step = ArrowStep(mode);
  for (int row = 0; row * step < static_cast<int>(kArrow.size()); ++row) {
    std::string_view line = kArrow[row * step];
    int y = overlay.pointerY + row;
    if (y < part.y || y >= part.y + part.height) continue;
    for (int col = 0; col < static_cast<int>(line.size()); ++col) {
      int x = overlay.pointerX + col;
      if (x < part.x || x >= part.x + part.width || line[col] == '.') continue;
      frame.Set(x, y, line[col] == '#' ? kLit : kDark);
    }
  }
}

std::size_t LargestFrameBytes() {
  std::size_t largest = 0;
  for (int number : {kTextMode, 11, 4, 3, 2}) {
    const DisplayMode& mode = *FindDisplayMode(number);
    largest = std::max(largest, PaletteFrame::RowBytes(mode.width) * mode.height);
  }
  return largest;
}

void RenderPart(const Screen& screen, const Overlay& overlay, PaletteFrame& frame, ViewRect part) {
  part = Meet(part, {0, 0, frame.width, frame.height});
  if (part.width == 0 || part.height == 0) return;
  if (screen.Mode().Graphics()) {
    RenderGraphics(screen, overlay, frame, part);
  } else {
    RenderText(screen, overlay, frame, part);
  }
}

}  // namespace

std::uint32_t PaletteColour(int index) {
  return kPalette[index & 15];
}

Size FrameSize(const Screen& screen) {
  return {screen.Mode().width, screen.Mode().height};
}

void RenderFrame(const Screen& screen, const Overlay& overlay, PaletteFrame& frame) {
  Size size = FrameSize(screen);
  frame.width = size.width;
  frame.height = size.height;
  // Room for the largest picture of any mode, taken once: a picture of another size then
  // never leaves the storage of the last one behind beside its own, which is how the two
  // would stay in memory together. What a smaller picture leaves unused is never touched.
  if (frame.pixels.capacity() < LargestFrameBytes()) frame.pixels.reserve(LargestFrameBytes());
  frame.pixels.assign(PaletteFrame::RowBytes(size.width) * size.height, 0);
  RenderPart(screen, overlay, frame, {0, 0, size.width, size.height});
}

void RenderFrame(const Screen& screen, const Overlay& overlay, Frame& frame) {
  PaletteFrame colours;
  RenderFrame(screen, overlay, colours);
  frame = ToRgb(colours);
}

Frame ToRgb(const PaletteFrame& frame) {
  Frame rgb{frame.width, frame.height,
            std::vector<std::uint32_t>(static_cast<std::size_t>(frame.width) * frame.height)};
  std::array<std::uint8_t, kWidestFrame> line{};
  std::uint32_t* out = rgb.pixels.data();
  for (int y = 0; y < frame.height; ++y) {
    frame.Unpack(y, 0, frame.width, line.data());
    for (int x = 0; x < frame.width; ++x)
      *out++ = kPalette[line[x]];
  }
  return rgb;
}

void RenderParts(const Screen& screen, const Overlay& overlay, PaletteFrame& frame,
                 std::span<const ViewRect> parts) {
  for (const ViewRect& part : parts)
    RenderPart(screen, overlay, frame, part);
}

std::vector<ViewRect> OverlayRects(const Screen& screen, const Overlay& overlay) {
  const DisplayMode& mode = screen.Mode();
  std::vector<ViewRect> rects;
  bool cursor = overlay.cursorOn && screen.CursorShown();
  if (!mode.Graphics()) {
    const Font& font = TextModeFont();
    auto cell = [&](int row, int column) {
      return ViewRect{(column - 1) * font.width, (row - 1) * font.height, font.width, font.height};
    };
    TextPointer pointer = TextPointerOf(overlay);
    if (overlay.pointerVisible) rects.push_back(cell(pointer.row, pointer.column));
    if (cursor) rects.push_back(cell(screen.CursorRow(), screen.CursorColumn()));
    return rects;
  }
  if (overlay.pointerVisible) {
    rects.push_back({overlay.pointerX, overlay.pointerY, kArrowWidth, ArrowRows(mode)});
  }
  if (cursor) rects.push_back(GraphicsCursorRect(screen));
  return rects;
}

void MarkScreenDamage(const Screen& screen, Damage& frame) {
  if (screen.Mode().Graphics()) {
    frame.MarkScaled(screen.Damaged(), 1, 1);
    return;
  }
  const Font& font = TextModeFont();
  frame.MarkScaled(screen.Damaged(), font.width, font.height);
}

}  // namespace vardeks
