/*
 * Checks four fonts of 256 codes by properties their glyphs must have, not against stored
 * pictures. Each case looks up its font by cell size or as the text mode's, and the fixture holds
 * a reference to it that the parameterised tests share. They look at single pixels, at whole rows
 * or at the table of rows itself, and draw the glyph concerned when they fail. A last test asks
 * for cell sizes without a font and expects an exception.
 */
#include "platform/screen/font.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vardeks {
namespace {

// For a graphics font the width and height are both the key of the lookup and the size expected;
// for the text mode's font they are only the size expected.
struct FontCase {
  const char* name;
  bool textMode;
  int width;
  int height;

  const Font& Get() const { return textMode ? TextModeFont() : GraphicsFont(width, height); }
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of FontCase.
void PrintTo(const FontCase& fontCase, std::ostream* out) {
  *out << fontCase.name;
}

const FontCase kFontCases[] = {
    {"Vga8x16", false, 8, 16},
    {"Mda9x14", false, 9, 14},
    {"Cga8x8", false, 8, 8},
    {"TextMode9x16", true, 9, 16},
};

bool IsBlankCode(int code) {
  return code == 0 || code == 32 || code == 255;
}

// The glyph as a picture, row by row, so that a failure shows which row is wrong.
std::string Picture(const Font& font, int code) {
  std::string picture;
  for (int y = 0; y < font.height; ++y) {
    picture += "\n  row " + std::to_string(y) + (y < 10 ? "  " : " ");
    for (int x = 0; x < font.width; ++x)
      picture += font.Pixel(code, x, y) ? '#' : '.';
  }
  return picture;
}

// Sums what Pixel returns, 1 for a lit pixel; a full 8 by 16 cell gives 128.
int LitPixels(const Font& font, int code) {
  int lit = 0;
  for (int y = 0; y < font.height; ++y) {
    for (int x = 0; x < font.width; ++x)
      lit += font.Pixel(code, x, y);
  }
  return lit;
}

class FontTest : public testing::TestWithParam<FontCase> {
 protected:
  const Font& font_ = GetParam().Get();
};

TEST_P(FontTest, HasTheCellSizeOfItsMode) {
  EXPECT_EQ(font_.width, GetParam().width);
  EXPECT_EQ(font_.height, GetParam().height);
}

TEST_P(FontTest, NoGlyphReachesPastTheCellWidth) {
  // Rows are 16 bits with the leftmost pixel in the highest bit, so the mask covers what lies
  // right of the cell: 0x00FF for width 8, 0x007F for width 9.
  const std::uint16_t outside = 0xFFFF >> font_.width;
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < font_.height; ++y) {
      ASSERT_EQ(font_.Row(code, y) & outside, 0)
          << "code " << code << " row " << y << Picture(font_, code);
    }
  }
}

TEST_P(FontTest, BlankCodesAreBlankAndNoOtherIs) {
  for (int code = 0; code < 256; ++code) {
    // Comparing the two truths catches both a blank code with pixels and a glyph that is missing.
    EXPECT_EQ(LitPixels(font_, code) == 0, IsBlankCode(code))
        << "code " << code << Picture(font_, code);
  }
}

// A glyph shifted by a row or a column, or cut at the cell's edge, no longer meets all
// four sides.
TEST_P(FontTest, BoxCrossTouchesAllFourEdges) {
  const std::uint8_t cross = 0xC5;
  bool top = false, bottom = false, left = false, right = false;
  for (int x = 0; x < font_.width; ++x) {
    top = top || font_.Pixel(cross, x, 0);
    bottom = bottom || font_.Pixel(cross, x, font_.height - 1);
  }
  for (int y = 0; y < font_.height; ++y) {
    left = left || font_.Pixel(cross, 0, y);
    right = right || font_.Pixel(cross, font_.width - 1, y);
  }
  EXPECT_TRUE(top && bottom && left && right) << Picture(font_, cross);
}

TEST_P(FontTest, FullBlockFillsTheWholeCell) {
  // In a 9-wide font this takes the ninth column too: 9 by 14 must give 126.
  EXPECT_EQ(LitPixels(font_, 0xDB), font_.width * font_.height) << Picture(font_, 0xDB);
}

// The half blocks tell left from right and top from bottom.
TEST_P(FontTest, HalfBlocksKeepTheirSide) {
  const std::uint8_t leftHalf = 0xDD, upperHalf = 0xDF;
  // Only the outer columns are checked, since a 9-wide cell has no even middle.
  for (int y = 0; y < font_.height; ++y) {
    EXPECT_TRUE(font_.Pixel(leftHalf, 0, y)) << "row " << y << Picture(font_, leftHalf);
    EXPECT_FALSE(font_.Pixel(leftHalf, font_.width - 1, y))
        << "row " << y << Picture(font_, leftHalf);
  }
  for (int x = 0; x < font_.width; ++x) {
    EXPECT_TRUE(font_.Pixel(upperHalf, x, 0)) << "column " << x << Picture(font_, upperHalf);
    EXPECT_FALSE(font_.Pixel(upperHalf, x, font_.height - 1))
        << "column " << x << Picture(font_, upperHalf);
  }
}

TEST_P(FontTest, CodeTwoIsTheFilledFace) {
  EXPECT_NE(LitPixels(font_, 2), 0) << Picture(font_, 2);
  EXPECT_GT(LitPixels(font_, 2), LitPixels(font_, 1))
      << "code 1" << Picture(font_, 1) << "\ncode 2" << Picture(font_, 2);
}

// Characters on a graphics screen are recognised by their exact glyph, so no two printable
// codes may look alike ('A' and 'B' and the digits among them).
TEST_P(FontTest, NonBlankGlyphsAreAllDistinct) {
  std::map<std::vector<std::uint16_t>, std::vector<int>> codesByGlyph;
  for (int code = 1; code < 255; ++code) {
    if (IsBlankCode(code)) continue;
    // A code's rows lie together in the table: with height 16, code 65 takes rows 1040 to 1055.
    // The copied rows are the key, so equal glyphs gather under one entry.
    codesByGlyph[{font_.rows + code * font_.height, font_.rows + (code + 1) * font_.height}]
        .push_back(code);
  }
  std::string shared;
  for (const auto& [glyph, codes] : codesByGlyph) {
    if (codes.size() < 2) continue;
    shared += "\n  codes";
    for (int code : codes)
      shared += " " + std::to_string(code);
    // One picture is enough, as all codes in the group have the same rows.
    shared += Picture(font_, codes.front());
  }
  EXPECT_TRUE(shared.empty()) << "glyphs shared by" << shared;
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontTest, testing::ValuesIn(kFontCases),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           // gtest allows only letters, digits and underscores in these names, so
                           // the names of the cases must keep to them.
                           return std::string(info.param.name);
                         });

TEST(GraphicsFontTest, OnlyTheGraphicsCellSizesHaveAFont) {
  // This size does exist, but only as the text mode's font.
  EXPECT_THROW(GraphicsFont(9, 16), std::invalid_argument);
  EXPECT_THROW(GraphicsFont(8, 14), std::invalid_argument);
  EXPECT_THROW(GraphicsFont(16, 8), std::invalid_argument);
  EXPECT_THROW(GraphicsFont(0, 0), std::invalid_argument);
}

}  // namespace
}  // namespace vardeks
