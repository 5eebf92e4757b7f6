#include "platform/screen/viewport.h"

#include <algorithm>
#include <cstdint>

namespace vardeks {

namespace {

// Rounds towards minus infinity, so that positions left of or above the picture (a drag
// that leaves the window) stay negative and clamp to the edge.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The height of a 4:3 rectangle of that width, to the nearest pixel.
int FourThreeHeight(std::int64_t width) {
  return static_cast<int>((width * 3 + 2) / 4);
}

// The width of the largest 4:3 rectangle inside the area.
int FourThreeFitWidth(Size area) {
  return static_cast<int>(std::min<std::int64_t>(area.width, std::int64_t{area.height} * 4 / 3));
}

// Rounds towards plus infinity.
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) {
  return -FloorDiv(-a, b);
}

bool Empty(Size size) {
  return size.width <= 0 || size.height <= 0;
}

}  // namespace

ViewRect PictureRect(Size output, Size picture) {
  if (Empty(output) || Empty(picture)) return {};
  int fit = FourThreeFitWidth(output);
  int factor = fit / picture.width;
  // A whole factor wastes the rest of the window; it is worth that only while it wastes
  // little, else uneven columns are the smaller evil.
  bool whole = factor >= 1 && std::int64_t{factor} * picture.width * 6 >= std::int64_t{fit} * 5;
  int width = std::max(1, whole ? factor * picture.width : fit);
  int height = std::clamp(FourThreeHeight(width), 1, output.height);
  return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

int PictureSourceAt(int windowPosition, int start, int span, int pictureSpan) {
  if (span <= 0 || pictureSpan <= 0) return 0;
  std::int64_t offset = std::clamp<std::int64_t>(std::int64_t{windowPosition} - start, 0, span - 1);
  return static_cast<int>((2 * offset + 1) * pictureSpan / (2 * std::int64_t{span}));
}

WindowSpan WindowSpanOf(int from, int to, int start, int span, int pictureSpan) {
  if (span <= 0 || pictureSpan <= 0 || from >= to) return {start, start};
  // The first window pixel whose centre maps to the source p or beyond: the least k with
  // (2k + 1) * pictureSpan >= 2 * span * p.
  auto first = [&](int p) {
    std::int64_t k =
        CeilDiv(2 * std::int64_t{span} * p - pictureSpan, 2 * std::int64_t{pictureSpan});
    return start + static_cast<int>(std::clamp<std::int64_t>(k, 0, span));
  };
  return {first(std::max(from, 0)), first(std::min(to, pictureSpan))};
}

Size DefaultWindowSize(Size picture, Size usable) {
  for (int factor : {2, 1}) {
    Size size{factor * picture.width, FourThreeHeight(std::int64_t{factor} * picture.width)};
    if (Empty(usable) || (size.width <= usable.width && size.height <= usable.height)) {
      return size;
    }
  }
  int width = std::max(1, FourThreeFitWidth(usable));
  return {width, std::max(1, FourThreeHeight(width))};
}

PointerPosition PointerMapping::ToDriver(int windowX, int windowY) const {
  ViewRect rect = PictureRect(output, picture);
  if (rect.width == 0 || Empty(window) || Empty(driver)) return {0, 0};
  // Every step maps the centre of a unit to the unit of the next coordinate system.
  std::int64_t pixelX = FloorDiv((2 * std::int64_t{windowX} + 1) * output.width, 2 * window.width);
  std::int64_t pixelY =
      FloorDiv((2 * std::int64_t{windowY} + 1) * output.height, 2 * window.height);
  std::int64_t x = FloorDiv((2 * (pixelX - rect.x) + 1) * driver.width, 2 * rect.width);
  std::int64_t y = FloorDiv((2 * (pixelY - rect.y) + 1) * driver.height, 2 * rect.height);
  return {static_cast<int>(std::clamp<std::int64_t>(x, 0, driver.width - 1)),
          static_cast<int>(std::clamp<std::int64_t>(y, 0, driver.height - 1))};
}

PointerPosition PointerMapping::ToWindow(int driverX, int driverY) const {
  ViewRect rect = PictureRect(output, picture);
  if (rect.width == 0 || Empty(window) || Empty(driver)) return {0, 0};
  std::int64_t pixelX = rect.x + FloorDiv((2 * std::int64_t{driverX} + 1) * rect.width,
                                          2 * std::int64_t{driver.width});
  std::int64_t pixelY = rect.y + FloorDiv((2 * std::int64_t{driverY} + 1) * rect.height,
                                          2 * std::int64_t{driver.height});
  return {
      static_cast<int>(FloorDiv((2 * pixelX + 1) * window.width, 2 * std::int64_t{output.width})),
      static_cast<int>(
          FloorDiv((2 * pixelY + 1) * window.height, 2 * std::int64_t{output.height}))};
}

}  // namespace vardeks
