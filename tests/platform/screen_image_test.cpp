// Capture and put of image buffers, and the word layout the cell images are written in.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pixel_picture.h"
#include "platform/errors.h"
#include "platform/screen/screen.h"

namespace vardeks {
namespace {

using testing::Render;
using testing::SameRows;

// Compares two word buffers and names the first word that differs.
::testing::AssertionResult SameWords(const std::vector<std::int16_t>& expected,
                                     const std::vector<std::int16_t>& actual) {
  for (std::size_t i = 0; i < expected.size() && i < actual.size(); ++i) {
    if (expected[i] != actual[i]) {
      return ::testing::AssertionFailure()
             << "word " << i << " (byte offset " << 2 * i << "): expected 0x" << std::hex
             << static_cast<std::uint16_t>(expected[i]) << ", actual 0x"
             << static_cast<std::uint16_t>(actual[i]);
    }
  }
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure()
           << "sizes differ: " << expected.size() << " and " << actual.size();
  }
  return ::testing::AssertionSuccess();
}

std::vector<std::string> Inverted(std::vector<std::string> picture) {
  for (std::string& row : picture) {
    for (char& pixel : row)
      pixel = pixel == '#' ? '.' : '#';
  }
  return picture;
}

// A cell image as the game builds it: 20 words, eighteen of them rows of the same pattern.
std::vector<std::int16_t> CellImage(int width, int height, std::uint16_t rowWord) {
  std::vector<std::int16_t> image(20, static_cast<std::int16_t>(rowWord));
  image[0] = static_cast<std::int16_t>(width);
  image[1] = static_cast<std::int16_t>(height);
  return image;
}

// An irregular pattern, so that a shifted, mirrored or mis-packed bit shows.
void Scatter(Screen& screen, int left, int top, int width, int height) {
  std::uint32_t state = 12345;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      state = state * 1103515245 + 12345;
      screen.Pset(x, y, (state >> 16) & 1);
    }
  }
}

TEST(ScreenImage, HatchRowWordsSetEveryOtherColumnFromTheLeft) {
  // 13 x 14 in modes 11 and 4, 15 x 12 in mode 3, 13 x 7 in mode 2; each row is one word.
  struct HatchCase {
    int mode, width, height;
  };
  for (const HatchCase& c : {HatchCase{11, 13, 14}, {4, 13, 14}, {3, 15, 12}, {2, 13, 7}}) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode);
    Screen screen;
    screen.SetMode(c.mode);
    const int px = 37;
    const int py = 21;
    screen.Line(px - 2, py - 2, px + c.width + 1, py + c.height + 1, 1, LineShape::kFilledBox);
    screen.PutImage(px, py, CellImage(c.width, c.height, 0xAAAA), PutForm::kCopy);

    std::string row = "##";
    for (int x = 0; x < c.width; ++x)
      row += x % 2 == 0 ? '#' : '.';
    row += "##";
    std::vector<std::string> expected(c.height + 4, std::string(c.width + 4, '#'));
    for (int y = 2; y < c.height + 2; ++y)
      expected[y] = row;
    EXPECT_TRUE(SameRows(expected, Render(screen, px - 2, py - 2, c.width + 4, c.height + 4)));

    screen.PutImage(px, py, CellImage(c.width, c.height, 0xAAAA), PutForm::kInverted);
    for (int y = 2; y < c.height + 2; ++y) {
      for (int x = 2; x < c.width + 2; ++x)
        expected[y][x] = expected[y][x] == '#' ? '.' : '#';
    }
    EXPECT_TRUE(SameRows(expected, Render(screen, px - 2, py - 2, c.width + 4, c.height + 4)));
  }
}

TEST(ScreenImage, LowByteHoldsTheFirstEightPixels) {
  Screen screen;
  screen.SetMode(11);
  // Pixel 0 from the low byte's top bit, pixel 9 from the high byte's second bit; in the
  // second row pixel 15 from the high byte's lowest bit, which a 13-pixel row does not show.
  screen.PutImage(3, 2, std::vector<std::int16_t>{13, 2, 0x4080, 0x0101}, PutForm::kCopy);
  EXPECT_TRUE(SameRows({"#........#...", ".......#....."}, Render(screen, 3, 2, 13, 2)));
  EXPECT_EQ(screen.Point(3 + 15, 3), 0);
}

TEST(ScreenImage, CaptureLaysRowsOneAfterAnotherInTheByteStream) {
  Screen screen;
  screen.SetMode(11);
  // 20 pixels make three bytes a row, so the second row starts in the high byte of a word.
  screen.Pset(50, 30);
  screen.Pset(69, 30);
  screen.Pset(51, 31);
  screen.Pset(68, 31);
  screen.Pset(70, 31);  // just right of the rectangle
  screen.Pset(50, 32);  // just below it
  std::vector<std::int16_t> buffer(6, 0x5555);
  screen.GetImage(50, 30, 69, 31, buffer);
  EXPECT_TRUE(SameWords({20, 2, 0x0080, 0x4010, 0x2000, 0x5555}, buffer));

  // An odd number of bytes: the last word's spare high byte is cleared.
  std::vector<std::int16_t> narrow(5, -1);
  screen.GetImage(50, 30, 55, 32, narrow);
  EXPECT_TRUE(SameWords({6, 3, 0x4080, 0x0080, -1}, narrow));
}

struct RoundTrip {
  int width, height, mode;
};

