/*
 * Turns a screen into rows of UTF-8 text and picks out what to say when it changes. ReadScreenRows
 * takes a text mode's rows from character codes and attributes, and a graphics mode's from the
 * glyph reader. ScreenNews compares two such readings, which the caller keeps.
 */
#include "platform/web/screen_text.h"

#include "platform/screen/cp437.h"

namespace vardeks::web {

namespace {

constexpr int kBrightWhite = 15;

// The blank of code 0 reads as a space.
std::string CharText(std::uint8_t code) {
  return code == 0 ? std::string(" ") : Utf8(Cp437ToUnicode(code));
}

void Trim(std::string& text) {
  // For a text of blanks alone, npos + 1 wraps to 0 and the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
}

// The row's words with one blank between them, as they are said.
std::string Words(const std::string& text) {
  std::string words;
  for (char c : text) {
    // Leading blanks and repeated ones are dropped, so at most one is left at the end for Trim.
    if (c == ' ' && (words.empty() || words.back() == ' ')) continue;
    words += c;
  }
  Trim(words);
  return words;
}

ScreenRow TextRow(const Screen& screen, int row) {
  ScreenRow read;
  bool dim = false;  // a character of the row that is not bright
  for (int column = 1; column <= screen.Mode().columns; ++column) {
    std::uint8_t code = screen.CharAt(row, column);
    bool blank = code == ' ' || code == 0;
    bool bright = !blank && (screen.AttributeAt(row, column) & 15) == kBrightWhite;
    read.text += CharText(code);
    read.brightText += bright ? CharText(code) : std::string(" ");
    read.bright = read.bright || bright;
    dim = dim || (!blank && !bright);
  }
  // Kept only for a row of mixed brightness: "Name: Bob" with just "Bob" bright gives "Bob". A row
  // bright throughout leaves it empty, and ScreenNews then says the whole text.
  read.brightText = dim ? Words(read.brightText) : std::string();
  return read;
}

// A cell of no character (a picture of the field) reads as a blank.
ScreenRow GraphicsRow(const Screen& screen, const GlyphReader& glyphs, int row) {
  ScreenRow read;
  for (int column = 1; column <= screen.Mode().columns; ++column) {
    std::optional<std::uint8_t> code = glyphs.At(screen, row, column);
    read.text += code ? CharText(*code) : std::string(" ");
  }
  return read;
}

}  // namespace

std::vector<ScreenRow> ReadScreenRows(const Screen& screen, const GlyphReader* glyphs) {
  std::vector<ScreenRow> rows;
  const DisplayMode& mode = screen.Mode();
  // Without a glyph reader a graphics screen gives no rows at all, not blank ones.
  if (mode.Graphics() && glyphs == nullptr) return rows;
  for (int row = 1; row <= mode.rows; ++row) {
    ScreenRow read = mode.Graphics() ? GraphicsRow(screen, *glyphs, row) : TextRow(screen, row);
    Trim(read.text);
    rows.push_back(std::move(read));
  }
  return rows;
}

std::string ScreenNews(const std::vector<ScreenRow>& before, const std::vector<ScreenRow>& now) {
  std::vector<const ScreenRow*> changed;
  bool anyBright = false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (i < before.size() && before[i] == now[i]) continue;
    // A row that was cleared has changed but has nothing to say.
    if (now[i].text.empty()) continue;
    changed.push_back(&now[i]);
    anyBright = anyBright || now[i].bright;
  }
  std::string news;
  for (const ScreenRow* row : changed) {
    // One bright row among the changed ones silences those without bright text. When none is
    // bright, all the changed rows are said.
    if (anyBright && !row->bright) continue;
    if (!news.empty()) news += '\n';
    news += row->brightText.empty() ? Words(row->text) : row->brightText;
  }
  return news;
}

}  // namespace vardeks::web
