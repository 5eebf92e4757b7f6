// The exit's file work on the machine's own disk, timed: the whole file written in one piece
// and flushed must not be felt at the exit. The folder lies under the working folder (the
// build tree), not in /tmp, which may be a file system in memory with nothing to flush.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "game/game.h"
#include "platform/files/posix_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "records/hall_of_fame.h"
#include "records/record_layout.h"
#include "records/records_file.h"

namespace vardeks {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSaves = 50;
constexpr double kAimMs = 5.0;

double Millis(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

struct Figures {
  double median;
  double worst;
};

Figures Of(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return {ms[ms.size() / 2], ms.back()};
}

TEST(RecordsOnDisk, TheExitsWholeFileWriteWithItsFlushIsNotFelt) {
  std::string pattern = (std::filesystem::current_path() / "vardeks-disk-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder = pattern;
  const std::string path = (folder / "vardeks.rec").string();

  // The write and its flush alone, as the exit makes them.
  PosixFileService files;
  FileBytes bytes = NewFileBytes();
  std::vector<double> writes;
  for (int i = 0; i < kSaves; ++i) {
    FileHandle file = files.Open(path, FileAccess::kReadWrite, FileLock::kExclusive, true);
    bytes[0] = static_cast<std::uint8_t>(i);  // a change, so that every flush has one to write
    auto start = Clock::now();
    files.Write(file, 0, bytes);
    files.Flush(file);
    writes.push_back(Millis(Clock::now() - start));
    files.Close(file);
  }

  // The whole of the exit's file work: open and lock, read, merge, write, flush, close.
  HeadlessBackend backend;
  Platform platform(backend);
  platform.UseFiles(files);
  auto game = std::make_unique<Game>(platform);
  std::filesystem::remove(path);
  std::vector<double> saves;
  std::error_code kept;
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  LoadRecordsFile(*game);
  for (int i = 0; i < kSaves; ++i) {
    NameEntry(*game, 1, EnterTime(*game, 1, static_cast<std::int16_t>(100 + i)), "bench");
    auto start = Clock::now();
    SaveRecordsFile(*game);
    saves.push_back(Millis(Clock::now() - start));
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder, kept);

  Figures write = Of(writes), save = Of(saves);
  std::printf("write of 2040 bytes and flush: median %.3f ms, worst %.3f ms (%d)\n", write.median,
              write.worst, kSaves);
  std::printf("the exit's file work: median %.3f ms, worst %.3f ms (%d)\n", save.median, save.worst,
              kSaves);
  RecordProperty("write_and_flush_median_ms", std::to_string(write.median));
  RecordProperty("exit_median_ms", std::to_string(save.median));
  EXPECT_LT(write.median, kAimMs) << "the write and its flush, median of " << kSaves;
  EXPECT_LT(save.median, kAimMs) << "the exit's file work, median of " << kSaves;
}

}  // namespace
}  // namespace vardeks
