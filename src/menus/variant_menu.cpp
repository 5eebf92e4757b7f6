#include "menus/variant_menu.h"

#include <array>
#include <optional>

#include "game/game.h"
#include "menus/menu_frame.h"

namespace vardeks {

namespace {

// One line for each variant, in the order of their items.
constexpr std::array<MenuItem, kVariantCount> kVariantItems{{
    {10, 34, "Trebolundavia"},
    {12, 19, "Trebolundavia without counting by computer"},
    {14, 35, "Trebolmasky"},
    {16, 20, "Trebolmasky without counting by computer"},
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
  if (std::optional<GameVariant> chosen = VariantOfItem(variantChoice)) StoreVariant(g, *chosen);
}

}  // namespace vardeks
