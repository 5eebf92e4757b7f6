// New game set-up: the field's placement and frame, the bombs of both laying branches, the
// counts, the layered puzzle, the mouse and the counters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <set>
#include <tuple>

#include "../platform/pixel_picture.h"
#include "board/cell_actions.h"
#include "board/knight_orders.h"
#include "board/new_game.h"
#include "board_world.h"
#include "platform/headless/script.h"

namespace vardeks {
namespace {

using testing::BoardWorld;
using testing::CellAt;
using testing::CellWord;

// Sets up games through NewGame, or through its stages PlaceField, LayBombs, CountBombs and
// BuildLayeredPuzzle, and checks the board, the settings and the drawn pixels. The stages work on
// one shared Board and their order matters: bombs are laid, then counted, and only then turned
// into the layered puzzle. Draws come from a fixed script where the exact bombs matter and from
// the world's own generator elsewhere. A layered board holds no bomb bit, so its bombs are learned
// from a plain game laid with the same draws.
Settings Field(std::int16_t width, std::int16_t height, std::int16_t bombs,
               std::int16_t layered = 0) {
  Settings s;
  s.fieldWidth = width;
  s.fieldHeight = height;
  s.bombCount = bombs;
  s.layerVariant = layered;
  s.computerCounts = -1;
  return s;
}

// Draws from a script; running out of it is a fault of the test's expectation.
struct ScriptedInts {
  // Tests hand this over through std::ref, so the calls are counted in the test's own object and
  // can be read after LayBombs returns. The upper bound passed in is ignored; a script has to hold
  // values that fit the field.
  std::deque<std::int16_t> values;
  int calls = 0;
  std::int16_t operator()(std::int16_t) {
    ++calls;
    if (values.empty()) {
      ADD_FAILURE() << "more draws than scripted";
      // ADD_FAILURE does not leave the function, so a value is still needed; 1 is within 1 to n
      // for any field.
      return 1;
    }
    std::int16_t v = values.front();
    values.pop_front();
    return v;
  }
};

// Collects (column, row) pairs, both counted from 1. A bomb is the sign bit of the 16-bit word,
// while a plain number from 0 to 8 is not negative, so the sign alone tells them apart.
std::set<std::pair<int, int>> Bombs(const Board& board, const Settings& s) {
  std::set<std::pair<int, int>> bombs;
  for (int y = 1; y <= s.fieldHeight; ++y)
    for (int x = 1; x <= s.fieldWidth; ++x)
      if (BoardAt(board, x, y) < 0) bombs.insert({x, y});
  return bombs;
}

// The scan reaches two cells past the largest field of 39 x 22 on each side, as far as a knight's
// move from an edge cell can go: 39 + 2 = 41 and 1 - 2 = -1. With a smaller field the unused rest
// of the board must be 0 too.
bool BorderIsZero(const Board& board, const Settings& s) {
  for (int y = -1; y <= 24; ++y)
    for (int x = -1; x <= 41; ++x)
      if (!InField(s.fieldWidth, s.fieldHeight, x, y) && BoardAt(board, x, y) != 0) return false;
  return true;
}

// The result is 1 plus the whole part of fraction times n. 0.124999 * 8 stays below 1 and gives 1,
// 0.125 * 8 is exactly 1 and gives 2, and 0.5 * 39 = 19.5 gives 20. A fraction just under 1 must
// give n, not n + 1.
TEST(NewGame, RandomIntCoversOneToNUniformly) {
  EXPECT_EQ(RandomIntFrom(0.0, 8), 1);
  EXPECT_EQ(RandomIntFrom(0.124999, 8), 1);
  EXPECT_EQ(RandomIntFrom(0.125, 8), 2);
  EXPECT_EQ(RandomIntFrom(0.99999994, 8), 8);
  EXPECT_EQ(RandomIntFrom(0.99999994, 1), 1);
  EXPECT_EQ(RandomIntFrom(0.5, 39), 20);
}

// A cell takes two text columns and one row. Eight cells fill 16 of 80 columns, which leaves 32 on
// each side, so the field starts in column 33; 39 cells fill 78 and start in column 2.
TEST(NewGame, PlacementCentresTheField) {
  struct Case {
    int mode;
    std::int16_t width, height;
    std::int16_t originCol, originRow, originX, originY, statusRow;
  };
  const Case cases[] = {
      {11, 8, 8, 33, 13, 253, 193, 11}, {11, 39, 22, 2, 6, 5, 81, 4},  {2, 39, 22, 2, 4, 5, 24, 2},
      {4, 39, 22, 2, 4, 5, 49, 2},      {3, 30, 16, 11, 6, 86, 71, 4},
  };
  for (const Case& c : cases) {
    BoardWorld w(c.mode);
    FieldPlacement p = PlaceField(w.g, Field(c.width, c.height, 0));
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.width << "x" << c.height);
    EXPECT_EQ(p.originCol, c.originCol);
    EXPECT_EQ(p.originRow, c.originRow);
    EXPECT_EQ(p.cellCols, 2);
    EXPECT_EQ(p.cellRows, 1);
    EXPECT_EQ(p.originX, c.originX);
    EXPECT_EQ(p.originY, c.originY);
    // The status line lies two rows above the first row of cells, for example 13 - 1 - 1 = 11.
    EXPECT_EQ(p.originRow - p.cellRows - 1, c.statusRow);
  }
}

// In mode 11 the frame of the 8 x 8 field keeps three pixels from the cell images at the sides and
// two above and below: the images span 253 to 377 and 193 to 318, the frame 250 to 380 and 191 to
// 320.
TEST(NewGame, FrameSurroundsTheFieldAndItsBottomEdgeMayFallBelowTheScreen) {
  struct Case {
    int mode;
    std::int16_t width, height;
    int left, top, right, bottom;  // the frame rectangle
  };
  const Case cases[] = {
      {11, 8, 8, 250, 191, 380, 320},
      {11, 39, 22, 2, 79, 628, 432},
      {2, 39, 22, 2, 22, 628, 200},  // row 200 is below the 640 x 200 screen
      {4, 39, 22, 2, 47, 628, 400},  // row 400 is below the 640 x 400 screen
  };
  for (const Case& c : cases) {
    BoardWorld w(c.mode);
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << ", " << c.width << "x" << c.height);
    // The pixel lies in the gap just inside the frame's corner, where NewGame draws nothing, so
    // only clearing the screen can remove it.
    w.platform.screen.Pset(c.left + 1, c.top + 1);  // left over from an earlier screen
    w.g.fieldWidth = c.width;
    w.g.fieldHeight = c.height;
    w.g.bombCount = 0;
    NewGame(w.g);
    const Screen& screen = w.platform.screen;
    int height = screen.Mode().height;
    EXPECT_EQ(screen.Point(c.left + 1, c.top + 1), 0) << "the mode re-entry clears the screen";
    // Starting one pixel before the left edge and ending one past the right edge also proves that
    // the horizontal lines stop at the corners.
    for (int x = c.left - 1; x <= c.right + 1; ++x) {
      int inside = x >= c.left && x <= c.right;
      ASSERT_EQ(screen.Point(x, c.top), inside) << "top edge x " << x;
      // Rows count from 0, so a bottom edge equal to the height is already off the screen and
      // cannot be read back.
      if (c.bottom < height) {
        ASSERT_EQ(screen.Point(x, c.bottom), inside) << "bottom edge x " << x;
      }
    }
    // Where the bottom edge is cut off, the sides must still run down to the last visible row, 199
    // in mode 2.
    for (int y = c.top; y <= std::min(c.bottom, height - 1); ++y) {
      ASSERT_EQ(screen.Point(c.left, y), 1) << "left edge y " << y;
      ASSERT_EQ(screen.Point(c.right, y), 1) << "right edge y " << y;
      // The top and bottom rows are solid lines, so the empty gap exists only between them.
      if (y == c.top || y == c.bottom) continue;
      ASSERT_EQ(screen.Point(c.left + 1, y), 0) << "gap y " << y;
      ASSERT_EQ(screen.Point(c.right - 1, y), 0) << "gap y " << y;
    }
    if (c.bottom >= height) {
      // The last row of cell images ends just above the screen's last row.
      int lastImageRow =
          w.g.originY + (c.height - 1) * w.g.cellHeight + w.g.cellHeight - 3 + w.g.shortRows;
      // For mode 2 this is row 198 of a screen whose last row is 199; the bottom edge would come
      // two rows below the images, at 200.
      EXPECT_EQ(lastImageRow, height - 2);
    }
  }
}

