#include "platform/web/web_files.h"

#include <cerrno>
#include <functional>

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

namespace web {

namespace {

// A text the page gives: its length first, then its characters.
std::optional<std::string> PageText(const std::function<int(char*, int)>& give) {
  int size = give(nullptr, 0);
  if (size < 0) return std::nullopt;
  std::string text(static_cast<std::size_t>(size), '\0');
  give(text.data(), size);
  return text;
}

}  // namespace

std::vector<std::string> StoredReplayNames() {
  std::string names = PageText(vardeks_page_replay_names).value_or("");
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < names.size()) {
    std::size_t end = names.find('\n', at);
    if (end == std::string::npos) end = names.size();
    if (end > at) found.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  return found;
}

std::optional<std::string> StoredReplay(const std::string& name) {
  return PageText(
      [&name](char* text, int size) { return vardeks_page_replay_read(name.c_str(), text, size); });
}

std::string StoreReplay(const std::string& name, const std::string& text) {
  switch (vardeks_page_replay_keep(name.c_str(), text.data(), static_cast<int>(text.size()))) {
    case 0:
      return {};
    case 1:
      return "the page's room for replays is full";
    default:
      return "the browser would not keep " + name;
  }
}

void RemoveStoredReplay(const std::string& name) {
  vardeks_page_replay_remove(name.c_str());
}

bool PageKeepsReplays() {
  return vardeks_page_keeps_replays() != 0;
}

std::optional<std::string> ReplayToWatch() {
  return PageText(vardeks_page_replay_to_watch);
}

}  // namespace web

}  // namespace vardeks
