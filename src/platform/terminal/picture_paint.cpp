// The bytes that bring a terminal from one character picture to the next: only the cells that
// changed, each in as few bytes as the terminal's position and colours allow.

#include <algorithm>

#include "platform/screen/cp437.h"
#include "platform/terminal/cell_characters.h"
#include "platform/terminal/text_picture.h"

namespace vardeks::terminal {

namespace {

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Sgr(const CharCell& cell, bool plain, ColourDepth depth) {
  std::string sgr = "\x1b[0";
  if (plain) {
    if (cell.style & kReverse) sgr += ";7";
    return sgr + "m";
  }
  bool bright = (cell.attribute & 8) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      // Bright as well as bold: colour 15 and colour 7 differ little on many palettes.
      if (bright) sgr += ";1";
      sgr += ";" + AnsiColours(cell.attribute);
      break;
    case ColourDepth::kEightBold:
      if (bright) sgr += ";1";
      sgr += ";" + AnsiColours(static_cast<std::uint8_t>(cell.attribute & 0x77));
      break;
    case ColourDepth::kNone:
      if (bright) sgr += ";1";
      if ((cell.attribute & 0x70) != 0) sgr += ";7";
      break;
  }
  return sgr + "m";
}

}  // namespace

// Changed: docs/decisions.md#colours-follow-terminal
ColourDepth ChooseColours(std::string_view term, bool noColor,
                          const std::optional<TerminfoFacts>& facts) {
  if (noColor || (facts && facts->colours < 8)) return ColourDepth::kNone;
  if (term == "linux" || term.starts_with("linux-")) return ColourDepth::kEightBold;
  return ColourDepth::kSixteen;
}

std::string ClearFor(const CharPicture& picture, ColourDepth depth) {
  // Changed: docs/decisions.md#text-screens-black
  if (!picture.plain && depth != ColourDepth::kNone) return "\x1b[0;40m\x1b[2J";
  return "\x1b[0m\x1b[2J";
}

std::string PaintPicture(const std::optional<CharPicture>& before, const CharPicture& after,
                         const CharWindow& window, ColourDepth depth, Charset charset) {
  bool known = before && before->columns == after.columns && before->rows == after.rows &&
               before->plain == after.plain;
  CharPicture cleared = after;
  if (!known) {
    std::fill(cleared.cells.begin(), cleared.cells.end(), CharCell{});
    cleared.cursorShown = false;
  }
  const CharPicture& shown = known ? *before : cleared;
  auto inWindow = [&](int row) { return row >= window.top && row < window.top + window.rows; };
  auto terminalRow = [&](int row) { return window.origin.row + row - window.top; };
  std::string out;
  // Where the terminal's cursor is after the last character written, and its colours; the
  // first change always positions and colours explicitly.
  int atRow = -1;
  int atColumn = -1;
  std::string colours;
  bool cursorHidden = false;
  for (int row = window.top; row < window.top + window.rows && row <= after.rows; ++row) {
    for (int column = 1; column <= after.columns; ++column) {
      const CharCell& cell = after.At(row, column);
      if (cell == shown.At(row, column)) continue;
      if (!cursorHidden) {
        // The cursor would flicker across the screen while the cells are written.
        out += "\x1b[?25l";
        cursorHidden = true;
      }
      if (row != atRow || column != atColumn) {
        out += MoveTo(terminalRow(row), window.origin.column + column - 1);
      }
      std::string sgr = Sgr(cell, after.plain, depth);
      if (sgr != colours) {
        out += sgr;
        colours = sgr;
      }
      if (charset == Charset::kAscii) {
        out += AsciiFor(cell.character);
      } else {
        out += Utf8(cell.character);
      }
      atRow = row;
      atColumn = column + 1;
    }
  }
  bool showCursor = after.cursorShown && inWindow(after.cursorRow);
  bool wasShown = known && shown.cursorShown && inWindow(shown.cursorRow);
  bool cursorMoved = after.cursorRow != shown.cursorRow ||
                     after.cursorColumn != shown.cursorColumn || cursorHidden || !known;
  if (showCursor && (cursorMoved || !wasShown)) {
    out += MoveTo(terminalRow(after.cursorRow), window.origin.column + after.cursorColumn - 1);
    out += "\x1b[?25h";
  } else if (!showCursor && (wasShown || !known) && !cursorHidden) {
    out += "\x1b[?25l";
  }
  return out;
}

}  // namespace vardeks::terminal