TEST(NewGame, EveryCellIsDrawnCoveredAndTheStatusLineShowsCounterAndClock) {
  BoardWorld w(11);
  w.g.fieldWidth = 8;
  w.g.fieldHeight = 8;
  w.g.bombCount = 10;
  NewGame(w.g);
  const Screen& screen = w.platform.screen;
  for (int y = 1; y <= 8; ++y)
    for (int x = 1; x <= 8; ++x) {
      // Cells repeat every 16 pixels, while the image is 13 wide and 14 high; the rest is the gap
      // to the next cell.
      int px = 253 + (x - 1) * 16;
      int py = 193 + (y - 1) * 16;
      std::vector<std::string> hatch(14, "#.#.#.#.#.#.#");
      ASSERT_TRUE(testing::SameRows(hatch, testing::Render(screen, px, py, 13, 14), py))
          << CellAt(x, y);
    }
  std::vector<std::string> text = ScreenText(screen);
  // Index 10 is text row 11, the status row expected for this field in the placement test. The
  // counter is right-aligned in three columns and the clock in five.
  EXPECT_EQ(text[10], std::string(31, ' ') + " 10" + std::string(8, ' ') + "    0");
}

TEST(NewGame, MouseIsResetCentredAndConfinedToTheField) {
  for (bool mouse : {true, false}) {
    BoardWorld w(11, mouse);
    w.g.fieldWidth = 8;
    w.g.fieldHeight = 8;
    // Moves the pointer off the centre first, so finding it at (320, 240) afterwards shows that
    // NewGame put it there.
    w.platform.MouseMoved(5, 5);
    NewGame(w.g);
    const MouseDriver& m = w.platform.Mouse();
    SCOPED_TRACE(mouse ? "with a mouse" : "without a mouse");
    EXPECT_EQ(w.g.mousePresent, mouse ? -1 : 0);
    // The game's own record of the pointer is centred even without a mouse; the driver's state is
    // looked at only when there is one.
    EXPECT_EQ(w.g.mouse.lastPointerX, 320);
    EXPECT_EQ(w.g.mouse.lastPointerY, 240);
    if (mouse) {
      EXPECT_FALSE(m.Visible()) << "the reset hides the pointer";
      EXPECT_EQ(m.X(), 320);
      EXPECT_EQ(m.Y(), 240);
      // The limits span 128 positions each way, 251 to 378 and 192 to 319, which is eight cells of
      // 16 pixels.
      EXPECT_EQ(m.MinX(), 251);
      EXPECT_EQ(m.MaxX(), 378);
      EXPECT_EQ(m.MinY(), 192);
      EXPECT_EQ(m.MaxY(), 319);
    }
  }
}

