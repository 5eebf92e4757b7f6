// Pixels, lines and boxes on the graphics screens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "pixel_picture.h"
#include "platform/screen/screen.h"

namespace vardeks {
namespace {

using testing::Render;

// Compares the rectangle at (left, top) with the picture and names every row that differs.
::testing::AssertionResult Shows(const Screen& screen, int left, int top,
                                 const std::vector<std::string>& picture) {
  // The picture sets the size of the rectangle read from the screen. Its width comes from the
  // first row alone, so the rows must be of equal length, and an empty picture makes at(0) throw.
  std::vector<std::string> actual = Render(
      screen, left, top, static_cast<int>(picture.at(0).size()), static_cast<int>(picture.size()));
  return testing::SameRows(picture, actual, top) << "\n  at x " << left;
}

// Counts the pixels whose value is exactly 1, over the whole screen. In text mode the pixel list
// is empty and the count is 0.
int LitPixels(const Screen& screen) {
  const auto& pixels = screen.UnpackedPixels();
  return static_cast<int>(std::count(pixels.begin(), pixels.end(), 1));
}

// A new Screen starts in text mode, where drawing does nothing, so the mode must be set before the
// first pixel. Mode 11 is 640 x 480.
Screen GraphicsScreen(int mode = 11) {
  Screen screen;
  screen.SetMode(mode);
  return screen;
}

// The picture starts at (2, 3), so x 3, 5 and 7 are its columns 1, 3 and 5. Column 7 is x 9, lit
// and then cleared by colour 0.
TEST(ScreenPixels, PsetSetsAnyNonZeroColourAsOneAndZeroClears) {
  Screen screen = GraphicsScreen();
  screen.Pset(3, 4);
  screen.Pset(5, 4, 7);
  screen.Pset(7, 4, -1);
  screen.Pset(9, 4, 1);
  screen.Pset(9, 4, 0);
  EXPECT_TRUE(Shows(screen, 2, 3, {"........", ".#.#.#..", "........"}));
  // Looks at the stored values themselves: a 7 or a -1 kept as given would still be non-zero but
  // fails here. LitPixels, which counts only ones, depends on this.
  for (std::uint8_t value : screen.UnpackedPixels())
    ASSERT_LE(value, 1);
}

TEST(ScreenPixels, OffScreenPointsAreNotDrawnAndReadAsZero) {
  for (int mode : {11, 4, 3, 2}) {
    Screen screen = GraphicsScreen(mode);
    int w = screen.Mode().width;
    int h = screen.Mode().height;
    // The points lie just past each edge, past the last corner, and at the left of the last row.
    // With rows stored one after another, an unchecked (640, 0) in mode 11 would land on pixel (0,
    // 1).
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {w, 0}, {0, h}, {w, h}, {-1, h - 1}}) {
      screen.Pset(x, y);
      EXPECT_EQ(screen.Point(x, y), 0) << "mode " << mode << " at " << x << "," << y;
    }
    // Reading back the same off-screen point could not reveal a write that wrapped round to
    // another row; counting the whole screen does.
    EXPECT_EQ(LitPixels(screen), 0) << "mode " << mode;
    screen.Pset(w - 1, h - 1);
    EXPECT_EQ(screen.Point(w - 1, h - 1), 1) << "mode " << mode;
    // The pixels run row by row, so the bottom right corner is the last element.
    EXPECT_EQ(screen.UnpackedPixels().back(), 1) << "mode " << mode;
  }
}

// The screen is left in its starting text mode on purpose: drawing is accepted without an error,
// and there is no pixel list at all rather than one of zeros.
TEST(ScreenPixels, TextModeHasNoPixelsToDraw) {
  Screen screen;
  screen.Pset(1, 1);
  screen.Line(0, 0, 50, 50, 1, LineShape::kFilledBox);
  EXPECT_EQ(screen.Point(1, 1), 0);
  EXPECT_TRUE(screen.UnpackedPixels().empty());
}

TEST(ScreenPixels, EveryDrawingCallRaisesTheVersion) {
  Screen screen = GraphicsScreen();
  auto before = screen.Version();
  screen.Pset(1, 1);
  EXPECT_GT(screen.Version(), before);
  // Read again before each call, so that every call has to raise the version by itself and cannot
  // pass on an earlier rise.
  before = screen.Version();
  screen.Line(0, 0, 5, 5);
  EXPECT_GT(screen.Version(), before);
  before = screen.Version();
  screen.LineFromLastStep(3, 0, 1, LineShape::kBox);
  EXPECT_GT(screen.Version(), before);
}

