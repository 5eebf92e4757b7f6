#pragma once
// A file fault by name, for a failing test's message and for gtest's printer, so that a
// failure reads "not writable" instead of the enumeration's bytes.

#include <ostream>
#include <string_view>

#include "platform/files/file_service.h"

namespace vardeks {

inline std::string_view FileFaultName(FileFault fault) {
  switch (fault) {
    case FileFault::kLocked:
      return "locked";
    case FileFault::kNotWritable:
      return "not writable";
    case FileFault::kDiskFull:
      return "disk full";
    case FileFault::kDiskNotReady:
      return "disk not ready";
    case FileFault::kDeviceIo:
      return "device I/O";
    case FileFault::kPathAccess:
      return "path access";
    case FileFault::kNotAFile:
      return "not a file";
    case FileFault::kPlantedLink:
      return "planted link";
    case FileFault::kOther:
      return "other";
  }
  return "unknown fault";
}

inline void PrintTo(FileFault fault, std::ostream* out) {
  *out << FileFaultName(fault);
}

}  // namespace vardeks
