// A records file brought from elsewhere: refused, with what is wrong, unless a copy of the
// game could have written it; merged without losing a time; and the file a download gives.

#include "records/records_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_layout.h"

namespace vardeks {
namespace {

// Accepted settings that the cases start from, so a refused file differs from a good one only by
// what its case changes.
const Settings kGood{8, 8, 10, 1, -1, 0};

// Builds an entry as a file holds it: the name is padded with spaces and has no terminator, and a
// name longer than the field is cut. An empty name gives all spaces, which the case of a time
// without a name uses.
RecordEntry Entry(const char* name, std::int16_t time) {
  RecordEntry entry;
  entry.name.fill(' ');
  for (std::size_t i = 0; name[i] != '\0' && i < entry.name.size(); ++i)
    entry.name[i] = static_cast<std::uint8_t>(name[i]);
  entry.time = time;
  return entry;
}

// A new file's tables (no names, every time empty), with the entries given for table t.
RecordsContent Content(const Settings& settings, int t = 1, std::vector<RecordEntry> entries = {}) {
  RecordsContent content;
  content.settings = settings;
  // Tables and ranks count from 1, so entries[0] lands at rank 1. Entries go in as given, unsorted
  // and unchecked, which lets a case build a table out of order; there must be no more than kRanks
  // of them.
  for (int table = 1; table <= kRecordTableCount; ++table) {
    for (int r = 1; r <= kRanks; ++r)
      content.tables[table][r].time = kEmptyTime;
  }
  for (std::size_t r = 0; r < entries.size(); ++r)
    content.tables[t][r + 1] = entries[r];
  return content;
}

RecordsBytes File(const RecordsContent& content) {
  return EncodeRecordsBytes(content, {});
}

TEST(RecordsCheckTest, RefusesWhatNoCopyOfTheGameWrites) {
  // Must pass as it stands: two equal times are in order, and a name may hold a byte above 127
  // such as 0x89.
  RecordsBytes good = File(Content(kGood, 3, {Entry("ADA", 5), Entry("ZO\x89", 5)}));
  RecordsBytes lower = good;
  lower[EntryOffset(3, 1)] = 'a';
  RecordsBytes control = good;
  // "ZO\x89" fills name bytes 0 to 2, so byte 9 lies in the padding: the whole name field is
  // checked, not just the visible part.
  control[EntryOffset(3, 2) + 9] = 7;
  RecordsBytes longer = good;
  longer.resize(10 * 1024 * 1024);
  struct Case {
    const char* what;
    RecordsBytes bytes;
    std::string fault;
  };
  // The fault text is compared whole, and an empty string means the file is accepted. The zero
  // bytes expect the settings fault, so the settings are judged before the tables.
  const Case cases[] = {
      {"a file the game wrote", good, ""},
      {"a new file", File(Content(kGood)), ""},
      {"a custom field with as many bombs as cells", File(Content({2, 2, 4, -1, 0, -1})), ""},
      {"an empty file", {}, "The file is empty: a records file has 2040 bytes."},
      {"100 bytes", RecordsBytes(good.begin(), good.begin() + 100),
       "The file has 100 bytes: a records file has 2040."},
      {"10 MB", longer, "The file has 10485760 bytes: a records file has 2040."},
      {"2040 zero bytes", RecordsBytes(2040, 0),
       "Its settings are out of the range the game plays."},
      {"a field too wide", File(Content({40, 8, 10, 1, -1, 0})),
       "Its settings are out of the range the game plays."},
      {"a negative time", File(Content(kGood, 2, {Entry("ADA", -3)})),
       "The time of table 2, rank 1 is -3, outside 0 to 10000."},
      {"a time beyond the clock", File(Content(kGood, 16, {Entry("ADA", 5), Entry("BOB", 10001)})),
       "The time of table 16, rank 2 is 10001, outside 0 to 10000."},
      {"a table out of order", File(Content(kGood, 4, {Entry("ADA", 9), Entry("BOB", 8)})),
       "Table 4 is out of order: rank 2 has a shorter time than the rank above it."},
      {"a small letter", lower,
       "The name of table 3, rank 1 has a byte (97) that no name typed in the game gives."},
      {"a control code", control,
       "The name of table 3, rank 2 has a byte (7) that no name typed in the game gives."},
      {"a time without a name", File(Content(kGood, 1, {Entry("", 12)})),
       "The time of table 1, rank 1 has no name."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecordsBytesFault(c.bytes), c.fault) << c.what;
}

TEST(RecordsCheckTest, BytesReadBackAsWrittenWithTheGapKept) {
  RecordsContent content = Content(kGood, 7, {Entry("ADA", 1), Entry("BOB", 2)});
  // The base is filled with 0x5A so that a byte the encoder leaves alone can be told from one it
  // writes.
  RecordsBytes base(2040, 0x5A);
  RecordsBytes bytes = EncodeRecordsBytes(content, base);
  // Stops the test on a wrong size, since bytes[12] below would otherwise read outside a shorter
  // buffer.
  ASSERT_EQ(bytes.size(), 2040u);
  EXPECT_EQ(bytes[12], 0x5A) << "the unused gap after the settings";
  RecordsContent back = DecodeRecordsBytes(bytes);
  EXPECT_EQ(back.settings, kGood);
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r) {
      EXPECT_EQ(back.tables[t][r].time, content.tables[t][r].time)
          << "table " << t << " rank " << r;
      EXPECT_EQ(back.tables[t][r].name, content.tables[t][r].name)
          << "table " << t << " rank " << r;
    }
  }
}

// Lists the ranks of table t down to the first empty time, so an entry below a gap would not show.
// The name is cut at its first space to drop the padding; one that fills the field has no space
// and is kept whole.
std::vector<std::pair<std::string, int>> Ranks(const RecordTables& tables, int t) {
  std::vector<std::pair<std::string, int>> ranks;
  for (int r = 1; r <= kRanks; ++r) {
    if (tables[t][r].time == kEmptyTime) break;
    std::string name(tables[t][r].name.begin(), tables[t][r].name.end());
    ranks.emplace_back(name.substr(0, name.find(' ')), tables[t][r].time);
  }
  return ranks;
}

TEST(RecordsCheckTest, UploadMergesWithoutLosingOrDoublingATime) {
  RecordTables stored = Content(kGood, 1, {Entry("ADA", 5), Entry("CY", 9)}).tables;
  // The same file downloaded before and brought back, with one time more and one of another
  // table.
  RecordsContent uploaded = Content(kGood, 1, {Entry("ADA", 5), Entry("BOB", 7), Entry("CY", 9)});
  uploaded.tables[5][1] = Entry("DI", 30);
  // Changes stored in place. ADA 5 and CY 9 are in both and must stay single, while BOB 7 goes
  // between them.
  MergeUploadedTables(stored, uploaded.tables);
  using Ranked = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Ranks(stored, 1), (Ranked{{"ADA", 5}, {"BOB", 7}, {"CY", 9}}));
  EXPECT_EQ(Ranks(stored, 5), (Ranked{{"DI", 30}}));
  // Two equal times of one name stored once: the second is another record.
  RecordTables twice = Content(kGood, 2, {Entry("EVE", 4)}).tables;
  // Equal records are matched by count: one of the two uploaded EVE 4 entries pairs with the
  // stored one, and the other is added.
  MergeUploadedTables(twice, Content(kGood, 2, {Entry("EVE", 4), Entry("EVE", 4)}).tables);
  EXPECT_EQ(Ranks(twice, 2), (Ranked{{"EVE", 4}, {"EVE", 4}}));
  // A full table keeps its ten best: an equal time comes below the stored ones.
  std::vector<RecordEntry> ten;
  for (int r = 1; r <= kRanks; ++r)
    ten.push_back(Entry(("P" + std::to_string(r)).c_str(), static_cast<std::int16_t>(10 * r)));
  RecordTables full = Content(kGood, 3, ten).tables;
  // The table holds P1 at 10 up to P10 at 100. NEW at 10 goes below P1, to rank 2, and pushes P10
  // out; P9 at 90 is then last, so LATE at 100 finds no place.
  MergeUploadedTables(full, Content(kGood, 3, {Entry("NEW", 10), Entry("LATE", 100)}).tables);
  Ranked ranks = Ranks(full, 3);
  ASSERT_EQ(ranks.size(), 10u);
  // This list counts from 0, so ranks[1] is rank 2 and ranks[9] is rank 10.
  EXPECT_EQ(ranks[1], (std::pair<std::string, int>{"NEW", 10}));
  EXPECT_EQ(ranks[9], (std::pair<std::string, int>{"P9", 90}));
}

