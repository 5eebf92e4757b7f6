// The random source: 24-bit numbers in [0, 1) over the whole period.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/random_source.h"

namespace vardeks {
namespace {

TEST(RandomSource, EveryTwentyFourBitValueComesOncePerPeriod) {
  RandomSource random;
  random.Seed(12345.67);
  std::vector<bool> seen(1u << 24);
  for (std::uint32_t i = 0; i < (1u << 24); ++i) {
    double r = random.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
    double scaled = r * (1u << 24);
    ASSERT_EQ(scaled, std::floor(scaled)) << "not a multiple of 2^-24";
    auto index = static_cast<std::uint32_t>(scaled);
    ASSERT_FALSE(seen[index]) << "value repeated after " << i << " draws";
    seen[index] = true;
  }
}

TEST(RandomSource, SeedsAHundredthApartGiveDifferentSequences) {
  RandomSource a, b;
  a.Seed(43200.00);
  b.Seed(43200.01);
  EXPECT_NE(a.State(), b.State());
  EXPECT_NE(a.Next(), b.Next());
}

}  // namespace
}  // namespace vardeks
