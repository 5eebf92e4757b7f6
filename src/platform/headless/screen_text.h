#pragma once
// Reads the screen back as text: in the text mode the characters themselves, in a graphics
// mode the character whose glyph fills each cell exactly.

#include <string>
#include <vector>

#include "platform/screen/screen.h"

namespace vardeks {

// The screen's text grid as UTF-8 lines, trailing blanks cut. In a graphics mode a cell shows
// the character whose glyph fills it exactly, a blank cell a space and anything else '?'.
std::vector<std::string> ScreenText(const Screen& screen);

}  // namespace vardeks
