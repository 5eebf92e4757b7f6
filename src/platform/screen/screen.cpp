/*
 * Holds the current mode's storage, either a grid of character cells or a packed one-bit pixel
 * plane, and does text output and row-wise bit access on it. Print passes characters to PutChar,
 * which wraps through NewLine, scrolls on the last row and paints through PaintCell; in a graphics
 * mode the glyph rows go on to WriteRowBits. What was touched is noted in the damage, and
 * clearing, scrolling and graphics text are also reported to the picture records, which would
 * otherwise describe pixels that are gone.
 */
#include "platform/screen/screen.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "platform/screen/font.h"

namespace vardeks {

Screen::Screen() {
  // mode_ has no initial value, so it must be set here before another method reads it.
  SetMode(kTextMode);
}

void Screen::SetMode(int number) {
  mode_ = FindDisplayMode(number);
  // An unknown number falls back to the text mode, because the code below uses mode_ without a
  // test.
  if (mode_ == nullptr) mode_ = FindDisplayMode(kTextMode);
  // The storage of the mode left is given back, not kept for a return to it: start-up sets
  // a graphics mode before the menus show.
  if (mode_->Graphics()) {
    // Rounded up to whole bytes: a width of 720 gives 90, a width of 9 would give 2.
    stride_ = (static_cast<std::size_t>(mode_->width) + 7) / 8;
    pixels_.assign(stride_ * mode_->height, 0);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::uint16_t>().swap(cells_);
    damage_.Resize(mode_->width, mode_->height);
    foreground_ = 1;
  } else {
    stride_ = 0;
    std::vector<std::uint8_t>().swap(pixels_);
    cells_.assign(static_cast<std::size_t>(mode_->columns) * mode_->rows, 0);
    damage_.Resize(mode_->columns, mode_->rows);
    foreground_ = 7;
  }
  background_ = 0;
  lastX_ = 0;
  lastY_ = 0;
  cursorShown_ = false;
  // Must follow the colours and the storage, since the blanks it writes take the colours now set.
  Clear();
}

void Screen::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  std::fill(cells_.begin(), cells_.end(), BlankCell());
  damage_.MarkAll();
  pictures_.Forget();
  row_ = 1;
  column_ = 1;
  Changed();
}

void Screen::Locate(int row, int column) {
  // Clamping also ends the state in which the cursor stands past the last column.
  row_ = std::clamp(row, 1, mode_->rows);
  column_ = std::clamp(column, 1, mode_->columns);
  Changed();
}

void Screen::SetColors(int foreground, int background) {
  if (mode_->Graphics()) return;
  // Larger values are cut to their low bits: 20 on 9 becomes 4 on 1.
  foreground_ = foreground & 15;
  background_ = background & 7;
}

void Screen::ShowCursor(bool shown) {
  cursorShown_ = shown;
  Changed();
}

std::uint8_t Screen::CharAt(int row, int column) const {
  if (mode_->Graphics()) return 0;
  // The caller keeps row and column inside the grid; the index is not checked.
  return cells_[(row - 1) * mode_->columns + (column - 1)] & 0xFF;
}

std::uint8_t Screen::AttributeAt(int row, int column) const {
  if (mode_->Graphics()) return 0;
  return cells_[(row - 1) * mode_->columns + (column - 1)] >> 8;
}

void Screen::Print(std::string_view text, bool lineEnd) {
  for (char c : text)
    PutChar(static_cast<std::uint8_t>(c));
  // A text that exactly fills the row leaves its wrap pending, so this moves down one row, not
  // two.
  if (lineEnd) NewLine();
  Changed();
}

void Screen::PutChar(std::uint8_t code) {
  // The cursor may stand just past the last column after a character there; the next
  // character then goes to the start of the next row.
  if (column_ > mode_->columns) NewLine();
  PaintCell(row_, column_, code);
  ++column_;
}

