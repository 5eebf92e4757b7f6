#pragma once
// The screen's text for a screen reader: the rows of a text screen with their characters, and
// on a graphics screen the characters the game printed, read back from their glyphs as the
// terminal reads them. Rows in bright white stand out: on a menu, the item chosen. What a
// change brings is said in words of its own, the rows that changed.

#include <string>
#include <vector>

#include "platform/screen/glyph_reader.h"
#include "platform/screen/screen.h"

namespace vardeks::web {

struct ScreenRow {
  std::string text;  // UTF-8, trailing blanks dropped
  bool bright = false;
  std::string brightText;  // the bright characters' words, where only some are bright
  friend bool operator==(const ScreenRow&, const ScreenRow&) = default;
};

// Every row of the screen, the empty ones too; `glyphs` reads a graphics screen, in its mode.
std::vector<ScreenRow> ReadScreenRows(const Screen& screen, const GlyphReader* glyphs);

// What the change from `before` to `now` says: the bright rows that changed (of a row only
// partly bright, its bright words), or, when none did, every changed row that holds text;
// one a line, "" for no change.
std::string ScreenNews(const std::vector<ScreenRow>& before, const std::vector<ScreenRow>& now);

}  // namespace vardeks::web