TEST(ScreenImage, CaptureThenPutReproducesThePictureAtOddWidths) {
  const RoundTrip cases[] = {{13, 14, 11}, {15, 12, 3}, {13, 7, 2},  {20, 5, 11},
                             {1, 3, 4},    {16, 2, 11}, {17, 9, 11}, {33, 4, 3}};
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " in mode " << c.mode);
    Screen screen;
    screen.SetMode(c.mode);
    Scatter(screen, 5, 3, 40, 20);
    const int fromX = 9;
    const int fromY = 5;
    std::vector<std::string> picture = Render(screen, fromX, fromY, c.width, c.height);
    std::vector<std::int16_t> buffer(2 + (((c.width + 7) / 8) * c.height + 1) / 2);
    screen.GetImage(fromX, fromY, fromX + c.width - 1, fromY + c.height - 1, buffer);
    EXPECT_EQ(buffer[0], c.width);
    EXPECT_EQ(buffer[1], c.height);

    // Over a lit background, so that the clear bits are seen to clear.
    const int toX = 101;
    const int toY = 57;
    screen.Line(toX - 1, toY - 1, toX + c.width, toY + c.height, 1, LineShape::kFilledBox);
    screen.PutImage(toX, toY, buffer, PutForm::kCopy);
    EXPECT_TRUE(SameRows(picture, Render(screen, toX, toY, c.width, c.height)));
    EXPECT_EQ(screen.Point(toX - 1, toY), 1);
    EXPECT_EQ(screen.Point(toX + c.width, toY + c.height - 1), 1);

    screen.PutImage(toX, toY, buffer, PutForm::kInverted);
    EXPECT_TRUE(SameRows(Inverted(picture), Render(screen, toX, toY, c.width, c.height)));
    EXPECT_EQ(screen.Point(toX + c.width, toY), 1);

    // The same put at an odd position inside the source rectangle's neighbourhood.
    screen.PutImage(fromX + 3, fromY + 1, buffer, PutForm::kCopy);
    EXPECT_TRUE(SameRows(picture, Render(screen, fromX + 3, fromY + 1, c.width, c.height)));
  }
}

TEST(ScreenImage, PutClipsWhatFallsOffTheScreen) {
  Screen screen;
  screen.SetMode(11);
  std::vector<std::int16_t> hatch = CellImage(13, 14, 0xAAAA);
  // Columns 3 to 12 of the image land on columns 0 to 9; column 3 is clear.
  screen.PutImage(-3, -2, hatch, PutForm::kCopy);
  std::vector<std::string> expected(12, ".#.#.#.#.#..");
  EXPECT_TRUE(SameRows(expected, Render(screen, 0, 0, 12, 12)));
  EXPECT_EQ(screen.Point(0, 12), 0);

  screen.PutImage(633, 474, hatch, PutForm::kInverted);
  std::vector<std::string> corner(6, ".#.#.#.");
  EXPECT_TRUE(SameRows(corner, Render(screen, 633, 474, 7, 6)));
  screen.PutImage(5000, -5000, hatch, PutForm::kCopy);  // wholly off: nothing
  EXPECT_EQ(screen.Point(639, 0), 0);

  // Wider than a row word, its first word wholly off the left edge: columns 20 to 32 of the
  // image land on columns 0 to 12. Its rows are five bytes, 0F F0 0F F0 0F and then
  // F0 0F F0 0F F0, put inverted.
  std::vector<std::int16_t> wide = CellImage(33, 2, 0xF00F);
  screen.PutImage(-20, 100, wide, PutForm::kInverted);
  EXPECT_TRUE(SameRows({"........#####", "########....."}, Render(screen, 0, 100, 13, 2), 100));
}

TEST(ScreenImage, BuffersTooSmallAreFatal) {
  Screen screen;
  screen.SetMode(11);
  // 13 x 14 needs the header and 14 row words.
  std::vector<std::int16_t> exact(16);
  EXPECT_NO_THROW(screen.GetImage(0, 0, 12, 13, exact));
  std::vector<std::int16_t> short1(15);
  EXPECT_THROW(screen.GetImage(0, 0, 12, 13, short1), FatalError);
  std::vector<std::int16_t> odd(4);  // 5 x 3: three bytes, two words
  EXPECT_NO_THROW(screen.GetImage(0, 0, 4, 2, odd));
  std::vector<std::int16_t> oddShort(3);
  EXPECT_THROW(screen.GetImage(0, 0, 4, 2, oddShort), FatalError);

  EXPECT_NO_THROW(screen.PutImage(0, 0, exact, PutForm::kCopy));
  const std::vector<std::int16_t> headerOnly{13};
  const std::vector<std::int16_t> rowsMissing{13, 14, 0, 0, 0};
  const std::vector<std::int16_t> lastByteMissing{20, 3, 1, 2, 3, 4};  // 9 bytes need 5 words
  const std::vector<std::int16_t> whole{20, 3, 1, 2, 3, 4, 5};
  EXPECT_THROW(screen.PutImage(0, 0, headerOnly, PutForm::kCopy), FatalError);
  EXPECT_THROW(screen.PutImage(0, 0, rowsMissing, PutForm::kCopy), FatalError);
  EXPECT_THROW(screen.PutImage(0, 0, lastByteMissing, PutForm::kInverted), FatalError);
  EXPECT_NO_THROW(screen.PutImage(0, 0, whole, PutForm::kInverted));
}

}  // namespace
}  // namespace vardeks
