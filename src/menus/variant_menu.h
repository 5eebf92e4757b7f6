#pragma once
// The menu of the four game variants, reached through "Options..." in the level menu.

#include <cstdint>

#include "game/game_variant.h"

namespace vardeks {

struct Game;

// Opens on the item in variantChoice (VariantItem of a variant) and leaves the chosen item
// there; stores the chosen variant in the settings.
void VariantMenu(Game& g, std::int16_t& variantChoice);

}  // namespace vardeks
