#include "platform/headless/screen_text.h"

#include <optional>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/font.h"

namespace vardeks {

namespace {

// The characters a cell of a graphics screen can show, by their exact glyph. Where two codes
// share a glyph the lower code stands for it; every blank glyph reads as a space.
class GlyphIndex {
 public:
  GlyphIndex(const Font& font, int visibleRows) {
    for (int code = 255; code >= 0; --code) {
      std::u16string key = Key(font, static_cast<std::uint8_t>(code), visibleRows);
      bool blank = key.find_first_not_of(u'\0') == std::u16string::npos;
      glyphs_[key] = blank ? std::uint8_t{' '} : static_cast<std::uint8_t>(code);
    }
  }
  // The code, or nothing for a cell that is no glyph.
  std::optional<std::uint8_t> Find(const std::u16string& cell) const {
    auto it = glyphs_.find(cell);
    if (it == glyphs_.end()) return std::nullopt;
    return it->second;
  }

 private:
  static std::u16string Key(const Font& font, std::uint8_t code, int rows) {
    std::u16string key;
    for (int y = 0; y < rows; ++y)
      key.push_back(static_cast<char16_t>(font.Row(code, y)));
    return key;
  }
  std::unordered_map<std::u16string, std::uint8_t> glyphs_;
};

std::string CellText(std::uint8_t code) {
  if (code == 0 || code == 255) code = ' ';
  return Utf8(Cp437ToUnicode(code));
}

void CutTrailingBlanks(std::string& line) {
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
  const Font& font = GraphicsFont(mode.charWidth, mode.charHeight);
  GlyphIndex whole(font, font.height);
  int cutRows = mode.height - (mode.rows - 1) * mode.charHeight;
  GlyphIndex cut(font, std::min(cutRows, font.height));
  const auto& pixels = screen.Pixels();
  for (int row = 1; row <= mode.rows; ++row) {
    int top = (row - 1) * mode.charHeight;
    int visible = std::min(font.height, mode.height - top);
    const GlyphIndex& index = visible == font.height ? whole : cut;
    std::string line;
    for (int column = 1; column <= mode.columns; ++column) {
      int left = (column - 1) * mode.charWidth;
      std::u16string cell;
      for (int y = 0; y < visible; ++y) {
        std::uint16_t bits = 0;
        for (int x = 0; x < mode.charWidth; ++x) {
          if (pixels[static_cast<std::size_t>(top + y) * mode.width + left + x]) {
            bits |= static_cast<std::uint16_t>(1u << (15 - x));
          }
        }
        cell.push_back(static_cast<char16_t>(bits));
      }
      std::optional<std::uint8_t> code = index.Find(cell);
      line += code ? CellText(*code) : std::string("?");
    }
    CutTrailingBlanks(line);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vardeks