TEST(ScreenLines, StraightLinesIncludeBothEnds) {
  Screen screen = GraphicsScreen();
  screen.Line(2, 1, 6, 1);
  screen.Line(1, 5, 1, 3);  // upwards
  screen.Line(6, 3, 4, 5);  // diagonal, right to left
  screen.Line(3, 3, 3, 3);  // a single point
  EXPECT_TRUE(Shows(screen, 0, 0,
                    {
                        "........",
                        "..#####.",
                        "........",
                        ".#.#..#.",
                        ".#...#..",
                        ".#..#...",
                        "........",
                    }));
}

// Both ends belong to the line.
struct Segment {
  int x1, y1, x2, y2;
};

// Every line, whatever its slope and direction, is one pixel per step along its longer
// axis, each touching the last, from the first end to the second, never far from the
// exact line.
TEST(ScreenLines, SlopedLinesAreUnbrokenAndFollowTheExactLine) {
  // Shallow, steep and diagonal lines, several of them in both directions. The last one crosses
  // 195 columns while moving down a single row.
  const Segment cases[] = {
      {10, 10, 30, 15}, {30, 15, 10, 10}, {10, 10, 15, 30}, {15, 30, 10, 10}, {10, 30, 30, 25},
      {30, 10, 25, 30}, {10, 10, 22, 22}, {40, 10, 20, 13}, {20, 20, 21, 60}, {5, 5, 200, 6},
  };
  for (const Segment& c : cases) {
    Screen screen = GraphicsScreen();
    screen.Line(c.x1, c.y1, c.x2, c.y2);
    int dx = c.x2 - c.x1;
    int dy = c.y2 - c.y1;
    // No case is a single point, so steps is never zero in the divisions below. The first case has
    // dx 20 and dy 5, which gives 20 steps and 21 pixels.
    int steps = std::max(std::abs(dx), std::abs(dy));
    SCOPED_TRACE(::testing::Message()
                 << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    EXPECT_EQ(LitPixels(screen), steps + 1);
    EXPECT_EQ(screen.Point(c.x1, c.y1), 1);
    EXPECT_EQ(screen.Point(c.x2, c.y2), 1);
    // An exact diagonal such as (10,10)-(22,22) is not steep and is followed along x.
    bool steep = std::abs(dy) > std::abs(dx);
    for (int i = 0; i <= steps; ++i) {
      // The one lit pixel at this step along the longer axis.
      int major = (steep ? c.y1 : c.x1) + (((steep ? dy : dx) < 0) ? -i : i);
      // Scans across the line at this step. Together with the total of steps + 1 above, one hit
      // per step leaves no room for a stray pixel elsewhere.
      int found = 0;
      int minor = -1;
      for (int m = 0; m < 480; ++m) {
        if (steep ? screen.Point(m, major) : screen.Point(major, m)) {
          ++found;
          minor = m;
        }
      }
      // Must stop the test on failure, because minor means something only when exactly one pixel
      // was found.
      ASSERT_EQ(found, 1) << "step " << i;
      double exact = (steep ? c.x1 + static_cast<double>(dx) * i / steps
                            : c.y1 + static_cast<double>(dy) * i / steps);
      // Half a pixel is allowed because ties occur: from (10,10) to (30,15), step 2 lies at y
      // 10.5, and either 10 or 11 is accepted.
      EXPECT_LE(std::abs(minor - exact), 0.5) << "step " << i;
    }
  }
}

TEST(ScreenLines, RelativeAndFromLastPointLines) {
  // The order of these calls matters, since each call named FromLast starts where the one before
  // it ended.
  Screen screen = GraphicsScreen();
  screen.LineStep(5, 2, -4, 0);      // (5,2)-(1,2)
  screen.LineFromLast(1, 5);         // down from (1,2)
  screen.LineFromLastStep(3, 0);     // (1,5)-(4,5)
  screen.Pset(7, 1);                 // a point starts the next line
  screen.LineFromLastStep(0, 2, 1);  // (7,1)-(7,3)
  screen.Line(9, 0, 9, 1, 0);        // colour 0 still moves the last point
  screen.LineFromLast(9, 4);         // (9,1)-(9,4)
  screen.Line(-3, 6, -1, 6);         // an end off the screen is still the last point
  screen.LineFromLastStep(2, 0);     // (-1,6)-(1,6)
  EXPECT_TRUE(Shows(screen, 0, 0,
                    {
                        "..........",
                        ".......#.#",
                        ".#####.#.#",
                        ".#.....#.#",
                        ".#.......#",
                        ".####.....",
                        "##........",
                        "..........",
                    }));
}

TEST(ScreenLines, LinesPartlyOffTheScreenKeepTheirOnScreenPixels) {
  // The same lines drawn once wholly on the screen and once shifted so that they start off
  // it: what remains must be the same pixels.
  const Segment cases[] = {
      {-30, 5, 40, 20}, {-7, -50, 12, 30}, {40, 20, -30, 5}, {-100, 3, 60, 3}, {-5, -5, 10, 10},
  };
  for (const Segment& c : cases) {
    // Moving both ends equally keeps the slope. The smallest coordinate, -100, becomes 50 and the
    // largest, 60, becomes 210, so the shifted line is wholly on the screen.
    const int shift = 150;
    Screen clipped = GraphicsScreen();
    Screen whole = GraphicsScreen();
    clipped.Line(c.x1, c.y1, c.x2, c.y2);
    whole.Line(c.x1 + shift, c.y1 + shift, c.x2 + shift, c.y2 + shift);
    SCOPED_TRACE(::testing::Message()
                 << "line " << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2);
    EXPECT_GT(LitPixels(clipped), 0);
    // The compared area runs from the screen's corner to the line's furthest column and row: 41 x
    // 21 for the first case.
    int width = std::max(c.x1, c.x2) + 1;
    int height = std::max(c.y1, c.y2) + 1;
    EXPECT_TRUE(Shows(clipped, 0, 0, Render(whole, shift, shift, width, height)));
  }
}

TEST(ScreenLines, FarOffEndsDrawOnlyTheVisiblePart) {
  Screen screen = GraphicsScreen(2);
  // The ends are 4,000,000,000 apart, more than a 32-bit int holds, and far too many steps to walk
  // one by one.
  screen.Line(-2000000000, 10, 2000000000, 10);
  screen.Line(5, -2000000000, 5, 2000000000);
  screen.Line(2000000000, 2000000000, 2000000000, -2000000000);
  // A full row and a full column of the 640 x 200 screen, less their crossing at (5, 10), which
  // would count twice. The third line lies beyond the right edge and adds nothing.
  EXPECT_EQ(LitPixels(screen), 640 + 200 - 1);
  EXPECT_EQ(screen.Point(0, 10), 1);
  EXPECT_EQ(screen.Point(639, 10), 1);
  EXPECT_EQ(screen.Point(5, 0), 1);
  EXPECT_EQ(screen.Point(5, 199), 1);
}

TEST(ScreenBoxes, OutlineAndFilledBoxFromEitherCorner) {
  Screen screen = GraphicsScreen();
  screen.Line(1, 1, 5, 4, 1, LineShape::kBox);
  screen.Line(12, 4, 8, 1, 1, LineShape::kFilledBox);
  // A box two rows high has no inside, so its outline clears all 3 x 2 pixels.
  screen.Line(9, 2, 11, 3, 0, LineShape::kBox);  // erasing inside the filled box
  screen.Line(14, 2, 14, 2, 1, LineShape::kBox);
  EXPECT_TRUE(Shows(screen, 0, 0,
                    {
                        "................",
                        ".#####..#####...",
                        ".#...#..#...#.#.",
                        ".#...#..#...#...",
                        ".#####..#####...",
                        "................",
                    }));
}

TEST(ScreenBoxes, FrameWithAnEdgeBelowTheScreenDrawsTheRest) {
  Screen screen = GraphicsScreen(2);
  screen.Line(-3, 190, 8, 200, 1, LineShape::kBox);
  screen.Line(600, 150, 700, 260, 1, LineShape::kFilledBox);
  // The left edge at x -3 and the bottom edge at row 200 must vanish, not move to the border of
  // the screen: column 0 and row 199 show only what the other edges put there.
  EXPECT_TRUE(Shows(screen, 0, 188,
                    {
                        "..........",
                        "..........",
                        "#########.",
                        "........#.",
                        "........#.",
                        "........#.",
                        "........#.",
                        "........#.",
                        "........#.",
                        "........#.",
                        "........#.",
                        "........#.",
                    }));
  // The frame keeps 9 pixels of its top edge and 9 of its right edge below that. The filled box
  // keeps columns 600 to 639 and rows 150 to 199.
  EXPECT_EQ(LitPixels(screen), 9 + 9 + 40 * 50);
}

// The cell cursor: a point at the top-left corner of the gap around the cell's image, then a
// box from it; drawing and erasing in turn leave the image and everything else as they were.
TEST(ScreenBoxes, CursorOutlineDrawsTheGapAndErasesCleanly) {
  struct CursorCase {
    int mode, cellWidth, cellHeight, shortRows, px, py;
  };
  const CursorCase cases[] = {
      {11, 16, 16, 0, 35, 200},
      {4, 16, 16, 0, 259, 180},
      {3, 18, 14, 0, 289, 172},
      {2, 16, 8, 1, 243, 96},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    Screen screen = GraphicsScreen(c.mode);
    // In mode 11 this gives a 13 x 14 image in a 16 x 16 cell. In mode 2 the extra row makes the
    // image 7 high in a cell of 8, leaving a gap of one row.
    int imageWidth = c.cellWidth - 3;
    int imageHeight = c.cellHeight - 2 + c.shortRows;
    // Four images around the middle one, and the middle one itself.
    for (int row = -1; row <= 1; ++row) {
      for (int column = -1; column <= 1; ++column) {
        int x = c.px + column * c.cellWidth;
        int y = c.py + row * c.cellHeight;
        screen.Line(x, y, x + imageWidth - 1, y + imageHeight - 1, 1, LineShape::kFilledBox);
      }
    }
    std::vector<std::uint8_t> before = screen.UnpackedPixels();

    // Lights the corner and, more importantly, makes it the last point, from which the box is
    // measured.
    screen.Pset(c.px - 1, c.py - 1);
    screen.LineFromLastStep(c.cellWidth - 2, c.shortRows + c.cellHeight - 1, 1, LineShape::kBox);
    // The corner opposite the starting point. In mode 11 the box goes from (34, 199) by (14, 15)
    // to (48, 214), around an image that ends at (47, 213).
    int right = c.px + c.cellWidth - 3;
    int bottom = c.py + c.cellHeight + c.shortRows - 2;
    for (int x = c.px - 1; x <= right; ++x) {
      EXPECT_EQ(screen.Point(x, c.py - 1), 1) << "top at x " << x;
      EXPECT_EQ(screen.Point(x, bottom), 1) << "bottom at x " << x;
    }
    for (int y = c.py - 1; y <= bottom; ++y) {
      EXPECT_EQ(screen.Point(c.px - 1, y), 1) << "left at y " << y;
      EXPECT_EQ(screen.Point(right, y), 1) << "right at y " << y;
    }
    // Only gap pixels changed: the outline runs just outside the image area.
    const auto& pixels = screen.UnpackedPixels();
    int changed = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i)
      changed += pixels[i] != before[i];
    // Two full rows and the two sides between them, so that no corner counts twice: 2 * 15 + 2 *
    // 14 = 58 in mode 11. An outline touching a neighbouring image would change fewer pixels.
    int outline = 2 * (right - c.px + 2) + 2 * (bottom - c.py);
    EXPECT_EQ(changed, outline);
    EXPECT_EQ(screen.Point(c.px, c.py), 1);
    EXPECT_EQ(screen.Point(right - 1, bottom - 1), 1);

    // The point is set again so that the erasing box starts from the same corner. The pixel it
    // lights is part of the outline that colour 0 then clears.
    screen.Pset(c.px - 1, c.py - 1);
    screen.LineFromLastStep(c.cellWidth - 2, c.shortRows + c.cellHeight - 1, 0, LineShape::kBox);
    EXPECT_TRUE(screen.UnpackedPixels() == before) << "erasing left pixels behind";
  }
}

}  // namespace
}  // namespace vardeks
