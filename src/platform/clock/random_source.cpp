#include "platform/clock/random_source.h"

#include <cstring>

namespace vardeks {

namespace {
constexpr std::uint32_t kMask = 0xFFFFFF;
// A full-period linear congruential step modulo 2^24 (multiplier 1 mod 4, odd increment).
constexpr std::uint32_t kMultiplier = 0xFD43FD;
constexpr std::uint32_t kIncrement = 0xC39EC3;
}  // namespace

void RandomSource::Seed(double seed) {
  // The seed's bit pattern; copied rather than bit_cast, which not every C++ library has.
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof seed);
  std::memcpy(&bits, &seed, sizeof bits);
  std::uint64_t folded = bits ^ (bits >> 24) ^ (bits >> 48);
  state_ = static_cast<std::uint32_t>(folded) & kMask;
}

double RandomSource::Next() {
  state_ = (state_ * kMultiplier + kIncrement) & kMask;
  return static_cast<double>(state_) / static_cast<double>(kMask + 1);
}

}  // namespace vardeks
