#include "platform/files/posix_file_service.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vardeks {

namespace {

int OpenFlags(FileAccess access, bool create) {
  int flags = O_CLOEXEC;
  switch (access) {
    case FileAccess::kRead:
      flags |= O_RDONLY;
      break;
    case FileAccess::kWrite:
      flags |= O_WRONLY;
      break;
    case FileAccess::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  // Never O_APPEND: every write goes to its computed offset.
  if (create) flags |= O_CREAT;
  return flags;
}

bool IsOtherThanAFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

// Changed: docs/decisions.md#records-file-is-a-regular-file
// Only a regular file holds records. The open does not wait: a named pipe would hold it
// until some other program opened the pipe's other end, for ever at start-up.
int OpenRegularFile(const std::string& path, FileAccess access, bool create) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), OpenFlags(access, create) | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    int error = errno;
    // A pipe without a reader refuses a write open, a socket any open, with ENXIO.
    if (error == ENXIO && IsOtherThanAFile(path)) throw FileError(path, FileFault::kNotAFile, 0);
    throw FileError(path, FileFaultOf(error), error);
  }
  auto refuse = [&](FileFault fault, int error) {
    ::close(fd);
    throw FileError(path, fault, error);
  };
  struct stat info {};
  if (::fstat(fd, &info) < 0) refuse(FileFaultOf(errno), errno);
  if (S_ISDIR(info.st_mode)) refuse(FileFault::kPathAccess, EISDIR);
  if (!S_ISREG(info.st_mode)) refuse(FileFault::kNotAFile, 0);
  // Reads and writes of a regular file never wait anyway; the descriptor keeps no flag that
  // only served the open.
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) refuse(FileFaultOf(errno), errno);
  return fd;
}

}  // namespace

FileHandle PosixFileService::Open(std::string_view path, FileAccess access, FileLock lock,
                                  bool create) {
  path_ = std::string(path);
  int fd = OpenRegularFile(path_, access, create);
  // Changed: docs/decisions.md#flock-locks
  int operation = (lock == FileLock::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  int result = 0;
  do {
    result = ::flock(fd, operation);
  } while (result < 0 && errno == EINTR);
  if (result < 0) {
    int error = errno;
    ::close(fd);
    FileFault fault = error == EWOULDBLOCK ? FileFault::kLocked : FileFaultOf(error);
    throw FileError(path_, fault, error);
  }
  open_.insert(fd);
  return fd;
}

std::int64_t PosixFileService::Length(FileHandle file) {
  struct stat info {};
  if (::fstat(file, &info) < 0) throw FileError(path_, FileFaultOf(errno), errno);
  return info.st_size;
}

void PosixFileService::Read(FileHandle file, std::int64_t offset, std::span<std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::pread(file, bytes.data() + done, bytes.size() - done,
                          static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw FileError(path_, FileFaultOf(errno), errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(done), bytes.end(), std::uint8_t{0});
}

void PosixFileService::Write(FileHandle file, std::int64_t offset,
                             std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::pwrite(file, bytes.data() + done, bytes.size() - done,
                           static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) throw FileError(path_, FileFaultOf(errno), errno);
    // A write that takes nothing would take nothing again: the disk has no room.
    if (put == 0) throw FileError(path_, FileFault::kDiskFull, ENOSPC);
    done += static_cast<std::size_t>(put);
  }
}

void PosixFileService::Flush(FileHandle file) {
  if (::fsync(file) < 0) {
    // Devices and file systems without a disk underneath have nothing to flush.
    if (errno == EINVAL || errno == EROFS) return;
    throw FileError(path_, FileFaultOf(errno), errno);
  }
}

void PosixFileService::Close(FileHandle file) {
  // The descriptor is gone whatever close says, EINTR included: a second close of it does
  // nothing, so that it never closes a descriptor opened since under the same number.
  if (open_.erase(file) == 0) return;
  if (::close(file) < 0 && errno != EINTR) throw FileError(path_, FileFaultOf(errno), errno);
}

void PosixFileService::Abandon(FileHandle file) noexcept {
  if (open_.erase(file) != 0) ::close(file);
}

}  // namespace vardeks
