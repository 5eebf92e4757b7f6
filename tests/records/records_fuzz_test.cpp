// The loader and the hall of fame fed ten thousand random and mutated records files, the
// same path the libFuzzer target takes; under the sanitizer build any fault is a report.

#include <gtest/gtest.h>

#include <random>

#include "records_fuzz.h"

namespace vardeks {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Mutated(const Bytes& seed, std::mt19937& random) {
  Bytes file = seed;
  std::uniform_int_distribution<int> byte(0, 255);
  int changes = std::uniform_int_distribution<int>(1, 8)(random);
  for (int i = 0; i < changes; ++i) {
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
      case 0:  // a byte anywhere
        if (!file.empty()) file[random() % file.size()] = static_cast<std::uint8_t>(byte(random));
        break;
      case 1:  // cut short
        file.resize(random() % (file.size() + 1));
        break;
      case 2:  // grown with junk
        file.resize(file.size() + random() % 200, static_cast<std::uint8_t>(byte(random)));
        break;
      default:  // a setting or a time set to an edge value
        if (file.size() >= 2) {
          const std::uint16_t edges[] = {0,     1,  0xFFFF, 0x8000, 0x7FFF, 10000,
                                         10001, 39, 40,     22,     23};
          std::size_t at = (random() % (file.size() / 2)) * 2;
          std::uint16_t value = edges[random() % std::size(edges)];
          file[at] = static_cast<std::uint8_t>(value & 0xFF);
          file[at + 1] = static_cast<std::uint8_t>(value >> 8);
        }
        break;
    }
  }
  return file;
}

TEST(RecordsFuzz, TenThousandFilesLoadShowAndSaveCleanly) {
  std::vector<Bytes> seeds = testing::RecordsSeedFiles();
  ASSERT_EQ(seeds.size(), 3u);
  EXPECT_EQ(seeds[0].size(), 2040u);
  EXPECT_EQ(seeds[1].size(), 12u);
  EXPECT_EQ(seeds[2].size(), 2040u);
  std::mt19937 random(4242);
  int failures = 0;
  for (int i = 0; i < 10000 && failures < 5; ++i) {
    Bytes file;
    if (i % 2 == 0) {
      file = Mutated(seeds[static_cast<std::size_t>(i / 2) % seeds.size()], random);
    } else {
      std::size_t length = random() % 2 == 0 ? random() % 40 : random() % 3000;
      file.resize(length);
      for (auto& b : file)
        b = static_cast<std::uint8_t>(random());
    }
    std::string fault = testing::FuzzRecordsFile(file.data(), file.size());
    if (!fault.empty()) {
      ++failures;
      ADD_FAILURE() << "file " << i << " of " << file.size() << " bytes: " << fault;
    }
  }
}

}  // namespace
}  // namespace vardeks
