#pragma once
// The records file in the browser's storage for the page's origin. Another tab of the game is
// another copy: the locks are the browser's, shared or exclusive, so two tabs wait for each
// other as two copies on a desktop do. An open file is worked on in memory, where the rules
// of reads beyond the end and writes that extend it are those of a file, and what was
// written is stored when it is flushed or closed.
// Changed: docs/decisions.md#web-file-in-one-piece

#include <optional>
#include <string>
#include <vector>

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

namespace web {

// The replays in the page's storage, whole ASCII texts by name, within the page's room for
// them; what the storage holds is read afresh each time, as another tab may have changed it.
std::vector<std::string> StoredReplayNames();
std::optional<std::string> StoredReplay(const std::string& name);
// "" when it is kept, otherwise why not.
std::string StoreReplay(const std::string& name, const std::string& text);
void RemoveStoredReplay(const std::string& name);
bool PageKeepsReplays();
// The replay the page was opened to watch, once: the page plays its game as it was played.
std::optional<std::string> ReplayToWatch();

}  // namespace web

}  // namespace vardeks
