/*
 * Turns settings and record entries into the bytes of the records file and back, and replaces
 * settings that are out of range. Entries build on the word functions, so byte order is decided in
 * one place.
 */
#include "records/record_layout.h"

#include <algorithm>

namespace vardeks {

WordBytes EncodeWord(std::int16_t value) {
  auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

std::int16_t DecodeWord(const WordBytes& bytes) {
  // The low byte comes first: F8 07 gives 0x07F8, which is 2040, and FF FF gives 65535, which the
  // cast turns into -1.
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

// The pointers lead into s itself, so they are good only while it lives. Element n - 1 belongs to
// SettingOffset(n); another order here would misread existing files.
std::array<std::int16_t*, kSettingCount> SettingsInFileOrder(Settings& s) {
  return {&s.fieldWidth, &s.fieldHeight,    &s.bombCount,
          &s.level,      &s.computerCounts, &s.layerVariant};
}

Settings NewFileSettings() {
  Settings s;
  s.fieldWidth = 8;
  s.fieldHeight = 8;
  s.bombCount = 10;
  s.level = 1;
  s.computerCounts = -1;
  s.layerVariant = 0;
  return s;
}

// Changed: docs/decisions.md#settings-kept-in-range
void KeepSettingsInRange(Settings& s) {
  // Each setting is judged alone: a width of 50 becomes 8 while a valid level beside it stays.
  const Settings fresh = NewFileSettings();
  auto keep = [](std::int16_t& value, bool inRange, std::int16_t fallback) {
    if (!inRange) value = fallback;
  };
  auto isFlag = [](std::int16_t value) { return value == 0 || value == -1; };
  keep(s.fieldWidth, s.fieldWidth >= 1 && s.fieldWidth <= 39, fresh.fieldWidth);
  keep(s.fieldHeight, s.fieldHeight >= 1 && s.fieldHeight <= 22, fresh.fieldHeight);
  keep(s.bombCount, s.bombCount >= 0, fresh.bombCount);
  keep(s.level, s.level >= -1 && s.level <= 4, fresh.level);
  keep(s.computerCounts, isFlag(s.computerCounts), fresh.computerCounts);
  keep(s.layerVariant, isFlag(s.layerVariant), fresh.layerVariant);
}

}  // namespace vardeks
