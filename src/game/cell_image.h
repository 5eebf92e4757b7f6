#pragma once
// A cell image: 20 words, word 1 the width, word 2 the height, then eighteen row words (low
// byte the first eight pixels, most significant bit leftmost). Words are numbered from 1 as
// the game numbers them; Word(image, 1) is the width.

#include <array>
#include <cstdint>

namespace vardeks {

using CellImage = std::array<std::int16_t, 20>;

inline std::int16_t& Word(CellImage& image, int number) {
  return image[number - 1];
}
inline std::int16_t Word(const CellImage& image, int number) {
  return image[number - 1];
}

}  // namespace vardeks
