#pragma once
// The main menu: the four preset fields, the custom field, the game variants and the way out.

#include <cstdint>

#include "game/level.h"

namespace vardeks {

struct Game;

// Items of the level menu, as the main loop acts on them: first the preset levels, each the
// item of its number, then these.
namespace level_item {
inline constexpr std::int16_t kCustom = kPresetLevelCount + 1;
inline constexpr std::int16_t kOptions = kPresetLevelCount + 2;
inline constexpr std::int16_t kExit = kPresetLevelCount + 3;
}  // namespace level_item

// Opens on the item in levelChoice and leaves the chosen item there; a preset level's item
// also sets fieldWidth, fieldHeight and bombCount to its field.
void LevelMenu(Game& g, std::int16_t& levelChoice);

}  // namespace vardeks
