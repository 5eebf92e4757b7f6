/*
 * Foretells in words how a records file will be read, working on the bytes alone. The length is
 * judged first, then the settings are decoded and put through the same range check as the
 * loader's, so both sentences can appear together.
 */
#include "records/records_check.h"

#include "records/record_layout.h"

namespace vardeks {

// Changed: docs/decisions.md#web-upload-restarts
std::string DescribeRecordsBytes(std::span<const std::uint8_t> bytes) {
  std::string size = std::to_string(bytes.size());
  if (bytes.empty()) return "The file is empty: it is started anew, with no times in it.";
  std::string said;
  if (bytes.size() < static_cast<std::size_t>(kRecordsFileSize)) {
    said = "The file has " + size + " of its " + std::to_string(kRecordsFileSize) +
           " bytes: what is missing reads as zero bytes.";
  } else if (bytes.size() > static_cast<std::size_t>(kRecordsFileSize)) {
    said = "The file is longer than " + std::to_string(kRecordsFileSize) + " bytes (" + size +
           "): what lies beyond is not read.";
  }
  Settings read;
  auto fields = SettingsInFileOrder(read);
  for (int n = 1; n <= kSettingCount; ++n) {
    auto at = static_cast<std::size_t>(SettingOffset(n));
    // Each byte is tested by itself, so a file of 5 bytes still gives the bomb count its low byte,
    // with 0 as the high one.
    WordBytes word{at < bytes.size() ? bytes[at] : std::uint8_t{0},
                   at + 1 < bytes.size() ? bytes[at + 1] : std::uint8_t{0}};
    *fields[static_cast<std::size_t>(n - 1)] = DecodeWord(word);
  }
  Settings kept = read;
  KeepSettingsInRange(kept);
  // Any difference from the copy means that a setting was replaced.
  if (kept != read) {
    if (!said.empty()) said += " ";
    said += "Settings out of range take the values of a new file.";
  }
  return said;
}

}  // namespace vardeks
