#pragma once
// The parts of a picture drawn into since they were last taken. Presenting only those parts
// keeps a waiting game cheap: a clock tick or a pointer step changes a few hundred pixels of
// a picture of three hundred thousand.
// Changed: docs/decisions.md#present-what-changed

#include <cstddef>
#include <vector>

#include "platform/screen/frame.h"

namespace vardeks {

class Damage {
 public:
  // A picture of that size, all of it marked: nothing of it has been shown yet.
  void Resize(int width, int height);

  // The point must lie inside the picture.
  void Mark(int x, int y) {
    Span& span = rows_[static_cast<std::size_t>(y)];
    if (x < span.left) span.left = x;
    if (x >= span.right) span.right = x + 1;
    if (y < top_) top_ = y;
    if (y >= bottom_) bottom_ = y + 1;
  }
  // Any rectangle; only its part inside the picture is marked.
  void Mark(const ViewRect& rect);
  void MarkAll();
  void Clear();
  bool Empty() const { return top_ >= bottom_; }

  // Rectangles that hold every marked pixel: one for each run of marked rows, across the
  // columns marked in them, merged into the one rectangle around them all when there would
  // be more than maxRects.
  std::vector<ViewRect> Rects(std::size_t maxRects) const;

  // Marks, row by row, what the other marks, each of its rows and columns standing for
  // `scaleY` rows and `scaleX` columns here.
  void MarkScaled(const Damage& other, int scaleX, int scaleY);

 private:
  struct Span {
    int left;
    int right;  // one past the last marked column; left >= right when none
  };
  int width_ = 0;
  int height_ = 0;
  std::vector<Span> rows_;
  int top_ = 0;  // the marked rows lie in [top_, bottom_)
  int bottom_ = 0;
};

}  // namespace vardeks
