// What a player is told of a records file brought from elsewhere, against what the loader
// does with it: the length, and settings the game cannot play.

#include "records/records_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records/record_layout.h"

namespace vardeks {
namespace {

std::vector<std::uint8_t> FileWith(std::size_t size, std::vector<std::int16_t> settings) {
  std::vector<std::uint8_t> bytes(size, 0);
  for (std::size_t i = 0; i < settings.size() && 2 * i + 1 < size; ++i) {
    WordBytes word = EncodeWord(settings[i]);
    bytes[2 * i] = word[0];
    bytes[2 * i + 1] = word[1];
  }
  return bytes;
}

TEST(RecordsCheckTest, SaysWhatTheLoaderMakesOfTheFile) {
  const std::vector<std::int16_t> good{8, 8, 10, 1, -1, 0};
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string said;
  };
  const Case cases[] = {
      {"a complete file", FileWith(2040, good), ""},
      {"an empty file", {}, "The file is empty: it is started anew, with no times in it."},
      {"a short file", FileWith(100, good),
       "The file has 100 of its 2040 bytes: what is missing reads as zero bytes."},
      {"a long file", FileWith(4096, good),
       "The file is longer than 2040 bytes (4096): what lies beyond is not read."},
      {"a field too wide", FileWith(2040, {40, 8, 10, 1, -1, 0}),
       "Settings out of range take the values of a new file."},
      {"a variant flag that is no flag", FileWith(2040, {8, 8, 10, 1, -1, 5}),
       "Settings out of range take the values of a new file."},
      {"a custom field with as many bombs as cells stays", FileWith(2040, {2, 2, 4, -1, 0, -1}),
       ""},
      // Six bytes: the width, height and bombs are read, the rest reads as zeros, which are
      // in range (a level of 0 and the flags off).
      {"settings cut short", FileWith(6, {8, 8, 10}),
       "The file has 6 of its 2040 bytes: what is missing reads as zero bytes."},
      {"one byte",
       {0x50},
       "The file has 1 of its 2040 bytes: what is missing reads as zero bytes. Settings out of "
       "range take the values of a new file."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DescribeRecordsBytes(c.bytes), c.said) << c.what;
}

}  // namespace
}  // namespace vardeks
