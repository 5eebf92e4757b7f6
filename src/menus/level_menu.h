#pragma once
// The main menu: the four preset fields, the custom field, the game variants and the way out.

#include <cstdint>

namespace vardeks {

struct Game;

// Items of the level menu, as the main loop acts on them.
inline constexpr std::int16_t kLevelBeginner = 1;
inline constexpr std::int16_t kLevelProfessional = 4;
inline constexpr std::int16_t kLevelCustom = 5;
inline constexpr std::int16_t kLevelOptions = 6;
inline constexpr std::int16_t kLevelExit = 7;

// Opens on the item in levelChoice and leaves the chosen item there; a preset (items 1 to 4)
// also sets fieldWidth, fieldHeight and bombCount.
void LevelMenu(Game& g, std::int16_t& levelChoice);

}  // namespace vardeks
