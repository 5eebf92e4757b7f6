// The picture's place in the window and the pointer's way between window and mouse driver.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <utility>
#include <vector>

#include "platform/screen/viewport.h"
#include "rect_print.h"

namespace vardeks {

// Checks the geometry between a screen mode's picture, the window showing it and the mouse
// driver's coordinates. PictureRect places the picture, PictureSourceAt and WindowSpanOf look at
// the same scaling from either side, and PointerMapping carries positions both ways. Every test
// walks a table of cases; where two functions must agree, long loops also compare one with the
// other, so a change of rounding in one has to be matched in its partner.
std::ostream& operator<<(std::ostream& out, const Size& size) {
  return out << size.width << " x " << size.height;
}
// Both printers stand outside the unnamed namespace because GoogleTest finds them by
// argument-dependent lookup, which does not look into an unnamed namespace nested in the type's
// own.
std::ostream& operator<<(std::ostream& out, const PointerPosition& position) {
  return out << "(" << position.x << ", " << position.y << ")";
}

namespace {

// Of these sizes only 640 x 480 is 4:3 by itself; the other pictures are stretched to that shape.
constexpr Size kMode11{640, 480};
constexpr Size kMode4{640, 400};
constexpr Size kMode3{720, 348};
constexpr Size kMode2{640, 200};
constexpr Size kText{720, 400};
// The driver's range on the text screen differs from its 720 x 400 pixels, so pointer mappings
// take picture and driver sizes separately.
constexpr Size kTextDriver{640, 200};

// A whole factor is taken when it fills enough of the largest 4:3 rectangle that fits. 1280 of
// 1440 is 8/9 and 640 of 700 is about 0.91, so both stay whole; 640 of 800 is only 4/5, so the
// picture grows to 800 x 600. What is left over is halved, rounding down: (525 - 480) / 2 gives a
// top of 22.
TEST(Viewport, PictureRectIsFourThreeWithWholeFactorsWhereTheyWasteLittle) {
  struct Case {
    Size output;
    Size picture;
    ViewRect expected;
    const char* why;
  };
  const Case cases[] = {
      {{1280, 960}, kMode11, {0, 0, 1280, 960}, "twice in both directions"},
      {{1280, 960}, kMode4, {0, 0, 1280, 960}, "640 x 400 stretched to 4:3"},
      {{1280, 960}, kMode2, {0, 0, 1280, 960}, "640 x 200 stretched to 4:3"},
      {{1280, 960}, kText, {0, 0, 1280, 960}, "once would waste almost half: fractional"},
      {{1280, 960}, kMode3, {0, 0, 1280, 960}, "the same for 720 x 348"},
      {{1440, 1080}, kText, {0, 0, 1440, 1080}, "the text screen twice"},
      {{1440, 1080}, kMode11, {80, 60, 1280, 960}, "twice fills 8/9: whole, letterboxed"},
      {{1920, 1080}, kMode11, {320, 60, 1280, 960}, "wide screen: black at the sides"},
      {{1920, 1080}, kText, {240, 0, 1440, 1080}, "wide screen, text mode"},
      {{1024, 768}, kMode11, {0, 0, 1024, 768}, "once would fill 5/8 only"},
      {{700, 525}, kMode11, {30, 22, 640, 480}, "once fills enough"},
      {{800, 1000}, kMode11, {0, 200, 800, 600}, "tall window: black above and below"},
      {{1281, 961}, kMode11, {0, 0, 1280, 960}, "one pixel over twice"},
      {{320, 240}, kMode11, {0, 0, 320, 240}, "smaller than the picture: shrunk"},
      {{2560, 1920}, kMode2, {0, 0, 2560, 1920}, "HiDPI output: four times across"},
      {{1, 1}, kMode11, {0, 0, 1, 1}, "never narrower than one pixel"},
      {{0, 0}, kMode11, {0, 0, 0, 0}, "a minimised window shows nothing"},
      {{1280, 960}, {0, 0}, {0, 0, 0, 0}, "no picture yet"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureRect(c.output, c.picture), c.expected)
        << c.why << ": " << c.picture << " in " << c.output;
  }
}

// The source is the picture pixel under the window pixel's centre, rounded down: pixel 2 of 1280
// on a picture of 720 gives 2.5 * 720 / 1280 = 1.41, so 1. Positions outside the rectangle give
// the nearest edge pixel, and an empty picture gives 0.
TEST(Viewport, EachWindowPixelShowsThePicturePixelUnderItsCentre) {
  struct Case {
    int position, start, span, pictureSpan;
    int expected;
    const char* why;
  };
  const Case cases[] = {
      {0, 0, 1280, 640, 0, "twice: the first pair"},
      {1, 0, 1280, 640, 0, "twice: the first pair"},
      {2, 0, 1280, 640, 1, "twice: the second pair"},
      {1279, 0, 1280, 640, 639, "twice: the last pair"},
      {0, 0, 1280, 720, 0, "720 in 1280: a centre at 0.28"},
      {1, 0, 1280, 720, 0, "a centre at 0.84"},
      {2, 0, 1280, 720, 1, "a centre at 1.41"},
      {1279, 0, 1280, 720, 719, "the last column"},
      {0, 0, 960, 200, 0, "200 rows in 960: the first"},
      {2, 0, 960, 200, 0, "a centre at 0.52"},
      {3, 0, 960, 200, 0, "a centre at 0.73"},
      {5, 0, 960, 200, 1, "a centre at 1.15"},
      {959, 0, 960, 200, 199, "the last row"},
      {160, 160, 1280, 640, 0, "letterboxed: from the rectangle's edge"},
      {161, 160, 1280, 640, 0, "letterboxed"},
      {162, 160, 1280, 640, 1, "letterboxed"},
      {159, 160, 1280, 640, 0, "left of the rectangle: the edge"},
      {1440, 160, 1280, 640, 639, "right of it: the edge"},
      {1, 0, 320, 640, 3, "shrunk: a centre at 3, every other column dropped"},
      {5, 0, 1280, 0, 0, "no picture"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PictureSourceAt(c.position, c.start, c.span, c.pictureSpan), c.expected)
        << c.why << ": window pixel " << c.position << " of " << c.span << " from " << c.start
        << ", picture " << c.pictureSpan;
  }
}

// Spans are half-open and include the rectangle's start. Row 5 of 200 in 960 covers 24 to 28.8;
// pixel 28 has its centre at 28.5 and still belongs to it, so the span is [24, 29). Picture ranges
// are cut to the picture first, and an empty range gives {0, 0}.
TEST(Viewport, WindowSpanOfPicturePixelsHoldsExactlyThePixelsThatShowThem) {
  struct Case {
    int from, to, start, span, pictureSpan;
    WindowSpan expected;
  };
  const Case cases[] = {
      {0, 640, 0, 1280, 640, {0, 1280}},    {10, 15, 0, 1280, 640, {20, 30}},
      {10, 15, 160, 1280, 640, {180, 190}}, {0, 1, 0, 1280, 720, {0, 2}},
      {1, 2, 0, 1280, 720, {2, 4}},         {0, 200, 0, 960, 200, {0, 960}},
      {5, 6, 0, 960, 200, {24, 29}},        {3, 3, 0, 1280, 640, {0, 0}},
      {-5, 2, 0, 1280, 640, {0, 4}},        {630, 700, 0, 1280, 640, {1260, 1280}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowSpanOf(c.from, c.to, c.start, c.span, c.pictureSpan), c.expected)
        << "picture [" << c.from << ", " << c.to << ") over " << c.span << " from " << c.start;
  }
  // Against every window pixel of the spans the modes meet, larger, smaller and HiDPI.
  const std::pair<int, int> spans[] = {{1280, 640}, {1280, 720}, {960, 480}, {960, 200},
                                       {960, 348},  {1080, 400}, {767, 480}, {240, 480},
                                       {2560, 640}, {1919, 720}, {1, 640},   {7, 3}};
  for (auto [span, pictureSpan] : spans) {
    for (int p = 0; p < pictureSpan; ++p) {
      // The start of 3 makes a forgotten offset show. When the picture is shrunk, some pixels
      // appear nowhere and their span must be empty: a span of 1 over 640 shows picture pixel 320
      // alone.
      WindowSpan got = WindowSpanOf(p, p + 1, 3, span, pictureSpan);
      // Only pixels within the rectangle are compared: beyond it PictureSourceAt answers with an
      // edge pixel, while no span reaches there.
      for (int w = 3; w < 3 + span; ++w) {
        bool shows = PictureSourceAt(w, 3, span, pictureSpan) == p;
        bool inSpan = w >= got.begin && w < got.end;
        // ASSERT ends the test at the first mismatch, which keeps one rounding error from printing
        // thousands of lines.
        ASSERT_EQ(shows, inSpan) << "window pixel " << w << " of " << span << ", picture pixel "
                                 << p << " of " << pictureSpan;
      }
    }
  }
}

// Twice the picture's width is tried first, with the height at 3/4 of it, then once, then whatever
// fits. The 720-wide mode would need 1440 x 1080, too tall for 1040 rows, so it opens at 720 x
// 540; on 600 x 400 the height decides, and 400 * 4 / 3 gives 533.
TEST(Viewport, DefaultWindowSizeIsTwiceTheModeWithinTheDesktop) {
  struct Case {
    Size picture;
    Size usable;
    Size expected;
  };
  const Case cases[] = {
      {kMode11, {1600, 1200}, {1280, 960}}, {kText, {1600, 1200}, {1440, 1080}},
      {kMode2, {1920, 1040}, {1280, 960}},  {kMode3, {1920, 1040}, {720, 540}},
      {kMode11, {1024, 700}, {640, 480}},   {kMode11, {600, 400}, {533, 400}},
      {kMode11, {1280, 960}, {1280, 960}},  {kText, {0, 0}, {1440, 1080}},
  };
  for (const Case& c : cases) {
    Size size = DefaultWindowSize(c.picture, c.usable);
    EXPECT_EQ(size, c.expected) << c.picture << " on a desktop of " << c.usable;
    // A desktop of 0 x 0 sets no limit: the window still gets twice the size, so there is no bound
    // to check.
    if (c.usable.width > 0) {
      EXPECT_LE(size.width, c.usable.width);
      EXPECT_LE(size.height, c.usable.height);
    }
  }
}

// A position goes from window units to output pixels, then through the picture's rectangle to
// driver units. On the wide screen the rectangle starts at (320, 60), so (960, 540) becomes (640,
// 480) within it and, at two pixels a unit, (320, 240). Positions outside the picture are held to
// the driver's first or last unit.
TEST(Viewport, WindowPositionsMapToClampedDriverCoordinates) {
  struct Case {
    PointerMapping mapping;
    PointerPosition window;
    PointerPosition expected;
    const char* why;
  };
  const PointerMapping twice{{1280, 960}, {1280, 960}, kMode11, kMode11};
  const PointerMapping text{{1280, 960}, {1280, 960}, kText, kTextDriver};
  const PointerMapping wide{{1920, 1080}, {1920, 1080}, kMode11, kMode11};
  // Here one window unit is two output pixels, and the picture is doubled as well, so the two
  // factors cancel.
  const PointerMapping hiDpi{{640, 480}, {1280, 960}, kMode11, kMode11};
  const PointerMapping cga{{1280, 960}, {1280, 960}, kMode2, kMode2};
  const Case cases[] = {
      {twice, {0, 0}, {0, 0}, "top left"},
      {twice, {1, 1}, {0, 0}, "two window pixels a driver unit"},
      {twice, {2, 3}, {1, 1}, "the next unit"},
      {twice, {1279, 959}, {639, 479}, "bottom right"},
      {twice, {-5, -7}, {0, 0}, "dragged out to the top left"},
      {twice, {5000, 5000}, {639, 479}, "dragged out to the bottom right"},
      {text, {640, 480}, {320, 100}, "text screen: the 640 x 200 driver range"},
      {text, {1279, 959}, {639, 199}, "text screen, bottom right"},
      {wide, {320, 60}, {0, 0}, "the letterboxed picture's corner"},
      {wide, {319, 59}, {0, 0}, "over the black border"},
      {wide, {1599, 1019}, {639, 479}, "the other corner"},
      {wide, {1700, 1070}, {639, 479}, "over the border at the other side"},
      {wide, {960, 540}, {320, 240}, "the centre"},
      {hiDpi, {10, 10}, {10, 10}, "HiDPI: window coordinates are not pixels"},
      {cga, {0, 4}, {0, 0}, "640 x 200: 4.8 pixels a row"},
      {cga, {0, 5}, {0, 1}, "the next row"},
      {cga, {0, 959}, {0, 199}, "the last row"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mapping.ToDriver(c.window.x, c.window.y), c.expected)
        << c.why << ": window " << c.window;
  }
}

// The centre keeps rounding from slipping into a neighbouring unit. Text row 100 has its centre at
// 100.5 * 4.8 = 482.4, hence 482; on the wide screen unit 0 covers pixels 320 and 321, and its
// centre is 321.
TEST(Viewport, PlacedPointerGoesToTheCentreOfTheDriverPosition) {
  struct Case {
    PointerMapping mapping;
    PointerPosition driver;
    PointerPosition expected;
  };
  const Case cases[] = {
      {{{1280, 960}, {1280, 960}, kMode11, kMode11}, {0, 0}, {1, 1}},
      {{{1280, 960}, {1280, 960}, kMode11, kMode11}, {639, 479}, {1279, 959}},
      {{{1920, 1080}, {1920, 1080}, kMode11, kMode11}, {0, 0}, {321, 61}},
      {{{1280, 960}, {1280, 960}, kText, kTextDriver}, {320, 100}, {641, 482}},
      {{{640, 480}, {1280, 960}, kMode11, kMode11}, {100, 50}, {100, 50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.mapping.ToWindow(c.driver.x, c.driver.y), c.expected) << "driver " << c.driver;
  }
}

TEST(Viewport, EveryPlacedPositionReadsBackUnchanged) {
  // A placement the next read does not return would move the game's cursor under the
  // player's hands.
  const PointerMapping mappings[] = {
      {{1280, 960}, {1280, 960}, kMode11, kMode11},
      {{1280, 960}, {1280, 960}, kText, kTextDriver},
      {{1280, 960}, {1280, 960}, kMode3, kMode3},
      {{1920, 1080}, {1920, 1080}, kMode4, kMode4},
      {{1333, 1001}, {1333, 1001}, kMode2, kMode2},
      {{720, 540}, {1440, 1080}, kMode3, kMode3},
      {{1280, 960}, {2560, 1920}, kText, kTextDriver},
  };
  for (const PointerMapping& mapping : mappings) {
    // Not every pair is tried: all columns run on three rows here, and all rows on one column
    // below.
    for (int x = 0; x < mapping.driver.width; ++x) {
      for (int y : {0, mapping.driver.height / 3, mapping.driver.height - 1}) {
        PointerPosition window = mapping.ToWindow(x, y);
        // The parentheses around PointerPosition{x, y} are needed: without them the macro takes
        // the comma between the braces as the start of another argument.
        ASSERT_EQ(mapping.ToDriver(window.x, window.y), (PointerPosition{x, y}))
            << mapping.picture << " in a window of " << mapping.window << " via " << window;
      }
    }
    for (int y = 0; y < mapping.driver.height; ++y) {
      PointerPosition window = mapping.ToWindow(7, y);
      ASSERT_EQ(mapping.ToDriver(window.x, window.y), (PointerPosition{7, y}))
          << mapping.picture << " in a window of " << mapping.window << " via " << window;
    }
  }
}

}  // namespace
}  // namespace vardeks
