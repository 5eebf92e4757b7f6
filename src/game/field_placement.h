#pragma once
// Where the field stands on the screen; computed by every new game from the display geometry.

#include <cstdint>

namespace vardeks {

struct FieldPlacement {
  std::int16_t originCol = 0;
  std::int16_t originRow = 0;
  std::int16_t cellCols = 0;
  std::int16_t cellRows = 0;
  std::int16_t originX = 0;
  std::int16_t originY = 0;
};

}  // namespace vardeks
