#include "platform/keyboard.h"

#include "platform/platform.h"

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
  return std::string{'\0', static_cast<char>(key.scan)};
}

// Changed: docs/decisions.md#discard-typed-ahead
void DiscardTypedKeys(Platform& platform) {
  constexpr int kReads = 20;
  // Each poll lets what the player typed meanwhile arrive, so the last one found nothing.
  for (int reads = 1;; ++reads) {
    if (platform.PollKey().empty() && reads >= kReads) return;
  }
}

}  // namespace vardeks
