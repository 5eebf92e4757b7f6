// The random source: 24-bit numbers in [0, 1) over the whole period.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/clock/random_source.h"

namespace vardeks {
namespace {

// The test draws exactly as many numbers as there are multiples of 2^-24 in [0, 1), so if none is
// out of range, off the grid or repeated, every one has come once.
TEST(RandomSource, EveryTwentyFourBitValueComesOncePerPeriod) {
  RandomSource random;
  random.Seed(12345.67);
  constexpr std::uint32_t kPeriod = 1u << 24;
  std::vector<std::uint8_t> seen(kPeriod);
  std::uint32_t outOfRange = 0, offGrid = 0, repeats = 0;
  for (std::uint32_t i = 0; i < kPeriod; ++i) {
    double r = random.Next();
    if (r < 0.0 || r >= 1.0) {
      ++outOfRange;
      // Skipped because the value would index outside the table.
      continue;
    }
    // Scaling by a power of two is exact in a double, so a fraction left here comes from the
    // generator.
    double scaled = r * kPeriod;
    if (scaled != std::floor(scaled)) ++offGrid;
    auto index = static_cast<std::uint32_t>(scaled);
    if (seen[index]) ++repeats;
    seen[index] = 1;
  }
  EXPECT_EQ(outOfRange, 0u) << "values outside [0, 1)";
  EXPECT_EQ(offGrid, 0u) << "values that are no multiple of 2^-24";
  EXPECT_EQ(repeats, 0u) << "values repeated within one period";
}

// The seed's fraction must reach the state: cut to whole numbers, both seeds would be 43200.
TEST(RandomSource, SeedsAHundredthApartGiveDifferentSequences) {
  RandomSource a, b;
  a.Seed(43200.00);
  b.Seed(43200.01);
  EXPECT_NE(a.State(), b.State());
  EXPECT_NE(a.Next(), b.Next());
}

}  // namespace
}  // namespace vardeks
