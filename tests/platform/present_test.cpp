// Presenting only what changed: the damage the screen keeps, and the frames a backend is
// given, which must always be what a whole new picture would be.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "fake_backend.h"
#include "platform/platform.h"
#include "platform/screen/damage.h"
#include "rect_print.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

// The right and bottom edges are exclusive: {1, 3, 6, 2} holds x 1 to 6 and y 3 to 4.
bool Inside(const std::vector<ViewRect>& rects, int x, int y) {
  for (const ViewRect& rect : rects) {
    if (x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height)
      return true;
  }
  return false;
}

// Marks in neighbouring rows join into one rectangle as wide as their outermost columns, and an
// unmarked row between them starts another. Marks at (1, 3) and (6, 4) give x 1 to 6 over two
// rows, {1, 3, 6, 2}. When the runs exceed the limit, one rectangle around them all replaces them,
// which may cover unmarked pixels but loses no marked one.
TEST(Damage, RectsHoldEveryMarkedPixelInAFewRectangles) {
  struct Case {
    std::vector<std::pair<int, int>> marks;
    std::size_t maxRects;
    std::vector<ViewRect> expected;
    const char* why;
  };
  const Case cases[] = {
      {{}, 4, {}, "nothing marked"},
      {{{3, 2}}, 4, {{3, 2, 1, 1}}, "one pixel"},
      {{{0, 0}}, 4, {{0, 0, 1, 1}}, "the first pixel"},
      {{{7, 5}}, 4, {{7, 5, 1, 1}}, "the last pixel"},
      {{{1, 3}, {6, 4}}, 4, {{1, 3, 6, 2}}, "adjacent rows: one run"},
      {{{1, 0}, {6, 4}}, 4, {{1, 0, 1, 1}, {6, 4, 1, 1}}, "apart: two runs"},
      {{{1, 0}, {6, 4}}, 1, {{1, 0, 6, 5}}, "over the limit: one around all"},
      {{{0, 1}, {7, 1}}, 4, {{0, 1, 8, 1}}, "both ends of a row"},
  };
  for (const Case& c : cases) {
    Damage damage;
    damage.Resize(8, 6);
    EXPECT_EQ(damage.Rects(4), (std::vector<ViewRect>{{0, 0, 8, 6}}))
        << "a new picture is all to be shown";
    // Resize leaves everything marked, so without this the marks of the case would vanish in the
    // full rectangle.
    damage.Clear();
    EXPECT_TRUE(damage.Empty());
    for (auto [x, y] : c.marks)
      damage.Mark(x, y);
    EXPECT_EQ(damage.Rects(c.maxRects), c.expected) << c.why;
  }
}

// The rectangle at x -3, 5 wide, keeps columns 0 and 1, and the one at y 4, 10 high, keeps rows 4
// and 5. Asking for the rectangles does not clear them, so the first is still there after the mark
// that lies wholly outside.
TEST(Damage, RectanglesAreClippedAndScaledMarksCoverTheirCells) {
  Damage damage;
  damage.Resize(8, 6);
  damage.Clear();
  damage.Mark(ViewRect{-3, 4, 5, 10});
  EXPECT_EQ(damage.Rects(4), (std::vector<ViewRect>{{0, 4, 2, 2}}));
  damage.Mark(ViewRect{20, 0, 3, 3});
  EXPECT_EQ(damage.Rects(4), (std::vector<ViewRect>{{0, 4, 2, 2}})) << "wholly outside";

  Damage cells;
  cells.Resize(4, 3);
  cells.Clear();
  cells.Mark(1, 2);
  Damage pixels;
  pixels.Resize(36, 48);
  pixels.Clear();
  // Cell (1, 2) at 9 by 16 pixels a cell starts at (9, 32). The pixel picture is 4 * 9 by 3 * 16,
  // matching the grid of cells.
  pixels.MarkScaled(cells, 9, 16);
  EXPECT_EQ(pixels.Rects(4), (std::vector<ViewRect>{{9, 32, 9, 16}}));
}

// Each present must give the backend exactly the picture a whole new render would, and say
// where it differs from the one before.
void ExpectPresentedWhole(FakeBackend& backend, Platform& platform, const std::string& step) {
  // The sizes are compared first because the pixel index below is worked out from the width of the
  // whole picture and used in both frames.
  Frame whole = platform.RenderPresented();
  ASSERT_EQ(backend.lastFrame.width, whole.width) << step;
  ASSERT_EQ(backend.lastFrame.height, whole.height) << step;
  for (int y = 0; y < whole.height; ++y) {
    for (int x = 0; x < whole.width; ++x) {
      std::size_t at = static_cast<std::size_t>(y) * whole.width + x;
      ASSERT_EQ(backend.lastFrame.pixels[at], whole.pixels[at])
          << step << ": pixel (" << x << ", " << y << ") is not what the screen shows";
      // Pixels of pictures of different sizes do not correspond, so after a change of size, or at
      // the first frame, the changed parts are not checked against the previous picture.
      bool sameSize = backend.previousFrame.width == whole.width &&
                      backend.previousFrame.height == whole.height;
      if (sameSize && backend.previousFrame.pixels[at] != whole.pixels[at]) {
        ASSERT_TRUE(Inside(backend.changed, x, y))
            << step << ": pixel (" << x << ", " << y << ") changed outside the parts given";
      }
    }
  }
  EXPECT_LE(backend.changed.size(), Platform::kPresentedParts) << step;
}

