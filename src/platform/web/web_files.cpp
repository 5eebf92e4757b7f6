#include "platform/web/web_files.h"

#include <cerrno>

#include "platform/web/page.h"

namespace vardeks {

FileHandle WebFileService::Open(std::string_view path, FileAccess access, FileLock lock,
                                bool create) {
  std::string name(path);
  int held = vardeks_page_lock(lock == FileLock::kExclusive ? 1 : 0);
  if (held == 0) throw FileError(name, FileFault::kLocked, EWOULDBLOCK);
  // What another tab stored since this one last looked is read afresh at every open.
  int size = vardeks_page_file_size(name.c_str());
  bool isNew = size < 0;
  if (isNew) {
    memory_.files.erase(name);
  } else {
    std::vector<std::uint8_t>& bytes = memory_.files[name].bytes;
    bytes.resize(static_cast<std::size_t>(size));
    vardeks_page_file_read(name.c_str(), bytes.data(), size);
  }
  FileHandle file = -1;
  try {
    file = memory_.Open(name, access, FileLock::kShared, create);
  } catch (...) {
    vardeks_page_unlock(held);
    throw;
  }
  // A new file exists once it is created, written or not.
  held_[file] = {name, held, isNew};
  // The in-memory service keeps a line for every call; only the bytes are of use here.
  memory_.log.clear();
  return file;
}

void WebFileService::Write(FileHandle file, std::int64_t offset,
                           std::span<const std::uint8_t> bytes) {
  memory_.Write(file, offset, bytes);
  held_[file].written = true;
}

void WebFileService::Store(Held& held) {
  if (!held.written) return;
  const std::vector<std::uint8_t>& bytes = memory_.files[held.path].bytes;
  vardeks_page_file_store(held.path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  held.written = false;
}

void WebFileService::Flush(FileHandle file) {
  memory_.Flush(file);
  Store(held_[file]);
}

void WebFileService::Release(FileHandle file) {
  auto it = held_.find(file);
  if (it == held_.end()) return;
  Store(it->second);
  vardeks_page_unlock(it->second.lock);
  held_.erase(it);
}

void WebFileService::Close(FileHandle file) {
  Release(file);
  memory_.Close(file);
  memory_.log.clear();
}

void WebFileService::Abandon(FileHandle file) noexcept {
  // What was written stays written, as in a file on a disk.
  Release(file);
  memory_.Abandon(file);
  memory_.log.clear();
}

}  // namespace vardeks