// cellsToUncover is cells minus bombs and is not held at 0: 64 cells with 70 bombs give -6.
// satisfiedCells equals the number of cells in the plain game, and also in the layered 1 x 5 case,
// where no cell has a knight neighbour.
TEST(NewGame, CountersStartAGameReadyToPlay) {
  struct Case {
    std::int16_t width, height, bombs, layered;
    std::int16_t cellsToUncover, satisfied;
  };
  const Case cases[] = {
      {8, 8, 10, 0, 54, 64}, {1, 1, 0, 0, 1, 1}, {8, 8, 64, 0, 0, 64},
      {8, 8, 70, 0, -6, 64}, {2, 1, 1, 0, 1, 2}, {1, 5, 2, -1, 3, 5},
  };
  for (const Case& c : cases) {
    BoardWorld w(11);
    w.g.fieldWidth = c.width;
    w.g.fieldHeight = c.height;
    w.g.bombCount = c.bombs;
    w.g.layerVariant = c.layered;
    // State, clock and counter start with values left by an earlier game, so each check below
    // fails if NewGame forgets to reset its field.
    w.g.gameState = -2;
    w.g.clockSeconds = 77;
    w.g.bombsLeft = -32768;
    NewGame(w.g);
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << " with " << c.bombs);
    EXPECT_EQ(w.g.cellsToUncover, c.cellsToUncover);
    EXPECT_EQ(w.g.bombsLeft, c.bombs);
    EXPECT_EQ(w.g.satisfiedCells, c.satisfied);
    EXPECT_EQ(w.g.gameState, 0);
    EXPECT_EQ(w.g.clockSeconds, 0);
    EXPECT_EQ(w.g.clockRunning, 0);
    EXPECT_TRUE(BorderIsZero(w.g.board, w.g));
  }
}

