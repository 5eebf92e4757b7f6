#pragma once
// Every screen as characters, one terminal cell for each character cell of the display mode:
// for a terminal without images, a braille display or a screen reader. The text screens keep
// their characters and colours; on a graphics screen the characters the game printed are
// read back from their glyphs, and the field's cell pictures become characters of their look.
// Only the cells that changed are sent, in a window of the terminal's rows that follows what
// the screen holds.
// Changed: docs/decisions.md#field-as-characters

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/mouse_driver.h"
#include "platform/screen/glyph_reader.h"
#include "platform/screen/screen.h"
#include "platform/terminal/terminal_type.h"
#include "platform/terminal/text_screen.h"

namespace vardeks::terminal {

// The terminal attribute of a character of a graphics screen, which is shown in the terminal's
// own foreground and background.
inline constexpr std::uint8_t kReverse = 1;

struct CharCell {
  char32_t character = U' ';
  // Text screens: the PC colours, foreground | background << 4.
  std::uint8_t attribute = 7;
  // Graphics screens: kReverse or 0.
  std::uint8_t style = 0;
  friend bool operator==(const CharCell&, const CharCell&) = default;
};

struct CharPicture {
  int columns = 0;
  int rows = 0;
  // The terminal's own colours with attributes (graphics), or the PC's colours (text).
  bool plain = false;
  std::vector<CharCell> cells;
  bool cursorShown = false;
  int cursorRow = 1;  // from 1
  int cursorColumn = 1;

  CharCell& At(int row, int column) { return cells[(row - 1) * columns + column - 1]; }
  const CharCell& At(int row, int column) const { return cells[(row - 1) * columns + column - 1]; }
  friend bool operator==(const CharPicture&, const CharPicture&) = default;
};

// A text screen with the pointer already in it.
CharPicture FromText(const TextPicture& text);

// A graphics screen read back: the characters printed on it, the field's cells as their
// looks inside a frame of box-drawing characters, the cell cursor and a visible pointer on a
// field cell as the terminal's cursor on that cell, and a visible pointer anywhere else
// (driver position in pixels) as reverse video.
CharPicture ReadGraphics(const Screen& screen, const GlyphReader& glyphs,
                         std::optional<PointerPosition> pointer);

// Which colours the terminal is sent: its 16 colours, the bright ones bold as well; 8
// colours with bold for the bright ones (the Linux console); or none, attributes only, when
// NO_COLOR is set or the terminal's entry gives it fewer than 8 colours.
// Changed: docs/decisions.md#colours-follow-terminal
enum class ColourDepth { kSixteen, kEightBold, kNone };

ColourDepth ChooseColours(std::string_view term, bool noColor,
                          const std::optional<TerminfoFacts>& facts = std::nullopt);

// The bytes that clear the terminal for the picture: to colour 0 where the picture has the
// PC's colours and the terminal is sent colours, so that a text screen is one black page on
// any theme; to the terminal's own background otherwise.
std::string ClearFor(const CharPicture& picture, ColourDepth depth);

// The part of the picture the terminal shows: rows `top` to `top` + `rows` - 1 of it, with
// its top left cell at `origin` in the terminal.
struct CharWindow {
  int top = 1;
  int rows = 0;
  TextOrigin origin;
  friend bool operator==(const CharWindow&, const CharWindow&) = default;
};

// The picture centred in the terminal, or nothing when the terminal is too small for a
// screen of the game. A picture taller than the terminal shows the rows that hold
// something, from the first, and always the cursor's; the window stays where it was
// (`previousTop`) while they fit in it.
std::optional<CharWindow> PlaceWindow(const CharPicture& picture, int terminalColumns,
                                      int terminalRows, int previousTop);

// The bytes that turn a terminal showing `before` in this window (nothing: a screen cleared
// by ClearFor) into one showing `after`, in UTF-8 or in ASCII alone. A cleared screen counts
// as blanks in colour 7 on 0, or in the terminal's own colours.
std::string PaintPicture(const std::optional<CharPicture>& before, const CharPicture& after,
                         const CharWindow& window, ColourDepth depth,
                         Charset charset = Charset::kUtf8);

// The mouse driver position under the middle of a terminal cell (from 0): the middle pixel
// of the character cell, or the middle of the text mode's 8 x 8 driver cell, clamped into
// the driver's range.
PointerPosition TerminalCellToDriver(const DisplayMode& mode, const CharWindow& window, int column,
                                     int row);

}  // namespace vardeks::terminal
