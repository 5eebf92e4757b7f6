#pragma once
// The records file byte by byte: six 16-bit settings, an unused gap, and an entry of 12 bytes
// for each rank of each record table, 160, words little-endian whatever the host. Pure arithmetic
// and encoding; the file itself is reached through records_file.

#include <array>
#include <cstdint>
#include <string_view>

#include "game/record_tables.h"
#include "game/settings.h"

namespace vardeks {

inline constexpr std::string_view kRecordsFileName = "vardeks.rec";
inline constexpr int kSettingCount = 6;
inline constexpr int kRanks = 10;

// Record n of 2 bytes: the n-th setting.
constexpr std::int64_t SettingOffset(int n) {
  return 2 * (n - 1);
}
// Rank r of table t is record 10 t + r of 12 bytes.
constexpr std::int64_t EntryOffset(int t, int r) {
  return 120 * t + 12 * r - 12;
}
// The length of a complete file, 2040 bytes: the last rank of the last table ends it.
inline constexpr int kRecordsFileSize =
    static_cast<int>(EntryOffset(kRecordTableCount, kRanks)) + 12;

using EntryBytes = std::array<std::uint8_t, 12>;
using WordBytes = std::array<std::uint8_t, 2>;

WordBytes EncodeWord(std::int16_t value);
std::int16_t DecodeWord(const WordBytes& bytes);
EntryBytes EncodeEntry(const RecordEntry& entry);
RecordEntry DecodeEntry(const EntryBytes& bytes);

// The whole file as the game reads and writes it, in one piece: what lies beyond the end of a
// short file reads as zero bytes, and bytes beyond a longer file's 2040 are never touched.
using FileBytes = std::array<std::uint8_t, kRecordsFileSize>;

// The bytes of a new file: the new-file settings, a gap of zeros, 160 empty entries.
FileBytes NewFileBytes();
void PutSettings(FileBytes& bytes, const Settings& settings);
void TakeSettings(const FileBytes& bytes, Settings& settings);
// Rank r of table t to and from its place in the file; slots 0 and 11 have none.
void WriteRecord(FileBytes& bytes, const RecordTables& tables, int t, int r);
void ReadRecord(const FileBytes& bytes, RecordTables& tables, int t, int r);
// Every rank of every table, in record order.
void WriteAllRecords(FileBytes& bytes, const RecordTables& tables);
void ReadAllRecords(const FileBytes& bytes, RecordTables& tables);

// The six settings in their file order, to read into or write from.
std::array<std::int16_t*, kSettingCount> SettingsInFileOrder(Settings& settings);

// The settings of a new file: the "Beginner" field of the first variant.
Settings NewFileSettings();

// A damaged file could hold a field wider than the board or a variant flag that picks a
// record table that does not exist: each setting outside what the game can play takes its
// new-file value. A bomb count of the field's cells or more stays, since set-up accepts it.
void KeepSettingsInRange(Settings& settings);

}  // namespace vardeks
