// Cell actions on boards given as pictures: the flood's cells and order of redrawing,
// crossed-out marks, marking, uncovering around a number, and the layered variants' ticks and
// satisfaction.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stack>
#include <string>
#include <tuple>
#include <vector>

#include "board/cell_actions.h"
#include "board/cell_geometry.h"
#include "board/knight_orders.h"
#include "board/new_game.h"
#include "board_world.h"
#include "platform/headless/script.h"

namespace vardeks {
namespace {

using testing::CellAt;
using testing::CellWord;
using testing::RecordingOutput;
using Shown = std::vector<std::string>;

// A plain game from a picture: '.' covered, '*' covered bomb, 'm' marked, 'M' marked bomb,
// 'o' uncovered, 'x' crossed-out mark, 'X' crossed-out mark on a bomb.
struct Play {
  Play(const std::vector<std::string>& picture, std::int16_t computerCounts = -1) {
    s.fieldHeight = static_cast<std::int16_t>(picture.size());
    s.fieldWidth = static_cast<std::int16_t>(picture[0].size());
    s.computerCounts = computerCounts;
    int bombs = 0, marks = 0, open = 0;
    for (int y = 1; y <= s.fieldHeight; ++y)
      for (int x = 1; x <= s.fieldWidth; ++x)
        if (std::string("*MX").find(picture[y - 1][x - 1]) != std::string::npos) {
          BoardAt(b.board, x, y) = bombBit;
          ++bombs;
        }
    CountBombs(b.board, s);
    for (int y = 1; y <= s.fieldHeight; ++y)
      for (int x = 1; x <= s.fieldWidth; ++x) {
        char c = picture[y - 1][x - 1];
        std::int16_t& cell = BoardAt(b.board, x, y);
        if (std::string("mMxX").find(c) != std::string::npos) {
          cell |= markBit;
          ++marks;
        }
        if (std::string("oxX").find(c) != std::string::npos) cell |= openBit;
        if (c == 'o') ++open;
      }
    s.bombCount = static_cast<std::int16_t>(bombs);
    b.bombsLeft = static_cast<std::int16_t>(bombs - marks);
    b.cellsToUncover = static_cast<std::int16_t>(s.fieldWidth * s.fieldHeight - bombs - open);
    b.satisfiedCells = static_cast<std::int16_t>(s.fieldWidth * s.fieldHeight);
    // Something uncovered means the clock has started.
    if (open > 0) b.clockRunning = -1;
  }

