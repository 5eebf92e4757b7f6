#pragma once
// The frame the three menu screens share: the text screen with its items at fixed places, the
// selection shown by colour alone, a hidden mouse pointer whose position only selects, and
// the way out that waits for the buttons to be let go.

#include <cstdint>
#include <span>
#include <string_view>

#include "game/settings.h"
#include "game/text_colours.h"

namespace vardeks {

struct Game;

// One item of a menu: where its text begins (row and column from 1) and the text. A dialog
// item may show a setting after its label, through a picture of '#' characters.
struct MenuItem {
  std::int16_t row;
  std::int16_t column;
  std::string_view text;
  std::int16_t Settings::*value = nullptr;
  std::string_view picture = {};
};

// Draws item i (from 1) of the table: the highlight colour when it is the selection, the plain
// colour otherwise; a number outside the table draws nothing.
void DrawMenuItem(Game& g, std::span<const MenuItem> items, std::int16_t i, std::int16_t selection);

// The text mode, cleared, with every item drawn; gives the highlighted item (the selection).
std::int16_t OpenMenuScreen(Game& g, std::span<const MenuItem> items, std::int16_t selection);

// The mouse driver functions the menus use, each through MouseCall.
void ResetMouse(Game& g);
void HideMouse(Game& g);
void PlaceMouse(Game& g, std::int16_t x, std::int16_t y);
void ReadMouse(Game& g, std::int16_t& buttons, std::int16_t& x, std::int16_t& y);

// The spot of item k in a vertical menu, and the item a pointer y proposes (before the wrap).
inline constexpr std::int16_t kVerticalSpotX = 320;
constexpr std::int16_t VerticalSpotY(std::int16_t item) {
  return static_cast<std::int16_t>(24 * item);
}
constexpr std::int16_t VerticalCandidate(std::int16_t y) {
  return static_cast<std::int16_t>((y + 12) / 24);
}
// A selection moved beyond either end of a list of n items comes back at the other end.
constexpr std::int16_t WrapSelection(std::int16_t selection, std::int16_t n) {
  if (selection > n) return 1;
  if (selection < 1) return n;
  return selection;
}

// Changed: docs/decisions.md#absolute-pointer-chooses-the-word
// Where the game cannot place the player's pointer (a terminal, a web page), the pointer is
// where the player points: the menus then take the item under it instead of measuring how far
// it moved from the item's spot, and never place it.
bool PointerIsAbsolute(Game& g);

// The character cell under a position of the text mode, 8 driver units a cell each way.
struct TextCell {
  std::int16_t row;
  std::int16_t column;
  friend bool operator==(const TextCell&, const TextCell&) = default;
};
constexpr TextCell TextCellAt(std::int16_t x, std::int16_t y) {
  return {static_cast<std::int16_t>(y / 8 + 1), static_cast<std::int16_t>(x / 8 + 1)};
}

// The columns an item takes on its row, its value included: first and last, from 1.
struct ItemColumns {
  std::int16_t first;
  std::int16_t last;
};
ItemColumns ColumnsOf(const MenuItem& item);

// The item on the cell's row whose text holds the cell, else the nearest one on that row (the
// left one of two as near); 0 when no item stands on the row.
std::int16_t ItemOnRow(std::span<const MenuItem> items, TextCell cell);

// An absolute pointer from one read to the next: a move is a read at another position than
// the one before, a click a read with the left button down after one without it.
struct PointerSeen {
  std::int16_t x = 0;
  std::int16_t y = 0;
  bool leftDown = false;
};
struct PointerNews {
  bool moved;
  bool clicked;
  TextCell cell;
};
PointerNews FollowPointer(PointerSeen& seen, std::int16_t buttons, std::int16_t x, std::int16_t y);

// Up and Down, or the mouse's y, move the selection through the list with a wrap at both
// ends; Enter or the left button ends the loop. `selection` is the caller's variable. An
// absolute pointer selects the item of the row it moves to, and a click there chooses it.
void VerticalMenuLoop(Game& g, std::span<const MenuItem> items, std::int16_t& selection,
                      std::int16_t highlighted);

// Waits until no mouse button is held, then leaves the screen cleared in the plain colour.
void LeaveMenu(Game& g);

}  // namespace vardeks
