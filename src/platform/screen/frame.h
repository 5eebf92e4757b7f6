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
// platform presents. A quarter of the memory of the picture in RGB, and a window turns it into
// its own pixels through a table of sixteen.
struct PaletteFrame {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom
};

}  // namespace vardeks
