#include "menus/level_menu.h"

#include <array>

#include "game/game.h"
#include "menus/menu_frame.h"

namespace vardeks {

namespace {

// Each text centred on the 80-column row, on every second row from 7 to 19.
constexpr std::array<MenuItem, 7> kLevelItems{{
    {7, 37, "Beginner"},
    {9, 35, "Intermediate"},
    {11, 38, "Expert"},
    {13, 35, "Professional"},
    {15, 38, "Custom"},
    {17, 36, "Options..."},
    {19, 39, "Exit"},
}};

}  // namespace

void LevelMenu(Game& g, std::int16_t& levelChoice) {
  std::int16_t highlighted = OpenMenuScreen(g, kLevelItems, levelChoice);
  ResetMouse(g);
  HideMouse(g);
  PlaceMouse(g, kVerticalSpotX, VerticalSpotY(levelChoice));
  VerticalMenuLoop(g, kLevelItems, levelChoice, highlighted);
  LeaveMenu(g);
  // The custom field, the variants and the way out leave the field size as it was, so the
  // custom field dialog opens on the size last played or edited.
  if (auto level = static_cast<Level>(levelChoice); IsPreset(level)) {
    PresetField preset = PresetFieldOf(level);
    g.fieldWidth = preset.width;
    g.fieldHeight = preset.height;
    g.bombCount = preset.bombs;
  }
}

}  // namespace vardeks
