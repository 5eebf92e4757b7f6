#pragma once
// The screen as presented: what a backend shows in its window and what a screenshot saves.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// The pixels are moved eight at a time in the order of the bytes of a word.
static_assert(std::endian::native == std::endian::little);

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
    // Eight pixels from four bytes at once: each byte spread over two, then split in halves.
    for (; i + 8 <= count; i += 8) {
      std::uint32_t four = 0;
      std::memcpy(&four, row + (x + i) / 2, sizeof four);
      std::uint64_t pairs = four;
      pairs = (pairs | pairs << 16) & 0x0000FFFF0000FFFF;
      pairs = (pairs | pairs << 8) & 0x00FF00FF00FF00FF;
      std::uint64_t eight = (pairs & 0x000F000F000F000F) | (pairs & 0x00F000F000F000F0) << 4;
      std::memcpy(out + i, &eight, sizeof eight);
    }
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
    // Eight pixels into four bytes at once: each pair joined in its low byte, then the four
    // low bytes gathered.
    for (; i + 8 <= count; i += 8) {
      std::uint64_t eight = 0;
      std::memcpy(&eight, colours + i, sizeof eight);
      eight &= 0x0F0F0F0F0F0F0F0F;
      std::uint64_t pairs = (eight | eight >> 4) & 0x00FF00FF00FF00FF;
      pairs = (pairs | pairs >> 8) & 0x0000FFFF0000FFFF;
      auto four = static_cast<std::uint32_t>(pairs | pairs >> 16);
      std::memcpy(row + (x + i) / 2, &four, sizeof four);
    }
    for (; i + 1 < count; i += 2)
      row[(x + i) / 2] = static_cast<std::uint8_t>((colours[i] & 15) | colours[i + 1] << 4);
    if (i < count) Set(x + i, y, colours[i]);
  }
};

}  // namespace vardeks
