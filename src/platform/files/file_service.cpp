/*
 * Turns a system error number into a fault, and a fault into the game's number and wording.
 * FileFaultOf does the sorting; the FileError constructor takes the fault as given and derives
 * number and message from it. A new FileFault therefore needs a place in each switch on the fault.
 */
#include "platform/files/file_service.h"

#include <cerrno>
#include <cstring>

namespace vardeks {

namespace {

std::string SystemText(int systemError) {
  // strerror(0) would describe success, which would mislead in an error message.
  if (systemError == 0) return "unknown error";
  return std::strerror(systemError);
}

// The message: the file, the game's text of the fault and, in brackets, what it means here.
std::string Report(const std::string& path, FileFault fault, int systemError) {
  std::string text = path + ": " + FileFaultText(fault, systemError);
  switch (fault) {
    case FileFault::kLocked:
      return text + " (another program holds the file)";
    case FileFault::kNotWritable:
      return text + " (the file or its folder may not be written)";
    case FileFault::kNotAFile:
      return text + " (not a regular file)";
    case FileFault::kPlantedLink:
      return text + " (a link in a shared folder)";
    // FileFaultText has already given the system's words here, so brackets would only repeat them.
    case FileFault::kOther:
      return text;
    default:
      return systemError == 0 ? text : text + " (" + SystemText(systemError) + ")";
  }
}

}  // namespace

// Faults share numbers, so a number can't be turned back into its fault: 75 may be any of three.
int FileErrorNumber(FileFault fault) {
  switch (fault) {
    case FileFault::kLocked:
    case FileFault::kNotWritable:
      return 70;
    case FileFault::kDiskFull:
      return 61;
    case FileFault::kDiskNotReady:
      return 71;
    case FileFault::kDeviceIo:
      return 57;
    case FileFault::kPathAccess:
    case FileFault::kNotAFile:
    case FileFault::kPlantedLink:
      return 75;
    case FileFault::kOther:
      break;
  }
  return 0;
}

// Changed: docs/decisions.md#file-errors-in-words
std::string FileFaultText(FileFault fault, int systemError) {
  switch (fault) {
    case FileFault::kLocked:
    case FileFault::kNotWritable:
      return "Permission denied";
    case FileFault::kDiskFull:
      return "Disk full";
    case FileFault::kDiskNotReady:
      return "Disk not ready";
    case FileFault::kDeviceIo:
      return "Device I/O error";
    case FileFault::kPathAccess:
    case FileFault::kNotAFile:
    case FileFault::kPlantedLink:
      return "Path/File access error";
    case FileFault::kOther:
      break;
  }
  return SystemText(systemError);
}

FileFault FileFaultOf(int systemError) {
  switch (systemError) {
    case EWOULDBLOCK:
      return FileFault::kLocked;
    case EACCES:
    case EPERM:
    case EROFS:
      return FileFault::kNotWritable;
    case ENOSPC:
    case EDQUOT:
      return FileFault::kDiskFull;
    case ENOMEDIUM:
    case ENODEV:
    case ENXIO:
      return FileFault::kDiskNotReady;
    case EIO:
      return FileFault::kDeviceIo;
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case ELOOP:
    case ENAMETOOLONG:
      return FileFault::kPathAccess;
    // kNotAFile and kPlantedLink never come from here, as no error number maps to them; code that
    // detects those cases must name the fault itself.
    default:
      return FileFault::kOther;
  }
}

// The base is built before the members, so Report reads the path while it is still whole; only
// then is it moved into the member.
FileError::FileError(std::string path, FileFault fault, int systemError)
    : FatalError(Report(path, fault, systemError)),
      path(std::move(path)),
      fault(fault),
      number(FileErrorNumber(fault)),
      systemError(systemError) {}

}  // namespace vardeks
