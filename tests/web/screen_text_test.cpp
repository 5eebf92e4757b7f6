// The screen's text that the web page carries for a screen reader: a text screen's rows with
// the bright one standing out, a graphics screen's printed characters without its pictures,
// and what a change says.

#include "platform/web/screen_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardeks::web {
namespace {

// Row and column count from 1, while the rows read back are indexed from 0: what is printed on row
// 7 is found in rows[6].
void PrintAt(Screen& screen, int row, int column, int colour, const char* text) {
  screen.Locate(row, column);
  screen.SetColors(colour, 0);
  screen.Print(text, false);
}

TEST(ScreenText, TextRowsKeepTheirWordsAndTheBrightRow) {
  Screen screen;
  screen.SetMode(kTextMode);
  PrintAt(screen, 7, 30, 7, "Beginner");
  PrintAt(screen, 8, 30, 15, "Intermediate");
  PrintAt(screen, 9, 30, 7, "\x10 Exit");  // code page 437's pointer
  // The trailing spaces fill columns 18 to 21, so that the next piece, at column 22, follows
  // without a gap. The three pieces differ in colour but make one row.
  PrintAt(screen, 13, 9, 7, "Main menu    ");
  PrintAt(screen, 13, 22, 15, "Width:");
  PrintAt(screen, 13, 28, 7, "  8  Heigth:  8");
  std::vector<ScreenRow> rows = ReadScreenRows(screen, nullptr);
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[6], (ScreenRow{std::string(29, ' ') + "Beginner", false, ""}));
  EXPECT_EQ(rows[7], (ScreenRow{std::string(29, ' ') + "Intermediate", true, ""}));
  EXPECT_EQ(rows[8].text, std::string(29, ' ') + "\u25BA Exit");
  // The third field names the bright words when only part of the row is bright; the wholly bright
  // row 8 leaves it empty.
  EXPECT_EQ(rows[12], (ScreenRow{"        Main menu    Width:  8  Heigth:  8", true, "Width:"}))
      << "a row bright in part";
  // An untouched row reads as an empty string, without the blanks of its width.
  EXPECT_EQ(rows[0], (ScreenRow{"", false, ""}));
}

TEST(ScreenText, GraphicsRowsHoldThePrintedCharactersOnly) {
  Screen screen;
  screen.SetMode(11);
  // The reader is built from the screen's mode, so the mode has to be set first.
  GlyphReader glyphs(screen.Mode());
  screen.Locate(2, 10);
  screen.Print("10", false);
  screen.Locate(2, 40);
  screen.Print("0", false);
  // A picture over row 5 is no character.
  screen.Line(0, 64, 639, 79, 1, LineShape::kBox);
  std::vector<ScreenRow> rows = ReadScreenRows(screen, &glyphs);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(screen.Mode().rows));
  // The first text fills columns 10 and 11, so 28 spaces lead up to column 40.
  EXPECT_EQ(rows[1].text, std::string(9, ' ') + "10" + std::string(28, ' ') + "0");
  // Rows are 16 pixels high here, so the box from y 64 to 79 covers exactly the fifth row.
  EXPECT_EQ(rows[4].text, "");
  EXPECT_EQ(ReadScreenRows(screen, nullptr).size(), 0u) << "no reader, nothing read";
}

TEST(ScreenText, ChangeSaysTheBrightRowsOrElseEveryChangedRow) {
  // Between these two both rows change their brightness, yet only the newly bright one is to be
  // said.
  const std::vector<ScreenRow> menu{
      {"  Beginner", true, ""}, {"  Expert", false, ""}, {"", false, ""}};
  const std::vector<ScreenRow> moved{
      {"  Beginner", false, ""}, {"  Expert", true, ""}, {"", false, ""}};
  // The run of spaces between the numbers comes out as a single space in the news.
  const std::vector<ScreenRow> status{{"10    0", false, ""}};
  const std::vector<ScreenRow> marked{{"9    0", false, ""}};
  struct Case {
    const char* what;
    std::vector<ScreenRow> before;
    std::vector<ScreenRow> now;
    std::string news;
  };
  // An empty list before stands for a new screen, where each row with text counts as changed. In
  // the last case the row's text stays the same and only its bright part moves, which is enough to
  // make news of that part alone.
  const Case cases[] = {
      {"nothing changed", menu, menu, ""},
      {"the chosen item moved", menu, moved, "Expert"},
      {"a new screen", {}, menu, "Beginner"},
      {"a new screen without a bright row", {}, marked, "9 0"},
      {"a row changed", status, marked, "9 0"},
      {"a row emptied", marked, {{"", false, ""}}, ""},
      {"the item chosen on a row of items",
       {{" Main menu  Width:  8", true, "Main menu"}},
       {{" Main menu  Width:  8", true, "Width:"}},
       "Width:"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenNews(c.before, c.now), c.news) << c.what;
}

}  // namespace
}  // namespace vardeks::web
