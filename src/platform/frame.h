#pragma once
// The screen as presented: what a backend shows in its window and what a screenshot saves.

#include <cstdint>
#include <vector>

namespace vardeks {

struct Frame {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows top to bottom
};

}  // namespace vardeks
