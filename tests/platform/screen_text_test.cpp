// Printing on the text and graphics screens, and the number formats.

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/font.h"
#include "platform/screen/screen.h"

namespace vardeks {
namespace {

// Checks how numbers become text and how text lands on a Screen. The text tests print, then read
// characters, attributes and the cursor back, with rows and columns counted from 1; the graphics
// tests read single pixels, counted from 0. Each screen test builds its own Screen and sets mode,
// position and colours before printing, so none depends on another.
struct PictureCase {
  std::int16_t value;
  const char* picture;
  const char* text;
};

// The sign takes one of the picture's positions: -5 fits "##", but -10 needs three and comes out
// whole behind a percent sign, never cut.
TEST(NumberFormat, PicturesRightAlignOrOverflowWithPercent) {
  const PictureCase cases[] = {
      {7, "##", " 7"},     {123, "##", "%123"},          {-5, "##", "-5"},
      {-10, "##", "%-10"}, {10000, "#####", "10000"},    {42, "######", "    42"},
      {0, "#", "0"},       {-32768, "######", "-32768"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPicture(c.value, c.picture), c.text) << c.value << " through " << c.picture;
  }
}

TEST(NumberFormat, PlainNumberHasSignPositionAndTrailingBlank) {
  EXPECT_EQ(FormatNumber(10), " 10 ");
  EXPECT_EQ(FormatNumber(-3), "-3 ");
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(-32768), "-32768 ");
}

std::string TextRow(const Screen& screen, int row) {
  std::string line;
  for (int column = 1; column <= screen.Mode().columns; ++column) {
    line += static_cast<char>(screen.CharAt(row, column));
  }
  // For a blank row find_last_not_of gives npos, and adding 1 wraps it to 0, so the result is an
  // empty string.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

TEST(TextScreen, ModeSwitchSetsDefaultColoursAndHomesCursor) {
  Screen screen;
  screen.SetColors(15, 0);
  screen.Locate(10, 10);
  screen.SetMode(0);
  EXPECT_EQ(screen.Foreground(), 7);
  EXPECT_EQ(screen.Background(), 0);
  EXPECT_EQ(screen.CursorRow(), 1);
  EXPECT_EQ(screen.CursorColumn(), 1);
}

TEST(TextScreen, PrintWritesColoursAndLineEndMovesToNextRow) {
  Screen screen;
  screen.Locate(7, 37);
  screen.SetColors(15, 0);
  screen.Print("Beginner", true);
  EXPECT_EQ(TextRow(screen, 7), std::string(36, ' ') + "Beginner");
  EXPECT_EQ(screen.AttributeAt(7, 37), 15);
  EXPECT_EQ(screen.AttributeAt(7, 36), 7) << "cells before the text keep their colour";
  EXPECT_EQ(screen.CursorRow(), 8);
  EXPECT_EQ(screen.CursorColumn(), 1);
  screen.PrintUsing(42, "######", false);
  EXPECT_EQ(TextRow(screen, 8), "    42");
  EXPECT_EQ(screen.CursorColumn(), 7);
}

// The line end on row 25 moves everything up one row, so "bottom" is found on row 24.
TEST(TextScreen, LineEndOnLastRowScrolls) {
  Screen screen;
  screen.Locate(1, 1);
  screen.Print("top", true);
  screen.Locate(25, 1);
  screen.Print("bottom", true);
  EXPECT_EQ(TextRow(screen, 24), "bottom");
  EXPECT_EQ(TextRow(screen, 25), "");
  EXPECT_EQ(TextRow(screen, 1), "") << "the first row scrolled away";
}

TEST(TextScreen, TextPastTheLastColumnContinuesOnTheNextRow) {
  Screen screen;
  screen.Locate(3, 79);
  screen.Print("abc", false);
  EXPECT_EQ(TextRow(screen, 3), std::string(78, ' ') + "ab");
  EXPECT_EQ(TextRow(screen, 4), "c");
}

// In a graphics mode each character repaints its whole cell, glyph in 1 on 0, and nothing
// around it: also where a cell does not begin on a whole byte of the pixel plane (the 9-wide
// cells of the 720-pixel mode) and in the last column.
TEST(GraphicsText, CharacterCellIsRepaintedWhole) {
  for (int mode : {11, 4, 3, 2}) {
    for (int column : {2, 7, 80}) {
      Screen screen;
      screen.SetMode(mode);
      const DisplayMode& info = screen.Mode();
      const Font& font = GraphicsFont(info.charWidth, info.charHeight);
      // Ones everywhere around the cell, so a neighbouring pixel wrongly cleared shows as well as
      // a background pixel wrongly left.
      screen.Line(0, 0, info.width - 1, 3 * info.charHeight, 1, LineShape::kFilledBox);
      screen.Locate(2, column);
      screen.Print("A", false);
      // With 9-wide cells column 7 starts at pixel 54, six pixels into a byte.
      int left = (column - 1) * info.charWidth;
      int top = info.charHeight;
      // From -1 up to and including the cell's size: a ring one pixel wide around the cell is
      // compared too.
      for (int y = -1; y <= info.charHeight; ++y) {
        std::string expected, actual;
        for (int x = -1; x <= info.charWidth; ++x) {
          bool inside = x >= 0 && x < info.charWidth && y >= 0 && y < info.charHeight;
          // Right of column 80 the ring lies off the screen; both strings get a blank there, so it
          // never counts.
          bool onScreen = left + x < info.width;
          expected += !onScreen ? ' ' : (!inside || font.Pixel('A', x, y)) ? '#' : '.';
          actual += !onScreen ? ' ' : screen.Point(left + x, top + y) ? '#' : '.';
        }
        EXPECT_EQ(actual, expected)
            << "mode " << mode << ", column " << column << ", glyph row " << y;
      }
    }
  }
}

// 348 pixel rows do not divide evenly into 25 text rows, yet the block must reach the bottom pixel
// row, 347.
TEST(GraphicsText, LastRowOfTheHerculesScreenIsCutShort) {
  Screen screen;
  screen.SetMode(3);
  screen.Locate(25, 1);
  screen.Print(std::string(1, '\xDB'), false);  // the full block
  EXPECT_EQ(screen.Point(0, 347), 1);
  EXPECT_EQ(screen.Mode().height, 348);
}

}  // namespace
}  // namespace vardeks
