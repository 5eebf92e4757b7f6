// The knight neighbourhood: the four visiting orders against the angle stepping that defines
// them, and the field test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "board/knight_orders.h"

namespace vardeks {
namespace {

// The offsets as the angle stepping gives them: a from `start` in steps of 0.7854 while
// a <= 6.2832, with sign factors for x and y (for the self-first order, 0 below angle 0).
std::vector<KnightOffset> Stepped(float start, int sx, int sy, bool selfFirst = false) {
  std::vector<KnightOffset> offsets;
  for (float a = start; a <= 6.2832f; a += 0.7854f) {
    int m = selfFirst ? (a < 0 ? 0 : -1) : 1;
    auto dx = static_cast<int>(std::nearbyint(m * sx * std::cos(a) * 2.2361f));
    auto dy = static_cast<int>(std::nearbyint(m * sy * std::sin(a) * 2.2361f));
    offsets.push_back({static_cast<std::int8_t>(dx), static_cast<std::int8_t>(dy)});
  }
  return offsets;
}

template <typename Order>
std::vector<std::pair<int, int>> Pairs(const Order& order) {
  std::vector<std::pair<int, int>> pairs;
  for (KnightOffset o : order)
    pairs.emplace_back(o.dx, o.dy);
  return pairs;
}

TEST(KnightOrders, TablesAreTheOffsetsOfTheAngleStepping) {
  EXPECT_EQ(Pairs(kKnightOrder), Pairs(Stepped(0.3927f, -1, 1)));
  EXPECT_EQ(Pairs(kMirroredKnightOrder), Pairs(Stepped(0.3927f, 1, -1)));
  EXPECT_EQ(Pairs(kSelfFirstKnightOrder), Pairs(Stepped(-0.3927f, 1, -1, true)));
}

TEST(KnightOrders, EveryOrderVisitsTheEightKnightMovesOnce) {
  std::vector<std::pair<int, int>> moves = Pairs(kKnightOrder);
  std::sort(moves.begin(), moves.end());
  for (const KnightOrder* order : {&kMirroredKnightOrder, &kFloodOrder}) {
    std::vector<std::pair<int, int>> other = Pairs(*order);
    std::sort(other.begin(), other.end());
    EXPECT_EQ(other, moves);
  }
  for (auto [dx, dy] : moves)
    EXPECT_EQ(dx * dx + dy * dy, 5);
  EXPECT_EQ(moves.size(), 8u);
  // The flood steps round the clock from the left, upwards first.
  EXPECT_EQ(Pairs(kFloodOrder),
            (std::vector<std::pair<int, int>>{
                {-2, -1}, {-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}}));
}

TEST(KnightOrders, NeighboursOfEveryCellOfTheLargestFieldAreElementsOfTheBoard) {
  for (int y = 1; y <= 22; ++y)
    for (int x = 1; x <= 39; ++x)
      for (KnightOffset o : kKnightOrder) {
        int index = (x + o.dx + 1) + kBoardColumns * (y + o.dy + 1);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, kBoardColumns * kBoardRows);
        ASSERT_GE(x + o.dx, -1);
        ASSERT_LE(x + o.dx, 41);
      }
}

TEST(KnightOrders, FieldTestAndNeighbourCounts) {
  struct Case {
    std::int16_t width, height;
    int x, y;
    int inField;  // knight neighbours inside the field
  };
  const Case cases[] = {
      {1, 1, 1, 1, 0},     {3, 3, 2, 2, 0},     {3, 3, 1, 1, 2},
      {3, 3, 2, 1, 2},     {1, 22, 1, 5, 0},    {39, 22, 1, 1, 2},
      {39, 22, 20, 11, 8}, {39, 22, 39, 22, 2}, {39, 22, 2, 2, 4},
  };
  Board board{};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
    EXPECT_TRUE(InField(c.width, c.height, c.x, c.y));
    EXPECT_EQ(CountNeighbours(
                  board, kMirroredKnightOrder, c.x, c.y,
                  [&](int nx, int ny, std::int16_t) { return InField(c.width, c.height, nx, ny); }),
              c.inField);
  }
  EXPECT_FALSE(InField(8, 8, 0, 1));
  EXPECT_FALSE(InField(8, 8, 1, 0));
  EXPECT_FALSE(InField(8, 8, 9, 8));
  EXPECT_FALSE(InField(8, 8, 8, 9));
}

TEST(KnightOrders, MarkedNeighboursCountMarksOnly) {
  Board board{};
  BoardAt(board, 3, 4) = markBit;                                 // (-2, +1) from (5, 3)
  BoardAt(board, 7, 4) = markBit | openBit;                       // crossed out: still a mark here
  BoardAt(board, 6, 5) = static_cast<std::int16_t>(bombBit | 3);  // no mark
  BoardAt(board, 6, 1) = markBit | satisfiedBit;                  // (+1, -2)
  BoardAt(board, 5, 4) = markBit;                                 // touching, not a knight's move
  EXPECT_EQ(MarkedNeighbours(board, kKnightOrder, 5, 3), 3);
}

}  // namespace
}  // namespace vardeks
