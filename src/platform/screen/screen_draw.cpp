// Pixels, lines and boxes on the graphics plane. Anything that falls off the screen is
// dropped pixel by pixel: an edge of the field frame may fall just below the screen, and the
// rest of the frame must still appear.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/screen/screen.h"

namespace vardeks {

int Screen::Point(int x, int y) const {
  if (!mode_->Graphics() || x < 0 || y < 0 || x >= mode_->width || y >= mode_->height) return 0;
  return (pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)] >>
          (7 - x % 8)) &
         1;
}

void Screen::PlotClipped(int x, int y, int colour) {
  if (!mode_->Graphics() || x < 0 || y < 0 || x >= mode_->width || y >= mode_->height) return;
  std::uint8_t& byte =
      pixels_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)];
  auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
  auto value = static_cast<std::uint8_t>(colour != 0 ? byte | bit : byte & ~bit);
  if (byte == value) return;
  byte = value;
  damage_.Mark(x, y);
}

void Screen::Pset(int x, int y, int colour) {
  PlotClipped(x, y, colour);
  pictures_.Drawn(ViewRect{x, y, 1, 1}, Stroke::kPoint);
  lastX_ = x;
  lastY_ = y;
  Changed();
}

void Screen::DrawSegment(int x1, int y1, int x2, int y2, int colour) {
  // Each pixel is found from its step number alone rather than by an accumulated error, so
  // only the steps whose pixels can be on the screen are visited, however far the ends lie
  // off it, and the pixels that are drawn are those of the whole line.
  bool steep =
      std::abs(static_cast<std::int64_t>(y2) - y1) > std::abs(static_cast<std::int64_t>(x2) - x1);
  std::int64_t major1 = steep ? y1 : x1;
  std::int64_t minor1 = steep ? x1 : y1;
  std::int64_t majorDelta = (steep ? static_cast<std::int64_t>(y2) : x2) - major1;
  std::int64_t minorDelta = (steep ? static_cast<std::int64_t>(x2) : y2) - minor1;
  std::int64_t majorSign = majorDelta < 0 ? -1 : 1;
  std::int64_t minorSign = minorDelta < 0 ? -1 : 1;
  std::int64_t steps = std::abs(majorDelta);
  std::int64_t rise = std::abs(minorDelta);
  std::int64_t majorLimit = steep ? mode_->height : mode_->width;

  // Steps i with 0 <= major1 + majorSign * i < majorLimit.
  std::int64_t first = 0;
  std::int64_t last = steps;
  if (majorSign > 0) {
    first = std::max(first, -major1);
    last = std::min(last, majorLimit - 1 - major1);
  } else {
    first = std::max(first, major1 - (majorLimit - 1));
    last = std::min(last, major1);
  }
  for (std::int64_t i = first; i <= last; ++i) {
    // The minor coordinate rounded to the nearest pixel, halves away from the start. The
    // product needs more than 64 bits when both ends lie far off the screen.
    std::int64_t offset =
        steps == 0 ? 0
                   : static_cast<std::int64_t>((static_cast<__int128>(2) * i * rise + steps) /
                                               (static_cast<__int128>(2) * steps));
    std::int64_t major = major1 + majorSign * i;
    std::int64_t minor = minor1 + minorSign * offset;
    if (minor < 0 || minor >= (steep ? mode_->width : mode_->height)) continue;
    if (steep) {
      PlotClipped(static_cast<int>(minor), static_cast<int>(major), colour);
    } else {
      PlotClipped(static_cast<int>(major), static_cast<int>(minor), colour);
    }
  }
}

void Screen::DrawShape(int x1, int y1, int x2, int y2, int colour, LineShape shape) {
  if (shape == LineShape::kLine) {
    DrawSegment(x1, y1, x2, y2, colour);
    return;
  }
  int left = std::min(x1, x2);
  int right = std::max(x1, x2);
  int top = std::min(y1, y2);
  int bottom = std::max(y1, y2);
  // Only the part of the box on the screen is walked.
  int fromX = std::max(left, 0);
  int toX = std::min(right, mode_->width - 1);
  int fromY = std::max(top, 0);
  int toY = std::min(bottom, mode_->height - 1);
  if (!mode_->Graphics() || fromX > toX || fromY > toY) return;
  auto bits = static_cast<std::uint16_t>(colour != 0 ? 0xFFFF : 0);
  if (shape == LineShape::kFilledBox) {
    for (int y = fromY; y <= toY; ++y)
      SpanRow(fromX, y, toX - fromX + 1, bits);
    return;
  }
  for (int y : {top, bottom}) {
    if (y >= 0 && y < mode_->height) SpanRow(fromX, y, toX - fromX + 1, bits);
  }
  for (int y = fromY; y <= toY; ++y) {
    PlotClipped(left, y, colour);
    PlotClipped(right, y, colour);
  }
}

void Screen::Line(int x1, int y1, int x2, int y2, int colour, LineShape shape) {
  DrawShape(x1, y1, x2, y2, colour, shape);
  // Only what lies on the screen, and a pixel around it, can touch a picture.
  auto clip = [](int value, int size) { return std::clamp(value, -1, size); };
  int left = clip(std::min(x1, x2), mode_->width);
  int top = clip(std::min(y1, y2), mode_->height);
  int width = clip(std::max(x1, x2), mode_->width) - left + 1;
  int height = clip(std::max(y1, y2), mode_->height) - top + 1;
  if (shape == LineShape::kBox) {
    // A box's outline touches only what lies under its four sides: the cell cursor drawn
    // around a picture leaves it as it is.
    for (ViewRect side :
         {ViewRect{left, top, width, 1}, ViewRect{left, top + height - 1, width, 1},
          ViewRect{left, top, 1, height}, ViewRect{left + width - 1, top, 1, height}})
      pictures_.Drawn(side, Stroke::kLine);
  } else {
    pictures_.Drawn(ViewRect{left, top, width, height},
                    shape == LineShape::kLine ? Stroke::kLine : Stroke::kPoint);
  }
  lastX_ = x2;
  lastY_ = y2;
  Changed();
}

void Screen::LineStep(int x1, int y1, int dx, int dy, int colour, LineShape shape) {
  Line(x1, y1, x1 + dx, y1 + dy, colour, shape);
}

void Screen::LineFromLast(int x2, int y2, int colour, LineShape shape) {
  Line(lastX_, lastY_, x2, y2, colour, shape);
}

void Screen::LineFromLastStep(int dx, int dy, int colour, LineShape shape) {
  Line(lastX_, lastY_, lastX_ + dx, lastY_ + dy, colour, shape);
}

}  // namespace vardeks
