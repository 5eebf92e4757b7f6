#pragma once
// The screen as presented: what a backend shows in its window and what a screenshot saves.

#include <cstdint>
#include <vector>

namespace vardeks {

// A rectangle of a picture, in its pixels.
struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ViewRect&, const ViewRect&) = default;
};

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom
};

// The same in the colours of the PC palette, one colour number (0 to 15) a pixel: what the
// platform presents. Two pixels share a byte, the left one in its low four bits, and each row
// starts on a byte of its own: an eighth of the memory of the picture in RGB, and a window
// turns it into its own pixels through a table of sixteen.
struct PaletteFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom

  static std::size_t RowBytes(int width) { return (static_cast<std::size_t>(width) + 1) / 2; }
  std::size_t RowBytes() const { return RowBytes(width); }
  const std::uint8_t* Row(int y) const { return pixels.data() + y * RowBytes(); }
  std::uint8_t* Row(int y) { return pixels.data() + y * RowBytes(); }
  std::uint8_t At(int x, int y) const {
    std::uint8_t pair = Row(y)[x / 2];
    return x % 2 == 0 ? pair & 15 : pair >> 4;
  }
  void Set(int x, int y, std::uint8_t colour) {
    std::uint8_t& pair = Row(y)[x / 2];
    pair = x % 2 == 0 ? static_cast<std::uint8_t>((pair & 0xF0) | colour)
                      : static_cast<std::uint8_t>((pair & 0x0F) | colour << 4);
  }
  // The colour numbers of `count` pixels of a row from `x`, one a byte.
  void Unpack(int y, int x, int count, std::uint8_t* out) const {
    const std::uint8_t* row = Row(y);
    int i = 0;
    if (x % 2 != 0 && count > 0) out[i++] = row[x / 2] >> 4;
    for (; i + 1 < count; i += 2) {
      std::uint8_t pair = row[(x + i) / 2];
      out[i] = pair & 15;
      out[i + 1] = pair >> 4;
    }
    if (i < count) out[i] = row[(x + i) / 2] & 15;
  }
  // The other way: `count` colour numbers, one a byte, into a row from `x`.
  void Pack(int y, int x, int count, const std::uint8_t* colours) {
    std::uint8_t* row = Row(y);
    int i = 0;
    if (x % 2 != 0 && count > 0) Set(x, y, colours[i++]);
    for (; i + 1 < count; i += 2)
      row[(x + i) / 2] = static_cast<std::uint8_t>((colours[i] & 15) | colours[i + 1] << 4);
    if (i < count) Set(x + i, y, colours[i]);
  }
};

}  // namespace vardeks
