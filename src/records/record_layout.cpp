#include "records/record_layout.h"

#include <algorithm>

#include "game/game_variant.h"
#include "game/level.h"

namespace vardeks {

WordBytes EncodeWord(std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

std::int16_t DecodeWord(const WordBytes& bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

EntryBytes EncodeEntry(const RecordEntry& entry) {
  EntryBytes bytes{};
  std::copy(entry.name.begin(), entry.name.end(), bytes.begin());
  WordBytes time = EncodeWord(entry.time);
  bytes[10] = time[0];
  bytes[11] = time[1];
  return bytes;
}

RecordEntry DecodeEntry(const EntryBytes& bytes) {
  RecordEntry entry;
  std::copy(bytes.begin(), bytes.begin() + 10, entry.name.begin());
  entry.time = DecodeWord({bytes[10], bytes[11]});
  return entry;
}

std::array<std::int16_t*, kSettingCount> SettingsInFileOrder(Settings& s) {
  return {&s.fieldWidth, &s.fieldHeight,    &s.bombCount,
          &s.level,      &s.computerCounts, &s.layerVariant};
}

Settings NewFileSettings() {
  Settings s;
  s.fieldWidth = 8;
  s.fieldHeight = 8;
  s.bombCount = 10;
  StoreLevel(s, Level::kBeginner);
  StoreVariant(s, GameVariant::kTrebolundavia);
  return s;
}

// Changed: docs/decisions.md#settings-kept-in-range
void KeepSettingsInRange(Settings& s) {
  const Settings fresh = NewFileSettings();
  auto keep = [](std::int16_t& value, bool inRange, std::int16_t fallback) {
    if (!inRange) value = fallback;
  };
  // Each flag is kept when some variant is stored with it; a pair of kept flags that no
  // variant is stored as is the new file's.
  auto someVariantHas = [](std::int16_t VariantTraits::*flag, std::int16_t value) {
    return std::any_of(kVariants.begin(), kVariants.end(),
                       [&](const VariantTraits& v) { return v.*flag == value; });
  };
  keep(s.fieldWidth, s.fieldWidth >= 1 && s.fieldWidth <= 39, fresh.fieldWidth);
  keep(s.fieldHeight, s.fieldHeight >= 1 && s.fieldHeight <= 22, fresh.fieldHeight);
  keep(s.bombCount, s.bombCount >= 0, fresh.bombCount);
  keep(s.level,
       s.level >= static_cast<std::int16_t>(Level::kUnconfirmedCustom) &&
           s.level <= static_cast<std::int16_t>(Level::kProfessional),
       fresh.level);
  keep(s.computerCounts, someVariantHas(&VariantTraits::computerCountsFlag, s.computerCounts),
       fresh.computerCounts);
  keep(s.layerVariant, someVariantHas(&VariantTraits::layerVariantFlag, s.layerVariant),
       fresh.layerVariant);
  if (!VariantOfFlags(s.computerCounts, s.layerVariant)) StoreVariant(s, VariantOf(fresh).variant);
}

}  // namespace vardeks
