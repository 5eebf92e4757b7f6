// Ellipse outlines and flood fill, and the discs the game draws on its cells.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/screen/rounding.h"
#include "platform/screen/screen.h"

namespace vardeks {
namespace {

// A rectangle of the screen as text lines, '#' for colour 1, each line headed by its row.
std::string Render(const Screen& screen, int left, int top, int width, int height) {
  std::string text;
  for (int y = top; y < top + height; ++y) {
    text += "\n  " + std::to_string(y) + "\t";
    for (int x = left; x < left + width; ++x)
      text += screen.Point(x, y) ? '#' : '.';
  }
  return text;
}

struct Extent {
  int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
  int lit = 0;
};

Extent LitExtent(const Screen& screen) {
  Extent e;
  const int width = screen.Mode().width;
  const auto& pixels = screen.UnpackedPixels();
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (!pixels[i]) continue;
    int x = static_cast<int>(i) % width;
    int y = static_cast<int>(i) / width;
    e.left = std::min(e.left, x);
    e.right = std::max(e.right, x);
    e.top = std::min(e.top, y);
    e.bottom = std::max(e.bottom, y);
    ++e.lit;
  }
  return e;
}

std::uint64_t Bits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// The roundings the game takes instead of the maths library's must give the library's
// results bit for bit: halves both ways, the sign of a zero, the ends of the exact range,
// values with no fraction left, infinities and NaN.
TEST(Rounding, GivesWhatTheMathsLibraryGives) {
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                -0.5,
                                1.5,
                                -1.5,
                                2.5,
                                -2.5,
                                0.49999999999999994,
                                -0.49999999999999994,
                                1e-9,
                                -1e-9,
                                std::nextafter(1.0, 2.0),
                                std::nextafter(1.0, 0.0),
                                std::nextafter(-1.0, 0.0),
                                kAllWhole - 0.5,
                                -(kAllWhole - 0.5),
                                kAllWhole,
                                kAllWhole + 1,
                                -kAllWhole,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::denorm_min(),
                                -std::numeric_limits<double>::denorm_min(),
                                inf,
                                -inf};
  for (int eighths = -80; eighths <= 80; ++eighths)
    values.push_back(eighths / 8.0);
  for (double v : values) {
    SCOPED_TRACE(::testing::Message() << "x " << v << " (" << std::hexfloat << v << ")");
    EXPECT_EQ(Bits(NearestWhole(v)), Bits(std::nearbyint(v)));
    EXPECT_EQ(Bits(WholeAtOrAbove(v)), Bits(std::ceil(v)));
    EXPECT_EQ(Bits(WholeAtOrBelow(v)), Bits(std::floor(v)));
  }
  EXPECT_TRUE(std::isnan(NearestWhole(std::nan(""))));
  EXPECT_TRUE(std::isnan(WholeAtOrAbove(std::nan(""))));
  EXPECT_TRUE(std::isnan(WholeAtOrBelow(std::nan(""))));
}

struct AxisCase {
  double radius, aspect, halfWidth, halfHeight;
};

