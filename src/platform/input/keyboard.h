#pragma once
// The type-ahead buffer: keys wait here in the order typed until the game polls them.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

#include "platform/input/pc_key.h"

namespace vardeks {

class Keyboard {
 public:
  // Far more than a PC held, so that a script or a fast typist never loses a key; a key
  // held down for a long time while the game is busy cannot fill memory.
  // Changed: docs/decisions.md#type-ahead-256
  static constexpr std::size_t kCapacity = 256;

  void Push(PcKey key);
  std::optional<PcKey> Take();
  bool Empty() const { return keys_.empty(); }
  std::size_t Size() const { return keys_.size(); }

 private:
  std::deque<PcKey> keys_;
};

// A key as the game's poll gives it: one character, or NUL and the scan code.
std::string KeyText(PcKey key);

}  // namespace vardeks
