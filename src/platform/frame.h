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

}  // namespace vardeks
