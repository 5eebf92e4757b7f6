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
      : g_(g), files_(g.platform.Files()), handler_(handler) {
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

  void WriteSettings() {
    auto settings = SettingsInFileOrder(g_);
    for (int n = 1; n <= kSettingCount; ++n) {
      WordBytes bytes = EncodeWord(*settings[n - 1]);
      handler_.Run([&] { files_.Write(file_, SettingOffset(n), bytes); });
    }
  }

  void ReadSettings() {
    auto settings = SettingsInFileOrder(g_);
    for (int n = 1; n <= kSettingCount; ++n) {
      WordBytes bytes{};
      handler_.Run([&] { files_.Read(file_, SettingOffset(n), bytes); });
      *settings[n - 1] = DecodeWord(bytes);
    }
  }

  // Slot r of table t of fileRecords, as record 10 t + r.
  void ReadRecord(int t, int r) {
    EntryBytes bytes{};
    handler_.Run([&] { files_.Read(file_, EntryOffset(t, r), bytes); });
    g_.fileRecords[t][r] = DecodeEntry(bytes);
  }
  void WriteRecord(int t, int r) {
    EntryBytes bytes = EncodeEntry(g_.fileRecords[t][r]);
    handler_.Run([&] { files_.Write(file_, EntryOffset(t, r), bytes); });
  }

  void ReadAllRecords() {
    for (int t = 1; t <= kRecordTableCount; ++t) {
      for (int r = 1; r <= kRanks; ++r)
        ReadRecord(t, r);
    }
  }
  void WriteAllRecords() {
    for (int t = 1; t <= kRecordTableCount; ++t) {
      for (int r = 1; r <= kRanks; ++r)
        WriteRecord(t, r);
    }
  }

  void Flush() {
    handler_.Run([&] { files_.Flush(file_); });
  }
  void Close() {
    handler_.Run([&] { files_.Close(file_); });
    open_ = false;
  }

 private:
  Game& g_;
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

// Kept: docs/decisions.md#unwritable-file-stops-start-up and #two-first-start-ups
void LoadRecordsFile(Game& g) {
  FileErrorHandler handler(g);
  OpenRecordsFile(g, handler, FileAccess::kWrite, FileLock::kShared, true).Close();
  bool isNew = false;
  {
    OpenRecordsFile test(g, handler, FileAccess::kRead, FileLock::kShared);
    isNew = test.Length() == 0;
    test.Close();
  }
  if (isNew) {
    static_cast<Settings&>(g) = NewFileSettings();
    OpenRecordsFile settings(g, handler, FileAccess::kWrite, FileLock::kShared);
    settings.WriteSettings();
    settings.Close();
    SetAllTimes(g.fileRecords, kEmptyTime);
    OpenRecordsFile records(g, handler, FileAccess::kWrite, FileLock::kShared);
    records.WriteAllRecords();
    // The whole new file on the disk, as every save is, so that a power loss soon after the
    // first start cannot take back what the game counted as written. Once is enough: the
    // flush takes the settings written before with it, and start-up waits for it.
    records.Flush();
    records.Close();
  } else {
    OpenRecordsFile settings(g, handler, FileAccess::kRead, FileLock::kShared);
    settings.ReadSettings();
    settings.Close();
    KeepSettingsInRange(g);
    OpenRecordsFile records(g, handler, FileAccess::kRead, FileLock::kShared);
    records.ReadAllRecords();
    records.Close();
  }
  SetAllTimes(g.newRecords, kEmptyTime);
}

// Kept: docs/decisions.md#removed-file-not-made-again
void SaveRecordsFile(Game& g) {
  FileErrorHandler handler(g);
  {
    OpenRecordsFile settings(g, handler, FileAccess::kReadWrite, FileLock::kExclusive);
    settings.WriteSettings();
    settings.Flush();
    settings.Close();
  }
  OpenRecordsFile records(g, handler, FileAccess::kReadWrite, FileLock::kExclusive);
  // What other copies saved since this one started comes first; this run's times go in.
  records.ReadAllRecords();
  for (std::int16_t t = 1; t <= kRecordTableCount; ++t)
    MergeTable(g, t);
  records.WriteAllRecords();
  records.Flush();
  records.Close();
}

}  // namespace vardeks
