#pragma once
// The records file in the browser's storage for the page's origin. Another tab of the game is
// another copy: the locks are the browser's, shared or exclusive, so two tabs wait for each
// other as two copies on a desktop do. An open file is worked on in memory, where the rules
// of reads beyond the end and writes that extend it are those of a file, and what was
// written is stored when it is flushed or closed.
// Changed: docs/decisions.md#web-file-in-one-piece

#include "platform/files/memory_file_service.h"

namespace vardeks {

class WebFileService final : public FileService {
 public:
  FileHandle Open(std::string_view path, FileAccess access, FileLock lock, bool create) override;
  std::int64_t Length(FileHandle file) override { return memory_.Length(file); }
  void Read(FileHandle file, std::int64_t offset, std::span<std::uint8_t> bytes) override {
    memory_.Read(file, offset, bytes);
  }
  void Write(FileHandle file, std::int64_t offset, std::span<const std::uint8_t> bytes) override;
  void Flush(FileHandle file) override;
  void Close(FileHandle file) override;
  void Abandon(FileHandle file) noexcept override;

 private:
  struct Held {
    std::string path;
    int lock = 0;
    bool written = false;
  };
  void Store(Held& held);
  void Release(FileHandle file);

  MemoryFileService memory_;
  std::map<FileHandle, Held> held_;
};

}  // namespace vardeks
