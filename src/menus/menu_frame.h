#pragma once
// The frame the three menu screens share: the text screen with its items at fixed places, the
// selection shown by colour alone, a hidden mouse pointer whose position only selects, and
// the way out that waits for the buttons to be let go.

#include <cstdint>
#include <span>
#include <string>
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

// The keys as the keyboard poll gives them: an extended key is NUL and its scan code.
std::string ExtendedKey(std::uint8_t scan);
bool IsExtendedKey(const std::string& key, std::uint8_t scan);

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

// Up and Down, or the mouse's y, move the selection through the list with a wrap at both
// ends; Enter or the left button ends the loop. `selection` is the caller's variable.
void VerticalMenuLoop(Game& g, std::span<const MenuItem> items, std::int16_t& selection,
                      std::int16_t highlighted);

// Waits until no mouse button is held, then leaves the screen cleared in the plain colour.
void LeaveMenu(Game& g);

}  // namespace vardeks
