// The text picture: the game's real field, drawn by the board's own drawing on the headless
// platform in every graphics mode, read back as characters.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/cell_geometry.h"
#include "board/drawing.h"
#include "board_world.h"
#include "platform/screen/cp437.h"
#include "platform/screen/glyph_reader.h"
#include "platform/terminal/cell_characters.h"
#include "platform/terminal/text_picture.h"
#include "virtual_terminal.h"

namespace vardeks::terminal {
namespace {

using vardeks::testing::BoardWorld;

// Checks the path from board word to terminal bytes, a stage at a time. A field is set up in one
// mode, cells are drawn by writing a word and redrawing that cell, and the screen's pixels are
// read back into a grid of characters, styles and a cursor. Other tests take that grid further:
// placing the window of rows a terminal can show, turning a click back into a cell, choosing
// colours, and painting whole pictures or differences. A picture is a snapshot, so a test must
// draw first and read afterwards. Rows and columns of pictures and terminals count from 1 unless a
// comment says otherwise.
constexpr int kGraphicsModes[] = {11, 4, 3, 2};

// Encodes the characters as UTF-8, so that a failed comparison prints readable text and the result
// can be searched with ordinary string functions.
std::string Text(const std::u32string& characters) {
  std::string text;
  for (char32_t c : characters)
    text += Utf8(c);
  return text;
}

// Joins the row's characters from column 1 to the last, dropping styles. Positions found in the
// result are byte offsets from 0, which match columns only as long as the characters before them
// are ASCII.
std::string RowText(const CharPicture& picture, int row) {
  std::u32string characters;
  for (int column = 1; column <= picture.columns; ++column)
    characters += picture.At(row, column).character;
  return Text(characters);
}

// A Beginner field without bombs, every cell covered, with its status line.
struct Field {
  // The glyph reader depends on the screen's mode, so it is built after Play has set the game up;
  // that is why it is an optional and not built in the initialiser list.
  explicit Field(int mode) : w(mode) {
    w.Play(std::vector<std::string>(8, "........"));
    glyphs.emplace(w.platform.screen.Mode());
  }
  // Overwrites the board word and redraws that one cell without playing a move, so a test can show
  // combinations of bits directly. Neighbours and the bomb counter are not redrawn.
  void Draw(int x, int y, int word) {
    w.At(x, y) = static_cast<std::int16_t>(word);
    DrawCell(w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  }
  // Without an argument the picture is read as if no pointer were on the screen.
  CharPicture Read(std::optional<PointerPosition> pointer = std::nullopt) {
    return ReadGraphics(w.platform.screen, *glyphs, pointer);
  }
  // The terminal cells of a field cell: the character of its number and the one before.
  std::pair<int, int> At(int x, int y) const {
    TextPosition text =
        CellTextPosition(w.g, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    // The text position is that of the digit, the second character of the cell. A digit in column
    // 34 gives 33 here, so callers add 1 to get back to the digit.
    return {text.row, text.column - 1};
  }
  std::u32string Shown(const CharPicture& picture, int x, int y) const {
    auto [row, column] = At(x, y);
    return {picture.At(row, column).character, picture.At(row, column + 1).character};
  }
  // Both characters of a cell must carry the same style; a difference is reported here, and the
  // test goes on with the left one's style.
  std::uint8_t Style(const CharPicture& picture, int x, int y) const {
    auto [row, column] = At(x, y);
    EXPECT_EQ(picture.At(row, column).style, picture.At(row, column + 1).style);
    return picture.At(row, column).style;
  }

  // Declared before the reader that is built from its screen, so it is also destroyed after it.
  BoardWorld w;
  std::optional<GlyphReader> glyphs;
};

// Draws the whole table into one field and reads it once, so a cell whose drawing spilled into a
// neighbour would show up as well.
TEST(TextPicture, EveryCellPictureBecomesTheCharactersOfItsLookInEveryMode) {
  struct Case {
    int x, y, word;
    bool layered;
    CellLook look;
    char32_t digit;
  };
  // The low bits hold the number, but a mark on an open cell hides it: markBit | openBit | 2 is
  // expected as a cross without the digit 2. With the layered variant on, satisfiedBit decides
  // between two looks of a number: 5 without it is unfinished, 1 with it is a plain number.
  const Case cases[] = {
      {1, 1, 0, false, CellLook::kCovered, U' '},
      {2, 1, openBit | 3, false, CellLook::kNumber, U'3'},
      {3, 1, openBit, false, CellLook::kNumber, U' '},
      {4, 1, markBit, false, CellLook::kPlainMark, U' '},
      {5, 1, markBit | openBit | 2, false, CellLook::kCrossedOut, U' '},
      {6, 1, bombBit | openBit, false, CellLook::kBomb, U' '},
      {7, 1, openBit | 5, true, CellLook::kUnfinishedNumber, U'5'},
      {8, 1, markBit | openBit | satisfiedBit, true, CellLook::kLayeredMark, U' '},
      {1, 2, openBit | 8, false, CellLook::kNumber, U'8'},
      {2, 2, openBit | satisfiedBit | 1, true, CellLook::kNumber, U'1'},
      {3, 2, bombBit | openBit, false, CellLook::kBomb, U' '},
  };
  for (int mode : kGraphicsModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Field field(mode);
    for (const Case& c : cases) {
      // The flag is set just before the cell is drawn, because it affects the drawing; one field
      // can thus hold cells of both variants.
      field.w.g.layerVariant = c.layered ? -1 : 0;
      field.Draw(c.x, c.y, c.word);
    }
    field.w.g.layerVariant = 0;
    CharPicture picture = field.Read();
    for (const Case& c : cases) {
      EXPECT_EQ(Text(field.Shown(picture, c.x, c.y)), Text(LookCharacters(c.look, c.digit)))
          << "cell " << c.x << "," << c.y << ", row " << field.At(c.x, c.y).first << ": "
          << RowText(picture, field.At(c.x, c.y).first);
      // The unfinished number has the same characters as a finished one, so reverse video must be
      // there to tell them apart, and must be absent elsewhere.
      EXPECT_EQ(field.Style(picture, c.x, c.y),
                c.look == CellLook::kUnfinishedNumber ? kReverse : 0)
          << "cell " << c.x << "," << c.y;
    }
    // No cell outline was drawn and no pointer was passed, so there is nothing for the cursor to
    // stand on.
    EXPECT_FALSE(picture.cursorShown);
  }
}

TEST(TextPicture, FrameStatusLineCursorAndPointer) {
  for (int mode : kGraphicsModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Field field(mode);
    field.Draw(4, 5, openBit | 6);
    // Draws the outline around the cell; a second call for the same cell takes it away again.
    ToggleCellCursor(field.w.g, 4, 5);
    // A value outside any real count, for which the counter is expected to show the win symbol
    // checked below.
    field.w.g.bombsLeft = -32768;
    DrawBombCounter(field.w.g);
    // The first field row is the anchor for what lies above it: one row up is the frame's top
    // edge, two rows up the status line.
    TextPosition status = CellTextPosition(field.w.g, 1, 1);
    auto [top, left] = field.At(1, 1);
    auto [bottom, right] = field.At(8, 8);
    // The pointer over the second character of cell (7, 7).
    auto [pointerRow, pointerColumn] = field.At(7, 7);
    const DisplayMode& shape = field.w.platform.screen.Mode();
    // The picture's columns count from 1 and pixels from 0, so multiplying the cell's first column
    // by the width lands on its second character. With characters 8 wide and column 45, x is 361,
    // one pixel inside the span 360 to 367.
    PointerPosition pointer{pointerColumn * shape.charWidth + 1,
                            (pointerRow - 1) * shape.charHeight};
    CharPicture picture = field.Read();

    // Offset 32 is column 33, given that the text before the symbol is ASCII.
    EXPECT_EQ(RowText(picture, status.row - 2).find(Text(U"\u263b")), 32u)
        << "the win symbol on the status line: " << RowText(picture, status.row - 2);
    EXPECT_EQ(Text(field.Shown(picture, 4, 5)), " 6") << RowText(picture, field.At(4, 5).first);
    EXPECT_EQ(field.Style(picture, 4, 5), 0) << "the cursor alone marks the cell";
    EXPECT_TRUE(picture.cursorShown);
    EXPECT_EQ(picture.cursorRow, field.At(4, 5).first);
    EXPECT_EQ(picture.cursorColumn, field.At(4, 5).second + 1);
    // The pointer on a cell is the current cell: the cursor moves there, and no character
    // is reversed under it.
    CharPicture pointed = field.Read(pointer);
    EXPECT_EQ(field.Style(pointed, 7, 7), 0);
    EXPECT_TRUE(pointed.cursorShown);
    EXPECT_EQ(pointed.cursorRow, pointerRow);
    // The cursor goes to the digit's place, the second character, whichever half the pointer is
    // over.
    EXPECT_EQ(pointed.cursorColumn, pointerColumn + 1);
    // Off the field it is a reversed character.
    CharPicture off = field.Read(PointerPosition{0, 0});
    EXPECT_EQ(off.At(1, 1).style, kReverse);
    EXPECT_EQ(off.cursorRow, field.At(4, 5).first) << "the outline's cell keeps the cursor";

    std::string frameTop = RowText(picture, top - 1).substr(0);
    // Eight cells of two characters make 16 line characters between the corners.
    std::u32string expectedTop = U"\u250c" + std::u32string(16, U'\u2500') + U"\u2510";
    EXPECT_NE(frameTop.find(Text(expectedTop)), std::string::npos) << frameTop;
    EXPECT_EQ(picture.At(top, left - 1).character, U'\u2502');
    // `right` is the first column of the last cell, so adding 2 steps over both its characters to
    // the frame's side.
    EXPECT_EQ(picture.At(top, right + 2).character, U'\u2502');
    EXPECT_EQ(picture.At(bottom + 1, left - 1).character, U'\u2514')
        << RowText(picture, bottom + 1);
    EXPECT_EQ(picture.At(bottom + 1, right + 2).character, U'\u2518');
  }
}

TEST(TextPicture, ExplosionNoiseDiffersFromEveryOtherLook) {
  for (int mode : kGraphicsModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Field field(mode);
    PixelPoint corner = CellImageCorner(field.w.g, field.w.g, 3, 3);
    // Puts the noise image straight onto the cell, so the test needs no exploding bomb; the board
    // word stays that of a covered cell.
    field.w.platform.screen.PutImage(corner.x, corner.y, field.w.g.noiseImage, PutForm::kCopy);
    CharPicture picture = field.Read();
    std::u32string noise = field.Shown(picture, 3, 3);
    for (CellLook look : {CellLook::kCovered, CellLook::kNumber, CellLook::kPlainMark,
                          CellLook::kCrossedOut, CellLook::kLayeredMark}) {
      EXPECT_NE(noise, LookCharacters(look, U' ')) << Text(noise);
    }
    // Either shade is accepted for either half, as the pixels of the noise decide which one comes
    // out.
    for (char32_t c : noise)
      EXPECT_TRUE(c == U'\u2591' || c == U'\u2593') << Text(noise);
  }
}

// A cell's look is the one its picture got when it was put; once something else is drawn into
// the picture, the screen no longer knows it and the cell shows what its pixels show.
TEST(TextPicture, APictureDrawnIntoShowsItsPixelsInstead) {
  for (int mode : kGraphicsModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Field field(mode);
    field.Draw(2, 2, openBit);
    // An untouched twin of the cell beside it, showing that drawing into one picture leaves the
    // look of the other known.
    field.Draw(3, 2, openBit);
    PixelPoint corner = CellImageCorner(field.w.g, field.w.g, 2, 2);
    // The point is near the cell's left edge, so it changes the left character to a shade while
    // the right one stays blank.
    field.w.platform.screen.Pset(corner.x + 1, corner.y + 1);
    CharPicture picture = field.Read();
    EXPECT_EQ(Text(field.Shown(picture, 3, 2)), "  ");
    EXPECT_EQ(Text(field.Shown(picture, 2, 2)), "\u2591 ") << "a lone lit point is a light shade";
    field.Draw(2, 2, openBit);
    EXPECT_EQ(Text(field.Shown(field.Read(), 2, 2)), "  ") << "put again, the picture is known";
  }
}

// Every look a cell shows, with the digit of a number. The bomb shares the layered mark's look
// on purpose; a blank is a number without digit.
constexpr std::pair<CellLook, char32_t> kEveryLook[] = {
    {CellLook::kCovered, U' '},     {CellLook::kNumber, U' '},
    {CellLook::kNumber, U'4'},      {CellLook::kUnfinishedNumber, U'4'},
    {CellLook::kPlainMark, U' '},   {CellLook::kCrossedOut, U' '},
    {CellLook::kLayeredMark, U' '}, {CellLook::kNoise, U' '}};

// Inserts each pair of characters and reverse flag into a set; a failed insert means two looks
// coincide. The flag has to be part of the key, since the two entries with digit 4 differ in
// nothing else.
TEST(TextPicture, LooksDifferInCharactersOrReverseVideo) {
  std::set<std::pair<std::u32string, bool>> seen;
  for (auto [look, digit] : kEveryLook) {
    bool reverse = look == CellLook::kUnfinishedNumber;
    EXPECT_TRUE(seen.insert({LookCharacters(look, digit), reverse}).second)
        << "look " << static_cast<int>(look) << " is shown like another";
  }
}

// A terminal without UTF-8 gets ASCII alone, in which every look stays its own on a
// monochrome screen.
TEST(TextPicture, AsciiLooksAreDistinctAndTheScreenIsAscii) {
  // Repeats the check after the conversion to ASCII, where different Unicode characters may fall
  // on the same one.
  std::set<std::pair<std::string, bool>> seen;
  for (auto [look, digit] : kEveryLook) {
    std::string ascii;
    for (char32_t c : LookCharacters(look, digit))
      ascii += AsciiFor(c);
    EXPECT_TRUE(seen.insert({ascii, look == CellLook::kUnfinishedNumber}).second)
        << "look " << static_cast<int>(look) << " as " << ascii;
  }
  // Each half of the explosion's noise is a light or a dark shade: none like another look.
  for (char32_t left : {kLightShade, kDarkShade}) {
    for (char32_t right : {kLightShade, kDarkShade}) {
      std::string noise{AsciiFor(left), AsciiFor(right)};
      // The combination "%." is let through because the noise look from the table above may
      // already have put it in the set.
      EXPECT_TRUE(seen.count({noise, false}) == 0 || noise == "%.") << noise;
    }
  }
  // Besides frames and shades, the table fixes the edges of the conversion: ASCII passes
  // unchanged, and a letter without a counterpart becomes a question mark.
  const std::pair<char32_t, char> characters[] = {
      {U'\u250c', '+'}, {U'\u2500', '-'}, {U'\u2502', '|'}, {U'\u2518', '+'}, {U'\u2550', '-'},
      {U'\u256c', '+'}, {U'\u2592', ':'}, {U'\u2588', '#'}, {U'\u2584', '#'}, {U'\u263b', '@'},
      {U'\u00eb', '?'}, {U'A', 'A'},      {U'~', '~'},      {U'\u2022', 'o'}};
  for (auto [unicode, ascii] : characters)
    EXPECT_EQ(AsciiFor(unicode), ascii) << "U+" << std::hex << static_cast<int>(unicode);
  // The whole field and its frame go out in ASCII.
  Field field(4);
  field.Draw(2, 2, openBit | 4);
  field.Draw(3, 3, markBit);
  CharPicture picture = field.Read();
  std::string out =
      PaintPicture(std::nullopt, picture, {1, 25, {1, 1}}, ColourDepth::kSixteen, Charset::kAscii);
  // The cast matters where char is signed: a UTF-8 byte such as 0xE2 would be negative there and
  // pass the comparison.
  for (std::size_t at = 0; at < out.size(); ++at)
    ASSERT_LT(static_cast<unsigned char>(out[at]), 0x80) << "offset " << at;
  EXPECT_NE(out.find("+---"), std::string::npos) << out.substr(0, 200);
  EXPECT_NE(out.find("::"), std::string::npos);
  EXPECT_NE(out.find("##"), std::string::npos);
}

TEST(TextPicture, ProfessionalFitsTwentyFourRowsAndTheWindowFollowsIt) {
  BoardWorld w(4);
  // Twenty-two rows of 39 cells with a bomb at the start of each, hence the count of 22 looked for
  // on the status line.
  w.Play(std::vector<std::string>(22, "*" + std::string(38, '.')));
  GlyphReader glyphs(w.platform.screen.Mode());
  CharPicture picture = ReadGraphics(w.platform.screen, glyphs, std::nullopt);
  std::optional<CharWindow> window = PlaceWindow(picture, 80, 24, 1);
  ASSERT_TRUE(window);
  EXPECT_EQ(window->top, 2) << "the status line is on row 2";
  EXPECT_EQ(window->rows, 24);
  EXPECT_NE(RowText(picture, 2).find(" 22 "), std::string::npos) << RowText(picture, 2);
  for (int row = 4; row <= 25; ++row) {
    std::string text = RowText(picture, row);
    // The 39 cells take 78 columns, and the frame's right side and a blank fill up the 80. No
    // column is left for a frame side on the left.
    EXPECT_EQ(text, Text(std::u32string(78, U'\u2592') + U"\u2502 ")) << "row " << row;
  }
  // A taller terminal shows all 25 rows, centred.
  EXPECT_EQ(PlaceWindow(picture, 100, 30, 1), (CharWindow{1, 25, {3, 11}}));
  // The window stays while what is drawn fits in it, and follows it otherwise.
  CharPicture menu = picture;
  // Empties the copy but keeps its size, so that the rows counted as drawn are those set by hand
  // below.
  std::fill(menu.cells.begin(), menu.cells.end(), CharCell{});
  menu.At(7, 30).character = U'B';
  EXPECT_EQ(PlaceWindow(menu, 80, 24, 2)->top, 2);
  menu.At(25, 1).character = U'x';
  // From row 1, 24 rows end at row 24 and would cut off row 25, so the window moves down by one,
  // to rows 2 to 25.
  EXPECT_EQ(PlaceWindow(menu, 80, 24, 1)->top, 2);
  menu.At(1, 1).character = U'y';
  // Rows 1 to 25 cannot fit in 24, so the window starts at the first row drawn and gives up the
  // last.
  EXPECT_EQ(PlaceWindow(menu, 80, 24, 2)->top, 1);
  EXPECT_FALSE(PlaceWindow(menu, 79, 24, 1));
  // tmux's 23 rows: the window shows from the first row drawn, and moves as little as the
  // cursor needs to stay in it.
  EXPECT_EQ(PlaceWindow(menu, 80, 23, 1)->top, 1);
  EXPECT_EQ(PlaceWindow(menu, 80, 23, 1)->rows, 23);
  menu.cursorShown = true;
  menu.cursorRow = 24;
  // Rows 1 to 23 miss the cursor on row 24; one step down is enough.
  EXPECT_EQ(PlaceWindow(menu, 80, 23, 1)->top, 2);
  // The old window, rows 3 to 25, holds the cursor too, yet the answer is 2: the step is measured
  // from the first row drawn, not from the old place.
  EXPECT_EQ(PlaceWindow(menu, 80, 23, 3)->top, 2);
  menu.cursorRow = 3;
  EXPECT_EQ(PlaceWindow(menu, 80, 23, 3)->top, 1) << "what is drawn from row 1 fits from 1";
  picture.cursorShown = true;
  picture.cursorRow = 25;
  // The first row drawn is 2, which would end the window at row 24; the cursor on row 25 moves it
  // to 3.
  EXPECT_EQ(PlaceWindow(picture, 80, 23, 2)->top, 3);
  picture.cursorRow = 4;
  EXPECT_EQ(PlaceWindow(picture, 80, 23, 3)->top, 2) << "back to the first row drawn";
  EXPECT_FALSE(PlaceWindow(menu, 80, 22, 1));
}

// Goes from field cell to terminal cell to pixel and back to a field cell, and must arrive where
// it began for both halves.
TEST(TextPicture, AClickOnEitherCharacterOfACellIsOnThatCell) {
  for (int mode : kGraphicsModes) {
    SCOPED_TRACE(::testing::Message() << "mode " << mode);
    Field field(mode);
    const DisplayMode& shape = field.w.platform.screen.Mode();
    // A terminal of 100 x 30 around a 25-row window that starts at the picture's row 2.
    CharWindow window{2, 24, {4, 11}};
    for (int y = 1; y <= 8; ++y) {
      for (int x = 1; x <= 8; ++x) {
        auto [row, column] = field.At(x, y);
        for (int half = 0; half < 2; ++half) {
          // Terminal positions count from 0 here. Column 33 with half 1 gives 10 + 32 + 1 = 43.
          // Rows also lose the window's top, since the window cuts off rows but no columns:
          // picture row 4 gives 3 + 4 - 2 = 5.
          int terminalColumn = window.origin.column - 1 + column - 1 + half;
          int terminalRow = window.origin.row - 1 + row - window.top;
          PointerPosition at = TerminalCellToDriver(shape, window, terminalColumn, terminalRow);
          CellPosition cell = PixelToCell(field.w.g, field.w.g, static_cast<std::int16_t>(at.x),
                                          static_cast<std::int16_t>(at.y));
          EXPECT_EQ(cell.column, x) << "cell " << x << "," << y << " half " << half;
          EXPECT_EQ(cell.row, y) << "cell " << x << "," << y << " half " << half;
        }
      }
    }
  }
}

TEST(TextPicture, ColoursFollowTheTerminal) {
  EXPECT_EQ(ChooseColours("xterm-256color", false), ColourDepth::kSixteen);
  EXPECT_EQ(ChooseColours("linux", false), ColourDepth::kEightBold);
  // The flag that turns colour off wins over what the terminal's name would give.
  EXPECT_EQ(ChooseColours("linux", true), ColourDepth::kNone);
  EXPECT_EQ(ChooseColours("tmux-256color", true), ColourDepth::kNone);
  // The terminal's entry: a monochrome vt100 gets the attributes alone.
  EXPECT_EQ(ChooseColours("vt100", false, TerminfoFacts{true, -1}), ColourDepth::kNone);
  // Two colours count as monochrome, like the -1 above; with 8, the name decides again between the
  // two colour depths.
  EXPECT_EQ(ChooseColours("xterm-mono", false, TerminfoFacts{true, 2}), ColourDepth::kNone);
  EXPECT_EQ(ChooseColours("xterm", false, TerminfoFacts{true, 8}), ColourDepth::kSixteen);
  EXPECT_EQ(ChooseColours("linux", false, TerminfoFacts{true, 8}), ColourDepth::kEightBold);
  struct Case {
    std::uint8_t attribute;
    ColourDepth depth;
    const char* sgr;
  };
  // The low four bits are the foreground and the next three the background. In 0x1E, foreground 14
  // is bright yellow, sent as bold plus 33 when there are eight colours, and background 1 is blue,
  // 44, because the PC numbers its colours in another order than the terminal. Without colours,
  // 0x70 keeps its meaning as reverse video.
  const Case cases[] = {
      {0x0F, ColourDepth::kSixteen, "\x1b[0;1;97;40m"},
      {0x07, ColourDepth::kSixteen, "\x1b[0;37;40m"},
      {0x0F, ColourDepth::kEightBold, "\x1b[0;1;37;40m"},
      {0x0F, ColourDepth::kNone, "\x1b[0;1m"},
      {0x1E, ColourDepth::kEightBold, "\x1b[0;1;33;44m"},
      {0x70, ColourDepth::kNone, "\x1b[0;7m"},
      {0x07, ColourDepth::kNone, "\x1b[0m"},
  };
  for (const Case& c : cases) {
    CharPicture picture;
    picture.columns = 80;
    picture.rows = 25;
    picture.cells.resize(80 * 25);
    picture.At(3, 3) = {U'A', c.attribute, 0};
    std::string out = PaintPicture(std::nullopt, picture, {1, 25, {1, 1}}, c.depth);
    // The sequence must stand directly before the letter, so the test also fails if another
    // attribute change comes between them.
    EXPECT_NE(out.find(std::string(c.sgr) + "A"), std::string::npos)
        << "attribute " << int{c.attribute} << ": " << out.substr(0, 80);
  }
  // The field in the terminal's own colours: only attributes.
  Field field(4);
  // Turns the open 4 into an unfinished number, the one look here that needs an attribute.
  field.w.g.layerVariant = -1;
  field.Draw(2, 2, openBit | 4);
  CharPicture picture = field.Read();
  std::string out = PaintPicture(std::nullopt, picture, {1, 25, {1, 1}}, ColourDepth::kSixteen);
  // This prefix would begin a sequence that sets one of the foreground colours 30 to 37.
  EXPECT_EQ(out.find("\x1b[0;3"), std::string::npos) << "no colour is set";
  EXPECT_NE(out.find("\x1b[0;7m 4"), std::string::npos) << "the unfinished number, inverted";
  // A text screen clears to black where colours are sent; the field to the terminal's own.
  CharPicture text = FromText(TextPicture{});
  // The attributes come before the erase, because many terminals fill the cleared screen with the
  // background colour in force at that moment.
  EXPECT_EQ(ClearFor(text, ColourDepth::kSixteen), "\x1b[0;40m\x1b[2J");
  EXPECT_EQ(ClearFor(text, ColourDepth::kEightBold), "\x1b[0;40m\x1b[2J");
  EXPECT_EQ(ClearFor(text, ColourDepth::kNone), "\x1b[0m\x1b[2J");
  EXPECT_EQ(ClearFor(picture, ColourDepth::kSixteen), "\x1b[0m\x1b[2J");
}

TEST(TextPicture, PaintedFieldShowsInATerminalAndACellChangeIsSmall) {
  Field field(4);
  CharPicture first = field.Read();
  CharWindow window = *PlaceWindow(first, 80, 24, 1);
  std::string whole = PaintPicture(std::nullopt, first, window, ColourDepth::kSixteen);
  EXPECT_LE(whole.size(), 4096u) << "a whole Beginner set-up";
  test::VirtualTerminal vt(80, 24, 8, 16);
  vt.Run(whole);
  for (int row = window.top; row < window.top + window.rows; ++row) {
    for (int column = 1; column <= 80; ++column) {
      // The window's top row lands on terminal row 1: were the top 2, picture row 5 would be
      // looked for on row 4.
      ASSERT_EQ(vt.Cell(row - window.top + 1, column).character, first.At(row, column).character)
          << "row " << row << " column " << column << ": " << vt.RowText(row - window.top + 1);
    }
  }
  ToggleCellCursor(field.w.g, 4, 4);
  field.Draw(4, 4, openBit | 2);
  CharPicture second = field.Read();
  // A difference makes sense only on a terminal that already shows the first picture, so it is run
  // on the same virtual terminal as the whole one.
  std::string change = PaintPicture(first, second, window, ColourDepth::kSixteen);
  EXPECT_LE(change.size(), 64u) << "one cell uncovered under the cursor";
  vt.Run(change);
  auto [row, column] = field.At(4, 4);
  EXPECT_EQ(vt.Cell(row - window.top + 1, column + 1).character, U'2');
  // The current cell is pointed out by the terminal's cursor, not by an attribute on its
  // characters.
  EXPECT_FALSE(vt.Cell(row - window.top + 1, column + 1).underline);
  EXPECT_TRUE(vt.CursorVisible());
  EXPECT_EQ(vt.CursorRow(), row - window.top + 1);
  EXPECT_EQ(vt.CursorColumn(), column + 1);
  // Painting a picture over itself must send nothing, not even a cursor position.
  EXPECT_EQ(PaintPicture(second, second, window, ColourDepth::kSixteen), "");
  // The cursor to the next cell costs one cursor position: no cell changes.
  ToggleCellCursor(field.w.g, 4, 4);
  // The old outline was taken away first; with both on the screen there would be two candidates
  // for the cursor.
  ToggleCellCursor(field.w.g, 5, 4);
  CharPicture third = field.Read();
  std::string move = PaintPicture(second, third, window, ColourDepth::kSixteen);
  EXPECT_LE(move.size(), 16u) << move;
  vt.Run(move);
  EXPECT_EQ(vt.CursorColumn(), field.At(5, 4).second + 1);
}

}  // namespace
}  // namespace vardeks::terminal
