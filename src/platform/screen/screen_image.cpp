// Capture and put of image buffers. The rows form one stream of bytes laid into the 16-bit
// words low byte first, so a row of up to 16 pixels is exactly one word and the cell images
// can be written directly as row words.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/errors.h"
#include "platform/screen/screen.h"

namespace vardeks {

namespace {

constexpr std::size_t kHeaderWords = 2;

std::int64_t RowBytes(std::int64_t width) {
  return (width + 7) / 8;
}

// Words taken by the header and the rows of a width x height image.
std::int64_t ImageWords(std::int64_t width, std::int64_t height) {
  return static_cast<std::int64_t>(kHeaderWords) + (RowBytes(width) * height + 1) / 2;
}

std::uint8_t ByteAt(std::span<const std::int16_t> buffer, std::int64_t index) {
  auto word = static_cast<std::uint16_t>(buffer[kHeaderWords + index / 2]);
  return static_cast<std::uint8_t>(index % 2 == 0 ? word & 0xFF : word >> 8);
}

void SetByteAt(std::span<std::int16_t> buffer, std::int64_t index, std::uint8_t value) {
  auto& word = buffer[kHeaderWords + index / 2];
  auto bits = static_cast<std::uint16_t>(word);
  bits = index % 2 == 0 ? static_cast<std::uint16_t>((bits & 0xFF00) | value)
                        : static_cast<std::uint16_t>((bits & 0x00FF) | value << 8);
  word = static_cast<std::int16_t>(bits);
}

}  // namespace

void Screen::GetImage(int x1, int y1, int x2, int y2, std::span<std::int16_t> buffer) {
  int left = std::min(x1, x2);
  int top = std::min(y1, y2);
  std::int64_t width = static_cast<std::int64_t>(std::max(x1, x2)) - left + 1;
  std::int64_t height = static_cast<std::int64_t>(std::max(y1, y2)) - top + 1;
  if (width > INT16_MAX || height > INT16_MAX ||
      ImageWords(width, height) > static_cast<std::int64_t>(buffer.size())) {
    throw FatalError("Illegal function call");
  }
  buffer[0] = static_cast<std::int16_t>(width);
  buffer[1] = static_cast<std::int16_t>(height);
  std::int64_t rowBytes = RowBytes(width);
  // The pad byte of an odd-sized image belongs to the last word and is cleared with it.
  if (rowBytes * height % 2 != 0) SetByteAt(buffer, rowBytes * height, 0);
  for (std::int64_t row = 0; row < height; ++row) {
    for (std::int64_t byte = 0; byte < rowBytes; ++byte) {
      std::uint8_t bits = 0;
      for (int bit = 0; bit < 8; ++bit) {
        std::int64_t column = byte * 8 + bit;
        if (column < width && Point(static_cast<int>(left + column), static_cast<int>(top + row)))
          bits |= static_cast<std::uint8_t>(0x80 >> bit);
      }
      SetByteAt(buffer, row * rowBytes + byte, bits);
    }
  }
  pictures_.Captured(ViewRect{left, top, static_cast<int>(width), static_cast<int>(height)},
                     buffer);
}

void Screen::PutImage(int x, int y, std::span<const std::int16_t> buffer, PutForm form) {
  if (buffer.size() < kHeaderWords || buffer[0] < 0 || buffer[1] < 0 ||
      ImageWords(buffer[0], buffer[1]) > static_cast<std::int64_t>(buffer.size())) {
    throw FatalError("Illegal function call");
  }
  std::int64_t width = buffer[0];
  std::int64_t height = buffer[1];
  std::int64_t rowBytes = RowBytes(width);
  auto flip = static_cast<std::uint16_t>(form == PutForm::kInverted ? 0xFFFF : 0);
  if (!mode_->Graphics()) width = 0;
  // Sixteen pixels of a row at a time, as many as a cell image's row word holds.
  for (std::int64_t row = 0; row < height; ++row) {
    std::int64_t screenY = y + row;
    if (screenY < 0 || screenY >= mode_->height) continue;
    for (std::int64_t column = 0; column < width; column += 16) {
      std::int64_t at = row * rowBytes + column / 8;
      auto bits = static_cast<std::uint16_t>(ByteAt(buffer, at) << 8 |
                                             (column + 8 < width ? ByteAt(buffer, at + 1) : 0));
      bits ^= flip;
      std::int64_t screenX = x + column;
      std::int64_t count = std::min<std::int64_t>(16, width - column);
      // Only the part on the screen.
      if (screenX < 0) {
        std::int64_t off = std::min<std::int64_t>(-screenX, 16);
        bits = static_cast<std::uint16_t>(off >= 16 ? 0 : bits << off);
        count -= off;
        screenX = 0;
      }
      count = std::min<std::int64_t>(count, mode_->width - screenX);
      if (count <= 0) continue;
      WriteRowBits(static_cast<int>(screenX), static_cast<int>(screenY), bits,
                   static_cast<int>(count));
    }
  }
  if (mode_->Graphics()) {
    pictures_.Put(ViewRect{x, y, static_cast<int>(width), static_cast<int>(height)}, buffer,
                  form == PutForm::kInverted);
  }
  Changed();
}

}  // namespace vardeks