TEST(ScreenEllipse, HalfAxesFollowTheAspect) {
  const AxisCase cases[] = {
      {5, 1.2, 5 / 1.2, 5},
      {5, 0.5, 5, 2.5},
      {5, 1, 5, 5},
      {5, 7.0 / 6, 5 / (7.0 / 6), 5},
      {6, 6.0 / 7, 6, 36.0 / 7},
      {20, 0.25, 20, 5},
      {12, 3, 4, 12},
      {4.5, 1, 4, 4},
      {5.5, 1, 6, 6},
      {3.5, 0.5, 4, 2},
      {2.4, 1, 2, 2},
      {0, 1, 0, 0},
  };
  for (const AxisCase& c : cases) {
    Screen screen;
    screen.SetMode(11);
    const int cx = 300;
    const int cy = 200;
    screen.Ellipse(cx, cy, c.radius, c.aspect);
    Extent e = LitExtent(screen);
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", aspect " << c.aspect
                                      << Render(screen, cx - 25, cy - 15, 51, 31));
    ASSERT_GT(e.lit, 0);
    // The drawn half-axes are the nearest whole pixels.
    EXPECT_EQ(cx - e.left, e.right - cx);
    EXPECT_EQ(cy - e.top, e.bottom - cy);
    EXPECT_LE(std::abs((e.right - cx) - c.halfWidth), 0.5);
    EXPECT_LE(std::abs((e.bottom - cy) - c.halfHeight), 0.5);
    // The ends of both axes are on the outline.
    EXPECT_EQ(screen.Point(e.left, cy), 1);
    EXPECT_EQ(screen.Point(e.right, cy), 1);
    EXPECT_EQ(screen.Point(cx, e.top), 1);
    EXPECT_EQ(screen.Point(cx, e.bottom), 1);
  }
}

// A fill from the centre must stay inside the outline, whatever its size and shape.
TEST(ScreenEllipse, OutlineHoldsAFillFromTheCentre) {
  for (double aspect : {0.2, 0.5, 6.0 / 7, 1.0, 7.0 / 6, 1.2, 2.5, 4.0}) {
    for (int radius = 1; radius <= 60; ++radius) {
      Screen screen;
      screen.SetMode(11);
      const int cx = 320;
      const int cy = 240;
      screen.Ellipse(cx, cy, radius, aspect);
      Extent outline = LitExtent(screen);
      screen.Fill(cx, cy);
      Extent filled = LitExtent(screen);
      SCOPED_TRACE(::testing::Message() << "radius " << radius << ", aspect " << aspect);
      ASSERT_EQ(filled.left, outline.left);
      ASSERT_EQ(filled.right, outline.right);
      ASSERT_EQ(filled.top, outline.top);
      ASSERT_EQ(filled.bottom, outline.bottom);
      // Solid well inside the curve, nothing well outside it.
      double halfWidth = aspect <= 1 ? radius : radius / aspect;
      double halfHeight = aspect <= 1 ? radius * aspect : radius;
      for (int y = outline.top; y <= outline.bottom; ++y) {
        for (int x = outline.left; x <= outline.right; ++x) {
          double dx = x - cx;
          double dy = y - cy;
          double inner =
              std::hypot(dx / std::max(halfWidth - 1, 0.1), dy / std::max(halfHeight - 1, 0.1));
          double outer = std::hypot(dx / (halfWidth + 1), dy / (halfHeight + 1));
          int expected = inner <= 1 ? 1 : outer > 1 ? 0 : screen.Point(x, y);
          ASSERT_EQ(screen.Point(x, y), expected) << "at " << dx << "," << dy;
        }
      }
    }
  }
}

struct DiscCase {
  int mode, cellWidth, cellHeight, shortRows;
};

// The mark of the layered variants and the bomb picture: an ellipse in the middle of the
// cell image, filled from its centre, must not reach the gap around the image.
TEST(ScreenEllipse, GameDiscsStayInsideTheImageArea) {
  for (const DiscCase& c :
       {DiscCase{11, 16, 16, 0}, {4, 16, 16, 0}, {3, 18, 14, 0}, {2, 16, 8, 1}}) {
    Screen screen;
    screen.SetMode(c.mode);
    const int px = 37;
    const int py = 49;
    int rx = c.cellWidth / 2 - 2;
    int ry = c.cellHeight / 2 - 1;
    double radius = std::nearbyint(0.8 * rx);
    screen.Ellipse(px + rx, py + ry, radius, static_cast<double>(ry) / rx);
    screen.Fill(px + rx, py + ry);
    int imageWidth = c.cellWidth - 3;
    int imageHeight = c.cellHeight - 2 + c.shortRows;
    Extent e = LitExtent(screen);
    SCOPED_TRACE(::testing::Message()
                 << "mode " << c.mode
                 << Render(screen, px - 2, py - 2, imageWidth + 4, imageHeight + 4));
    EXPECT_GE(e.left, px);
    EXPECT_LE(e.right, px + imageWidth - 1);
    EXPECT_GE(e.top, py);
    EXPECT_LE(e.bottom, py + imageHeight - 1);
    // A solid disc: every row it touches is one unbroken run through the centre column.
    for (int y = e.top; y <= e.bottom; ++y) {
      int row = 0;
      for (int x = e.left; x <= e.right; ++x)
        row += screen.Point(x, y);
      int first = e.left;
      while (!screen.Point(first, y))
        ++first;
      for (int x = first; x < first + row; ++x)
        ASSERT_EQ(screen.Point(x, y), 1) << "row " << y;
      EXPECT_EQ(screen.Point(px + rx, y), 1) << "row " << y;
    }
  }
}

