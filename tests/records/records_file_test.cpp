// Loading and saving the records file through the in-memory file service: the new file byte
// by byte, files of every length, the order of the opens and transfers, the exit's merge,
// and what each failing operation does.

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <optional>

#include "../platform/fault_names.h"
#include "records/file_error_handler.h"
#include "records/hall_of_fame.h"
#include "records/record_layout.h"
#include "records/records_file.h"
#include "rig.h"

namespace vardeks {
namespace {

using testing::Bytes;
using testing::Rig;
using testing::SameBytes;

Bytes NewFileBytes() {
  // Built here byte by byte, not by the layout's own NewFileBytes, so that both are checked.
  const Bytes settings{0x08, 0x00, 0x08, 0x00, 0x0A, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0x00, 0x00};
  Bytes bytes(120, 0);
  std::copy(settings.begin(), settings.end(), bytes.begin());
  for (int entry = 0; entry < 160; ++entry) {
    bytes.insert(bytes.end(), 10, 0);
    bytes.push_back(0x10);
    bytes.push_back(0x27);
  }
  return bytes;
}

// A complete file whose every entry is told apart: rank r of table t is named "T<t>R<r>" and
// holds the time 100 t + r.
Bytes MarkedFile(const Settings& s) {
  Bytes bytes(kRecordsFileSize, 0);
  Settings copy = s;
  auto settings = SettingsInFileOrder(copy);
  for (int n = 1; n <= kSettingCount; ++n) {
    WordBytes word = EncodeWord(*settings[n - 1]);
    std::memcpy(&bytes[SettingOffset(n)], word.data(), 2);
  }
  for (int t = 1; t <= 16; ++t) {
    for (int r = 1; r <= 10; ++r) {
      RecordEntry entry;
      std::string name = "T" + std::to_string(t) + "R" + std::to_string(r);
      name.resize(10, ' ');
      std::memcpy(entry.name.data(), name.data(), 10);
      entry.time = static_cast<std::int16_t>(100 * t + r);
      EntryBytes e = EncodeEntry(entry);
      std::memcpy(&bytes[EntryOffset(t, r)], e.data(), 12);
    }
  }
  return bytes;
}

Settings Some() {
  Settings s;
  s.fieldWidth = 30;
  s.fieldHeight = 16;
  s.bombCount = 100;
  s.level = 3;
  s.computerCounts = 0;
  s.layerVariant = -1;
  return s;
}

std::string NameOf(const RecordEntry& entry) {
  return std::string(entry.name.begin(), entry.name.end());
}

void ExpectSettings(const Settings& s, int w, int h, int b, int level, int counts, int layer) {
  EXPECT_EQ(s.fieldWidth, w);
  EXPECT_EQ(s.fieldHeight, h);
  EXPECT_EQ(s.bombCount, b);
  EXPECT_EQ(s.level, level);
  EXPECT_EQ(s.computerCounts, counts);
  EXPECT_EQ(s.layerVariant, layer);
}

TEST(LoadRecordsFile, NoFileGivesTheNewFileByteForByte) {
  Rig rig;
  LoadRecordsFile(rig.g);
  EXPECT_TRUE(SameBytes(NewFileBytes(), rig.File()));
  ExpectSettings(rig.g, 8, 8, 10, 1, -1, 0);
  for (int t = 1; t <= 16; ++t) {
    EXPECT_EQ(rig.g.fileRecords[t][0].time, 0) << "sentinel of table " << t;
    for (int r = 1; r <= 10; ++r) {
      EXPECT_EQ(rig.g.fileRecords[t][r].time, 10000);
      EXPECT_EQ(rig.g.newRecords[t][r].time, 10000);
    }
  }
  EXPECT_EQ(rig.files.OpenNow(), 0);
  EXPECT_EQ(rig.files.mostOpen, 1) << "one file open at a time";
}

// The whole file goes in one read or one write, and a new one is made under the exclusive
// lock, so that a copy killed at any instant leaves no file half written.
TEST(LoadRecordsFile, OpensAndTransfersComeInTheirOrder) {
  Rig rig;
  LoadRecordsFile(rig.g);
  EXPECT_EQ(rig.files.log, (std::vector<std::string>{"open readwrite shared create", "length",
                                                     "close", "open readwrite exclusive create",
                                                     "length", "write 0 2040", "flush", "close"}));
  EXPECT_EQ(rig.files.unflushedWrites, 0) << "the new file is on the disk";

  // Started again on the file it made: one read under the shared lock.
  Rig again;
  again.File() = rig.File();
  LoadRecordsFile(again.g);
  EXPECT_EQ(again.files.log, (std::vector<std::string>{"open readwrite shared create", "length",
                                                       "read 0 2040", "close"}));
  EXPECT_TRUE(SameBytes(NewFileBytes(), again.File())) << "loading writes nothing";
}

// A file too short to be whole is looked at again under the exclusive lock, which waits for
// another copy that makes the file; whatever length it has then is what counts.
TEST(LoadRecordsFile, AShortFileIsReadAgainOnceNoOtherCopyWritesIt) {
  struct Case {
    const char* what;
    std::size_t before;          // the length the shared open sees
    std::optional<Bytes> after;  // what the other copy leaves, none when it leaves it as it is
  };
  const Case cases[] = {
      {"empty, made by the other copy meanwhile", 0, NewFileBytes()},
      {"cut short, completed by the other copy meanwhile", 12, MarkedFile(Some())},
      {"cut short, and still so", 500, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    Bytes start = MarkedFile(Some());
    start.resize(c.before);
    rig.File() = start;
    // The other copy holds the file exclusively once this one let go of its shared lock, and
    // after 3 seconds it is done.
    rig.files.InjectFault("open readwrite exclusive create", 1, FileFault::kLocked, 1);
    rig.backend.SetDriver([&](EventSink&) {
      if (c.after && rig.Seconds() >= 3) rig.File() = *c.after;
      rig.backend.AllowTime(kSecond / 10);
    });
    LoadRecordsFile(rig.g);
    EXPECT_EQ(rig.files.log,
              (std::vector<std::string>{"open readwrite shared create", "length", "close",
                                        "open readwrite exclusive create !70",
                                        "open readwrite exclusive create", "length", "read 0 2040",
                                        "close"}));
    Bytes expected = c.after ? *c.after : start;
    EXPECT_TRUE(SameBytes(expected, rig.File())) << "this copy wrote into the file";
    Rig reader;
    reader.File() = expected;
    LoadRecordsFile(reader.g);
    for (int t = 1; t <= 16; ++t) {
      for (int r = 1; r <= 10; ++r) {
        ASSERT_EQ(rig.g.fileRecords[t][r].time, reader.g.fileRecords[t][r].time)
            << "table " << t << " rank " << r;
      }
    }
    EXPECT_EQ(rig.g.fieldWidth, reader.g.fieldWidth);
  }
}

TEST(LoadRecordsFile, EveryEntryComesFromItsOwnOffset) {
  Rig rig;
  rig.File() = MarkedFile(Some());
  LoadRecordsFile(rig.g);
  ExpectSettings(rig.g, 30, 16, 100, 3, 0, -1);
  EXPECT_EQ(NameOf(rig.g.fileRecords[1][1]), "T1R1      ") << "offset 120";
  EXPECT_EQ(rig.g.fileRecords[1][1].time, 101);
  EXPECT_EQ(NameOf(rig.g.fileRecords[16][10]), "T16R10    ") << "offset 2028";
  EXPECT_EQ(rig.g.fileRecords[16][10].time, 1610);
  for (int t = 1; t <= 16; ++t) {
    for (int r = 1; r <= 10; ++r)
      ASSERT_EQ(rig.g.fileRecords[t][r].time, 100 * t + r) << "table " << t << " rank " << r;
  }
}

// What a file of each length loads as: a short file reads as far as it goes and zeros after.
TEST(LoadRecordsFile, FilesOfEveryLengthLoadAsFarAsTheyGo) {
  struct LengthCase {
    std::size_t length;
    // Settings expected (a short file's zero width and height are out of range).
    Settings settings;
    // Entries read wholly from the file, in record order; the rest as far as the file goes
    // and zeros after: a wholly zero entry is an empty one, time 10000.
    int wholeEntries;
  };
  Settings zeros = Settings{};
  zeros.fieldWidth = 8;
  zeros.fieldHeight = 8;
  Settings one = zeros;
  one.fieldWidth = 30;  // the low byte of the first word is all a 1-byte file holds
  const LengthCase cases[] = {
      {1, one, 0},         {12, Some(), 0},
      {500, Some(), 31},  // records 11 to 41; record 42 is cut after 8 bytes
      {2040, Some(), 160}, {3000, Some(), 160},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE("a file of " + std::to_string(c.length) + " bytes");
    Rig rig;
    Bytes full = MarkedFile(Some());
    full.resize(c.length, 0xAB);
    rig.File() = full;
    LoadRecordsFile(rig.g);
    EXPECT_TRUE(SameBytes(full, rig.File())) << "the file is left as it was";
    const Settings& s = rig.g;
    ExpectSettings(s, c.settings.fieldWidth, c.settings.fieldHeight, c.settings.bombCount,
                   c.settings.level, c.settings.computerCounts, c.settings.layerVariant);
    for (int record = 0; record < 160; ++record) {
      int t = record / 10 + 1, r = record % 10 + 1;
      const RecordEntry& entry = rig.g.fileRecords[t][r];
      std::int64_t offset = EntryOffset(t, r);
      if (record < c.wholeEntries) {
        ASSERT_EQ(entry.time, 100 * t + r) << "table " << t << " rank " << r;
      } else if (offset + 12 <= static_cast<std::int64_t>(c.length)) {
        ADD_FAILURE() << "entry " << record << " lies in the file but was not expected";
      } else {
        bool zeroName = true;
        for (int i = 0; i < 10; ++i) {
          std::uint8_t expected = offset + i < static_cast<std::int64_t>(c.length)
                                      ? full[static_cast<std::size_t>(offset + i)]
                                      : 0;
          zeroName = zeroName && expected == 0;
          ASSERT_EQ(entry.name[static_cast<std::size_t>(i)], expected)
              << "table " << t << " rank " << r << " name byte " << i;
        }
        ASSERT_EQ(entry.time, zeroName ? 10000 : 0) << "table " << t << " rank " << r;
      }
    }
  }
}

TEST(LoadRecordsFile, EmptyFileIsANewOneAndDamagedSettingsTakeTheirDefaults) {
  Rig empty;
  empty.File() = {};
  LoadRecordsFile(empty.g);
  EXPECT_TRUE(SameBytes(NewFileBytes(), empty.File()));

  Settings damaged;
  damaged.fieldWidth = 500;
  damaged.fieldHeight = 22;
  damaged.bombCount = -7;
  damaged.level = 0;
  damaged.computerCounts = 0;
  damaged.layerVariant = 7;
  Rig rig;
  rig.File() = MarkedFile(damaged);
  LoadRecordsFile(rig.g);
  ExpectSettings(rig.g, 8, 22, 10, 0, 0, 0);
  EXPECT_EQ(rig.g.fileRecords[9][3].time, 903) << "the tables load as they are";
  EXPECT_TRUE(SameBytes(MarkedFile(damaged), rig.File())) << "loading repairs nothing on disk";
}

TEST(SaveRecordsFile, WritesSettingsAndMergesThisRunsTimesIntoWhatOthersSaved) {
  Rig rig;
  LoadRecordsFile(rig.g);
  // This run: 35 in table 1, named by the hall of fame.
  EnteredTime at = EnterTime(rig.g, 1, 35);
  NameEntry(rig.g, 1, at, "bob");
  rig.g.level = -1;
  rig.g.fieldWidth = 12;
  // Meanwhile another copy saved 30 and 40.
  {
    Rig other;
    other.File() = rig.File();
    LoadRecordsFile(other.g);
    NameEntry(other.g, 1, EnterTime(other.g, 1, 30), "ann");
    NameEntry(other.g, 1, EnterTime(other.g, 1, 40), "al");
    SaveRecordsFile(other.g);
    rig.File() = other.File();
  }
  rig.files.log.clear();
  SaveRecordsFile(rig.g);

  EXPECT_EQ(rig.files.log, (std::vector<std::string>{"open readwrite exclusive", "read 0 2040",
                                                     "write 0 2040", "flush", "close"}));
  EXPECT_EQ(rig.files.unflushedWrites, 0);

  Rig next;
  next.File() = rig.File();
  LoadRecordsFile(next.g);
  ExpectSettings(next.g, 12, 8, 10, -1, -1, 0);
  EXPECT_EQ(next.g.fileRecords[1][1].time, 30);
  EXPECT_EQ(NameOf(next.g.fileRecords[1][1]), "ANN       ");
  EXPECT_EQ(next.g.fileRecords[1][2].time, 35);
  EXPECT_EQ(NameOf(next.g.fileRecords[1][2]), "BOB       ");
  EXPECT_EQ(next.g.fileRecords[1][3].time, 40);
  EXPECT_EQ(NameOf(next.g.fileRecords[1][3]), "AL        ");
  EXPECT_EQ(next.g.fileRecords[1][4].time, 10000);
}

// Made afresh, the file would hold 160 blank entries of time 0 that no time could displace.
TEST(SaveRecordsFile, AFileRemovedWhileTheGameRanIsReportedAndNotMadeAgain) {
  Rig rig;
  LoadRecordsFile(rig.g);
  NameEntry(rig.g, 1, EnterTime(rig.g, 1, 35), "bob");
  rig.files.files.erase("vardeks.rec");
  std::optional<std::string> report;
  try {
    SaveRecordsFile(rig.g);
  } catch (const FileError& error) {
    report = error.what();
  }
  EXPECT_EQ(report, "vardeks.rec: Path/File access error (No such file or directory)");
  EXPECT_FALSE(rig.files.files.contains("vardeks.rec"));
  EXPECT_EQ(rig.files.OpenNow(), 0) << "a file was left open";
}

// A file cut short (here after its settings) has no times in its missing tables: a won time
// enters, is named, and reaches the file when another copy has completed it meanwhile.
TEST(SaveRecordsFile, ATimeWonOnAFileCutShortIsNamedAndKept) {
  Rig rig;
  Bytes settingsOnly = NewFileBytes();
  settingsOnly.resize(12);
  rig.File() = settingsOnly;
  LoadRecordsFile(rig.g);
  ASSERT_EQ(rig.g.fileRecords[1][1].time, 10000);
  rig.g.gameState = 0;
  rig.Type("joe\r");
  rig.Type(" ");
  HallOfFame(rig.g, 1, 14);
  EXPECT_TRUE(rig.player.empty());
  EXPECT_EQ(rig.g.newRecords[1][1].time, 14);

  rig.File() = NewFileBytes();  // the other copy completes the file
  SaveRecordsFile(rig.g);
  Bytes expected = NewFileBytes();
  const std::uint8_t joe[12] = {'J', 'O', 'E', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 14, 0};
  std::copy(joe, joe + 12, expected.begin() + EntryOffset(1, 1));
  EXPECT_TRUE(SameBytes(expected, rig.File()));

  // Still cut short at the exit: the whole file is written, the time in it.
  Rig still;
  still.File() = settingsOnly;
  LoadRecordsFile(still.g);
  NameEntry(still.g, 1, EnterTime(still.g, 1, 14), "joe");
  SaveRecordsFile(still.g);
  EXPECT_TRUE(SameBytes(expected, still.File()));
}

// A won time that missed a full table was never named; when the file is emptied of times
// before the exit (another copy's file made afresh), the merge must not carry the nameless
// time into it.
TEST(SaveRecordsFile, ATimeThatMissedAFullTableStaysOutWhenTheFileEmptiesMeanwhile) {
  Rig rig;
  rig.File() = MarkedFile(Some());  // table 1 holds 101 to 110
  LoadRecordsFile(rig.g);
  rig.g.gameState = 0;
  rig.Type(" ");  // the table is shown; no name is asked
  HallOfFame(rig.g, 1, 140);
  EXPECT_TRUE(rig.player.empty());
  EXPECT_EQ(rig.g.newRecords[1][1].time, 10000) << "this run's table took the time";

  rig.File() = NewFileBytes();
  Bytes expected = NewFileBytes();
  std::copy_n(MarkedFile(Some()).begin(), 12, expected.begin());  // the settings of this run
  SaveRecordsFile(rig.g);
  EXPECT_TRUE(SameBytes(expected, rig.File()));
}

TEST(SaveRecordsFile, SentinelAndNewcomerSlotsNeverReachTheFile) {
  auto save = [](bool scribble) {
    Rig rig;
    rig.File() = MarkedFile(Some());
    LoadRecordsFile(rig.g);
    if (scribble) {
      for (int t = 1; t <= 16; ++t) {
        for (RecordTables* tables : {&rig.g.fileRecords, &rig.g.newRecords}) {
          for (int slot : {0, 11}) {
            (*tables)[t][slot].name.fill('#');
            (*tables)[t][slot].time = static_cast<std::int16_t>(slot == 0 ? 0 : 7);
          }
        }
        rig.g.fileRecords[t][0].time = 9;
      }
    }
    SaveRecordsFile(rig.g);
    return rig.File();
  };
  Bytes clean = save(false);
  EXPECT_TRUE(SameBytes(MarkedFile(Some()), clean));
  EXPECT_TRUE(SameBytes(clean, save(true)));
}

// One failure's decision and the refusal count it leaves, printed as one line.
struct Decision {
  FileErrorAction action;
  int refusals;
  friend bool operator==(const Decision&, const Decision&) = default;
  friend void PrintTo(const Decision& d, std::ostream* out) {
    *out << (d.action == FileErrorAction::kRetry ? "retry" : "end") << ", refusals " << d.refusals;
  }
};

// Every fault after 0 to 3 earlier refusals: a lock is retried without counting, a file that
// may not be written twice, and everything else ends at once.
TEST(FileErrorPolicy, EachFaultAndRefusalCountGivesItsDecision) {
  constexpr auto R = FileErrorAction::kRetry;
  constexpr auto E = FileErrorAction::kEnd;
  struct Case {
    FileFault fault;
    Decision after[4];  // by the refusals before: 0, 1, 2, 3
  };
  const Case cases[] = {
      {FileFault::kLocked, {{R, 0}, {R, 1}, {R, 2}, {R, 3}}},
      {FileFault::kNotWritable, {{R, 1}, {R, 2}, {E, 2}, {E, 3}}},
      {FileFault::kDiskFull, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
      {FileFault::kDiskNotReady, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
      {FileFault::kDeviceIo, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
      {FileFault::kPathAccess, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
      {FileFault::kNotAFile, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
      {FileFault::kPlantedLink, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
      {FileFault::kOther, {{E, 0}, {E, 1}, {E, 2}, {E, 3}}},
  };
  for (const Case& c : cases)
    for (int before = 0; before < 4; ++before) {
      int refusals = before;
      FileErrorAction action = DecideOnFileError(c.fault, refusals);
      EXPECT_EQ((Decision{action, refusals}), c.after[before])
          << FileFaultName(c.fault) << ", refusals before: " << before;
    }
}

// Every operation of the load and of the exit, failing once or for a while with each kind
// of fault. A lock is waited for as long as it is held; a file that may not be written is
// tried twice more; every other fault ends at once with its report, and no file stays open.
struct Operation {
  const char* phase;  // "new" load of no file, "old" load of a complete one, "save"
  const char* line;   // the operation, as the file service logs it
  int occurrence;
};

struct Fault {
  FileFault fault;
  int times;
  // The report when the fault ends the program; none when it is waited out.
  std::optional<std::string> report;
  double waited;  // seconds
};

TEST(RecordsFileFaults, EachFailingOperationIsWaitedForOrReported) {
  const Operation operations[] = {
      {"new", "open readwrite shared create", 1},  // the first look
      {"new", "length", 1},
      {"new", "close", 1},
      {"new", "open readwrite exclusive create", 1},  // the making of the file
      {"new", "length", 2},
      {"new", "write 0 2040", 1},
      {"new", "flush", 1},
      {"new", "close", 2},
      {"old", "open readwrite shared create", 1},
      {"old", "length", 1},
      {"old", "read 0 2040", 1},
      {"old", "close", 1},
      {"save", "open readwrite exclusive", 1},
      {"save", "read 0 2040", 1},
      {"save", "write 0 2040", 1},
      {"save", "flush", 1},
      {"save", "close", 1},
  };
  const Fault faults[] = {
      {FileFault::kLocked, 3, std::nullopt, 15},
      {FileFault::kNotWritable, 2, std::nullopt, 10},
      {FileFault::kNotWritable, 3,
       "vardeks.rec: Permission denied (the file or its folder may not be written)", 10},
      {FileFault::kDiskFull, 1, "vardeks.rec: Disk full (No space left on device)", 0},
      {FileFault::kDiskNotReady, 1, "vardeks.rec: Disk not ready (No medium found)", 0},
      {FileFault::kDeviceIo, 1, "vardeks.rec: Device I/O error (Input/output error)", 0},
      {FileFault::kPathAccess, 1, "vardeks.rec: Path/File access error (No such file or directory)",
       0},
      {FileFault::kNotAFile, 1, "vardeks.rec: Path/File access error (not a regular file)", 0},
      {FileFault::kPlantedLink, 1,
       "vardeks.rec: Path/File access error (a link in a shared folder)", 0},
      {FileFault::kOther, 1, "vardeks.rec: Too many open files", 0},
  };
  // What each phase leaves when nothing fails.
  auto run = [](Rig& rig, const std::string& phase) {
    if (phase == "old") rig.File() = MarkedFile(Some());
    if (phase == "save") {
      rig.File() = MarkedFile(Some());
      LoadRecordsFile(rig.g);
      NameEntry(rig.g, 4, EnterTime(rig.g, 4, 7), "quick");
      rig.files.log.clear();
      rig.g.fieldWidth = 11;
      SaveRecordsFile(rig.g);
    } else {
      LoadRecordsFile(rig.g);
    }
  };
  for (const Operation& op : operations) {
    Rig clean;
    run(clean, op.phase);
    int matching = 0;
    for (const std::string& line : clean.files.log)
      matching += line == op.line ? 1 : 0;
    ASSERT_GE(matching, op.occurrence) << op.phase << ": no " << op.line << " to fail";

    for (const Fault& f : faults) {
      SCOPED_TRACE(::testing::Message() << op.phase << " / " << op.line << " #" << op.occurrence
                                        << " / " << FileFaultName(f.fault) << " (error "
                                        << FileErrorNumber(f.fault) << ") x" << f.times);
      Rig rig;
      rig.files.InjectFault(op.line, op.occurrence, f.fault, f.times);
      double start = 0;
      std::optional<std::string> report;
      try {
        if (std::string(op.phase) == "save") {
          // The load runs clean; only the exit's operation fails.
          rig.File() = MarkedFile(Some());
          MemoryFileService loading;
          loading.files = rig.files.files;
          rig.platform.UseFiles(loading);
          LoadRecordsFile(rig.g);
          rig.platform.UseFiles(rig.files);
          NameEntry(rig.g, 4, EnterTime(rig.g, 4, 7), "quick");
          rig.g.fieldWidth = 11;
          start = rig.Seconds();
          SaveRecordsFile(rig.g);
        } else {
          if (std::string(op.phase) == "old") rig.File() = MarkedFile(Some());
          LoadRecordsFile(rig.g);
        }
      } catch (const FileError& error) {
        report = error.what();
      }
      EXPECT_EQ(report, f.report);
      EXPECT_NEAR(rig.Seconds() - start, f.waited, 0.25) << "time spent waiting";
      EXPECT_EQ(rig.files.OpenNow(), 0) << "a file was left open";
      if (!f.report) {
        EXPECT_TRUE(SameBytes(clean.File(), rig.File())) << "the retried run differs";
        const Settings& got = rig.g;
        const Settings& want = clean.g;
        EXPECT_EQ(got.fieldWidth, want.fieldWidth);
        EXPECT_EQ(rig.g.fileRecords[4][1].time, clean.g.fileRecords[4][1].time);
      }
    }
    // A fault that goes wrong goes wrong at every operation: the first operation's failures
    // tell it, the others would only repeat them.
    if (HasFailure()) return;
  }
}

TEST(RecordsFileFaults, KeyTypedDuringTheWaitRetriesAtOnceAndStaysForTheMenu) {
  Rig rig;
  rig.files.files["vardeks.rec"].otherExclusive = true;  // another copy is saving
  // The other copy lets go after 11 seconds; at 7 seconds the player presses a key.
  bool typed = false;
  rig.backend.SetDriver([&](EventSink& sink) {
    if (rig.Seconds() >= 11) rig.files.files["vardeks.rec"].otherExclusive = false;
    if (!typed && rig.Seconds() >= 7) {
      typed = true;
      sink.KeyTyped(PcKey::Char('x'));
      return;
    }
    rig.backend.AllowTime(kSecond / 10);
  });
  LoadRecordsFile(rig.g);
  // Tries at 0 and 5; the key at 7 brings the try forward, and the next wait runs whole
  // again: tries at 7 and 12, where the file is free.
  int tries = 0;
  for (const std::string& line : rig.files.log)
    tries += line.rfind("open readwrite shared create", 0) == 0 ? 1 : 0;
  EXPECT_EQ(tries, 4);
  EXPECT_NEAR(rig.Seconds(), 12, 0.25);
  EXPECT_EQ(rig.platform.PollKey(), "x") << "the key waits for the first menu";
}

TEST(RecordsFileFaults, QuitDuringTheWaitGoesOutWithTheFileClosed) {
  Rig rig;
  LoadRecordsFile(rig.g);
  rig.files.InjectFault("open readwrite exclusive", 1, FileFault::kLocked, 1000);
  rig.backend.SetDriver([&](EventSink& sink) {
    if (rig.Seconds() >= 6) {
      sink.QuitRequested();
      return;
    }
    rig.backend.AllowTime(kSecond / 10);
  });
  EXPECT_THROW(SaveRecordsFile(rig.g), QuitRequest);
  EXPECT_EQ(rig.files.OpenNow(), 0);
}

}  // namespace
}  // namespace vardeks
