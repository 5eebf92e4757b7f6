/*
 * Keeps each file as a byte vector and each open handle as an entry with its path, access and
 * lock. Open, the handle operations and Close all pass through Enter, which counts the call under
 * its log line, logs it and throws an injected fault if one is due. Length, Read, Write and Flush
 * get there through Handle, so a fault strikes before they touch any data. Close drops the handle
 * first and enters afterwards, while Abandon bypasses Enter.
 */
#include "platform/files/memory_file_service.h"

#include <algorithm>
#include <cerrno>

namespace vardeks {

namespace {

// The word becomes part of the log line, which is also the text that InjectFault matches, so
// changing one here stops faults aimed at that line.
const char* AccessName(FileAccess access) {
  switch (access) {
    case FileAccess::kRead:
      return "read";
    case FileAccess::kWrite:
      return "write";
    case FileAccess::kReadWrite:
      break;
  }
  return "readwrite";
}

// A system error number that goes with the fault, for the message.
int SystemErrorOf(FileFault fault) {
  switch (fault) {
    case FileFault::kLocked:
      return EWOULDBLOCK;
    case FileFault::kNotWritable:
      return EACCES;
    case FileFault::kDiskFull:
      return ENOSPC;
    case FileFault::kDiskNotReady:
      return ENOMEDIUM;
    case FileFault::kDeviceIo:
      return EIO;
    case FileFault::kPathAccess:
      return ENOENT;
    // The POSIX service throws these two with error 0 as well.
    case FileFault::kNotAFile:
    case FileFault::kPlantedLink:
      return 0;
    case FileFault::kOther:
      break;
  }
  return EMFILE;
}

}  // namespace

// The range is inclusive: occurrence 2 with times 3 gives last = 4, so calls 2, 3 and 4 fail.
// Calls made before the injection count too.
void MemoryFileService::InjectFault(const std::string& line, int occurrence, FileFault fault,
                                    int times) {
  faults_.push_back({line, occurrence, occurrence + times - 1, fault});
}

void MemoryFileService::Enter(const std::string& line, const std::string& path) {
  // The count is kept per exact line, so "read 0 12" and "read 12 12" are counted apart. Failing
  // calls count as well, which is what lets a fault with several times run out.
  int call = ++calls_[line];
  for (const Fault& fault : faults_) {
    if (fault.line == line && call >= fault.first && call <= fault.last) {
      // Logged before the throw, as nothing after it would run.
      log.push_back(line + " !" + std::to_string(FileErrorNumber(fault.fault)));
      throw FileError(path, fault.fault, SystemErrorOf(fault.fault));
    }
  }
  log.push_back(line);
}

MemoryFileService::OpenFile& MemoryFileService::Handle(FileHandle file, const std::string& line) {
  auto it = open_.find(file);
  // An unknown handle fails before Enter, so the call is neither logged nor counted.
  if (it == open_.end()) throw FileError("?", FileFault::kOther, EBADF);
  Enter(line, it->second.path);
  return it->second;
}

FileHandle MemoryFileService::Open(std::string_view path, FileAccess access, FileLock lock,
                                   bool create) {
  std::string name(path);
  std::string line = std::string("open ") + AccessName(access) +
                     (lock == FileLock::kShared ? " shared" : " exclusive") +
                     (create ? " create" : "");
  // Comes before the lookup, so an injected fault neither creates the file nor uses up a handle.
  Enter(line, name);
  auto it = files.find(name);
  // Enter has already logged the line as a success; a refusal found later marks that same last
  // entry instead of adding a second one.
  auto fail = [&](FileFault fault, int error) {
    log.back() += " !" + std::to_string(FileErrorNumber(fault));
    throw FileError(name, fault, error);
  };
  if (it == files.end()) {
    if (!create) fail(FileFault::kPathAccess, ENOENT);
    it = files.emplace(name, File{}).first;
  }
  File& file = it->second;
  if (file.readOnly && access != FileAccess::kRead) fail(FileFault::kNotWritable, EACCES);
  int shared = file.otherShared, exclusive = file.otherExclusive ? 1 : 0;
  // As with flock, two opens of one file conflict even within the same program. With one shared
  // lock held, shared is 1 and exclusive 0: another shared open passes, an exclusive one is
  // refused.
  for (const auto& [handle, other] : open_) {
    if (other.path != name) continue;
    (other.lock == FileLock::kShared ? shared : exclusive) += 1;
  }
  bool conflict = lock == FileLock::kShared ? exclusive > 0 : shared + exclusive > 0;
  if (conflict) fail(FileFault::kLocked, EWOULDBLOCK);
  // Numbers only go up, so a stale handle never names a later open.
  FileHandle handle = next_++;
  open_[handle] = {name, access, lock};
  mostOpen = std::max(mostOpen, static_cast<int>(open_.size()));
  return handle;
}

std::int64_t MemoryFileService::Length(FileHandle file) {
  OpenFile& open = Handle(file, "length");
  return static_cast<std::int64_t>(files[open.path].bytes.size());
}

void MemoryFileService::Read(FileHandle file, std::int64_t offset, std::span<std::uint8_t> bytes) {
  OpenFile& open =
      Handle(file, "read " + std::to_string(offset) + " " + std::to_string(bytes.size()));
  if (open.access == FileAccess::kWrite) throw FileError(open.path, FileFault::kOther, EBADF);
  const std::vector<std::uint8_t>& data = files[open.path].bytes;
  // Bytes past the end read as zero, as in the POSIX service: 4 bytes from offset 8 of a 10-byte
  // file give two of data and two zeros.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::size_t at = static_cast<std::size_t>(offset) + i;
    bytes[i] = at < data.size() ? data[at] : 0;
  }
}

void MemoryFileService::Write(FileHandle file, std::int64_t offset,
                              std::span<const std::uint8_t> bytes) {
  OpenFile& open =
      Handle(file, "write " + std::to_string(offset) + " " + std::to_string(bytes.size()));
  if (open.access == FileAccess::kRead) throw FileError(open.path, FileFault::kOther, EBADF);
  std::vector<std::uint8_t>& data = files[open.path].bytes;
  std::size_t end = static_cast<std::size_t>(offset) + bytes.size();
  // A write beyond the end fills the gap with zeros: 2 bytes at offset 6 of a 4-byte file make it
  // 8 long, with bytes 4 and 5 zero.
  if (data.size() < end) data.resize(end, 0);
  std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
  ++unflushedWrites;
}

void MemoryFileService::Flush(FileHandle file) {
  // An injected fault throws here, so a failed flush leaves the count of unflushed writes
  // standing.
  Handle(file, "flush");
  unflushedWrites = 0;
}

void MemoryFileService::Close(FileHandle file) {
  auto it = open_.find(file);
  // A repeated close no longer finds its entry; the path closed last stands in for the error
  // message.
  std::string path = it == open_.end() ? closedPath_ : it->second.path;
  // The handle is gone whatever the close reports, as a descriptor is; closing it again
  // does nothing.
  if (it != open_.end()) open_.erase(it);
  closedPath_ = path;
  Enter("close", path);
}

void MemoryFileService::Abandon(FileHandle file) noexcept {
  // No fault can be injected here: a throw out of a noexcept function would end the program.
  open_.erase(file);
  log.push_back("abandon");
}

}  // namespace vardeks