void Screen::NewLine() {
  column_ = 1;
  if (row_ < mode_->rows) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void Screen::ScrollUp() {
  damage_.MarkAll();
  if (mode_->Graphics()) {
    pictures_.Forget();
    // Only whole text rows scroll; in the 720 x 348 mode the cut last row stays cut.
    std::size_t rowBytes = stride_ * mode_->charHeight;
    // The cap keeps the copy and the fill inside the plane when the screen's bottom cuts the last
    // text row.
    std::size_t textBytes =
        std::min(pixels_.size(), rowBytes * static_cast<std::size_t>(mode_->rows));
    std::copy(pixels_.begin() + rowBytes, pixels_.begin() + textBytes, pixels_.begin());
    std::fill(pixels_.begin() + (textBytes - rowBytes), pixels_.begin() + textBytes, 0);
  } else {
    std::size_t columns = mode_->columns;
    std::copy(cells_.begin() + columns, cells_.end(), cells_.begin());
    std::fill(cells_.end() - columns, cells_.end(), BlankCell());
  }
}

std::uint16_t Screen::TextCell(std::uint8_t code) const {
  // Colours 7 on 1 give the attribute 0x17, and with code 0x41 the cell 0x1741.
  auto attribute = static_cast<std::uint16_t>((foreground_ & 15) | (background_ & 7) << 4);
  return static_cast<std::uint16_t>(code | attribute << 8);
}

void Screen::PaintCell(int row, int column, std::uint8_t code) {
  if (!mode_->Graphics()) {
    cells_[(row - 1) * mode_->columns + (column - 1)] = TextCell(code);
    damage_.Mark(column - 1, row - 1);
    return;
  }
  // The whole character cell is repainted: glyph in colour 1 on 0.
  const Font& font = GraphicsFont(mode_->charWidth, mode_->charHeight);
  int left = (column - 1) * mode_->charWidth;
  int top = (row - 1) * mode_->charHeight;
  // The whole cell counts as damaged, even where the glyph leaves pixels as they were.
  damage_.Mark(ViewRect{left, top, font.width, font.height});
  pictures_.Drawn(ViewRect{left, top, font.width, font.height}, Stroke::kText);
  for (int y = 0; y < font.height && top + y < mode_->height; ++y)
    WriteRowBits(left, top + y, font.Row(code, y), font.width);
}

void Screen::WriteRowBits(int x, int y, std::uint16_t bits, int count) {
  // The pattern and its mask, shifted to the first byte's bit, span at most three bytes.
  int shift = x % 8;
  std::uint32_t pattern = static_cast<std::uint32_t>(bits) << 16 >> shift;
  // With x = 13 and count = 4 the shift is 5 and the mask 0x07800000: three pixels in the first
  // byte, one in the second. A count of 0 is handled apart because shifting by 32 is undefined.
  std::uint32_t mask = count <= 0 ? 0 : ~std::uint32_t{0} << (32 - count) >> shift;
  pattern &= mask;
  std::uint8_t* at =
      &pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)];
  std::uint32_t changed = 0;
  for (int byte = 0; byte < 3; ++byte) {
    int down = 24 - 8 * byte;
    auto m = static_cast<std::uint8_t>(mask >> down);
    // Skipping untouched bytes also keeps a run at the end of the plane from reaching past it.
    if (m == 0) continue;
    auto value = static_cast<std::uint8_t>((at[byte] & ~m) | (pattern >> down));
    changed |= static_cast<std::uint32_t>(at[byte] ^ value) << down;
    at[byte] = value;
  }
  // The changed pixels, as if each had been plotted.
  if (changed == 0) return;
  // Bit 31 stands for pixel x - shift. If only pixel 14 changed in a run from 13, there are 6
  // leading and 25 trailing zeros, so first and last both come to 14.
  int first = x - shift + std::countl_zero(changed);
  int last = x - shift + 31 - std::countr_zero(changed);
  damage_.Mark(ViewRect{first, y, last - first + 1, 1});
}

void Screen::SpanRow(int x, int y, int count, std::uint16_t bits) {
  // A count of 40 goes out as 16, 16 and 8 pixels.
  for (int done = 0; done < count; done += 16)
    WriteRowBits(x + done, y, bits, std::min(16, count - done));
}

std::uint16_t Screen::RowBits(int x, int y, int count) const {
  const std::uint8_t* at =
      &pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)];
  // Only bytes that hold wanted pixels are read, so the end of the plane is not passed; the rest
  // of the window is 0.
  int bytes = (x % 8 + count + 7) / 8;
  std::uint32_t window = 0;
  for (int byte = 0; byte < 3; ++byte)
    window = window << 8 | (byte < bytes ? at[byte] : 0);
  std::uint32_t mask = count <= 0 ? 0 : ~std::uint32_t{0} << (32 - count);
  // The first byte moves to the top and the pixels left of x are shifted out. Even a shift of 7
  // leaves 17 of the 24 bits, enough for 16 pixels.
  return static_cast<std::uint16_t>(((window << 8 << (x % 8)) & mask) >> 16);
}

std::span<const std::uint8_t> Screen::PlaneRow(int y) const {
  if (!mode_->Graphics() || y < 0 || y >= mode_->height) return {};
  // A view into the plane, not a copy: a mode change makes it invalid.
  return {pixels_.data() + static_cast<std::size_t>(y) * stride_, stride_};
}

std::vector<std::uint8_t> Screen::UnpackedPixels() const {
  std::vector<std::uint8_t> values;
  if (!mode_->Graphics()) return values;
  values.reserve(static_cast<std::size_t>(mode_->width) * mode_->height);
  for (int y = 0; y < mode_->height; ++y) {
    for (int x = 0; x < mode_->width; ++x)
      values.push_back(static_cast<std::uint8_t>(Point(x, y)));
  }
  return values;
}

void Screen::PrintUsing(std::int16_t value, std::string_view picture, bool lineEnd) {
  Print(FormatPicture(value, picture), lineEnd);
}

void Screen::PrintNumber(std::int16_t value) {
  Print(FormatNumber(value), false);
}

std::string FormatPicture(std::int16_t value, std::string_view picture) {
  auto width = static_cast<std::size_t>(std::count(picture.begin(), picture.end(), '#'));
  std::string digits = std::to_string(value);
  // The minus sign takes a position too: in "###", 7 gives two blanks and the digit, but -123
  // gives "%-123".
  if (digits.size() > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

std::string FormatNumber(std::int16_t value) {
  // Widened first, as the magnitude of -32768 does not fit in 16 bits.
  int wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(std::abs(wide)) + " ";
}

}  // namespace vardeks