// Draws are taken in pairs, column then row. (1, 1) becomes a bomb, the second (1, 1) is taken and
// costs another pair, and (2, 2) completes the two bombs: three pairs, six draws.
TEST(NewGame, PlacingBranchRedrawsUntilAFreeCellComesUpUpToHalfTheField) {
  Board board{};
  ScriptedInts draws{{1, 1, 1, 1, 2, 2}};
  Settings s = Field(2, 2, 2);  // N / 2 = 2 bombs: still placed one by one
  LayBombs(board, s, std::ref(draws));
  EXPECT_EQ(draws.calls, 6) << "the second draw of (1, 1) is drawn again";
  EXPECT_EQ(Bombs(board, s), (std::set<std::pair<int, int>>{{1, 1}, {2, 2}}));
  EXPECT_EQ(CellWord(BoardAt(board, 1, 1)), CellWord(-32768));

  // Two cells, one bomb (N - 1 = N / 2): placed, not removed.
  Board two{};
  // The single pair tells the branches apart: placing leaves the bomb at (2, 1), while filling and
  // removing would leave it at (1, 1).
  ScriptedInts one{{2, 1}};
  LayBombs(two, Field(2, 1, 1), std::ref(one));
  EXPECT_EQ(Bombs(two, Field(2, 1, 1)), (std::set<std::pair<int, int>>{{2, 1}}));
}

// Nine cells with five bombs pass the limit of 9 / 2 = 4, so the field is filled and four bombs
// are taken out. The script empties (1, 1), (3, 3), (2, 2) and (1, 2); the repeated (1, 1) makes
// five pairs, ten draws.
TEST(NewGame, RemovingBranchFillsTheFieldAndRedrawsUntilABombComesUp) {
  Board board{};
  Settings more = Field(3, 3, 5);  // N / 2 + 1: fill, then remove 4
  ScriptedInts removals{{1, 1, 1, 1, 3, 3, 2, 2, 1, 2}};
  LayBombs(board, more, std::ref(removals));
  EXPECT_EQ(removals.calls, 10) << "drawing the emptied (1, 1) again is drawn again";
  std::set<std::pair<int, int>> expected;
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x)
      expected.insert({x, y});
  for (auto cell : {std::pair{1, 1}, {3, 3}, {2, 2}, {1, 2}})
    expected.erase(cell);
  EXPECT_EQ(Bombs(board, more), expected);

  // N - 1 bombs on three cells: one removal.
  Board three{};
  Settings mostly = Field(3, 1, 2);
  ScriptedInts removal{{2, 1}};
  LayBombs(three, mostly, std::ref(removal));
  EXPECT_EQ(Bombs(three, mostly), (std::set<std::pair<int, int>>{{1, 1}, {3, 1}}));
}

TEST(NewGame, ThirtyTwoBombsOnEightByEightArePlacedAndThirtyThreeAreRemovedFromAFullField) {
  for (std::int16_t bombs : {32, 33}) {
    BoardWorld w;
    Board board{};
    Settings s = Field(8, 8, bombs);
    std::vector<std::pair<int, int>> drawn;
    // Zero means that no column is waiting for its row. That works because draws start at 1, so a
    // drawn column cannot be mistaken for it.
    std::int16_t column = 0;
    LayBombs(board, s, [&](std::int16_t n) {
      std::int16_t v = RandomInt(w.g, n);
      if (column == 0) {
        column = v;
      } else {
        drawn.push_back({column, v});
        column = 0;
      }
      return v;
    });
    EXPECT_EQ(Bombs(board, s).size(), static_cast<std::size_t>(bombs));
    // The first cell drawn is placed as a bomb, or emptied, and stays so.
    EXPECT_EQ(CellWord(BoardAt(board, drawn[0].first, drawn[0].second)),
              CellWord(bombs == 32 ? -32768 : 0));
    // Placing 32 bombs needs at least 32 pairs and removing 64 - 33 = 31 needs at least 31;
    // redraws can only add to that.
    EXPECT_GE(drawn.size(), bombs == 32 ? 32u : 31u);
  }
}

