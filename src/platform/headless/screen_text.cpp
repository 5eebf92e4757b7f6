/*
 * Turns the screen's grid into UTF-8 lines, one per row, reading character codes directly in a
 * text mode and recognising them from the pixels through GlyphReader in a graphics mode.
 */
#include "platform/headless/screen_text.h"

#include <optional>

#include "platform/screen/cp437.h"
#include "platform/screen/glyph_reader.h"

namespace vardeks {

namespace {

std::string CellText(std::uint8_t code) {
  // Both codes become real spaces, the only character that CutTrailingBlanks removes.
  if (code == 0 || code == 255) code = ' ';
  return Utf8(Cp437ToUnicode(code));
}

void CutTrailingBlanks(std::string& line) {
  // On an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
  line.erase(line.find_last_not_of(' ') + 1);
}

}  // namespace

std::vector<std::string> ScreenText(const Screen& screen) {
  const DisplayMode& mode = screen.Mode();
  std::vector<std::string> lines;
  if (!mode.Graphics()) {
    for (int row = 1; row <= mode.rows; ++row) {
      std::string line;
      for (int column = 1; column <= mode.columns; ++column) {
        line += CellText(screen.CharAt(row, column));
      }
      CutTrailingBlanks(line);
      lines.push_back(line);
    }
    return lines;
  }
  GlyphReader glyphs(mode);
  for (int row = 1; row <= mode.rows; ++row) {
    std::string line;
    for (int column = 1; column <= mode.columns; ++column) {
      std::optional<std::uint8_t> code = glyphs.At(screen, row, column);
      line += code ? CellText(*code) : std::string("?");
    }
    CutTrailingBlanks(line);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vardeks
