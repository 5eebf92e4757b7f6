#include "platform/web/web_layout.h"

#include <algorithm>
#include <cstdint>

namespace vardeks::web {

namespace {

constexpr int kGraphicsWidth = 640;
constexpr int kColumns = 80;

// Five sixths of the largest width: the least that a sharper width may give up.
bool FillsEnough(int width, int fit) {
  return std::int64_t{width} * 6 >= std::int64_t{fit} * 5;
}

}  // namespace

int PictureWidth(Size area) {
  if (area.width <= 0 || area.height <= 0) return 0;
  int fit = static_cast<int>(std::min<std::int64_t>(area.width, std::int64_t{area.height} * 4 / 3));
  int whole = fit / kGraphicsWidth * kGraphicsWidth;
  if (whole > 0 && FillsEnough(whole, fit)) return whole;
  int even = fit / kColumns * kColumns;
  if (even > 0 && FillsEnough(even, fit)) return even;
  return std::max(1, fit);
}

Size PictureSize(Size area) {
  int width = PictureWidth(area);
  return {width, std::max(1, static_cast<int>((std::int64_t{width} * 3 + 2) / 4))};
}

}  // namespace vardeks::web
