#pragma once
// The menu of the four game variants, reached through "Options..." in the level menu.

#include <cstdint>

namespace vardeks {

struct Game;

// Opens on the item in variantChoice (1 to 4) and leaves the chosen item there; sets
// computerCounts and layerVariant from it.
void VariantMenu(Game& g, std::int16_t& variantChoice);

// The item that belongs to a pair of variant flags (-1 or 0 each): 1 to 4.
constexpr std::int16_t VariantItem(std::int16_t computerCounts, std::int16_t layerVariant) {
  return static_cast<std::int16_t>(computerCounts - 2 * layerVariant + 2);
}

}  // namespace vardeks
