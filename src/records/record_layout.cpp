/*
 * Turns settings and record tables into one in-memory image of the records file and back, without
 * touching a disk. The word and entry codecs do the byte work, the header's offsets place their
 * output, and loops over tables and ranks sit on top. Loading takes the settings, forces them into
 * range with KeepSettingsInRange and reads the entries; saving puts both into an image whose other
 * bytes stay as they were.
 */
#include "records/record_layout.h"

#include <algorithm>

#include "game/game_variant.h"
#include "game/level.h"

namespace vardeks {

// Going through the unsigned type gives negative values their two's complement bits: 300 becomes
// 2C 01 and -1 becomes FF FF, low byte first.
WordBytes EncodeWord(std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

// The shift binds before the or, so 2C 01 gives 0x2C | 0x100 = 300; the step through 16 unsigned
// bits turns FF FF back into -1.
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

FileBytes NewFileBytes() {
  FileBytes bytes{};
  PutSettings(bytes, NewFileSettings());
  // Value-initialised, so the names of unused entries are zero bytes, not blanks; the loops need
  // to set just the times.
  RecordTables empty{};
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r)
      empty[t][r].time = kEmptyTime;
  }
  WriteAllRecords(bytes, empty);
  return bytes;
}

void PutSettings(FileBytes& bytes, const Settings& settings) {
  // SettingsInFileOrder hands out writable pointers, so the const argument needs a copy to point
  // into.
  Settings copy = settings;
  auto fields = SettingsInFileOrder(copy);
  for (int n = 1; n <= kSettingCount; ++n) {
    WordBytes word = EncodeWord(*fields[static_cast<std::size_t>(n - 1)]);
    // Setting n lands on bytes 2n-2 and 2n-1: the bomb count, the third, takes bytes 4 and 5.
    std::copy(word.begin(), word.end(), bytes.begin() + SettingOffset(n));
  }
}

void TakeSettings(const FileBytes& bytes, Settings& settings) {
  auto fields = SettingsInFileOrder(settings);
  for (int n = 1; n <= kSettingCount; ++n) {
    auto at = static_cast<std::size_t>(SettingOffset(n));
    *fields[static_cast<std::size_t>(n - 1)] = DecodeWord({bytes[at], bytes[at + 1]});
  }
}

void WriteRecord(FileBytes& bytes, const RecordTables& tables, int t, int r) {
  EntryBytes entry = EncodeEntry(tables[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)]);
  // Rank 1 of table 1 starts at byte 120 and rank 10 of table 16 at 2028, so slot 0 or 11 would
  // land on another entry or outside the tables.
  std::copy(entry.begin(), entry.end(), bytes.begin() + EntryOffset(t, r));
}

// Changed: docs/decisions.md#short-file-reads-as-zeros
void ReadRecord(const FileBytes& bytes, RecordTables& tables, int t, int r) {
  EntryBytes entry{};
  auto from = bytes.begin() + EntryOffset(t, r);
  std::copy(from, from + static_cast<std::ptrdiff_t>(entry.size()), entry.begin());
  RecordEntry read = DecodeEntry(entry);
  // No copy of the game writes ten zero bytes with the time 0: a named time has blanks in its
  // name and an unused entry the empty time. Such an entry is a file cut short or zeroed, and
  // taken as the time 0 it would close its table to every time for good.
  bool zeroName = std::all_of(read.name.begin(), read.name.end(), [](auto b) { return b == 0; });
  if (zeroName && read.time == 0) read.time = kEmptyTime;
  tables[static_cast<std::size_t>(t)][static_cast<std::size_t>(r)] = read;
}

void WriteAllRecords(FileBytes& bytes, const RecordTables& tables) {
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r)
      WriteRecord(bytes, tables, t, r);
  }
}

void ReadAllRecords(const FileBytes& bytes, RecordTables& tables) {
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r)
      ReadRecord(bytes, tables, t, r);
  }
}

// PutSettings and TakeSettings both walk this list, so its order is the file format: moving an
// element changes what existing files mean. The pointers lead into s and are valid as long as it
// lives.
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
  // Runs after both flags are settled, since the fallback of one flag can itself make a pair that
  // no variant has.
  if (!VariantOfFlags(s.computerCounts, s.layerVariant)) StoreVariant(s, VariantOf(fresh).variant);
}

}  // namespace vardeks
