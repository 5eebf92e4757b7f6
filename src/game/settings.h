#pragma once
// The six settings that the records file keeps from one run to the next, in its order.

#include <cstdint>

namespace vardeks {

struct Settings {
  std::int16_t fieldWidth = 0;
  std::int16_t fieldHeight = 0;
  std::int16_t bombCount = 0;
  std::int16_t level = 0;
  std::int16_t computerCounts = 0;
  std::int16_t layerVariant = 0;
  friend bool operator==(const Settings&, const Settings&) = default;
};

}  // namespace vardeks
