#include "records/records_file.h"

#include "game/game.h"
#include "platform/files/file_service.h"
#include "platform/platform.h"
#include "records/file_error_handler.h"
#include "records/hall_of_fame.h"
#include "records/record_layout.h"

namespace vardeks {

namespace {

// One open of the file, with its lock, from the open to the close. Every operation goes
// through the error handler; a file left open by an error that ends the program is closed
// on the way out, so that its lock does not outlive the failure.
class OpenRecordsFile {
 public:
  OpenRecordsFile(Game& g, FileErrorHandler& handler, FileAccess access, FileLock lock,
                  bool create = false)
      : files_(g.platform.Files()), handler_(handler) {
    file_ = handler_.Run([&] { return files_.Open(kRecordsFileName, access, lock, create); });
  }
  ~OpenRecordsFile() {
    if (open_) files_.Abandon(file_);
  }
  OpenRecordsFile(const OpenRecordsFile&) = delete;
  OpenRecordsFile& operator=(const OpenRecordsFile&) = delete;

  std::int64_t Length() {
    return handler_.Run([&] { return files_.Length(file_); });
  }

  // The whole file in one read, and in one write: a copy killed at any instant leaves the old
  // file or the new one, never a file half of each.
  void Read(FileBytes& bytes) {
    handler_.Run([&] { files_.Read(file_, 0, bytes); });
  }
  void Write(const FileBytes& bytes) {
    handler_.Run([&] { files_.Write(file_, 0, bytes); });
  }

  void Flush() {
    handler_.Run([&] { files_.Flush(file_); });
  }
  void Close() {
    handler_.Run([&] { files_.Close(file_); });
    open_ = false;
  }

 private:
  FileService& files_;
  FileErrorHandler& handler_;
  FileHandle file_ = -1;
  bool open_ = true;
};

void SetAllTimes(RecordTables& tables, std::int16_t time) {
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r)
      tables[t][r].time = time;
  }
}

}  // namespace

// Kept: docs/decisions.md#unwritable-file-stops-start-up
// Changed: docs/decisions.md#two-first-start-ups and #file-in-one-piece
void LoadRecordsFile(Game& g) {
  FileErrorHandler handler(g);
  FileBytes bytes{};
  std::int64_t length = 0;
  {
    OpenRecordsFile file(g, handler, FileAccess::kReadWrite, FileLock::kShared, true);
    length = file.Length();
    if (length >= kRecordsFileSize) file.Read(bytes);
    file.Close();
  }
  if (length < kRecordsFileSize) {
    // An empty or short file may be another copy's first start-up, which makes the file under
    // the exclusive lock: the lock waits for it, and the file is looked at again.
    OpenRecordsFile file(g, handler, FileAccess::kReadWrite, FileLock::kExclusive, true);
    length = file.Length();
    if (length == 0) {
      bytes = NewFileBytes();
      file.Write(bytes);
      // On the disk before the game goes on, as every save is: a power loss soon after the
      // first start cannot take back what the game counted as written.
      file.Flush();
    } else {
      file.Read(bytes);
    }
    file.Close();
  }
  TakeSettings(bytes, g);
  KeepSettingsInRange(g);
  ReadAllRecords(bytes, g.fileRecords);
  SetAllTimes(g.newRecords, kEmptyTime);
}

// Kept: docs/decisions.md#removed-file-not-made-again
// Changed: docs/decisions.md#file-in-one-piece
void SaveRecordsFile(Game& g) {
  FileErrorHandler handler(g);
  OpenRecordsFile file(g, handler, FileAccess::kReadWrite, FileLock::kExclusive);
  // What other copies saved since this one started comes first; this run's times go in. The
  // bytes between the settings and the tables stay as the file holds them.
  FileBytes bytes{};
  file.Read(bytes);
  ReadAllRecords(bytes, g.fileRecords);
  for (std::int16_t t = 1; t <= kRecordTableCount; ++t)
    MergeTable(g, t);
  PutSettings(bytes, g);
  WriteAllRecords(bytes, g.fileRecords);
  file.Write(bytes);
  file.Flush();
  file.Close();
}

std::string WhatTheExitSaves(const Records& records) {
  static constexpr const char* kLevels[] = {"Beginner", "Intermediate", "Expert", "Professional"};
  std::string times;
  int count = 0;
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= kRanks; ++r) {
      const RecordEntry& entry = records.newRecords[t][r];
      if (entry.time >= kEmptyTime) continue;
      std::string name(entry.name.begin(), entry.name.end());
      name.erase(name.find_last_not_of(' ') + 1);
      times += (count++ == 0 ? " " : ", ") + name + " " + std::to_string(entry.time) + " s at " +
               kLevels[(t - 1) % 4];
    }
  }
  if (count == 0) return "the settings";
  return std::string("the settings and this run's ") + (count == 1 ? "time" : "times") + times;
}

}  // namespace vardeks
