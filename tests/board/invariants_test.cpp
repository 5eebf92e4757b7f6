// What always holds under long seeded random play of every variant: the border stays 0, no
// bit outside the cell word's table is set, and the counters agree with the board.

#include <gtest/gtest.h>

#include "random_play.h"

namespace vardeks {
namespace {

TEST(Invariants, HoldAfterEveryActionOfLongRandomPlayInEveryVariant) {
  struct Variant {
    const char* name;
    std::int16_t layerVariant, computerCounts;
  };
  const Variant variants[] = {
      {"Trebolundavia", 0, -1},
      {"Trebolundavia without counting by computer", 0, 0},
      {"Trebolmasky", -1, -1},
      {"Trebolmasky without counting by computer", -1, 0},
  };
  for (const Variant& v : variants) {
    testing::RandomPlay play(v.layerVariant, v.computerCounts, 20261222u);
    SCOPED_TRACE(v.name);
    while (play.actions < 100000) {
      play.Step();
      std::string fault = play.Broken();
      if (fault.empty()) fault = play.finalFault;
      ASSERT_EQ(fault, "") << "after action " << play.actions;
    }
    EXPECT_GT(play.wins, 0) << "random play also wins";
    if (!v.layerVariant) {
      EXPECT_GT(play.losses, 0);
    }
  }
}

}  // namespace
}  // namespace vardeks
