#pragma once
// The file service over POSIX files, with flock(2) locks, so that another program that locks
// the file with flock takes part in the sharing too.

#include <set>

#include "platform/files/file_service.h"

namespace vardeks {

class PosixFileService final : public FileService {
 public:
  FileHandle Open(std::string_view path, FileAccess access, FileLock lock, bool create) override;
  std::int64_t Length(FileHandle file) override;
  void Read(FileHandle file, std::int64_t offset, std::span<std::uint8_t> bytes) override;
  void Write(FileHandle file, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  void Flush(FileHandle file) override;
  void Close(FileHandle file) override;
  void Abandon(FileHandle file) noexcept override;

 private:
  // The path of the one file open, for the messages.
  std::string path_;
  std::set<FileHandle> open_;
};

}  // namespace vardeks
