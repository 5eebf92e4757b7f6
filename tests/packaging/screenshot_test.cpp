// The README's screenshot is the game's own picture: the script runner's screen of an Expert
// game under way, compared pixel by pixel. When the game's drawing changes on purpose, the
// failure names the fresh picture to copy over docs/screenshot.png.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../app/script_run.h"
#include "bomb_icon.h"
#include "png_file.h"

namespace vardeks::testing {
namespace {

// The presented screen that `dump screen` writes: a binary PPM, 8 bits a channel.
Frame ReadPpm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  in.get();
  Frame picture;
  if (magic != "P6" || maximum != 255) return picture;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.size() != static_cast<std::size_t>(width) * height * 3) return picture;
  picture.width = width;
  picture.height = height;
  for (std::size_t i = 0; i < bytes.size(); i += 3)
    picture.pixels.push_back(bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2]);
  return picture;
}

struct Step {
  int column, row;
  const char* key;  // what is typed on the cell
};

// Expert with a fixed seed: three cells uncovered, each flooding, and four bombs marked, then
// 37 seconds on the clock. The cursor starts on the field's middle cell.
std::string ExpertGameUnderWay() {
  const Step steps[] = {{2, 1, "A"},  {23, 4, "A"}, {22, 14, "A"}, {3, 2, "D"},
                        {26, 3, "D"}, {3, 4, "D"},  {24, 4, "D"}};
  std::string keys = "key Down Down Enter\nkey";
  int column = 16, row = 9;
  for (const Step& step : steps) {
    for (; column < step.column; ++column)
      keys += " Right";
    for (; column > step.column; --column)
      keys += " Left";
    for (; row < step.row; ++row)
      keys += " Down";
    for (; row > step.row; --row)
      keys += " Up";
    keys += std::string(" ") + step.key;
  }
  return keys + "\nwait 37\ndump screen screen.ppm\ndump state\n";
}

TEST(Screenshot, TheReadmesPictureIsTheGamesOwn) {
  ScriptResult run = RunScript("--seed 2", ExpertGameUnderWay());
  ASSERT_EQ(run.status, 3) << run.out << run.err;
  // Still under way: neither lost nor won when the picture was taken.
  ASSERT_NE(run.out.find("gameState=0\n"), std::string::npos) << run.out;
  Frame game = ReadPpm(run.folder / "screen.ppm");
  ASSERT_EQ(game.width, 640);
  ASSERT_EQ(game.height, 480);

  std::filesystem::path fresh = std::filesystem::path(VARDEKS_BINARY_DIR) / "screenshot.png";
  icon::WritePng(game, fresh);
  const std::filesystem::path kept =
      std::filesystem::path(VARDEKS_SOURCE_DIR) / "docs/screenshot.png";
  Frame readme = ReadPng(kept);
  std::string hint = "\nthe game's picture is " + fresh.string() + "; copy it to " + kept.string() +
                     " when the change is meant";
  ASSERT_EQ(readme.width, game.width) << hint;
  ASSERT_EQ(readme.height, game.height) << hint;
  for (std::size_t i = 0; i < game.pixels.size(); ++i) {
    if (readme.pixels[i] != game.pixels[i]) {
      std::ostringstream where;
      where << "pixel (" << i % game.width << ", " << i / game.width << "): docs has 0x" << std::hex
            << readme.pixels[i] << ", the game draws 0x" << game.pixels[i];
      FAIL() << where.str() << hint;
    }
  }
}

}  // namespace
}  // namespace vardeks::testing