TEST(NewGame, CountsOfNOrMoreMakeEveryCellABombWithoutDrawing) {
  for (std::int16_t bombs : {9, 10, 857, 32767}) {
    Board board{};
    // The script is empty, so a single draw would already fail the test.
    ScriptedInts none;
    Settings s = Field(3, 3, bombs);
    LayBombs(board, s, std::ref(none));
    EXPECT_EQ(none.calls, 0);
    EXPECT_EQ(Bombs(board, s).size(), 9u) << bombs;
  }
}

// The rounds vary size and count so that different ways of laying come up: round 5 puts 35 bombs
// on 11 x 4 = 44 cells, more than half, and round 9 asks for 63 on 19 x 2 = 38 cells, which makes
// every cell a bomb.
TEST(NewGame, CountsAreTheBombsAKnightsMoveAway) {
  BoardWorld w;
  for (int round = 0; round < 20; ++round) {
    Board board{};
    Settings s =
        Field(static_cast<std::int16_t>(1 + round * 2 % 39),
              static_cast<std::int16_t>(1 + round * 5 % 22), static_cast<std::int16_t>(round * 7));
    LayBombs(board, s, [&w](std::int16_t n) { return RandomInt(w.g, n); });
    // The bombs are noted before counting, so the expected numbers below do not depend on what
    // CountBombs writes.
    std::set<std::pair<int, int>> bombs = Bombs(board, s);
    CountBombs(board, s);
    for (int y = 1; y <= s.fieldHeight; ++y)
      for (int x = 1; x <= s.fieldWidth; ++x) {
        if (bombs.contains({x, y})) {
          // A bomb's word must stay the bare bomb bit; no number is added to it even when other
          // bombs are a knight's move away.
          ASSERT_EQ(CellWord(BoardAt(board, x, y)), CellWord(-32768)) << CellAt(x, y);
          continue;
        }
        int expected = 0;
        for (auto [bx, by] : bombs) {
          int dx = std::abs(bx - x), dy = std::abs(by - y);
          expected += (dx == 1 && dy == 2) || (dx == 2 && dy == 1);
        }
        ASSERT_EQ(CellWord(BoardAt(board, x, y)), CellWord(expected)) << CellAt(x, y);
      }
    ASSERT_TRUE(BorderIsZero(board, s));
  }
}

TEST(NewGame, LayeredPuzzleGivesBombsDecoysByOneDrawPerNeighbourInTheField) {
  // 3 x 3 with bombs on the corner (1, 1) and the centre: the centre has no knight neighbour
  // in the field and gets 0; the corner two draws, one of which adds 1.
  Board board{};
  Settings s = Field(3, 3, 2, -1);
  // The bombs are set by hand, so the only random numbers used are those for the decoys.
  BoardAt(board, 1, 1) = bombBit;
  BoardAt(board, 2, 2) = bombBit;
  CountBombs(board, s);
  std::deque<double> rnd{0.9, 0.1};
  int draws = 0;
  std::int16_t satisfied = BuildLayeredPuzzle(board, s, [&] {
    ++draws;
    // After the script runs out 0.0 is returned, so surplus draws show up in the count instead of
    // reading an empty queue.
    double r = rnd.empty() ? 0.0 : rnd.front();
    if (!rnd.empty()) rnd.pop_front();
    return r;
  });
  EXPECT_EQ(draws, 2);
  // Numbers: (2, 3) and (3, 2) count the corner bomb.
  const std::int16_t expected[3][3] = {
      {0x0021, 0x01A0, 0x01A0},  // row 1: the corner's decoy 1, then two zeros
      {0x01A0, 0x01A0, 0x0021},
      {0x01A0, 0x0021, 0x01A0},
  };
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 3; ++x)
      EXPECT_EQ(CellWord(BoardAt(board, x, y)), CellWord(expected[y - 1][x - 1])) << CellAt(x, y);
  // The six cells numbered 0 start satisfied; the three cells holding a 1 do not.
  EXPECT_EQ(satisfied, 6);
}

