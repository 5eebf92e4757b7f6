/*
 * Queues keys first in, first out, dropping new ones when full.
 */
#include "platform/input/keyboard.h"

namespace vardeks {

void Keyboard::Push(PcKey key) {
  if (keys_.size() < kCapacity) keys_.push_back(key);
}

std::optional<PcKey> Keyboard::Take() {
  if (keys_.empty()) return std::nullopt;
  PcKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string KeyText(PcKey key) {
  if (key.code != 0) return std::string(1, static_cast<char>(key.code));
  // Braces pick the list constructor; parentheses would mean zero copies of the scan character.
  return std::string{'\0', static_cast<char>(key.scan)};
}

}  // namespace vardeks
