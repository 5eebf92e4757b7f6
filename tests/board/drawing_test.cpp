// Board drawing: the look of every cell word, the pixels of every look in the four display
// modes, the cursor outline, the status line, and the clock held off while a cell or the
// counter is printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "../platform/fake_backend.h"
#include "../platform/pixel_picture.h"
#include "board/cell_geometry.h"
#include "board/drawing.h"
#include "board_world.h"
#include "game/game_variant.h"
#include "platform/headless/script.h"
#include "platform/screen/cp437.h"

namespace vardeks {
namespace {

using testing::BoardWorld;
using Picture = std::vector<std::string>;

// The tests that loop over these build a fresh world for every mode, because BasicWorld takes its
// cell sizes and sets the screen only in its constructor.
constexpr int kAllModes[] = {11, 4, 3, 2};

// In the plain family the mark, open and bomb bits alone pick the picture. In the layered family a
// number also needs a finishing bit: satisfiedBit when counts is -1, tickBit when it is 0 or 1. So
// open|satisfied|3 is a finished number with counts -1 but an unfinished one with counts 0, and
// open|tick|3 is the other way round.
TEST(CellLook, WordFamilyAndCountingDecideThePicture) {
  // layered and counts are the settings' flags, read as the drawing reads them.
  struct Case {
    std::int16_t word, layered, counts;
    CellLook look;
  };
  const std::int16_t bomb = bombBit;
  const Case cases[] = {
      {0, 0, -1, CellLook::kCovered},
      {static_cast<std::int16_t>(bomb | 4), 0, -1, CellLook::kCovered},
      {markBit | 2, 0, -1, CellLook::kPlainMark},
      {static_cast<std::int16_t>(bomb | markBit), 0, 0, CellLook::kPlainMark},
      {markBit | openBit, 0, -1, CellLook::kCrossedOut},
      {openBit | 3, 0, -1, CellLook::kNumber},
      {openBit, 0, 0, CellLook::kNumber},
      {static_cast<std::int16_t>(bomb | openBit), 0, -1, CellLook::kBomb},
      {markBit | openBit | satisfiedBit, -1, -1, CellLook::kLayeredMark},
      {markBit | openBit, -1, 0, CellLook::kLayeredMark},
      {openBit | 3, -1, -1, CellLook::kUnfinishedNumber},
      {openBit | tickBit | 3, -1, -1, CellLook::kUnfinishedNumber},
      {openBit | satisfiedBit | 3, -1, -1, CellLook::kNumber},
      {openBit | satisfiedBit | 3, -1, 0, CellLook::kUnfinishedNumber},
      {openBit | tickBit | 3, -1, 0, CellLook::kNumber},
      {openBit | tickBit | 3, -1, 1, CellLook::kNumber},  // while a mark is ticked
      {openBit | satisfiedBit, -1, 1, CellLook::kUnfinishedNumber},
      {openBit | tickBit | satisfiedBit, -1, -1, CellLook::kNumber},
  };
  for (const Case& c : cases) {
    Settings s;
    s.layerVariant = c.layered;
    s.computerCounts = c.counts;
    const VariantTraits& variant = VariantOf(s);
    EXPECT_EQ(LookOf(c.word, variant.layered, variant.computerCounts), c.look)
        << "word " << testing::CellWordParts(c.word) << ", layered " << c.layered << ", counts "
        << c.counts;
  }
}

// A drawn field of 3 x 2 cells with no bombs, in the mode.
struct Drawn {
  // Field size and bomb count must be set before NewGame, which lays out and draws the field from
  // them. Without bombs every cell's count is 0, so a test's own word is the only thing that
  // stands out.
  explicit Drawn(int mode) : w(mode) {
    w.g.fieldWidth = 3;
    w.g.fieldHeight = 2;
    w.g.bombCount = 0;
    NewGame(w.g);
  }
  PixelPoint Corner(int x, int y) {
    return CellImageCorner(w.g, w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
  // The same formulas give the sizes that BasicWorld stores in words 1 and 2 of the cell images.
  // In mode 11 a cell 16 pixels wide has an image of 16 - 3 = 13.
  int ImageWidth() const { return w.g.cellWidth - 3; }
  int ImageHeight() const { return w.g.cellHeight - 2 + w.g.shortRows; }
  // The image of the cell and a pixel of the gap around it.
  Picture Area(int x, int y) {
    // Starting one pixel up and left puts the gap in row 0 and column 0, so image pixel (i, j) is
    // found at [j + 1][i + 1]. The checks on areas below all rely on this shift.
    PixelPoint at = Corner(x, y);
    return testing::Render(w.platform.screen, at.x - 1, at.y - 1, ImageWidth() + 2,
                           ImageHeight() + 2);
  }
  // The area as it should be: the image from `pixel`, the gap blank, and where the cell's
  // character box lies, `printed` as the screen prints it there.
  Picture Expected(int x, int y, const std::function<bool(int, int)>& pixel,
                   std::optional<std::string> printed) {
    PixelPoint at = Corner(x, y);
    Picture picture(ImageHeight() + 2, std::string(ImageWidth() + 2, '.'));
    for (int j = 0; j < ImageHeight(); ++j)
      for (int i = 0; i < ImageWidth(); ++i)
        picture[j + 1][i + 1] = pixel(i, j) ? '#' : '.';
    // The character box goes over the image last, because printing replaces the whole box,
    // background included. A printed blank therefore still matters: it clears the hatch under it.
    if (printed) {
      // The glyph is read from a second screen in the same mode that holds nothing else, so the
      // test needs no glyph shapes of its own and the box shows just the character and its
      // background.
      Screen reference;
      reference.SetMode(w.g.screenMode);
      TextPosition text =
          CellTextPosition(w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
      reference.Locate(text.row, text.column);
      reference.Print(*printed, false);
      // Text positions count from 1 and pixels from 0, hence the - 1: with characters 8 pixels
      // wide, column 3 starts at pixel 16.
      int left = (text.column - 1) * w.g.charWidth, top = (text.row - 1) * w.g.charHeight;
      for (int j = 0; j < ImageHeight() + 2; ++j)
        for (int i = 0; i < ImageWidth() + 2; ++i) {
          // Picture positions are turned back into screen pixels, since the box follows the text
          // grid and need not line up with the image. Only the overlap is copied; parts of the box
          // outside the area are not compared.
          int px = at.x - 1 + i, py = at.y - 1 + j;
          if (px >= left && px < left + w.g.charWidth && py >= top && py < top + w.g.charHeight)
            picture[j][i] = reference.Point(px, py) ? '#' : '.';
        }
    }
    return picture;
  }
  // The word goes straight onto the board, past the rules, so any combination of bits can be
  // drawn. Counters and satisfied cells are not kept in step with it.
  void Draw(int x, int y, std::int16_t word) {
    w.At(x, y) = word;
    DrawCell(w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
  // The screen row where the areas of field row y begin, which is the gap row above the images.
  int Row(int y) { return Corner(1, y).y - 1; }

  BoardWorld w;
};

TEST(DrawCell, ImagesAndNumbersOfBothFamiliesInEveryMode) {
  // The hatch words 0xAAAA begin with a set bit, so even image columns are lit. An unfinished
  // number stands on the opposite columns.
  auto hatch = [](int i, int) { return i % 2 == 0; };
  auto inverted = [](int i, int) { return i % 2 == 1; };
  auto blank = [](int, int) { return false; };
  auto solid = [](int, int) { return true; };
  struct Case {
    const char* name;
    std::int16_t layered, counts, word;
    std::function<bool(int, int)> pixel;
    std::optional<std::string> printed;
  };
  const std::int16_t bomb = bombBit;
  // An empty `printed` means the image is left whole, while an uncovered zero expects " " and so a
  // blanked character box. The difference shows in the unsatisfied zero, whose hatch has a hole
  // where the digit would be.
  const Case cases[] = {
      {"covered", 0, -1, 2, hatch, {}},
      {"covered bomb", 0, -1, bomb, hatch, {}},
      {"plain mark", 0, -1, markBit | 3, solid, {}},
      {"uncovered 0", 0, -1, openBit, blank, " "},
      {"uncovered 5", 0, -1, openBit | 5, blank, "5"},
      {"uncovered 8 without counting", 0, 0, openBit | 8, blank, "8"},
      {"layered unfinished", -1, -1, openBit | tickBit | 3, inverted, "3"},
      {"layered satisfied", -1, -1, openBit | satisfiedBit | 3, blank, "3"},
      {"layered unticked", -1, 0, openBit | satisfiedBit | 1, inverted, "1"},
      {"layered ticked", -1, 0, openBit | tickBit | 1, blank, "1"},
      {"layered zero from the start", -1, -1, openBit | tickBit | satisfiedBit, blank, " "},
      {"layered unsatisfied zero", -1, -1, openBit | tickBit, inverted, " "},
  };
  for (int mode : kAllModes) {
    for (const Case& c : cases) {
      Drawn d(mode);
      // The variant is switched after NewGame has run as a plain game, so no layered puzzle is
      // built and only the drawing sees these flags.
      d.w.g.layerVariant = c.layered;
      d.w.g.computerCounts = c.counts;
      d.Draw(2, 2, c.word);
      SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << c.name);
      EXPECT_TRUE(testing::SameRows(d.Expected(2, 2, c.pixel, c.printed), d.Area(2, 2), d.Row(2)));
    }
  }
}

// The disc of a layered mark and of a bomb: centred on (rx, ry) of the image, filled, with
// the half-axes of the ellipse, and nothing outside the image.
void ExpectDisc(Drawn& d, int x, int y) {
  // ASSERT failures here leave only this helper, and the calling test goes on.
  Picture area = d.Area(x, y);
  int rx = d.w.g.cellWidth / 2 - 2, ry = d.w.g.cellHeight / 2 - 1;
  // The radius measures the longer half-axis and the aspect shortens the other one. With rx 6 the
  // radius is 0.8 * 6 = 4.8, rounded to 5; an aspect of 0.5 would then give half-axes of 5 and
  // 2.5.
  double radius = std::nearbyint(0.8 * rx), aspect = static_cast<double>(ry) / rx;
  double horizontal = aspect <= 1 ? radius : radius / aspect;
  double vertical = aspect <= 1 ? radius * aspect : radius;
  // Starting values that no row can give: if nothing was drawn, every row is skipped and (-1 -
  // 1000) / 2.0 fails the height check at the end.
  int top = 1000, bottom = -1;
  for (int j = 0; j < static_cast<int>(area.size()); ++j) {
    std::size_t first = area[j].find('#');
    if (first == std::string::npos) continue;
    std::size_t last = area[j].rfind('#');
    ASSERT_EQ(area[j].substr(first, last - first + 1).find('.'), std::string::npos)
        << "row " << j << " is filled: " << area[j];
    // Columns 0 and ImageWidth() + 1 of the area are gap, so a filled pixel there means the disc
    // spilled out of the image.
    ASSERT_GE(first, 1u);
    ASSERT_LE(last, static_cast<std::size_t>(d.ImageWidth()));
    // Symmetric about the centre column.
    EXPECT_EQ(static_cast<int>(first) - 1 + static_cast<int>(last) - 1, 2 * rx) << "row " << j;
    top = std::min(top, j - 1);
    bottom = std::max(bottom, j - 1);
    // Row j of the area is row j - 1 of the image. The widest row gives the horizontal half-axis,
    // with one pixel allowed for rounding to the grid.
    if (j - 1 == ry) {
      EXPECT_NEAR((last - first) / 2.0, horizontal, 1.0) << "centre row";
    }
  }
  EXPECT_NEAR((bottom - top) / 2.0, vertical, 1.0);
  EXPECT_EQ(top + bottom, 2 * ry);
}

TEST(DrawCell, LayeredMarksAreDiscsAndTheFirstBombIsCapturedForTheRestOfTheRun) {
  for (int mode : kAllModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Drawn d(mode);
    d.w.g.layerVariant = -1;
    d.Draw(1, 1, markBit | openBit | satisfiedBit);
    ExpectDisc(d, 1, 1);
    // The same world turns plain here, because an open bomb is looked at in the plain family, and
    // the disc of the mark stays on screen for the comparison below.
    d.w.g.layerVariant = 0;
    ASSERT_EQ(d.w.g.bombImageCaptured, 0);
    d.Draw(2, 1, static_cast<std::int16_t>(bombBit | openBit));
    ExpectDisc(d, 2, 1);
    EXPECT_EQ(d.w.g.bombImageCaptured, -1);
    EXPECT_EQ(Word(d.w.g.bombImage, 1), d.ImageWidth());
    EXPECT_EQ(Word(d.w.g.bombImage, 2), d.ImageHeight());
    EXPECT_EQ(d.Area(1, 1), d.Area(2, 1)) << "the bomb is the disc of the mark";
    // Later bombs are copies of the captured picture.
    Word(d.w.g.bombImage, 3) = static_cast<std::int16_t>(0x00FF);
    // Had the disc been drawn afresh, the altered word would not show. Its low byte 0xFF comes
    // first in memory and lights the first eight pixels of the top image row. The count of 2 in
    // the word has no effect on a bomb.
    d.Draw(3, 2, static_cast<std::int16_t>(bombBit | openBit | 2));
    EXPECT_EQ(d.Area(3, 2)[1].substr(1, 8), "########");
  }
}

TEST(DrawCell, CrossedOutMarkIsABoxWithACross) {
  // At 13 by 14 the diagonals move one column a row and meet in image column 6. The even height
  // gives that column two rows, 6 and 7. The count of 4 is not printed.
  Drawn vga(11);
  vga.Draw(1, 1, markBit | openBit | 4);
  EXPECT_TRUE(testing::SameRows(
      {
          "...............",
          ".#############.",
          ".##.........##.",
          ".#.#.......#.#.",
          ".#..#.....#..#.",
          ".#...#...#...#.",
          ".#....#.#....#.",
          ".#.....#.....#.",
          ".#.....#.....#.",
          ".#....#.#....#.",
          ".#...#...#...#.",
          ".#..#.....#..#.",
          ".#.#.......#.#.",
          ".##.........##.",
          ".#############.",
          "...............",
      },
      vga.Area(1, 1), vga.Row(1)));
  // Only 7 rows for 13 columns, so each diagonal covers two or three columns a row and has a
  // single crossing row.
  Drawn cga(2);
  cga.Draw(1, 1, markBit | openBit);
  EXPECT_TRUE(testing::SameRows(
      {
          "...............",
          ".#############.",
          ".###.......###.",
          ".#..##...##..#.",
          ".#....###....#.",
          ".#...##.##...#.",
          ".#.##.....##.#.",
          ".#############.",
          "...............",
      },
      cga.Area(1, 1), cga.Row(1)));
  // For these modes only the frame and the first diagonal step are checked, not a full picture.
  for (int mode : {4, 3}) {
    Drawn d(mode);
    d.Draw(1, 1, markBit | openBit);
    Picture area = d.Area(1, 1);
    int w = d.ImageWidth(), h = d.ImageHeight();
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    EXPECT_EQ(area[1].substr(1, w), std::string(w, '#'));
    EXPECT_EQ(area[h].substr(1, w), std::string(w, '#'));
    for (int j = 1; j <= h; ++j) {
      EXPECT_EQ(area[j][1], '#');
      EXPECT_EQ(area[j][w], '#');
    }
    // Area position [2][2] is image pixel (1, 1), one step in from the corner both ways.
    EXPECT_EQ(area[2][2], '#') << "the diagonals leave from the corners";
    EXPECT_EQ(area[2][w - 1], '#');
  }
}

TEST(ToggleCellCursor, DrawsTheOutlineInTheGapAndTheNextCallErasesIt) {
  for (int mode : kAllModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Drawn d(mode);
    Picture before = d.Area(2, 1);
    ToggleCellCursor(d.w.g, 2, 1);
    EXPECT_EQ(d.w.g.cursorColour, 1);
    Picture outlined = d.Area(2, 1);
    // Only the outer ring differs from the earlier picture, so the comparison also proves that the
    // image inside is untouched.
    Picture expected = before;
    int w = d.ImageWidth(), h = d.ImageHeight();
    for (int i = 0; i < w + 2; ++i)
      expected[0][i] = expected[h + 1][i] = '#';
    for (int j = 0; j < h + 2; ++j)
      expected[j][0] = expected[j][w + 1] = '#';
    EXPECT_TRUE(testing::SameRows(expected, outlined, d.Row(1)));
    // The arguments are the same as before, so whether a call draws or erases depends on kept
    // state. A caller has to pair the calls on one cell, or an outline stays behind.
    ToggleCellCursor(d.w.g, 2, 1);
    EXPECT_EQ(d.w.g.cursorColour, 0);
    EXPECT_TRUE(testing::SameRows(before, d.Area(2, 1), d.Row(1)));
  }
}

// A status line as ScreenText reads it: code-page texts at their columns, blanks elsewhere.
std::string StatusText(const std::vector<std::pair<int, std::string>>& texts) {
  std::string codes(80, ' ');
  for (const auto& [column, text] : texts)
    codes.replace(column - 1, text.size(), text);
  // For a line of blanks the search returns npos, and npos + 1 wraps to 0, so the whole string is
  // erased.
  codes.erase(codes.find_last_not_of(' ') + 1);
  std::string line;
  // Conversion waits until the texts are placed, because one code can become several UTF-8 bytes
  // and would shift the later columns. The cast keeps codes above 127 from turning negative where
  // char is signed.
  for (char c : codes)
    line += Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return line;
}

TEST(StatusLine, CounterAtTheFieldsLeftEndAndClockAtItsRightEnd) {
  struct Case {
    int mode;
    std::int16_t width, bombsLeft, clockSeconds;
    int counterColumn;
    std::string counter;
    int clockColumn;
    std::string clock;
  };
  // The wider fields fit 40 - width for the counter and 35 + width for the clock: width 8 gives 32
  // and 43, width 39 gives 1 and 74. Width 1 would give 39 and 36, in the wrong order, so 34 and
  // 41 are expected instead. The value -32768 appears as the single code 2, not as digits.
  const Case cases[] = {
      {11, 8, 10, 0, 32, " 10  ", 43, "    0"},
      {11, 8, -3, 59, 32, " -3  ", 43, "   59"},
      {11, 8, -32768, 10000, 32, " \x02    ", 43, "10000"},
      {11, 1, 200, 7, 34, " 200  ", 41, "    7"},  // one column: either side of the centre
      {3, 1, 5, 12, 34, " 5  ", 41, "   12"},
      {11, 39, 0, 321, 1, " 0  ", 74, "  321"},
      {2, 16, 40, 0, 24, " 40  ", 51, "    0"},
  };
  for (const Case& c : cases) {
    BoardWorld w(c.mode);
    w.g.fieldWidth = c.width;
    w.g.fieldHeight = 3;
    w.g.bombCount = 0;
    NewGame(w.g);
    // These values go in after NewGame, which sets up the counter itself, and before the two draws
    // that read them.
    w.g.bombsLeft = c.bombsLeft;
    w.g.clockSeconds = c.clockSeconds;
    DrawBombCounter(w.g);
    DrawClock(w.g);
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", width " << c.width);
    EXPECT_EQ(ScreenText(w.platform.screen)[StatusRow(w.g) - 1],
              StatusText({{c.counterColumn, c.counter}, {c.clockColumn, c.clock}}));
  }
}

TEST(StatusLine, TrailingBlanksWipeTheDigitsOfALongerValue) {
  BoardWorld w(11);
  w.g.bombCount = 0;
  NewGame(w.g);
  for (std::int16_t value : {100, 99, -10, -32768, 5}) {
    w.g.bombsLeft = value;
    DrawBombCounter(w.g);
  }
  // Only the last line is compared, so leftovers count if the final 5 and its blanks do not cover
  // them. Index 10 is text row 11, and the clock text is the one NewGame printed.
  EXPECT_EQ(ScreenText(w.platform.screen)[10], StatusText({{32, " 5"}, {43, "    0"}}));
}

// A world whose clock the test moves, with the clock event counting and drawing the seconds.
struct Timed {
  Timed() {
    w.g.fieldWidth = 8;
    w.g.fieldHeight = 8;
    w.g.bombCount = 0;
    NewGame(w.g);
    // The handler keeps `this`, so a Timed must stay where it was constructed. Like the game's
    // clock it prints, and so moves the text position that a cell or counter is about to use.
    w.platform.DefineClockEvent([this] {
      ++w.g.clockSeconds;
      DrawClock(w.g);
    });
  }
  testing::BasicWorld<testing::FakeBackend> w;
};

TEST(ClockDuringDrawing, TicksDueBeforeACellOrTheCounterIsDrawnRunFirstAndTheClockStaysOn) {
  for (bool counter : {false, true}) {
    Timed t;
    t.w.g.clockRunning = -1;
    t.w.platform.ClockOn();
    // Ticks fall due at 1, 2 and 3 seconds, so the one draw has to run the handler three times.
    // The remaining 0.3 s gives no tick.
    t.w.backend.now = 3300 * kSecond / 1000;  // no input call for 3.3 s
    t.w.At(1, 1) = openBit | 7;
    if (counter)
      DrawBombCounter(t.w.g);
    else
      DrawCell(t.w.g, 1, 1);
    SCOPED_TRACE(counter ? "counter" : "cell");
    EXPECT_EQ(t.w.g.clockSeconds, 3);
    EXPECT_EQ(t.w.platform.Clock().CurrentState(), ClockEvent::State::kOn);
    // The text went where it belongs, after the clock had printed.
    std::string line = ScreenText(t.w.platform.screen)[counter ? 10 : 12];
    // The digit of cell (1, 1) is at text row 13, column 33, which are indexes 12 and 32 here.
    if (counter)
      EXPECT_EQ(line, StatusText({{32, " 0"}, {43, "    3"}}));
    else
      EXPECT_EQ(line.substr(32, 1), "7");
  }
}

// Two ticks are due at 2.5 s, yet drawing runs neither: it goes by the game's clockRunning, which
// is still 0, and not by the state of the platform's event.
TEST(ClockDuringDrawing, ClockThatIsNotRunningIsLeftAlone) {
  Timed t;
  t.w.platform.ClockOn();  // the event alone; the game's clock does not run
  t.w.backend.now = 2500 * kSecond / 1000;
  DrawCell(t.w.g, 1, 1);
  DrawBombCounter(t.w.g);
  EXPECT_EQ(t.w.g.clockSeconds, 0);
  EXPECT_EQ(t.w.platform.Clock().CurrentState(), ClockEvent::State::kOn);
}

}  // namespace
}  // namespace vardeks
