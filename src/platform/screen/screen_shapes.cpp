// Ellipse outlines and flood fill. The outline is the rim of the set of pixels that lie
// inside the ellipse: every inside pixel with a neighbour (left, right, up or down) outside
// it. A fill started inside can then only reach inside pixels, so the disc of a mark never
// runs out of its cell.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/screen/rounding.h"
#include "platform/screen/screen.h"

namespace vardeks {

namespace {

// Keeps pixel sums far from overflow; no ellipse this large can be told from a smaller one
// on any of the screens.
constexpr double kLargestHalfAxis = 1 << 20;
// Keeps a pixel centre that lies exactly on the widened curve outside despite rounding.
constexpr double kSlack = 1e-9;

// A pixel is inside when its centre lies strictly within the ellipse widened by half a pixel
// on each axis. That puts a short flat run at the ends of the axes instead of a lone pixel,
// and the extent of each axis is the half-axis rounded to the nearest pixel.
struct InsideSet {
  double halfWidth;   // widened
  double halfHeight;  // widened, at least half a pixel
  std::int64_t rows;  // rows above and below the centre that have inside pixels

  InsideSet(double width, double height)
      : halfWidth(width + 0.5),
        halfHeight(height + 0.5),
        rows(static_cast<std::int64_t>(WholeAtOrAbove(halfHeight - kSlack)) - 1) {}

  // The farthest inside pixel on row dy counted from the centre, or -1 on a row with none.
  std::int64_t HalfSpan(std::int64_t dy) const {
    if (dy < -rows || dy > rows) return -1;
    double ratio = static_cast<double>(dy) / halfHeight;
    double reach = halfWidth * std::sqrt(std::max(0.0, 1.0 - ratio * ratio));
    return std::max<std::int64_t>(static_cast<std::int64_t>(WholeAtOrAbove(reach - kSlack)) - 1, 0);
  }
};

}  // namespace

void Screen::Ellipse(int centreX, int centreY, double radius, double aspect) {
  double r = NearestWhole(radius);
  if (!mode_->Graphics() || !std::isfinite(r) || !std::isfinite(aspect) || r < 0) return;
  double halfWidth = aspect <= 1 ? r : r / aspect;
  double halfHeight = aspect <= 1 ? r * aspect : r;
  halfWidth = std::clamp(halfWidth, 0.0, kLargestHalfAxis);
  halfHeight = std::clamp(halfHeight, 0.0, kLargestHalfAxis);
  InsideSet inside(halfWidth, halfHeight);
  {
    // The part of the ellipse's box on the screen, and a pixel around it.
    std::int64_t widest = inside.HalfSpan(0);
    auto clip = [](std::int64_t value, int size) {
      return static_cast<int>(std::clamp<std::int64_t>(value, -1, size));
    };
    int left = clip(centreX - widest, mode_->width);
    int top = clip(centreY - inside.rows, mode_->height);
    int right = clip(centreX + widest, mode_->width);
    int bottom = clip(centreY + inside.rows, mode_->height);
    pictures_.Drawn(ViewRect{left, top, right - left + 1, bottom - top + 1}, Stroke::kRound);
  }

  std::int64_t firstRow = std::max<std::int64_t>(-inside.rows, -static_cast<std::int64_t>(centreY));
  std::int64_t lastRow =
      std::min<std::int64_t>(inside.rows, static_cast<std::int64_t>(mode_->height) - 1 - centreY);
  for (std::int64_t dy = firstRow; dy <= lastRow; ++dy) {
    std::int64_t span = inside.HalfSpan(dy);
    // Pixels wider than the row above or below have an outside neighbour there; the two end
    // pixels of the row have one beside them.
    std::int64_t covered = std::min(inside.HalfSpan(dy - 1), inside.HalfSpan(dy + 1));
    std::int64_t inner = std::min(covered + 1, span);
    int y = static_cast<int>(centreY + dy);
    for (int side : {-1, 1}) {
      // Only the columns on the screen are visited.
      std::int64_t from = centreX + side * inner;
      std::int64_t to = centreX + side * span;
      if (from > to) std::swap(from, to);
      from = std::max<std::int64_t>(from, 0);
      to = std::min<std::int64_t>(to, mode_->width - 1);
      for (std::int64_t x = from; x <= to; ++x)
        PlotClipped(static_cast<int>(x), y, 1);
    }
  }
  Changed();
}

void Screen::Fill(int x, int y) {
  if (!mode_->Graphics() || x < 0 || y < 0 || x >= mode_->width || y >= mode_->height ||
      Point(x, y) != 0) {
    return;
  }
  // Scanline fill: each popped seed is widened to its whole run of background pixels, and
  // the runs touching it above and below are queued by one seed each.
  const int width = mode_->width;
  const int height = mode_->height;
  std::vector<std::pair<int, int>> seeds{{x, y}};
  ViewRect filled{x, y, 1, 1};
  while (!seeds.empty()) {
    auto [seedX, seedY] = seeds.back();
    seeds.pop_back();
    if (Point(seedX, seedY) != 0) continue;
    int left = seedX;
    while (left > 0 && Point(left - 1, seedY) == 0)
      --left;
    int right = seedX;
    while (right < width - 1 && Point(right + 1, seedY) == 0)
      ++right;
    for (int fillX = left; fillX <= right; ++fillX)
      PlotClipped(fillX, seedY, 1);
    int filledRight = std::max(filled.x + filled.width, right + 1);
    int filledBottom = std::max(filled.y + filled.height, seedY + 1);
    filled.x = std::min(filled.x, left);
    filled.y = std::min(filled.y, seedY);
    filled.width = filledRight - filled.x;
    filled.height = filledBottom - filled.y;
    for (int nextY : {seedY - 1, seedY + 1}) {
      if (nextY < 0 || nextY >= height) continue;
      bool inRun = false;
      for (int scanX = left; scanX <= right; ++scanX) {
        bool open = Point(scanX, nextY) == 0;
        if (open && !inRun) seeds.emplace_back(scanX, nextY);
        inRun = open;
      }
    }
  }
  pictures_.Drawn(filled, Stroke::kRound);
  Changed();
}

}  // namespace vardeks
