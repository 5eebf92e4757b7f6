// The hall of fame's screen exactly, as a script sees it through `dump text` and
// `dump colors`: the records driver runs the hall of fame on a records file made for it.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "records/record_layout.h"

namespace vardeks {
namespace {

using testing::ChildProcess;
using testing::Millis;
using testing::TempFolder;

// A complete file whose table t holds the entries, the others empty.
void WriteFile(const TempFolder& folder, int t,
               const std::vector<std::pair<std::string, int>>& entries) {
  // Starting from zeros leaves every byte that is not set below at 0.
  std::vector<std::uint8_t> bytes(kRecordsFileSize, 0);
  for (int table = 1; table <= 16; ++table) {
    for (int r = 1; r <= 10; ++r) {
      RecordEntry entry;
      // Ranks without a given entry keep this time, which the driver prints as 10000, and the
      // screen leaves their rows blank.
      entry.time = kEmptyTime;
      if (table == t && r <= static_cast<int>(entries.size())) {
        std::string name = entries[r - 1].first;
        // Names take exactly ten bytes with no terminator: shorter ones are filled with blanks,
        // longer ones cut.
        name.resize(10, ' ');
        std::memcpy(entry.name.data(), name.data(), 10);
        entry.time = static_cast<std::int16_t>(entries[r - 1].second);
      }
      EntryBytes e = EncodeEntry(entry);
      std::memcpy(&bytes[EntryOffset(table, r)], e.data(), 12);
    }
  }
  // The settings are 16-bit numbers, low byte first: 8, 8, 10, 1 and -1. Only the low bytes of the
  // first four need setting.
  bytes[0] = 8, bytes[2] = 8, bytes[4] = 10, bytes[6] = 1, bytes[8] = 0xFF, bytes[9] = 0xFF;
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // driver is started on it.
  std::ofstream(folder / "vardeks.rec", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

struct Played {
  std::string out;
  int status;
};

// Runs the driver inside the folder, so that the script and the records file are found by their
// bare names. The script is written first because the driver starts at once, and any error output
// fails the test.
Played Play(const TempFolder& folder, const std::string& script, std::vector<std::string> actions) {
  std::ofstream(folder / "test.script") << script;
  actions.insert(actions.begin(), {VARDEKS_RECORDS_DRIVER, "--script", "test.script"});
  ChildProcess driver(actions, folder.Path());
  std::optional<int> status = driver.Wait(Millis(60'000));
  EXPECT_EQ(driver.err, "");
  // -99 stands for a run that exceeded its minute; it differs from every exit status and from the
  // -1 of a run killed by a signal.
  return {driver.out, status.value_or(-99)};
}

// Compares line by line, naming the first row that differs.
::testing::AssertionResult SameRows(const std::string& expected, const std::string& actual) {
  std::istringstream want(expected), got(actual);
  std::string w, g;
  for (int row = 1;; ++row) {
    // Both texts advance by a row before either is judged, so they stay in step even after one has
    // ended.
    bool moreWanted = static_cast<bool>(std::getline(want, w));
    bool moreGot = static_cast<bool>(std::getline(got, g));
    if (!moreWanted && !moreGot) return ::testing::AssertionSuccess();
    // A row that is absent must differ from one that is blank, so it gets a text of its own.
    if (!moreWanted) w = "<none>";
    if (!moreGot) g = "<none>";
    if (w != g) {
      return ::testing::AssertionFailure() << "row " << row << " differs\n  expected: \"" << w
                                           << "\"\n    actual: \"" << g << "\"";
    }
  }
}

// The text dump drops trailing blanks, so an empty screen row is a bare line end.
std::string Blank(int rows) {
  return std::string(static_cast<std::size_t>(rows), '\n');
}

// The colour dump writes one hex digit for each of the 80 cells; 7 is the default grey.
std::string Grey(int rows) {
  std::string text;
  for (int i = 0; i < rows; ++i)
    text += std::string(80, '7') + "\n";
  return text;
}

// A time equal to an existing one ranks behind it: the new 42 goes below BOB and moves CY to rank
// 4. The name is typed in small letters but shown and kept in capitals.
TEST(HallOfFameScreen, NewTimeIsAskedForNamedAndShownInBrightWhite) {
  TempFolder folder;
  WriteFile(folder, 1, {{"ANN", 20}, {"BOB", 42}, {"CY", 50}});
  Played run = Play(folder,
                    "echo prompt\ndump text\ntype joe\nkey Enter\necho table\ndump text\n"
                    "dump colors\nkey x\n",
                    {"load", "hall", "1", "42", "table", "1"});
  EXPECT_EQ(run.status, 0);
  std::string prompt = Blank(12) + "What is your name?\n" + Blank(12);
  // Six blank rows, the title and another blank row put rank 1 on row 9; the entries and the blank
  // rows after them complete the 25.
  std::string table = Blank(6) + std::string(27, ' ') + "RECORDS AT BEGINNERS LEVEL\n\n" +
                      std::string(32, ' ') + "ANN           20\n" + std::string(32, ' ') +
                      "BOB           42\n" + std::string(32, ' ') + "JOE           42\n" +
                      std::string(32, ' ') + "CY            50\n" + Blank(13);
  // JOE, at rank 3, stands on row 11, after ten grey rows. The bright part is 16 cells wide: ten
  // for the name and six for the time.
  std::string colours = Grey(10) + std::string(32, '7') + std::string(16, 'F') +
                        std::string(32, '7') + "\n" + Grey(14);
  // Each line gives table, rank, time and the ten name bytes in hex; 20 is a filling blank, while
  // an empty entry has zero bytes.
  std::string ranks =
      "1 1 20 414e4e20202020202020\n1 2 42 424f4220202020202020\n"
      "1 3 42 4a4f4520202020202020\n1 4 50 43592020202020202020\n";
  for (int r = 5; r <= 10; ++r)
    ranks += "1 " + std::to_string(r) + " 10000 00000000000000000000\n";
  EXPECT_TRUE(SameRows(
      "loaded\nprompt\n" + prompt + "table\n" + table + colours + "hall done\n" + ranks, run.out));
}

// The time 7 is shown at rank 1 without a name, but the table printed afterwards still begins with
// ANN. A mouse press and release ends the screen here instead of a key.
TEST(HallOfFameScreen, EnterAloneShowsABlankNameAndLeavesNothing) {
  TempFolder folder;
  WriteFile(folder, 11, {{"ANN", 20}});
  Played run = Play(folder, "key Enter\ndump text\ndump colors\nmouse 5 5 1\nmouse 5 5 0\n",
                    {"load", "hall", "11", "7", "table", "11"});
  EXPECT_EQ(run.status, 0);
  std::string table = Blank(6) + std::string(28, ' ') + "RECORDS AT EXPERT LEVEL\n\n" +
                      std::string(32, ' ') + "               7\n" + std::string(32, ' ') +
                      "ANN           20\n" + Blank(15);
  std::string colours = Grey(8) + std::string(32, '7') + std::string(16, 'F') +
                        std::string(32, '7') + "\n" + Grey(16);
  std::string ranks = "11 1 20 414e4e20202020202020\n";
  for (int r = 2; r <= 10; ++r)
    ranks += "11 " + std::to_string(r) + " 10000 00000000000000000000\n";
  EXPECT_TRUE(SameRows("loaded\n" + table + colours + "hall done\n" + ranks, run.out));
}

// A time of 5 would beat all ten entries, the best being 999, so only the word "lost" keeps the
// name question away; the first dump already shows the table.
TEST(HallOfFameScreen, TenEntriesFillRowsNineToEighteenAndALostGameAsksNothing) {
  TempFolder folder;
  std::vector<std::pair<std::string, int>> entries;
  for (int i = 1; i <= 10; ++i)
    entries.emplace_back("P" + std::to_string(i), i * 1000 - 1);
  WriteFile(folder, 16, entries);
  Played run = Play(folder, "dump text\nkey Esc\n", {"load", "hall", "16", "5", "lost"});
  EXPECT_EQ(run.status, 0);
  std::string table = Blank(6) + std::string(25, ' ') + "RECORDS AT PROFESSIONAL LEVEL\n\n";
  for (int i = 1; i <= 10; ++i) {
    std::string name = "P" + std::to_string(i);
    name.resize(10, ' ');
    std::string time = std::to_string(i * 1000 - 1);
    // The time is right-aligned in six positions straight after the ten of the name.
    table += std::string(32, ' ') + name + std::string(6 - time.size(), ' ') + time + "\n";
  }
  table += Blank(7);
  EXPECT_TRUE(SameRows("loaded\n" + table + "hall done\n", run.out));
}

// A file of just the settings: its missing entries are empty ones, so a won time enters at
// rank 1, is asked a name and is shown alone.
// Changed: docs/decisions.md#short-file-reads-as-zeros
TEST(HallOfFameScreen, TwelveByteFileTakesATimeAtRankOne) {
  TempFolder folder;
  // The same settings as in WriteFile, with a sixth number, 0, and nothing after them.
  const std::uint8_t settings[12] = {8, 0, 8, 0, 10, 0, 1, 0, 0xFF, 0xFF, 0, 0};
  std::ofstream(folder / "vardeks.rec", std::ios::binary)
      .write(reinterpret_cast<const char*>(settings), 12);
  Played run = Play(folder, "type kim\nkey Enter\ndump text\nkey Enter\n",
                    {"load", "hall", "2", "30", "table", "2"});
  EXPECT_EQ(run.status, 0);
  // The title's indent cannot be worked out from its length: this one has as many letters as the
  // PROFESSIONAL title but starts after 26 blanks, not 25.
  std::string table = Blank(6) + std::string(26, ' ') + "RECORDS AT INTERMEDIATE LEVEL\n\n" +
                      std::string(32, ' ') + "KIM           30\n" + Blank(16);
  std::string ranks = "2 1 30 4b494d20202020202020\n";
  // The ranks absent from the file must come out as 10000, not as a time of 0, which would rank
  // ahead of the new 30.
  for (int r = 2; r <= 10; ++r)
    ranks += "2 " + std::to_string(r) + " 10000 00000000000000000000\n";
  EXPECT_TRUE(SameRows("loaded\n" + table + "hall done\n" + ranks, run.out));
}

}  // namespace
}  // namespace vardeks