// The counts run from one below the nine cells to far above them. The bomb and mark bits must be
// clear in a fresh layered puzzle, and the number may not pass 8, the most knight moves a cell can
// have.
TEST(NewGame, LayeredDecoysNeverRunIntoOtherBitsWhateverTheCount) {
  for (std::int16_t bombs : {8, 9, 17, 857}) {
    BoardWorld w;
    w.g.fieldWidth = 3;
    w.g.fieldHeight = 3;
    w.g.bombCount = bombs;
    w.g.layerVariant = -1;
    NewGame(w.g);
    for (int y = 1; y <= 3; ++y)
      for (int x = 1; x <= 3; ++x) {
        CellWord cell = w.WordAt(x, y);
        EXPECT_EQ(cell & ~(tickBit | satisfiedBit | openBit | countMask), CellWord(0))
            << bombs << " bombs, " << CellAt(x, y);
        EXPECT_LE((cell & countMask).word, 8) << bombs << " bombs, " << CellAt(x, y);
      }
  }
}

// A knight's move changes the column by at least one, so cells in a single column have no
// neighbours. Their number is 0 whether they were bombs or not, and they start ticked and
// satisfied.
TEST(NewGame, OneColumnAndOneCellFieldsStartSatisfiedInTheLayeredVariants) {
  for (auto [width, height, bombs] : {std::tuple{1, 1, 0}, {1, 22, 11}, {1, 22, 21}, {1, 1, 1}}) {
    BoardWorld w;
    w.g.fieldWidth = static_cast<std::int16_t>(width);
    w.g.fieldHeight = static_cast<std::int16_t>(height);
    w.g.bombCount = static_cast<std::int16_t>(bombs);
    w.g.layerVariant = -1;
    NewGame(w.g);
    EXPECT_EQ(w.g.satisfiedCells, width * height);
    for (int y = 1; y <= height; ++y)
      EXPECT_EQ(w.WordAt(1, y), CellWord(0x01A0)) << CellAt(1, y);
  }
}

// Holds only while the decoys are drawn after the last bomb; a decoy draw in between would shift
// the bombs of the layered field.
TEST(NewGame, OneSeedLaysTheSameBombsInThePlainAndTheLayeredSetUp) {
  for (int mode : {11, 2}) {
    BoardWorld plain(mode);
    BoardWorld layered(mode);
    for (BoardWorld* w : {&plain, &layered}) {
      w->g.fieldWidth = 16;
      w->g.fieldHeight = 16;
      w->g.bombCount = 40;
    }
    layered.g.layerVariant = -1;
    NewGame(plain.g);
    NewGame(layered.g);
    // The plain board is the key to the layered one, whose words no longer tell where the bombs
    // were.
    std::set<std::pair<int, int>> bombs = Bombs(plain.g.board, plain.g);
    ASSERT_EQ(bombs.size(), 40u);
    for (int y = 1; y <= 16; ++y)
      for (int x = 1; x <= 16; ++x)
        if (!bombs.contains({x, y})) {
          // Only cells without a bomb are compared, since a bomb's cell holds a decoy number in
          // the layered game.
          ASSERT_EQ(layered.WordAt(x, y) & countMask, CellWord(plain.At(x, y))) << CellAt(x, y);
        }
    // Marking exactly those cells solves the layered puzzle.
    for (auto [x, y] : bombs) {
      std::int16_t column = static_cast<std::int16_t>(x), row = static_cast<std::int16_t>(y);
      MarkCell(layered.g, column, row);
    }
    // All 16 * 16 = 256 cells are satisfied, and 40 marks bring the bomb counter from 40 to 0.
    EXPECT_EQ(layered.g.satisfiedCells, 256);
    EXPECT_EQ(layered.g.bombsLeft, 0);
  }
}

}  // namespace
}  // namespace vardeks
