#pragma once
// The text mode as text: the 80 x 25 grid of the screen as characters and colours, for a
// terminal to show as UTF-8 characters in its 16 ANSI colours.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/input/mouse_driver.h"
#include "platform/screen/screen.h"

namespace vardeks::terminal {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

struct TextCell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = 7;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};

// What the terminal shows of the text mode: the characters with their colours, the mouse
// driver's pointer already in them (its cell's colours exchanged), and the text cursor.
struct TextPicture {
  std::array<TextCell, kTextColumns * kTextRows> cells{};
  bool cursorShown = false;
  int cursorRow = 1;  // counted from 1, as the screen counts
  int cursorColumn = 1;

  TextCell& At(int row, int column) { return cells[(row - 1) * kTextColumns + column - 1]; }
  const TextCell& At(int row, int column) const {
    return cells[(row - 1) * kTextColumns + column - 1];
  }
};

// The picture of a text-mode screen; a visible pointer at driver coordinates (x, y).
TextPicture CaptureText(const Screen& screen, std::optional<PointerPosition> pointer);

// The terminal's SGR parameters for a colour attribute: the PC's 16 foreground colours as
// the ANSI colours 30-37 and 90-97, its 8 background colours as 40-47.
std::string AnsiColours(std::uint8_t attribute);

// Where a picture starts in the terminal: row and column of its top left cell, from 1.
struct TextOrigin {
  int row = 1;
  int column = 1;
  friend bool operator==(const TextOrigin&, const TextOrigin&) = default;
};

// The fewest columns and rows a terminal needs: 23 rows are what tmux leaves of a terminal of
// 24 below its status line; a screen taller than the terminal shows a window of its rows.
inline constexpr int kLeastColumns = 80;
inline constexpr int kLeastRows = 23;  // Changed: docs/decisions.md#terminal-needs-23-rows

// The centred line that asks for a larger terminal, on a cleared screen.
std::string PaintTooSmall(int terminalColumns, int terminalRows);

}  // namespace vardeks::terminal
