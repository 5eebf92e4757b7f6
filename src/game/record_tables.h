#pragma once
// The hall of fame in memory: one table for each preset level of each variant, sixteen, of
// twelve slots: slot 0 a sentinel with time 0, slots 1 to 10 the ranks, slot 11 where a
// newcomer starts.

#include <array>
#include <cstdint>

#include "game/game_variant.h"
#include "game/level.h"

namespace vardeks {

struct RecordEntry {
  std::array<std::uint8_t, 10> name{};
  std::int16_t time = 0;
  friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

inline constexpr int kRecordTableCount = kPresetLevelCount * kVariantCount;
inline constexpr int kRecordSlots = 12;
inline constexpr std::int16_t kEmptyTime = 10000;

// The table of a preset level in a variant: each variant's tables follow the last one's, one
// for each level in its order.
constexpr std::int16_t RecordTableIndex(Level level, GameVariant variant) {
  return static_cast<std::int16_t>(kPresetLevelCount * (VariantItem(variant) - 1) +
                                   static_cast<std::int16_t>(level));
}

// Indexed [t][slot] with t from 1 to kRecordTableCount; index 0 is never used.
using RecordTables = std::array<std::array<RecordEntry, kRecordSlots>, kRecordTableCount + 1>;

// The file's tables as last read, and the times entered during this run, which the exit merges
// into the file's.
struct Records {
  RecordTables fileRecords{};
  RecordTables newRecords{};
};

}  // namespace vardeks