// A random walk over drawing, text, pointer and cursor in four modes. Steps build on one another
// without a fresh start, so damage missed in one step can still show up as a wrong pixel in a
// later one.
TEST(Present, EveryPartialPresentEqualsTheWholePicture) {
  for (int mode : {11, 2, 3, 0}) {
    FakeBackend backend;
    Platform platform(backend);
    platform.SetMode(mode);
    // The seed depends on the mode alone, so a failing step comes again at the same number in the
    // next run.
    std::mt19937 random(static_cast<unsigned>(mode) + 7);
    // Gives 0 up to below - 1, hence the 1 + wherever rows and columns are counted from 1.
    auto pick = [&](int below) {
      return static_cast<std::int16_t>(random() % static_cast<unsigned>(below));
    };
    MouseRegisters show{1, 0, 0, 0};
    platform.MouseInterrupt(show);
    const DisplayMode& shape = platform.screen.Mode();
    for (int step = 0; step < 120; ++step) {
      std::ostringstream what;
      what << "mode " << mode << ", step " << step << ": ";
      switch (pick(7)) {
        case 0: {
          int x = pick(shape.width), y = pick(shape.height);
          // The far corner may lie up to 39 columns and 29 rows past the start and so beyond the
          // screen, which brings clipping into the walk.
          platform.screen.Line(x, y, x + pick(40), y + pick(30), pick(2), LineShape::kFilledBox);
          what << "box";
          break;
        }
        case 1:
          // The column is at most columns - 3, so a number of up to three digits ends before the
          // last column: from 77 it fills 77 to 79 of 80.
          platform.screen.Locate(1 + pick(shape.rows), 1 + pick(shape.columns - 3));
          platform.screen.Print(std::to_string(pick(1000)), false);
          what << "print";
          break;
        case 2: {
          MouseRegisters place{4, 0, pick(shape.mouseWidth), pick(shape.mouseHeight)};
          platform.MouseInterrupt(place);
          what << "pointer placed";
          break;
        }
        case 3: {
          MouseRegisters toggle{static_cast<std::int16_t>(pick(2) == 0 ? 1 : 2), 0, 0, 0};
          platform.MouseInterrupt(toggle);
          what << "pointer shown or hidden";
          break;
        }
        case 4:
          platform.screen.ShowCursor(pick(2) == 0);
          backend.now += kSecond / 4;  // the cursor's blink
          what << "cursor";
          break;
        case 5:
          platform.screen.Pset(pick(shape.width), pick(shape.height), 1);
          what << "point";
          break;
        default:
          if (pick(10) == 0) platform.screen.Clear();
          what << "nothing or a clear";
          break;
      }
      int before = backend.presents;
      platform.Present();
      // When no frame was given, the backend's picture and parts still belong to an earlier step,
      // so there is nothing new to compare.
      if (backend.presents == before) continue;
      ExpectPresentedWhole(backend, platform, what.str());
      // A failed ASSERT in the helper leaves just the helper. Without this check the walk would go
      // on and repeat the failure at later steps.
      if (HasFatalFailure()) return;
    }
  }
}

// The first present shows everything and uses up the damage, so the second one has the digits
// alone to send. Cells are 8 by 16 pixels here: columns 70 to 72 span x 552 to 576, in the top 16
// rows.
TEST(Present, AClockTickSendsOnlyItsDigits) {
  FakeBackend backend;
  Platform platform(backend);
  platform.SetMode(11);
  platform.screen.Line(0, 0, 639, 479, 1, LineShape::kBox);
  platform.Present();
  ASSERT_EQ(backend.changed, (std::vector<ViewRect>{{0, 0, 640, 480}})) << "first: all of it";
  platform.screen.Locate(1, 70);
  platform.screen.Print("123", false);
  platform.Present();
  ASSERT_EQ(backend.changed.size(), 1u);
  const ViewRect& part = backend.changed[0];
  EXPECT_GE(part.x, 69 * 8);
  EXPECT_LE(part.x + part.width, 72 * 8);
  EXPECT_LE(part.y + part.height, 16);
  ExpectPresentedWhole(backend, platform, "after the digits");
}

}  // namespace
}  // namespace vardeks
