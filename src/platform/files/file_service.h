#pragma once
// Whole-file access for the records file: opens that lock the whole file, shared or
// exclusive, without waiting; reads and writes of fixed-size records at computed offsets;
// flush and close. Every failure is a FileError that says what went wrong, in the game's
// own error numbers where it has one and in the system's words otherwise.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace vardeks {

enum class FileAccess { kRead, kWrite, kReadWrite };
enum class FileLock { kShared, kExclusive };

// What went wrong, as the game tells it.
enum class FileFault {
  kLocked,        // 70: another program holds a lock that excludes ours
  kNotWritable,   // 70: the file, its folder or the disk may not be written
  kDiskFull,      // 61
  kDiskNotReady,  // 71
  kDeviceIo,      // 57
  kPathAccess,    // 75
  kNotAFile,      // 75: a named pipe, a device or a socket, none of which can hold records
  kPlantedLink,   // 75: a link in a folder where anyone may make names, not the player's own
  kOther,         // anything else: only the system's text says what
};

// The game's error number of the fault, 0 for kOther.
int FileErrorNumber(FileFault fault);
// The game's text of the fault ("Permission denied", "Disk full", ...); for kOther the
// system's text of the error number.
std::string FileFaultText(FileFault fault, int systemError);
// The fault of a system error number (errno) raised by an open, a lock, a read or a write.
FileFault FileFaultOf(int systemError);

// A failed file operation. Uncaught it ends the program like any fatal error; its message
// names the file and the cause, e.g. "vardeks.rec: Disk full (No space left on device)".
struct FileError : FatalError {
  FileError(std::string path, FileFault fault, int systemError);
  std::string path;
  FileFault fault;
  int number;       // the game's error number, 0 when it has none
  int systemError;  // errno, 0 when none
};

using FileHandle = int;

class FileService {
 public:
  virtual ~FileService() = default;

  // Opens the file for the access, creating it when `create` is set (and leaving an existing
  // one unchanged), and locks the whole of it until Close. A lock that another holder's
  // excludes fails at once with FileFault::kLocked. Only a regular file opens: a folder is
  // FileFault::kPathAccess, a named pipe, device or socket FileFault::kNotAFile. In a folder
  // where anyone may make names and only remove their own (world-writable and sticky, as /tmp),
  // a symbolic link is followed only when it is the player's or the folder owner's, and a file
  // with more than one hard link is refused: both FileFault::kPlantedLink, nothing opened.
  virtual FileHandle Open(std::string_view path, FileAccess access, FileLock lock, bool create) = 0;
  virtual std::int64_t Length(FileHandle file) = 0;
  // Fills `bytes` from the offset; what lies beyond the end of the file reads as zero bytes.
  // Kept: docs/decisions.md#short-file-reads-as-zeros
  virtual void Read(FileHandle file, std::int64_t offset, std::span<std::uint8_t> bytes) = 0;
  // Writes all of `bytes` at the offset, extending the file when it lies beyond the end; a
  // write that stops short is an error.
  virtual void Write(FileHandle file, std::int64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Puts what was written on the disk.
  virtual void Flush(FileHandle file) = 0;
  // Releases the lock and the handle, also when it fails.
  virtual void Close(FileHandle file) = 0;
  // Closes without reporting anything, for a file left open by a failure.
  virtual void Abandon(FileHandle file) noexcept = 0;
};

}  // namespace vardeks