TEST(RecordsCheckTest, SaveOnExitBytesHoldTheSettingsAndThisRunsTimes) {
  RecordsBytes stored = File(Content(kGood, 1, {Entry("ADA", 5)}));
  RecordTables fresh = Content(kGood, 1, {Entry("BOB", 3)}).tables;
  const Settings chosen{16, 16, 40, 2, -1, 0};
  // The chosen settings replace the stored ones, but the times are merged: BOB 3 goes above the
  // stored ADA 5.
  RecordsContent saved = DecodeRecordsBytes(SaveOnExitBytes(stored, chosen, fresh));
  EXPECT_EQ(saved.settings, chosen);
  using Ranked = std::vector<std::pair<std::string, int>>;
  EXPECT_EQ(Ranks(saved.tables, 1), (Ranked{{"BOB", 3}, {"ADA", 5}}));
  // Without a stored file the tables start empty, as a new file's.
  RecordsContent first = DecodeRecordsBytes(SaveOnExitBytes({}, chosen, fresh));
  EXPECT_EQ(Ranks(first.tables, 1), (Ranked{{"BOB", 3}}));
  // A first save must also pass the check that a file brought from elsewhere goes through.
  EXPECT_EQ(RecordsBytesFault(SaveOnExitBytes({}, chosen, fresh)), "");
}

}  // namespace
}  // namespace vardeks
