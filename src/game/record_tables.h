#pragma once
// The hall of fame in memory: sixteen tables of twelve slots, slot 0 a sentinel with time 0,
// slots 1 to 10 the ranks, slot 11 where a newcomer starts.

#include <array>
#include <cstdint>

namespace vardeks {

struct RecordEntry {
  std::array<std::uint8_t, 10> name{};
  std::int16_t time = 0;
  friend bool operator==(const RecordEntry&, const RecordEntry&) = default;
};

inline constexpr int kRecordTableCount = 16;
inline constexpr int kRecordSlots = 12;
inline constexpr std::int16_t kEmptyTime = 10000;

// Indexed [t][slot] with t from 1 to 16; index 0 is never used.
using RecordTables = std::array<std::array<RecordEntry, kRecordSlots>, kRecordTableCount + 1>;

// The file's tables as last read, and the times entered during this run, which the exit merges
// into the file's.
struct Records {
  RecordTables fileRecords{};
  RecordTables newRecords{};
};

}  // namespace vardeks
