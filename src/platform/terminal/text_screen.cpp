/*
 * Copies a text-mode screen into a picture of characters and colours with the mouse pointer drawn
 * in, turns colour attributes into ANSI parameters, and builds the request for a larger terminal.
 * None of the functions keeps state between calls. Rows and columns count from 1 throughout, as
 * the terminal's cursor addressing does.
 */
#include "platform/terminal/text_screen.h"

#include <algorithm>
#include <string>

namespace vardeks::terminal {

namespace {

// The PC numbers its colours blue, green, red from bit 0; ANSI red, green, blue.
constexpr std::array<int, 8> kAnsiOfPc{0, 4, 2, 6, 1, 5, 3, 7};

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

TextPicture CaptureText(const Screen& screen, std::optional<PointerPosition> pointer) {
  TextPicture picture;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      picture.At(row, column) = {screen.CharAt(row, column), screen.AttributeAt(row, column)};
    }
  }
  if (pointer) {
    // The driver's text pointer, as on the PC: 8 driver units a character either way.
    int row = std::clamp(pointer->y / 8 + 1, 1, kTextRows);
    int column = std::clamp(pointer->x / 8 + 1, 1, kTextColumns);
    TextCell& cell = picture.At(row, column);
    auto foreground = static_cast<std::uint8_t>(cell.attribute & 7);
    auto background = static_cast<std::uint8_t>((cell.attribute >> 4) & 7);
    // Only the three low bits of each colour change places, so bits 3 and 7 are dropped: 0x1E
    // becomes 0x61.
    cell.attribute = static_cast<std::uint8_t>(background | foreground << 4);
  }
  picture.cursorShown = screen.CursorShown();
  picture.cursorRow = std::clamp(screen.CursorRow(), 1, kTextRows);
  picture.cursorColumn = std::clamp(screen.CursorColumn(), 1, kTextColumns);
  return picture;
}

std::string AnsiColours(std::uint8_t attribute) {
  int foreground = attribute & 15;
  int background = (attribute >> 4) & 7;
  // Foregrounds from 8 up use the bright range: 0x1E gives 90 + 3 and 40 + 4, so "93;44".
  int fg = (foreground >= 8 ? 90 : 30) + kAnsiOfPc[foreground & 7];
  int bg = 40 + kAnsiOfPc[background];
  return std::to_string(fg) + ";" + std::to_string(bg);
}

std::string PaintTooSmall(int terminalColumns, int terminalRows) {
  std::string message = "Please make the terminal at least " + std::to_string(kLeastColumns) +
                        " x " + std::to_string(kLeastRows) + " characters.";
  if (static_cast<int>(message.size()) > terminalColumns) {
    message = std::to_string(kLeastColumns) + " x " + std::to_string(kLeastRows);
  }
  int width = static_cast<int>(message.size());
  // The full sentence has 53 characters, so in 60 columns it starts at (60 - 53) / 2 + 1 = 4.
  int column = std::max(1, (terminalColumns - width) / 2 + 1);
  int row = std::max(1, (terminalRows + 1) / 2);
  // Colours are reset before the clear, since many terminals erase with the current background.
  return "\x1b[0m\x1b[2J\x1b[?25l" + MoveTo(row, column) +
         message.substr(0, static_cast<std::size_t>(std::max(0, terminalColumns)));
}

}  // namespace vardeks::terminal
