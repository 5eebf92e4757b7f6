#pragma once
// Uniform random numbers in [0, 1), multiples of 2^-24, from a 24-bit state.

#include <cstdint>

namespace vardeks {

class RandomSource {
 public:
  // Mixes every bit of the seed into the state, so that seeds a hundredth of a second
  // apart give different sequences.
  void Seed(double seed);
  double Next();
  std::uint32_t State() const { return state_; }
  // Goes back to a state given by State(), as a replay starts where its game did.
  void Restore(std::uint32_t state) { state_ = state & 0xFFFFFF; }

 private:
  std::uint32_t state_ = 0x50000;
};

}  // namespace vardeks
