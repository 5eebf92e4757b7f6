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
  return {kDarkShade, kLightShade};
}

char32_t Shade(int lit, int all) {
  if (lit == 0) return U' ';
  if (lit == all) return kSolid;
  if (lit * 3 < all) return kLightShade;
  if (lit * 3 > 2 * all) return kDarkShade;
  return kHatch;
}

}  // namespace vardeks::terminal