TEST(ScreenEllipse, PartlyOffTheScreenDrawsTheRest) {
  Screen screen;
  screen.SetMode(2);
  screen.Ellipse(3, 196, 30, 0.5);
  Extent e = LitExtent(screen);
  EXPECT_EQ(e.left, 0);
  EXPECT_EQ(e.right, 33);
  EXPECT_EQ(e.top, 181);
  EXPECT_EQ(e.bottom, 199);
  screen.Fill(3, 196);
  EXPECT_EQ(LitExtent(screen).right, 33);
}

TEST(ScreenFill, WholeScreenFillCompletes) {
  Screen screen;
  screen.SetMode(11);
  screen.Fill(320, 240);
  const auto& pixels = screen.UnpackedPixels();
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 1), 640 * 480);
}

TEST(ScreenFill, StaysInsideTheFrameAroundIt) {
  Screen screen;
  screen.SetMode(11);
  screen.Line(10, 20, 600, 450, 1, LineShape::kBox);
  screen.Fill(300, 200);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      bool inside = x >= 10 && x <= 600 && y >= 20 && y <= 450;
      ASSERT_EQ(screen.Point(x, y), inside ? 1 : 0)
          << "at " << x << "," << y << Render(screen, std::max(0, x - 8), y - 1, 17, 3);
    }
  }
}

// A winding corridor: the fill has to turn back up and down between walls, and must not slip
// through a diagonal step, which only a fill across corners could pass.
TEST(ScreenFill, FollowsWindingCorridorsButNotCorners) {
  Screen screen;
  screen.SetMode(3);
  screen.Line(0, 0, 99, 59, 1, LineShape::kBox);
  for (int wall = 1; wall < 10; ++wall) {
    int x = wall * 10;
    if (wall % 2 == 1) {
      screen.Line(x, 0, x, 54);  // gap at the bottom
    } else {
      screen.Line(x, 5, x, 59);  // gap at the top
    }
  }
  // A closed room in the last corridor cut off by a diagonal wall.
  screen.Line(91, 59, 99, 51);
  screen.Fill(5, 30);
  EXPECT_EQ(screen.Point(95, 20), 1) << Render(screen, 0, 0, 100, 60);
  EXPECT_EQ(screen.Point(55, 57), 1);
  EXPECT_EQ(screen.Point(98, 58), 0) << Render(screen, 88, 48, 12, 12);
  EXPECT_EQ(screen.Point(120, 30), 0);
}

TEST(ScreenFill, FromALitOrOffScreenPixelDoesNothing) {
  Screen screen;
  screen.SetMode(4);
  screen.Line(100, 100, 120, 120, 1, LineShape::kBox);
  std::vector<std::uint8_t> before = screen.UnpackedPixels();
  screen.Fill(100, 110);
  screen.Fill(-1, 110);
  screen.Fill(640, 110);
  screen.Fill(10, 400);
  EXPECT_TRUE(screen.UnpackedPixels() == before);
}

}  // namespace
}  // namespace vardeks
