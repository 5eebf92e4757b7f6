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

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A folder where anyone may make names but only remove their own, as /tmp: a name there may
// have been made by someone else, for the player to follow.
bool IsSharedFolder(const struct stat& folder) {
  return (folder.st_mode & S_IWOTH) != 0 && (folder.st_mode & S_ISVTX) != 0;
}

// The kernel's rule for protected symbolic links, whether or not the kernel applies it: in a
// shared folder only a link of the player's own or of the folder's owner is followed. Nobody
// else can remove or replace such a link there, so it still stands at the open that follows.
bool MayFollow(const std::string& path, const struct stat& link) {
  struct stat folder {};
  if (::stat(FolderOf(path).c_str(), &folder) != 0 || !IsSharedFolder(folder)) return true;
  return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

bool InSharedFolder(const std::string& path) {
  struct stat folder {};
  return ::stat(FolderOf(path).c_str(), &folder) == 0 && IsSharedFolder(folder);
}

int OpenName(const std::string& path, int flags) {
  int fd = -1;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Changed: docs/decisions.md#records-file-is-a-regular-file
// Changed: docs/decisions.md#planted-links-refused
// Only a regular file holds records. The open does not wait: a named pipe would hold it
// until some other program opened the pipe's other end, for ever at start-up.
int OpenRegularFile(const std::string& path, FileAccess access, bool create) {
  // A link is followed only once it is known whose it is; a name that was none when looked
  // at is opened as it is, and looked at again if it has become a link since.
  bool followed = false;
  int fd = -1;
  for (int look = 0; look < 2; ++look) {
    struct stat link {};
    followed = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (followed && !MayFollow(path, link)) throw FileError(path, FileFault::kPlantedLink, 0);
    fd = OpenName(path, OpenFlags(access, create) | (followed ? 0 : O_NOFOLLOW));
    if (fd >= 0 || errno != ELOOP || followed) break;
  }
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
  // A second name of the file in a shared folder may have been made by anyone who could reach
  // the file, so that the player writes into someone else's.
  if (!followed && info.st_nlink > 1 && InSharedFolder(path)) refuse(FileFault::kPlantedLink, 0);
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