  void Uncover(int x, int y) { Act(rules::UncoverCell, x, y); }
  void Mark(int x, int y) {
    rules::MarkCell(b, s, out, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                    MarkPurpose::kMark);
  }
  void Around(int x, int y) { Act(rules::UncoverAround, x, y); }
  template <typename Rule>
  void Act(Rule rule, int x, int y) {
    rule(b, s, out, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
  CellWord At(int x, int y) const { return BoardAt(b.board, x, y); }
  // Drawn cells only, in order.
  Shown Cells() const {
    Shown cells;
    for (const std::string& item : out.shown)
      if (item.find(',') != std::string::npos) cells.push_back(item);
    return cells;
  }

  BoardState b;
  Settings s;
  RecordingOutput out;
};

// The flood's order by an explicit stack instead of nesting: every entered cell is pushed
// with the index of the next neighbour to try. Changes `board` as the flood would.
void StackFlood(Board& board, const Settings& s, int x, int y, Shown& order) {
  std::stack<std::tuple<int, int, int>> pending;
  auto enter = [&](int cx, int cy) {
    std::int16_t& cell = BoardAt(board, cx, cy);
    if ((cell & openBit) || !InField(s.fieldWidth, s.fieldHeight, cx, cy)) return;
    cell |= openBit;
    order.push_back(std::to_string(cx) + "," + std::to_string(cy));
    if (!(cell & markBit) && !(cell & bombBit) && (cell & countMask) == 0)
      pending.push({cx, cy, 0});
  };
  enter(x, y);
  while (!pending.empty()) {
    auto& [cx, cy, next] = pending.top();
    if (next == 8) {
      pending.pop();
      continue;
    }
    KnightOffset o = kFloodOrder[next++];
    enter(cx + o.dx, cy + o.dy);
  }
}

Shown StackFlood(const Play& p, int x, int y) {
  Board board = p.b.board;
  Shown order;
  StackFlood(board, p.s, x, y, order);
  return order;
}

// What uncovering around (x, y) draws when no neighbour is a crossed-out mark.
Shown StackAround(const Play& p, int x, int y) {
  Board board = p.b.board;
  Shown order;
  for (KnightOffset o : kKnightOrder) {
    std::int16_t cell = BoardAt(board, x + o.dx, y + o.dy);
    if ((cell & openBit) || !(cell & markBit)) StackFlood(board, p.s, x + o.dx, y + o.dy, order);
  }
  return order;
}

TEST(UncoverCell, FloodRunsRoundTheThreeByThreeRingInTheFloodOrder) {
  Play p({"...", "...", "..."});
  p.Uncover(1, 1);
  EXPECT_EQ(p.out.shown, (Shown{"clock", "1,1", "3,2", "1,3", "2,1", "3,3", "1,2", "3,1", "2,3"}));
  EXPECT_EQ(p.At(2, 2), CellWord(0)) << "the centre has no knight neighbour and stays covered";
  EXPECT_EQ(p.b.cellsToUncover, 1);
  EXPECT_EQ(p.b.clockRunning, -1);
  EXPECT_EQ(p.b.gameState, 0);
}

TEST(UncoverCell, FloodOverTheWholeEmptyFieldMatchesADepthFirstWalkByStack) {
  for (auto [width, height] : {std::pair{39, 22}, {8, 8}, {5, 7}, {2, 22}}) {
    std::vector<std::string> picture(height, std::string(width, '.'));
    Play p(picture);
    Shown expected = StackFlood(p, 1, 1);
    p.Uncover(1, 1);
    EXPECT_EQ(p.Cells(), expected) << width << "x" << height;
    int reached = static_cast<int>(expected.size());
    EXPECT_EQ(p.b.cellsToUncover, width * height - reached);
    if (width >= 4 && height >= 4) {
      EXPECT_EQ(reached, width * height) << "the field is one walk";
    }
  }
}

TEST(UncoverCell, FloodStopsAtNumbersAndBombsAndCrossesOutMarks) {
  // The bomb at (5, 5) gives its knight neighbours numbers; the flood opens them and goes no
  // further from them. The wrong mark at (3, 2) is crossed out, not counted.
  Play p({".....", "..m..", ".....", ".....", "....*"});
  Shown expected = StackFlood(p, 1, 1);
  p.Uncover(1, 1);
  EXPECT_EQ(p.Cells(), expected);
  EXPECT_EQ(p.At(3, 2), CellWord(markBit | openBit));
  EXPECT_EQ(p.At(5, 5), CellWord(bombBit)) << "the flood never enters a bomb";
  EXPECT_EQ(p.b.gameState, 0);
  EXPECT_EQ(p.b.bombsLeft, 0) << "crossing out leaves the counter";
  int opened = 0;
  for (int y = 1; y <= 5; ++y)
    for (int x = 1; x <= 5; ++x)
      if ((p.At(x, y) & openBit) && !(p.At(x, y) & markBit)) ++opened;
  EXPECT_EQ(p.b.cellsToUncover, 24 - opened);
}

TEST(UncoverCell, MarkedBombIsCrossedOutFirstThenUncoveredAndLost) {
  Play p({"M..", "...", "..."});
  p.Uncover(1, 1);
  EXPECT_EQ(p.out.shown, (Shown{"clock", "1,1"}));
  EXPECT_EQ(p.At(1, 1), CellWord(bombBit | markBit | openBit));
  EXPECT_EQ(p.b.bombsLeft, 0);
  EXPECT_EQ(p.b.gameState, 0);
  EXPECT_EQ(p.b.cellsToUncover, 8);
  p.out.shown.clear();
  p.Uncover(1, 1);
  EXPECT_EQ(p.out.shown, (Shown{"counter", "1,1"}));
  EXPECT_EQ(p.At(1, 1), CellWord(bombBit | openBit));
  EXPECT_EQ(p.b.bombsLeft, 1);
  EXPECT_EQ(p.b.gameState, -1);
  EXPECT_EQ(p.b.cellsToUncover, 7) << "the uncovered bomb counts";
}

TEST(UncoverCell, OneCellFieldIsWonByItsFirstUncovering) {
  Play p({"."});
  p.Uncover(1, 1);
  EXPECT_EQ(p.b.cellsToUncover, 0);
  EXPECT_EQ(p.b.gameState, 0);
  EXPECT_EQ(p.b.satisfiedCells, 1);
}

TEST(UncoverCell, ClockStartsOnceAndOutsideCellsAreLeftAlone) {
  Play p({"*...", "....", "....", "...."});
  p.Uncover(4, 4);
  p.Uncover(3, 3);
  p.Uncover(0, 1);
  p.Uncover(5, 5);
  EXPECT_EQ(std::count(p.out.shown.begin(), p.out.shown.end(), "clock"), 1);
  EXPECT_EQ(p.At(0, 1), CellWord(0));
  EXPECT_EQ(p.At(5, 5), CellWord(0));
}

TEST(MarkCell, PlainMarksToggleAndCrossedOutMarksGoBackToCovered) {
  struct Case {
    const char* name;
    char before;
    std::int16_t word;  // the cell's bits after, number aside
    int bombsLeft;      // change
    Shown shown;
  };
  const Case cases[] = {
      {"covered", '.', markBit, -1, {"counter", "1,1"}},
      {"marked", 'm', 0, +1, {"counter", "1,1"}},
      {"crossed out", 'x', 0, +1, {"counter", "1,1"}},
      {"uncovered number", 'o', openBit, 0, {}},
  };
  for (const Case& c : cases) {
    Play p({std::string(1, c.before) + "..", "..*", "..."});
    int before = p.b.bombsLeft;
    p.Mark(1, 1);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.At(1, 1) & ~countMask, CellWord(c.word));
    EXPECT_EQ(p.b.bombsLeft - before, c.bombsLeft);
    EXPECT_EQ(p.out.shown, c.shown);
  }
}

TEST(MarkCell, MoreMarksThanBombsTakeTheCounterBelowZero) {
  Play p({"*..", "...", "..."});
  for (int x = 1; x <= 3; ++x)
    p.Mark(x, 2);
  EXPECT_EQ(p.b.bombsLeft, -2);
  EXPECT_FALSE(p.b.clockRunning) << "marking does not start the clock";
}

// 5 x 5 with the centre's knight neighbours (knight order) (1,4) (2,5) (4,5) (5,4) (5,2)
// (4,1) (2,1) (1,2).
TEST(UncoverAround, RightMarksUncoverTheOtherNeighboursInKnightOrder) {
  Play p({".....", ".....", "..o..", "M...M", "...M."});
  ASSERT_EQ(p.At(3, 3) & countMask, CellWord(3));
  Play before = p;
  p.Around(3, 3);
  EXPECT_EQ(p.b.gameState, 0);
  EXPECT_EQ(p.Cells(), StackAround(before, 3, 3));
  for (auto [x, y] : {std::pair{2, 5}, {5, 2}, {4, 1}, {2, 1}, {1, 2}})
    EXPECT_TRUE(p.At(x, y) & openBit) << CellAt(x, y);
  for (auto [x, y] : {std::pair{1, 4}, {4, 5}, {5, 4}})
    EXPECT_EQ(p.At(x, y) & (markBit | openBit), CellWord(markBit))
        << "plain marks are skipped, " << CellAt(x, y);
}

TEST(UncoverAround, AWrongMarkLosesAndTheLaterNeighboursAreStillUncovered) {
  // The bomb at (4, 1) is unmarked; (2, 1) carries the wrong mark that makes the count match.
  Play p({".m.*.", ".....", "..o..", "M....", "...M."});
  ASSERT_EQ(p.At(3, 3) & countMask, CellWord(3));
  p.Around(3, 3);
  EXPECT_EQ(p.b.gameState, -1);
  EXPECT_TRUE(p.At(4, 1) & openBit);
  EXPECT_TRUE(p.At(1, 2) & openBit) << "uncovered after the bomb";
  // The wrong mark was crossed out by an earlier neighbour's flood, so at its own turn it is
  // uncovered and its mark given back.
  EXPECT_EQ(p.At(2, 1) & (markBit | openBit), CellWord(openBit));
  EXPECT_EQ(p.b.bombsLeft, 1);
}

TEST(UncoverAround, CountsOnlyPlainMarksAndUncoversCrossedOutOnes) {
  // Count 1 at the centre; a crossed-out mark at (1, 2) does not count, so nothing happens...
  Play p({".....", "x....", "..o..", "*....", "....."});
  p.Around(3, 3);
  EXPECT_TRUE(p.out.shown.empty());
  // ...until a plain mark on the bomb makes the count; then the crossed-out mark is uncovered.
  p.Mark(1, 4);
  p.out.shown.clear();
  p.Around(3, 3);
  EXPECT_EQ(p.At(1, 2) & (markBit | openBit), CellWord(openBit));
  EXPECT_EQ(p.b.bombsLeft, 0) << "the crossed-out mark's removal gave one back";
  EXPECT_EQ(p.out.shown.front(), "2,5") << "neighbours before the crossed-out one come first";
}

TEST(UncoverAround, WithoutCountingByComputerEveryNeighbourIsUncovered) {
  Play p({".....", ".....", "..o..", "*....", "....."}, 0);
  p.Around(3, 3);
  EXPECT_EQ(p.b.gameState, -1);
  for (KnightOffset o : kKnightOrder)
    EXPECT_TRUE(p.At(3 + o.dx, 3 + o.dy) & openBit) << CellAt(3 + o.dx, 3 + o.dy);
}

TEST(UncoverAround, NearTheEdgeOnlyFieldNeighboursChangeAndCoveredCellsDoNothing) {
  Play p({"o....", ".....", "....."});
  int before = p.b.cellsToUncover;
  p.Around(1, 1);
  EXPECT_TRUE(p.At(3, 2) & openBit);
  EXPECT_TRUE(p.At(2, 3) & openBit);
  for (int x = -1; x <= 0; ++x)
    for (int y = -1; y <= 3; ++y)
      EXPECT_EQ(p.At(x, y), CellWord(0)) << CellAt(x, y);
  EXPECT_LT(p.b.cellsToUncover, before);
  Play covered({".....", ".....", "....."});
  covered.Around(1, 1);
  EXPECT_TRUE(covered.out.shown.empty());
}

// A layered game from a picture of bombs ('*'), with every decoy drawn as 0.
struct Layered : Play {
  explicit Layered(const std::vector<std::string>& picture, std::int16_t computerCounts = -1)
      : Play(picture, computerCounts) {
    s.layerVariant = -1;
    b.satisfiedCells = BuildLayeredPuzzle(b.board, s, [] { return 0.0; });
    b.clockRunning = -1;
  }
  int SatisfiedOnBoard() const {
    int n = 0;
    for (int y = 1; y <= s.fieldHeight; ++y)
      for (int x = 1; x <= s.fieldWidth; ++x)
        n += (At(x, y) & satisfiedBit) != 0;
    return n;
  }
};

TEST(LayeredMarks, AMarkIsSatisfiedAndItsNeighboursAreReEvaluatedSelfFirst) {
  Layered p({".....", ".....", "..*..", ".....", "....."});
  ASSERT_EQ(p.At(1, 4), CellWord(openBit | 1));
  ASSERT_EQ(p.b.satisfiedCells, 17);
  p.Mark(3, 3);
  EXPECT_EQ(p.out.shown,
            (Shown{"counter", "3,3", "1,4", "2,5", "4,5", "5,4", "5,2", "4,1", "2,1", "1,2"}));
  EXPECT_EQ(p.b.satisfiedCells, 25);
  EXPECT_EQ(p.SatisfiedOnBoard(), 25);
  EXPECT_EQ(p.b.bombsLeft, 0);
  p.Mark(1, 1);  // a wrong mark: (1, 1) satisfied, its 0 neighbours (2, 3) and (3, 2) not
  EXPECT_EQ(p.b.satisfiedCells, 23);
  EXPECT_EQ(p.SatisfiedOnBoard(), 23);
  EXPECT_FALSE(p.At(2, 3) & satisfiedBit);
  p.out.shown.clear();
  p.Uncover(1, 1);  // with counting by computer this takes the mark away
  EXPECT_EQ(p.out.shown.front(), "counter");
  EXPECT_EQ(p.b.satisfiedCells, 25);
  EXPECT_EQ(p.b.bombsLeft, 0);
  EXPECT_EQ(p.s.computerCounts, -1);
  EXPECT_EQ(p.b.cellsToUncover, 24) << "layered actions never uncover";
}

TEST(LayeredTicks, UncoveringFlipsATickOrTicksAMarkAndItsNeighbours) {
  Layered p({"...", "..*", "..."}, 0);
  // (1, 1) counts the bomb at (3, 2): an unticked 1.
  ASSERT_EQ(p.At(1, 1), CellWord(openBit | 1));
  p.Uncover(1, 1);
  EXPECT_EQ(p.out.shown, (Shown{"1,1"}));
  EXPECT_EQ(p.At(1, 1), CellWord(tickBit | openBit | 1));
  p.Uncover(1, 1);
  EXPECT_EQ(p.At(1, 1), CellWord(openBit | 1));

  p.Mark(3, 2);
  EXPECT_TRUE(p.At(3, 2) & markBit);
  p.out.shown.clear();
  int marksBefore = p.b.bombsLeft;
  p.Uncover(3, 2);
  EXPECT_EQ(p.out.shown, (Shown{"3,2", "1,3", "1,1"})) << "no counter: the mark stays";
  EXPECT_TRUE(p.At(3, 2) & markBit);
  for (auto [x, y] : {std::pair{3, 2}, {1, 1}, {1, 3}})
    EXPECT_TRUE(p.At(x, y) & tickBit) << CellAt(x, y);
  EXPECT_EQ(p.b.bombsLeft, marksBefore);
  EXPECT_EQ(p.s.computerCounts, 0) << "the count setting comes back";
  EXPECT_EQ(p.SatisfiedOnBoard(), p.b.satisfiedCells);
  EXPECT_EQ(p.b.satisfiedCells, 9);
}

}  // namespace
}  // namespace vardeks

namespace vardeks {
namespace {

TEST(CellActionsInTheGame, ChangesAreDrawnAtOnceAndTheFirstUncoveringSwitchesTheClockOn) {
  testing::BoardWorld w;
  w.Play({"...", ".*.", "..."});
  std::int16_t column = 1, row = 1;
  MarkCell(w.g, column, row);
  EXPECT_EQ(w.platform.Clock().CurrentState(), ClockEvent::State::kOff);
  EXPECT_EQ(ScreenText(w.platform.screen)[StatusRow(w.g) - 1].substr(33, 2), " 0");
  column = 2;
  UncoverCell(w.g, column, row);
  EXPECT_EQ(w.g.clockRunning, -1);
  EXPECT_EQ(w.platform.Clock().CurrentState(), ClockEvent::State::kOn);
  // The flood from (2, 1) went round the ring of zeros to (1, 1)'s mark and crossed it out.
  PixelPoint at = CellImageCorner(w.g, w.g, 1, 1);
  EXPECT_EQ(w.platform.screen.Point(at.x, at.y), 1);
  EXPECT_EQ(w.platform.screen.Point(at.x + 1, at.y + 1), 1) << "the cross";
  EXPECT_EQ(w.platform.screen.Point(at.x + 2, at.y + 1), 0);
  EXPECT_EQ(w.At(1, 1), markBit | openBit);
}

}  // namespace
}  // namespace vardeks
