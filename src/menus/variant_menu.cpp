#include "menus/variant_menu.h"

#include <array>

#include "game/game.h"
#include "menus/menu_frame.h"

namespace vardeks {

namespace {

constexpr std::array<MenuItem, 4> kVariantItems{{
    {10, 34, "Trebolundavia"},
    {12, 19, "Trebolundavia without counting by computer"},
    {14, 35, "Trebolmasky"},
    {16, 20, "Trebolmasky without counting by computer"},
}};

// The odd items count for the player; items 3 and 4 are the layered family.
struct VariantFlags {
  std::int16_t computerCounts;
  std::int16_t layerVariant;
};

constexpr std::array<VariantFlags, 4> kVariantFlags{{
    {-1, 0},
    {0, 0},
    {-1, -1},
    {0, -1},
}};

}  // namespace

void VariantMenu(Game& g, std::int16_t& variantChoice) {
  std::int16_t highlighted = OpenMenuScreen(g, kVariantItems, variantChoice);
  // This menu has always placed the pointer before hiding it.
  ResetMouse(g);
  PlaceMouse(g, kVerticalSpotX, VerticalSpotY(variantChoice));
  HideMouse(g);
  VerticalMenuLoop(g, kVariantItems, variantChoice, highlighted);
  LeaveMenu(g);
  if (variantChoice >= 1 && variantChoice <= 4) {
    const VariantFlags& flags = kVariantFlags[static_cast<std::size_t>(variantChoice - 1)];
    g.computerCounts = flags.computerCounts;
    g.layerVariant = flags.layerVariant;
  }
}

}  // namespace vardeks
