// A screen as characters and the part of it a terminal shows: the text mode's cells as they
// are, and where a click in the terminal lands on the screen.

#include "platform/terminal/text_picture.h"

#include <algorithm>

#include "platform/screen/cp437.h"

namespace vardeks::terminal {

namespace {

bool Blank(const CharCell& cell, bool plain) {
  if (cell.character != U' ') return false;
  return plain ? cell.style == 0 : (cell.attribute & 0x70) == 0;
}

}  // namespace

CharPicture FromText(const TextPicture& text) {
  CharPicture picture;
  picture.columns = kTextColumns;
  picture.rows = kTextRows;
  picture.cells.resize(text.cells.size());
  for (std::size_t i = 0; i < text.cells.size(); ++i) {
    const TextCell& cell = text.cells[i];
    // Code 0 shows as a blank, as the PC's character generator drew it.
    picture.cells[i] = {cell.code == 0 ? U' ' : Cp437ToUnicode(cell.code), cell.attribute, 0};
  }
  picture.cursorShown = text.cursorShown;
  picture.cursorRow = text.cursorRow;
  picture.cursorColumn = text.cursorColumn;
  return picture;
}

std::optional<CharWindow> PlaceWindow(const CharPicture& picture, int terminalColumns,
                                      int terminalRows, int previousTop) {
  if (terminalColumns < std::max(kLeastColumns, picture.columns) || terminalRows < kLeastRows) {
    return std::nullopt;
  }
  CharWindow window;
  window.rows = std::min(picture.rows, terminalRows);
  window.origin.column = (terminalColumns - picture.columns) / 2 + 1;
  window.origin.row = (terminalRows - window.rows) / 2 + 1;
  int lastTop = picture.rows - window.rows + 1;
  int top = std::clamp(previousTop, 1, lastTop);
  int first = 0;
  int last = 0;
  for (int row = 1; row <= picture.rows; ++row) {
    for (int column = 1; column <= picture.columns; ++column) {
      if (Blank(picture.At(row, column), picture.plain)) continue;
      if (first == 0) first = row;
      last = row;
      break;
    }
  }
  if (first != 0) {
    if (last > top + window.rows - 1) top = last - window.rows + 1;
    if (first < top) top = first;
  }
  // Changed: docs/decisions.md#terminal-needs-23-rows
  // Where what is drawn does not fit, the cursor is shown before all else: the window moves
  // with it as little as it must.
  if (picture.cursorShown) {
    if (picture.cursorRow < top) top = picture.cursorRow;
    if (picture.cursorRow > top + window.rows - 1) top = picture.cursorRow - window.rows + 1;
  }
  window.top = std::clamp(top, 1, lastTop);
  return window;
}

PointerPosition TerminalCellToDriver(const DisplayMode& mode, const CharWindow& window, int column,
                                     int row) {
  int gridColumn = column - (window.origin.column - 1);
  int gridRow = row - (window.origin.row - 1) + (window.top - 1);
  int x = 0;
  int y = 0;
  if (mode.Graphics()) {
    x = gridColumn * mode.charWidth + mode.charWidth / 2;
    y = gridRow * mode.charHeight + mode.charHeight / 2;
  } else {
    // 8 driver units a character each way.
    x = gridColumn * 8 + 4;
    y = gridRow * 8 + 4;
  }
  return {std::clamp(x, 0, mode.mouseWidth - 1), std::clamp(y, 0, mode.mouseHeight - 1)};
}

}  // namespace vardeks::terminal
