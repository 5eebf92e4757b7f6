/*
 * Turns picture content into characters in two stages: a cell's look or its share of lit area
 * first becomes Unicode, and AsciiFor can then reduce each character to one ASCII byte. No state
 * is kept between calls.
 */
#include "platform/terminal/cell_characters.h"

namespace vardeks::terminal {

std::u32string LookCharacters(CellLook look, char32_t digit) {
  switch (look) {
    case CellLook::kCovered:
      return {kHatch, kHatch};
    case CellLook::kNumber:
    case CellLook::kUnfinishedNumber:
      return {U' ', digit};
    case CellLook::kPlainMark:
      return {kSolid, kSolid};
    case CellLook::kCrossedOut:  // Changed: docs/decisions.md#crossed-out-xx
      return U"XX";
    case CellLook::kLayeredMark:
    case CellLook::kBomb:  // Changed: docs/decisions.md#bomb-and-mark-one-look
      return {kDisc, kDisc};
    case CellLook::kNoise:
      break;
  }
  // Two unlike shades keep noise apart from the looks that double one character: in ASCII "%."
  // against "::".
  return {kDarkShade, kLightShade};
}

char32_t Shade(int lit, int all) {
  // Tested before the full case, so 0 of 0 gives a blank, not a solid block.
  if (lit == 0) return U' ';
  if (lit == all) return kSolid;
  // Thirds are compared by multiplying, so nothing is rounded: of 128, 42 is light (126 < 128), 43
  // to 85 hatch, 86 dark (258 > 256).
  if (lit * 3 < all) return kLightShade;
  if (lit * 3 > 2 * all) return kDarkShade;
  return kHatch;
}

char AsciiFor(char32_t character) {
  if (character >= U' ' && character < 0x7F) return static_cast<char>(character);
  switch (character) {
    case kLightShade:
      return '.';
    case kHatch:
      return ':';
    case kDarkShade:
      return '%';
    case kDisc:
    case U'\u25cb':  // the circles of code page 437
    case U'\u25d9':
      return 'o';
    case U'\u263a':  // the faces; the win symbol is one
    case U'\u263b':
      return '@';
    case U'\u2550':
      return '-';
    case U'\u2551':
      return '|';
    default:
      break;
  }
  if (character >= U'\u2500' && character <= U'\u254f') {
    // The light and heavy lines: across, down, or a corner or a crossing of both.
    int line = static_cast<int>(character - U'\u2500');
    if (line <= 1 || (line >= 4 && line <= 5) || (line >= 8 && line <= 9) || line == 0x4c ||
        line == 0x4d)
      return '-';
    if ((line >= 2 && line <= 3) || (line >= 6 && line <= 7) || (line >= 0xa && line <= 0xb) ||
        line == 0x4e || line == 0x4f)
      return '|';
    return '+';
  }
  if (character >= U'\u2552' && character <= U'\u256c') return '+';
  // The three shades lie in this range too, so the switch must take them first; kSolid is left to
  // become '#'.
  if (character >= U'\u2580' && character <= U'\u259f') return '#';
  return '?';
}

}  // namespace vardeks::terminal
