// The icon: the board's bomb cell as the game draws it, scaled with sharp pixels, written as
// PNG files that read back as they were drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "bomb_icon.h"
#include "png_file.h"
#include "program_run.h"

namespace vardeks::icon {
namespace {

using testing::ReadPng;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Shows a picture whose pixels are given as one character each.
std::string Rows(const Frame& picture) {
  std::string text;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      std::uint32_t pixel = picture.pixels[y * picture.width + x];
      text += pixel == kBlack ? '.' : pixel == kWhite ? '#' : '?';
    }
    text += '\n';
  }
  return text;
}

Frame Picture(int width, int height, std::vector<std::uint32_t> pixels) {
  return Frame{width, height, std::move(pixels)};
}

TEST(IconScale, EverySourcePixelBecomesASharpBlock) {
  struct Case {
    const char* what;
    Frame source;
    int width, height;
    Frame expected;
  };
  const Case cases[] = {
      {"same size", Picture(2, 2, {1, 2, 3, 4}), 2, 2, Picture(2, 2, {1, 2, 3, 4})},
      {"doubled", Picture(2, 2, {1, 2, 3, 4}), 4, 4,
       Picture(4, 4, {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4})},
      {"tripled, wider than high", Picture(2, 1, {5, 6}), 6, 3,
       Picture(6, 3, {5, 5, 5, 6, 6, 6, 5, 5, 5, 6, 6, 6, 5, 5, 5, 6, 6, 6})},
      {"stretched across unequal factors", Picture(3, 2, {1, 2, 3, 4, 5, 6}), 6, 6,
       Picture(6, 6, {1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3,
                      4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6, 4, 4, 5, 5, 6, 6})},
  };
  for (const Case& c : cases) {
    Frame scaled = ScaleSharp(c.source, c.width, c.height);
    EXPECT_EQ(scaled.width, c.expected.width) << c.what;
    EXPECT_EQ(scaled.height, c.expected.height) << c.what;
    EXPECT_EQ(scaled.pixels, c.expected.pixels) << c.what;
  }
}

TEST(IconCell, IsTheBoardsBombDiscCentredInItsCellSquare) {
  Frame cell = BombCell();
  ASSERT_EQ(cell.width, 16);
  ASSERT_EQ(cell.height, 16);
  // The image of a cell begins two pixels right of and one below the cell's first pixel; the
  // disc is drawn round the point 6 and 7 pixels into the image.
  int left = 16, right = -1, top = 16, bottom = -1;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint32_t pixel = cell.pixels[y * 16 + x];
      ASSERT_TRUE(pixel == kBlack || pixel == kWhite) << "two colours only\n" << Rows(cell);
      if (pixel != kWhite) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, 0) << "no bomb drawn";
  EXPECT_EQ(left + right, 2 * 8) << Rows(cell);
  EXPECT_EQ(top + bottom, 2 * 8) << Rows(cell);
  EXPECT_GE(right - left, 6) << "a disc, not a dot\n" << Rows(cell);
  EXPECT_EQ(cell.pixels[8 * 16 + 8], kWhite) << Rows(cell);
  // The gap between cells stays black: the grid around the image.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(cell.pixels[i], kBlack) << "top row, x " << i << "\n" << Rows(cell);
    EXPECT_EQ(cell.pixels[i * 16], kBlack) << "left column, y " << i << "\n" << Rows(cell);
    EXPECT_EQ(cell.pixels[i * 16 + 15], kBlack) << "right column, y " << i << "\n" << Rows(cell);
  }
}

TEST(IconPng, ReadsBackAsWritten) {
  packaging::TemporaryFolder folder;
  const Frame pictures[] = {
      Picture(1, 1, {0x123456}),
      Picture(3, 2, {kBlack, kWhite, 0xFF0000, 0x00FF00, 0x0000FF, 0x808080}),
  };
  for (const Frame& picture : pictures) {
    std::filesystem::path path = folder.Path() / "icon.png";
    WritePng(picture, path);
    Frame back = ReadPng(path);
    EXPECT_EQ(back.width, picture.width);
    EXPECT_EQ(back.height, picture.height);
    EXPECT_EQ(back.pixels, picture.pixels);
  }
}

TEST(IconPng, AFolderThatCannotBeWrittenIsAnError) {
  Frame picture = Picture(1, 1, {kWhite});
  EXPECT_THROW(WritePng(picture, "/nonexistent-folder/icon.png"), std::runtime_error);
}

// The build's icons are today's drawing at every size, not a file drawn once by hand.
TEST(IconBuilt, EverySizeIsTheBombCellScaled) {
  Frame cell = BombCell();
  for (int size : kSizes) {
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    Frame built = ReadPng(std::filesystem::path(VARDEKS_ICON_DIR) / name / "apps/vardeks.png");
    EXPECT_EQ(built.width, size) << name;
    EXPECT_EQ(built.height, size) << name;
    EXPECT_EQ(built.pixels, ScaleSharp(cell, size, size).pixels) << name;
  }
}

}  // namespace
}  // namespace vardeks::icon
