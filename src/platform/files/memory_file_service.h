#pragma once
// A file service in memory, for tests and for running the game where no file may be touched:
// files are byte vectors, locks follow the same shared/exclusive rules as flock, another
// holder of a lock can be stood in for, and any single operation can be made to fail with
// any fault. Every operation is written to a log, so a test can see what was done in which
// order.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_service.h"

namespace vardeks {

class MemoryFileService final : public FileService {
 public:
  struct File {
    std::vector<std::uint8_t> bytes;
    // Opens with write access fail as a read-only file's do.
    bool readOnly = false;
    // Locks held by another program.
    int otherShared = 0;
    bool otherExclusive = false;
  };

  // Makes the operations whose log line is `line` fail with `fault`, from its
  // `occurrence`-th call on (counted from 1), for `times` calls in a row.
  void InjectFault(const std::string& line, int occurrence, FileFault fault, int times = 1);

  FileHandle Open(std::string_view path, FileAccess access, FileLock lock, bool create) override;
  std::int64_t Length(FileHandle file) override;
  void Read(FileHandle file, std::int64_t offset, std::span<std::uint8_t> bytes) override;
  void Write(FileHandle file, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  void Flush(FileHandle file) override;
  void Close(FileHandle file) override;
  void Abandon(FileHandle file) noexcept override;

  // The files by path; a test may create, fill, inspect and remove them.
  std::map<std::string, File> files;
  // One line per call, in order: "open write shared create", "length", "read 120 12",
  // "write 0 2", "flush", "close", "abandon"; a failed call ends in " !" and the fault's number.
  std::vector<std::string> log;
  // The most files that were open at the same time, and how many are open now.
  int mostOpen = 0;
  int OpenNow() const { return static_cast<int>(open_.size()); }
  // Calls that wrote, after the last flush of the file: what a crash would lose.
  int unflushedWrites = 0;

 private:
  struct OpenFile {
    std::string path;
    FileAccess access;
    FileLock lock;
  };
  struct Fault {
    std::string line;
    int first;
    int last;
    FileFault fault;
  };

  // Logs the call and throws its injected fault, if any.
  void Enter(const std::string& line, const std::string& path);
  OpenFile& Handle(FileHandle file, const std::string& line);

  std::map<FileHandle, OpenFile> open_;
  FileHandle next_ = 3;
  std::vector<Fault> faults_;
  std::map<std::string, int> calls_;
  std::string closedPath_;
};

}  // namespace vardeks
