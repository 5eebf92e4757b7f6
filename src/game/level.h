#pragma once
// The field the game plays: one of the four preset levels, each with a record table in every
// variant, or a custom field. The settings keep it as the word `level`.

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/settings.h"

namespace vardeks {

enum class Level : std::int16_t {
  // "Custom" chosen but not yet played: the custom field dialog opens, from the level menu.
  kUnconfirmedCustom = -1,
  // A custom field confirmed with "Play": the dialog opens again after every game.
  kCustom = 0,
  kBeginner = 1,
  kIntermediate = 2,
  kExpert = 3,
  kProfessional = 4,
};

inline constexpr int kPresetLevelCount = 4;

constexpr bool IsPreset(Level level) {
  return level >= Level::kBeginner && level <= Level::kProfessional;
}

struct PresetField {
  std::int16_t width;
  std::int16_t height;
  std::int16_t bombs;
};

// The field of a preset level.
constexpr PresetField PresetFieldOf(Level preset) {
  constexpr std::array<PresetField, kPresetLevelCount> kPresetFields{{
      {8, 8, 10},
      {16, 16, 40},
      {30, 16, 100},
      {39, 22, 200},
  }};
  return kPresetFields[static_cast<std::size_t>(preset) - 1];
}

// The level the settings hold; start-up keeps it to one of the above.
constexpr Level LevelOf(const Settings& s) {
  return static_cast<Level>(s.level);
}
inline void StoreLevel(Settings& s, Level level) {
  s.level = static_cast<std::int16_t>(level);
}

}  // namespace vardeks
