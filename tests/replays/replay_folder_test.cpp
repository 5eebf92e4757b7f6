// Where replays are kept: their names, which of them go when their time has left the tables,
// and that a folder that cannot be written is noted, never thrown.

#include "replays/replay_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vardeks {
namespace {

namespace fs = std::filesystem;

class Folder {
 public:
  // mkdtemp writes the chosen name over the X's in place, so it needs a mutable buffer, which the
  // local string gives it.
  Folder() {
    std::string pattern = (fs::temp_directory_path() / "vardeks-replays-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ignored;
    // A test may have taken the write permission from the folder, and then nothing in it could be
    // removed; the permissions come back first. The error_code overloads keep a failure here from
    // throwing out of the destructor.
    fs::permissions(path_, fs::perms::owner_all, ignored);
    fs::remove_all(path_, ignored);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The outcome stays at the Replay's default and the date is the same for each call; a test that
// needs another sets it afterwards. An empty name makes the replay an unnamed one.
Replay Won(std::int16_t level, std::int16_t cc, std::int16_t layer, std::int16_t seconds,
           const std::string& name) {
  Replay r;
  r.date = "2027-01-02 07:16:25";
  r.settings = {8, 8, 10, level, cc, layer};
  r.seconds = seconds;
  r.named = !name.empty();
  r.name = name;
  return r;
}

// Slot 0 is not a rank: the times go in from slot 1, in the order given and unsorted, so callers
// pass them ascending. Table({5, 9}) has ANN at ranks 1 and 2 and kEmptyTime in the later slots,
// which is a table with room.
std::array<RecordEntry, kRecordSlots> Table(std::initializer_list<std::int16_t> times) {
  std::array<RecordEntry, kRecordSlots> table{};
  for (RecordEntry& e : table) {
    e.time = kEmptyTime;
    e.name.fill(' ');
  }
  table[0].time = 0;
  int rank = 1;
  for (std::int16_t time : times) {
    table[rank].time = time;
    table[rank].name = {'A', 'N', 'N', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    ++rank;
  }
  return table;
}

TEST(ReplayFolder, NamesSayLevelVariantTimeNameAndDate) {
  struct Case {
    Replay replay;
    const char* name;
  };
  // A cc of 0 adds "unaided" and a layer of -1 gives "trebolmasky". Seconds are padded to four
  // digits, but 10000 keeps its five. In "../X\xE9" the two dots, the slash and the byte E9 each
  // become an underscore, so a player's name cannot add a path separator.
  const Case cases[] = {
      {Won(1, -1, 0, 42, "ALICE"), "beginner-trebolundavia-0042s-ALICE-20270102-071625.replay"},
      {Won(2, 0, 0, 7, "A B"),
       "intermediate-trebolundavia-unaided-0007s-A_B-20270102-071625.replay"},
      {Won(3, -1, -1, 999, ""), "expert-trebolmasky-0999s-nameless-20270102-071625.replay"},
      {Won(4, 0, -1, 10000, "../X\xE9"),
       "professional-trebolmasky-unaided-10000s-___X_-20270102-071625.replay"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplayFileName(c.replay), c.name);
}

TEST(ReplayFolder, AReplayGoesOnlyWhenItsTimeLeftAFullTable) {
  struct Case {
    const char* what;
    std::array<RecordEntry, kRecordSlots> table;
    std::int16_t time;
    const char* name;
    bool goes;
  };
  // The full tables end at 10. A 9 stays although BOB is not listed, since it beats that last
  // time; a 10 goes unless the same name stands beside it, and ANNE is not ANN.
  const Case cases[] = {
      {"in the table", Table({5, 9, 12}), 9, "ANN", false},
      {"a table with room may still take it from a running copy", Table({5, 9}), 30, "BOB", false},
      {"better than the last time of a full table", Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 9,
       "BOB", false},
      {"as good as the last of a full table and not in it", Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
       10, "BOB", true},
      {"worse than every time of a full table", Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 11, "ANN",
       true},
      {"the same time under another name", Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), 10, "ANNE",
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplayLeftTable(c.table, c.time, c.name), c.goes) << c.what;
}

TEST(ReplayFolder, KeepsTheLastGameAndAHallOfFameTimeWholeAndPrunesWhatLeft) {
  Folder folder;
  ReplayFolder shelf((folder.Path() / "vardeks-replays").string());
  ReplayKeeping keeping;
  keeping.shelf = &shelf;
  Replay first = Won(1, -1, 0, 20, "ANN");
  KeepReplay(keeping, first, true);
  Replay second = Won(1, -1, 0, 30, "BOB");
  second.date = "2027-01-02 08:00:00";
  KeepReplay(keeping, second, true);
  // Kept with false, this game replaces the last-game file but gets no file under a name of its
  // own, so three calls leave three files.
  Replay lost = Won(1, -1, 0, 3, "");
  lost.outcome = ReplayOutcome::kLost;
  KeepReplay(keeping, lost, false);
  EXPECT_TRUE(keeping.failure.empty()) << keeping.failure;

  std::vector<std::string> names;
  for (const auto& file : fs::directory_iterator(shelf.path))
    names.push_back(file.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"beginner-trebolundavia-0020s-ANN-20270102-071625.replay",
                                      "beginner-trebolundavia-0030s-BOB-20270102-080000.replay",
                                      std::string(kLastGameName)}))
      << "no temporary file is left";
  std::string error;
  EXPECT_EQ(ReadReplay(*ReadReplayText(shelf.path + "/" + std::string(kLastGameName), error)),
            lost);

  RecordTables tables{};
  for (auto& table : tables)
    table = Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Only the table these two games belong to ends at 20. ANN's 20 is still listed there and BOB's
  // 30 is worse than the last time; checked against one of the other tables, which end at 10,
  // ANN's replay would go too.
  tables[1] = Table({1, 2, 3, 4, 5, 6, 7, 8, 9, 20});
  PruneReplays(keeping, tables);
  std::vector<KeptReplay> kept = KeptReplays(shelf);
  ASSERT_EQ(kept.size(), 1u) << "BOB's 30 s left a table of ten better times";
  EXPECT_EQ(kept[0].replay.name, "ANN");
  // The last game is in no table, yet pruning leaves its file, and KeptReplays did not count it
  // above.
  EXPECT_TRUE(fs::exists(fs::path(shelf.path) / kLastGameName));
}

// The peak of the resident memory since the last reset of it, in kB.
long PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  // The six characters of "VmHWM:" are cut off; stol skips the blanks before the number and stops
  // at the unit.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// The exit's save reads every kept replay; each read takes the room its file needs, not that
// of the longest replay the reader accepts.
TEST(ReplayFolder, ReadingASmallReplayTakesTheRoomOfItsFileOnly) {
  Folder folder;
  std::string path = (folder.Path() / "small.replay").string();
  std::string bytes(5000, 'x');
  std::ofstream(path, std::ios::binary) << bytes;
  std::ofstream clear("/proc/self/clear_refs");
  // The file's bytes were made before this point, so they are part of the starting level and not
  // of the growth. The flush makes a refused write show in the stream's state at once.
  clear << "5" << std::flush;  // resets the peak to what is resident now
  if (!clear) GTEST_SKIP() << "this kernel cannot reset the peak of the resident memory";
  long before = PeakKilobytes();
  std::string error;
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(ReadReplayText(path, error), bytes) << error;
  long grew = PeakKilobytes() - before;
  // Four reads return about 20 kB together, so the limit leaves ample room for the allocator's own
  // growth.
  EXPECT_LT(grew, 1024) << "kB more at the peak for four reads of a 5000-byte file";
}

TEST(ReplayFolder, AFolderThatCannotBeWrittenIsNotedAndNothingIsThrown) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  Folder folder;
  // Without the write permission the folder can still be entered and listed, but the shelf's
  // folder cannot be made in it.
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  ReplayFolder shelf((folder.Path() / "vardeks-replays").string());
  ReplayKeeping keeping;
  keeping.shelf = &shelf;
  KeepReplay(keeping, Won(1, -1, 0, 20, "ANN"), true);
  EXPECT_NE(keeping.failure.find("vardeks-replays"), std::string::npos) << keeping.failure;
}

TEST(ReplayFolder, AFileInTheFolderPlaceIsNotedAndNoReplaysKeepsNothing) {
  Folder folder;
  ReplayFolder shelf((folder.Path() / "vardeks-replays").string());
  ReplayKeeping keeping;
  keeping.shelf = &shelf;
  // A plain file now holds the shelf's path, so no folder can be made there.
  std::ofstream(shelf.path) << "in the way";
  KeepReplay(keeping, Won(1, -1, 0, 20, "ANN"), true);
  EXPECT_FALSE(keeping.failure.empty());

  ReplayFolder elsewhere((folder.Path() / "elsewhere").string());
  ReplayKeeping none;
  none.shelf = &elsewhere;
  // With keep off, KeepReplay does not even make the folder, and that is no failure.
  none.keep = false;
  KeepReplay(none, Won(1, -1, 0, 20, "ANN"), true);
  EXPECT_FALSE(fs::exists(elsewhere.path));
  EXPECT_TRUE(none.failure.empty());
}

}  // namespace
}  // namespace vardeks
