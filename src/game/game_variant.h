#pragma once
// The game's variants: what each one plays, and the two flags by which the settings, and so
// the records file, keep it. The flags are turned into a variant here and written from one
// here; the rules, the loops and the menus ask the variant what it plays.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "game/settings.h"

namespace vardeks {

// The cells around a cell that its number counts and that the rules visit.
enum class Neighbourhood : std::uint8_t {
  kKnight,  // the eight cells a chess knight's move away
};

// Numbered as the variant menu's items, in its order.
enum class GameVariant : std::int16_t {
  kTrebolundavia = 1,
  kTrebolundaviaWithoutCounting = 2,
  kTrebolmasky = 3,
  kTrebolmaskyWithoutCounting = 4,
};

struct VariantTraits {
  GameVariant variant;
  // Numbers shown from the start and marks to place, rather than bombs to uncover.
  bool layered;
  // The computer checks the numbers: the marks around a number before uncovering around it,
  // and which layered numbers are satisfied.
  bool computerCounts;
  Neighbourhood neighbourhood;
  // The variant as the settings keep it, -1 or 0 each.
  std::int16_t computerCountsFlag;
  std::int16_t layerVariantFlag;
};

inline constexpr std::array<VariantTraits, 4> kVariants{{
    {GameVariant::kTrebolundavia, false, true, Neighbourhood::kKnight, -1, 0},
    {GameVariant::kTrebolundaviaWithoutCounting, false, false, Neighbourhood::kKnight, 0, 0},
    {GameVariant::kTrebolmasky, true, true, Neighbourhood::kKnight, -1, -1},
    {GameVariant::kTrebolmaskyWithoutCounting, true, false, Neighbourhood::kKnight, 0, -1},
}};
inline constexpr int kVariantCount = static_cast<int>(kVariants.size());

constexpr const VariantTraits& TraitsOf(GameVariant variant) {
  return kVariants[static_cast<std::size_t>(variant) - 1];
}

// The variant menu's item of a variant, and the variant of an item (1 to kVariantCount).
constexpr std::int16_t VariantItem(GameVariant variant) {
  return static_cast<std::int16_t>(variant);
}
constexpr std::optional<GameVariant> VariantOfItem(std::int16_t item) {
  if (item < 1 || item > kVariantCount) return std::nullopt;
  return static_cast<GameVariant>(item);
}

// The variant stored as this pair of flags; none for a pair that no variant is stored as.
constexpr std::optional<GameVariant> VariantOfFlags(std::int16_t computerCounts,
                                                    std::int16_t layerVariant) {
  for (const VariantTraits& v : kVariants)
    if (v.computerCountsFlag == computerCounts && v.layerVariantFlag == layerVariant)
      return v.variant;
  return std::nullopt;
}

// The variant the settings hold. Start-up keeps the flags to some variant's pair; any other
// pair reads as the variant of its family in which the player counts.
constexpr const VariantTraits& VariantOf(const Settings& s) {
  if (std::optional<GameVariant> v = VariantOfFlags(s.computerCounts, s.layerVariant))
    return TraitsOf(*v);
  for (const VariantTraits& v : kVariants)
    if (v.layerVariantFlag == s.layerVariant && !v.computerCounts) return v;
  return kVariants[0];
}

inline void StoreVariant(Settings& s, GameVariant variant) {
  s.computerCounts = TraitsOf(variant).computerCountsFlag;
  s.layerVariant = TraitsOf(variant).layerVariantFlag;
}

}  // namespace vardeks
