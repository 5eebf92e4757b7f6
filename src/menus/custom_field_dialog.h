#pragma once
// The custom field: width, height and number of bombs edited in place on one row, then
// "Play" or back to the main menu.

#include <cstdint>
#include <optional>

#include "game/settings.h"
#include "menus/menu_frame.h"
#include "platform/input/pc_key.h"

namespace vardeks {

struct Game;

// Opens on "Main menu" unless the level is the confirmed custom one (after a custom game:
// then on "Play"); edits fieldWidth, fieldHeight and bombCount; leaves the level the
// unconfirmed custom one for "Main menu" and the confirmed one for "Play".
void CustomFieldDialog(Game& g);

// The dialog's items, left to right.
inline constexpr std::int16_t kDialogMainMenu = 1;
inline constexpr std::int16_t kDialogWidth = 2;
inline constexpr std::int16_t kDialogHeight = 3;
inline constexpr std::int16_t kDialogBombs = 4;
inline constexpr std::int16_t kDialogPlay = 5;

inline constexpr std::int16_t kMaxFieldWidth = 39;
inline constexpr std::int16_t kMaxFieldHeight = 22;

// What the extended key with this scan code does on the selected item: Up, Down, PgUp, PgDn,
// Home and End change the item's value within its limits; Left and Right move the candidate
// one item (the caller keeps it between the first and the last). Any other code does nothing.
void ApplyDialogKey(Settings& s, std::int16_t selection, std::uint8_t scan,
                    std::int16_t& candidate);

// A count of bombs that leaves no free cell is brought down to one less than the cells.
void KeepBombsBelowCells(Settings& s);

// The mouse in the dialog, for one pass without a key: above the band of the items it acts
// as Up and moves the pointer 16 down again, below the band as Down and 16 up; inside it the
// pointer's x picks the item, and the left button acts as Enter.
struct DialogMouse {
  std::optional<PcKey> key;  // the key the mouse stands for, if any
  std::int16_t candidate;    // the item the pointer proposes
  bool placePointer;         // whether to move the pointer to (placeX, placeY)
  std::int16_t placeX;
  std::int16_t placeY;
};
DialogMouse ReadDialogMouse(std::int16_t selection, std::int16_t buttons, std::int16_t x,
                            std::int16_t y);

// A pointer the game cannot place, in one pass without a key: moved onto the row or clicked
// there, it selects the item it is on (the nearest for a place between words), and a click on
// "Main menu" or "Play" chooses it; a click just above or below a value selects its item and
// steps the value once, as Up or Down. Anything else does nothing (item 0).
struct DialogPointer {
  std::int16_t item;  // the item to select, or 0
  std::uint8_t scan;  // the key then applied to it: Up, Down, or Center for none
  bool choose;        // leave with the item
};
DialogPointer ReadDialogPointer(PointerNews news);

}  // namespace vardeks
