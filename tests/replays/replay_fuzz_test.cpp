// The replay reader under changed bytes: the recorded games with bytes changed, cut, doubled
// and swapped are each refused with a line of the file or read to a replay that writes back
// the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "replay_fuzz.h"

namespace vardeks {
namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::filesystem::path(VARDEKS_FIXTURES) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ReplayFuzz, TenThousandChangedReplaysAreRefusedOrReadBackAlike) {
  const std::string seeds[] = {Fixture("won.replay"), Fixture("lost.replay"),
                               Fixture("marked.replay"), Fixture("abandoned.replay")};
  for (const std::string& seed : seeds)
    ASSERT_FALSE(seed.empty()) << "the fixtures are read";
  const char kBytes[] = "0123456789 +-kmpctq\nAF%";
  std::mt19937 random(25);
  for (int i = 0; i < 10000; ++i) {
    std::string text = seeds[static_cast<std::size_t>(i) % std::size(seeds)];
    int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes && !text.empty(); ++c) {
      std::size_t at = random() % text.size();
      switch (random() % 4) {
        case 0:
          text[at] = kBytes[random() % (sizeof kBytes - 1)];
          break;
        case 1:
          text.erase(at, 1 + random() % 8);
          break;
        case 2:
          text.insert(at, text.substr(at, 1 + random() % 16));
          break;
        default:
          text[at] = static_cast<char>(random() % 256);
          break;
      }
    }
    std::string fault =
        testing::FuzzReplay(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    ASSERT_EQ(fault, "") << "input " << i << ":\n" << text;
  }
}

}  // namespace
}  // namespace vardeks
