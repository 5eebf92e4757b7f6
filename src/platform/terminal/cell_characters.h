#pragma once
// The characters the text picture draws with: a field cell's look as two characters, the
// field's frame, and the shades for what is neither text nor a cell picture. Box drawing,
// shades and blocks of code page 437, which every console font has.

#include <string>

#include "platform/screen/screen_pictures.h"

namespace vardeks::terminal {

inline constexpr char32_t kHatch = U'\u2592';
inline constexpr char32_t kSolid = U'\u2588';
inline constexpr char32_t kLightShade = U'\u2591';
inline constexpr char32_t kDarkShade = U'\u2593';
inline constexpr char32_t kDisc = U'\u2022';
inline constexpr char32_t kFrameAcross = U'\u2500';
inline constexpr char32_t kFrameDown = U'\u2502';
inline constexpr char32_t kFrameTopLeft = U'\u250c';
inline constexpr char32_t kFrameTopRight = U'\u2510';
inline constexpr char32_t kFrameBottomLeft = U'\u2514';
inline constexpr char32_t kFrameBottomRight = U'\u2518';

// The two characters of a look; a number's digit stands in the second.
std::u32string LookCharacters(CellLook look, char32_t digit);

// A shade for a character cell by how much of it is lit.
char32_t Shade(int lit, int all);

// The character sent for it to a terminal without UTF-8: ASCII itself, the box drawing as
// '+', '-' and '|', the shades and blocks as '.', ':', '%' and '#', the disc as 'o', the
// faces as '@'; '?' for any other. Every look of a cell stays distinct in it.
// Changed: docs/decisions.md#ascii-without-utf8-locale
char AsciiFor(char32_t character);

}  // namespace vardeks::terminal
