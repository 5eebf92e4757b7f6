// The file's layout arithmetic and encoding, and the range every loaded setting is kept in.

#include <gtest/gtest.h>

#include "records/record_layout.h"

namespace vardeks {
namespace {

// Tables and ranks both count from 1. An entry takes 12 bytes and a table's ten entries 120, so
// table 2 starts at 120 + 120 = 240 and the last entry at 120 + 15 * 120 + 9 * 12 = 2028.
TEST(RecordLayout, EntriesFollowTheGapAndEndTheFile) {
  EXPECT_EQ(EntryOffset(1, 1), 120);
  EXPECT_EQ(EntryOffset(1, 10), 228);
  EXPECT_EQ(EntryOffset(2, 1), 240);
  EXPECT_EQ(EntryOffset(16, 10), 2028);
  // The last entry must end exactly where the file does: 2028 + 12 = 2040.
  EXPECT_EQ(EntryOffset(16, 10) + 12, kRecordsFileSize);
  EXPECT_EQ(SettingOffset(1), 0);
  // The sixth two-byte setting ends at byte 12, so bytes 12 to 119 are the gap before the first
  // entry.
  EXPECT_EQ(SettingOffset(6), 10);
}

TEST(RecordLayout, WordsAreLittleEndianTwosComplement) {
  // 10000 is 0x2710, so 0x10 comes first; 256 would read back as 1 if the two bytes were swapped.
  const std::pair<std::int16_t, WordBytes> cases[] = {
      {8, {0x08, 0x00}},      {-1, {0xFF, 0xFF}},    {10000, {0x10, 0x27}},
      {-32768, {0x00, 0x80}}, {32767, {0xFF, 0x7F}}, {256, {0x00, 0x01}},
  };
  for (const auto& [value, bytes] : cases) {
    EXPECT_EQ(EncodeWord(value), bytes) << value;
    EXPECT_EQ(DecodeWord(bytes), value) << value;
  }
}

TEST(RecordLayout, EntryKeepsItsNameBytesAndTime) {
  RecordEntry entry;
  // A zero in the middle, bytes above 127 and an X after spaces would show any cut at a
  // terminator, change of character or trimming.
  entry.name = {'J', 'O', 0x89, 0, 0xFF, ' ', ' ', ' ', ' ', 'X'};
  entry.time = 42;
  EntryBytes bytes = EncodeEntry(entry);
  // The ten name bytes come first, then the time as a little-endian word: 42, 0.
  EXPECT_EQ(bytes, (EntryBytes{'J', 'O', 0x89, 0, 0xFF, ' ', ' ', ' ', ' ', 'X', 42, 0}));
  RecordEntry back = DecodeEntry(bytes);
  EXPECT_EQ(back.name, entry.name);
  EXPECT_EQ(back.time, 42);
}

struct RangeCase {
  Settings loaded;
  Settings kept;
};

// Takes plain ints so that the cases below need no casts; each value must fit in 16 bits, or the
// cast changes it.
Settings S(int w, int h, int b, int level, int counts, int layer) {
  Settings s;
  s.fieldWidth = static_cast<std::int16_t>(w);
  s.fieldHeight = static_cast<std::int16_t>(h);
  s.bombCount = static_cast<std::int16_t>(b);
  s.level = static_cast<std::int16_t>(level);
  s.computerCounts = static_cast<std::int16_t>(counts);
  s.layerVariant = static_cast<std::int16_t>(layer);
  return s;
}

// The cases fix the ranges: width 1 to 39, height 1 to 22, bombs from 0 up, level -1 to 4, and
// both flags 0 or -1. Each setting is judged alone, so a height of 99 becomes 8 while the width of
// 30 beside it stays.
TEST(RecordLayout, EachSettingOutsideItsRangeTakesItsNewFileValue) {
  const RangeCase cases[] = {
      // In range, the edges included: taken as they are.
      {S(1, 1, 0, -1, 0, 0), S(1, 1, 0, -1, 0, 0)},
      {S(39, 22, 857, 4, -1, -1), S(39, 22, 857, 4, -1, -1)},
      {S(16, 16, 40, 0, 0, -1), S(16, 16, 40, 0, 0, -1)},
      // A bomb count of the field's cells or more stays: set-up accepts it.
      {S(8, 8, 64, 1, -1, 0), S(8, 8, 64, 1, -1, 0)},
      {S(8, 8, 32767, 1, -1, 0), S(8, 8, 32767, 1, -1, 0)},
      // Each one out of range alone, just past each edge.
      {S(0, 8, 10, 1, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(40, 8, 10, 1, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(500, 8, 10, 1, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 0, 10, 1, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 23, 10, 1, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, -1, 1, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, 10, -2, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, 10, 5, -1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, 10, 1, 1, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, 10, 1, -2, 0), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, 10, 1, -1, 7), S(8, 8, 10, 1, -1, 0)},
      {S(8, 8, 10, 1, -1, 1), S(8, 8, 10, 1, -1, 0)},
      // Everything damaged at once, and the others keep theirs when one is damaged.
      {S(-32768, 32767, -5, 99, 3, 7), S(8, 8, 10, 1, -1, 0)},
      {S(30, 99, 100, 3, 0, -1), S(30, 8, 100, 3, 0, -1)},
  };
  for (const RangeCase& c : cases) {
    // KeepSettingsInRange changes its argument in place, so it works on a copy and the trace can
    // still show the loaded values.
    Settings s = c.loaded;
    KeepSettingsInRange(s);
    SCOPED_TRACE(::testing::Message() << c.loaded.fieldWidth << " " << c.loaded.fieldHeight << " "
                                      << c.loaded.bombCount << " " << c.loaded.level << " "
                                      << c.loaded.computerCounts << " " << c.loaded.layerVariant);
    EXPECT_EQ(s.fieldWidth, c.kept.fieldWidth);
    EXPECT_EQ(s.fieldHeight, c.kept.fieldHeight);
    EXPECT_EQ(s.bombCount, c.kept.bombCount);
    EXPECT_EQ(s.level, c.kept.level);
    EXPECT_EQ(s.computerCounts, c.kept.computerCounts);
    EXPECT_EQ(s.layerVariant, c.kept.layerVariant);
  }
}

}  // namespace
}  // namespace vardeks
