// The exit that cannot save: a quit that cuts short the wait for another copy, and a file
// error during the save, each say what stays unsaved, and the game ends with status 1.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/main_loop.h"
#include "game/game.h"
#include "platform/errors.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "records/hall_of_fame.h"
#include "records/records_file.h"

namespace vardeks {
namespace {

struct Exit {
  std::optional<int> status;
  std::string fatal;   // the message of a fatal error, which the platform reports
  std::string stderr;  // what the game printed itself
};

// A run with two named times and one that missed its table, ended by SaveOnExit while the
// file service fails as `fail` sets it up; a quit request comes after 6 seconds.
Exit EndWith(const std::function<void(MemoryFileService&)>& fail) {
  HeadlessBackend backend;
  MemoryFileService files;
  Platform platform(backend);
  platform.UseFiles(files);
  Game g(platform);
  LoadRecordsFile(g);
  NameEntry(g, 1, EnterTime(g, 1, 35), "bob       x");
  NameEntry(g, 11, EnterTime(g, 11, 7), "ann");
  TakeOutEntry(g, 6, EnterTime(g, 6, 12));  // Enter alone: no name, no time
  std::vector<std::uint8_t> before = files.files["vardeks.rec"].bytes;
  fail(files);
  backend.SetDriver([&](EventSink& sink) {
    if (static_cast<double>(backend.Now()) / kSecond >= 6) {
      sink.QuitRequested();
      return;
    }
    backend.AllowTime(kSecond / 10);
  });
  Exit exit;
  ::testing::internal::CaptureStderr();
  try {
    SaveOnExit(g);
  } catch (const ProgramEnd& end) {
    exit.status = end.status;
  } catch (const FatalError& error) {
    exit.fatal = error.what();
  }
  exit.stderr = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(files.files["vardeks.rec"].bytes == before) << "the file changed";
  EXPECT_EQ(files.OpenNow(), 0) << "a file was left open";
  return exit;
}

TEST(MainLoop, TheExitThatCannotSaveNamesWhatIsLost) {
  const std::string lost =
      "the settings and this run's times BOB 35 s at Beginner, ANN 7 s at "
      "Expert were not saved: ";
  Exit quit = EndWith([](MemoryFileService& files) {
    files.InjectFault("open readwrite exclusive", 1, FileFault::kLocked, 1000);
  });
  EXPECT_EQ(quit.status, 1);
  EXPECT_EQ(quit.stderr, "vardeks: " + lost + "another copy kept vardeks.rec\n");

  // The load made the file with the first write.
  Exit full = EndWith(
      [](MemoryFileService& files) { files.InjectFault("write 0 2040", 2, FileFault::kDiskFull); });
  EXPECT_EQ(full.status, std::nullopt) << "a fatal error, reported as such";
  EXPECT_EQ(full.fatal, lost + "vardeks.rec: Disk full (No space left on device)");
  EXPECT_EQ(full.stderr, "");
}

TEST(MainLoop, WhatTheExitSavesNamesOnlyTheSettingsWhenNoTimeWasNamed) {
  Records records;
  for (auto& table : records.newRecords) {
    for (RecordEntry& entry : table)
      entry.time = kEmptyTime;
  }
  EXPECT_EQ(WhatTheExitSaves(records), "the settings");
  EXPECT_EQ(NotSavedText("the display", records, "why"),
            "the display was lost; the settings were not saved: why");
}

}  // namespace
}  // namespace vardeks
