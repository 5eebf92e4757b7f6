/*
 * Keeps one span of columns for each row of a picture, from the leftmost mark to the rightmost,
 * and joins neighbouring rows into rectangles when asked. Spans only grow until Clear or Resize
 * resets them, so two distant marks in a row take in the columns between. Resize comes first,
 * since it makes the rows.
 */
#include "platform/screen/damage.h"

#include <algorithm>
#include <limits>

namespace vardeks {

namespace {
// Left edge of an empty span: no column is larger, so the first mark replaces it through std::min.
constexpr int kNone = std::numeric_limits<int>::max();
}

void Damage::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  rows_.assign(static_cast<std::size_t>(height_), Span{kNone, 0});
  top_ = height_;
  bottom_ = 0;
  MarkAll();
}

void Damage::Mark(const ViewRect& rect) {
  int left = std::max(rect.x, 0);
  int right = std::min(rect.x + rect.width, width_);
  int top = std::max(rect.y, 0);
  int bottom = std::min(rect.y + rect.height, height_);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    Span& span = rows_[static_cast<std::size_t>(y)];
    span.left = std::min(span.left, left);
    span.right = std::max(span.right, right);
  }
  top_ = std::min(top_, top);
  bottom_ = std::max(bottom_, bottom);
}

void Damage::MarkAll() {
  Mark(ViewRect{0, 0, width_, height_});
}

void Damage::Clear() {
  for (int y = top_; y < bottom_; ++y)
    rows_[static_cast<std::size_t>(y)] = Span{kNone, 0};
  top_ = height_;
  bottom_ = 0;
}

std::vector<ViewRect> Damage::Rects(std::size_t maxRects) const {
  std::vector<ViewRect> rects;
  bool inRun = false;
  for (int y = top_; y < bottom_; ++y) {
    const Span& span = rows_[static_cast<std::size_t>(y)];
    if (span.left >= span.right) {
      inRun = false;
      continue;
    }
    if (!inRun) {
      rects.push_back({span.left, y, span.right - span.left, 1});
      inRun = true;
      continue;
    }
    // Spans 10 to 20 in row 4 and 15 to 30 in row 5 make one run: x 10, 20 wide, 2 high.
    ViewRect& run = rects.back();
    int runRight = std::max(run.x + run.width, span.right);
    run.x = std::min(run.x, span.left);
    run.width = runRight - run.x;
    run.height = y + 1 - run.y;
  }
  // A limit of 0 counts as 1. Runs are in order from the top, so the first gives the upper edge
  // and the last the lower.
  if (rects.size() > std::max<std::size_t>(maxRects, 1)) {
    ViewRect all = rects.front();
    int right = all.x + all.width;
    for (const ViewRect& rect : rects) {
      all.x = std::min(all.x, rect.x);
      right = std::max(right, rect.x + rect.width);
    }
    all.width = right - all.x;
    all.height = rects.back().y + rects.back().height - all.y;
    rects = {all};
  }
  return rects;
}

void Damage::MarkScaled(const Damage& other, int scaleX, int scaleY) {
  for (int y = other.top_; y < other.bottom_; ++y) {
    const Span& span = other.rows_[static_cast<std::size_t>(y)];
    if (span.left >= span.right) continue;
    Mark(ViewRect{span.left * scaleX, y * scaleY, (span.right - span.left) * scaleX, scaleY});
  }
}

}  // namespace vardeks
