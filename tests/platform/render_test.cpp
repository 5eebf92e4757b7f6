// What the player sees beyond the screen memory: the pointer and the text cursor.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "fake_backend.h"
#include "platform/platform.h"
#include "platform/screen/font.h"
#include "platform/screen/render.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

// Two pixels share a byte: a run written from either half of one, of either length, whole
// words of it or not, leaves its neighbours and the next row as they were, and reads back the
// same.
TEST(Render, PresentedPixelsPackTwoToAByteWithoutTouchingTheirNeighbours) {
  struct Case {
    int x;
    int count;
  };
  constexpr int kWidth = 21;  // odd, so that the last byte of a row holds one pixel
  for (Case run : {Case{0, 21}, Case{1, 20}, Case{1, 5}, Case{2, 16}, Case{3, 17}, Case{4, 9},
                   Case{6, 1}, Case{20, 1}}) {
    PaletteFrame frame{kWidth, 2, std::vector<std::uint8_t>(2 * PaletteFrame::RowBytes(kWidth))};
    std::array<std::array<std::uint8_t, kWidth>, 2> model{};
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        model[y][x] = static_cast<std::uint8_t>(9 + x + y) & 15;
        frame.Set(x, y, model[y][x]);
      }
    }
    std::array<std::uint8_t, kWidth> colours{};
    for (int i = 0; i < run.count; ++i) {
      colours[i] = static_cast<std::uint8_t>(i * 7 + 1) & 15;
      model[0][run.x + i] = colours[i];
    }
    frame.Pack(0, run.x, run.count, colours.data());
    std::string where = "run of " + std::to_string(run.count) + " from " + std::to_string(run.x);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < kWidth; ++x)
        EXPECT_EQ(frame.At(x, y), model[y][x]) << where << ": pixel (" << x << ", " << y << ")";
    std::array<std::uint8_t, kWidth> back{};
    frame.Unpack(0, run.x, run.count, back.data());
    EXPECT_EQ(back, colours) << where;
  }
}

// Checks the finished picture by reading single pixels of a Frame as pixels[y * width + x]. The
// first test drives a Platform, whose mouse interrupts place, show and hide the pointer before
// RenderPresented; the others pass a Screen and an Overlay straight to RenderFrame. Pointer
// position and blink phase come in through the overlay there, while the screen supplies cells,
// colours and whether the cursor is shown.
TEST(Render, ShownPointerIsDrawnOverThePictureNeverIntoTheScreen) {
  FakeBackend backend;
  Platform platform(backend);
  platform.SetMode(11);
  platform.screen.Line(90, 90, 130, 130, 1, LineShape::kFilledBox);
  // The rectangle is 40 x 40: five bytes a row, so 3 words a row is more than enough after the two
  // header words. Both arrays start zeroed, so unused words compare equal.
  std::array<std::int16_t, 2 + 40 * 3> before{}, after{};
  platform.screen.GetImage(95, 95, 134, 134, before);
  MouseRegisters show{1, 0, 0, 0}, place{4, 0, 100, 100};
  platform.MouseInterrupt(place);
  platform.MouseInterrupt(show);
  platform.screen.GetImage(95, 95, 134, 134, after);
  EXPECT_EQ(before, after) << "a capture never sees the pointer";

  Frame frame = platform.RenderPresented();
  EXPECT_EQ(frame.pixels[100 * 640 + 100], 0x000000u) << "outline at the hot spot";
  EXPECT_EQ(frame.pixels[103 * 640 + 101], 0xFFFFFFu) << "body below it";
  EXPECT_EQ(frame.pixels[125 * 640 + 125], 0xFFFFFFu) << "the box away from the arrow";
  MouseRegisters hide{2, 0, 0, 0};
  platform.MouseInterrupt(hide);
  frame = platform.RenderPresented();
  EXPECT_EQ(frame.pixels[100 * 640 + 100], 0xFFFFFFu);
}

TEST(Render, TextModeUsesThePaletteInNineBySixteenCells) {
  Screen screen;
  screen.SetColors(15, 1);
  screen.Locate(2, 3);
  screen.Print("\xDB", false);  // full block
  Frame frame;
  RenderFrame(screen, Overlay{}, frame);
  ASSERT_EQ(frame.width, 720);
  ASSERT_EQ(frame.height, 400);
  EXPECT_EQ(frame.pixels[(16 + 5) * 720 + 18 + 4], PaletteColour(15));
  EXPECT_EQ(frame.pixels[(16 + 5) * 720 + 18 + 9], PaletteColour(0)) << "next cell";

  // Every pixel of a cell is its glyph's, the ninth column too: letters that tell left from
  // right, and a line that runs on into the ninth column.
  const Font& font = TextModeFont();
  screen.SetColors(14, 4);
  screen.Locate(5, 7);
  screen.Print("FJ\xC4", false);
  RenderFrame(screen, Overlay{}, frame);
  for (int i = 0; i < 3; ++i) {
    std::uint8_t code = screen.CharAt(5, 7 + i);
    for (int y = 0; y < font.height; ++y) {
      std::string expected, actual;
      for (int x = 0; x < font.width; ++x) {
        expected += font.Pixel(code, x, y) ? '#' : '.';
        std::uint32_t pixel = frame.pixels[static_cast<std::size_t>(4 * 16 + y) * 720 +
                                           static_cast<std::size_t>(6 + i) * 9 + x];
        actual += pixel == PaletteColour(14) ? '#' : pixel == PaletteColour(4) ? '.' : '?';
      }
      EXPECT_EQ(actual, expected) << "code " << int{code} << ", glyph row " << y;
    }
  }
}

TEST(Render, TextPointerExchangesTheColoursOfItsCell) {
  Screen screen;
  screen.Locate(1, 1);
  screen.Print(" ", false);
  Frame frame;
  RenderFrame(screen, Overlay{.pointerVisible = true, .pointerX = 3, .pointerY = 2}, frame);
  EXPECT_EQ(frame.pixels[0], PaletteColour(7));
  EXPECT_EQ(frame.pixels[9], PaletteColour(0));
}

TEST(Render, CursorBlinksOnlyWhileShown) {
  Screen screen;
  screen.Locate(5, 10);
  Frame frame;
  std::size_t underline = static_cast<std::size_t>(4 * 16 + 15) * 720 + 9 * 9 + 2;
  RenderFrame(screen, Overlay{.cursorOn = true}, frame);
  EXPECT_EQ(frame.pixels[underline], PaletteColour(0));
  screen.ShowCursor(true);
  RenderFrame(screen, Overlay{.cursorOn = true}, frame);
  EXPECT_EQ(frame.pixels[underline], PaletteColour(7));
  RenderFrame(screen, Overlay{.cursorOn = false}, frame);
  EXPECT_EQ(frame.pixels[underline], PaletteColour(0));
}

}  // namespace
}  // namespace vardeks
