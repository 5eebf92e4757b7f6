#include "menus/menu_frame.h"

#include <optional>

#include "game/game.h"
#include "mouse/mouse_call.h"
#include "platform/input/pc_key.h"
#include "platform/platform.h"

namespace vardeks {

void DrawMenuItem(Game& g, std::span<const MenuItem> items, std::int16_t i,
                  std::int16_t selection) {
  if (i < 1 || i > static_cast<std::int16_t>(items.size())) return;
  const MenuItem& item = items[static_cast<std::size_t>(i - 1)];
  Screen& screen = g.platform.screen;
  screen.SetColors(i == selection ? kHighlightColour : kPlainColour, kMenuBackground);
  screen.Locate(item.row, item.column);
  if (item.value == nullptr) {
    screen.Print(item.text, true);
    return;
  }
  // The value is always bright, so the numbers stand out whichever label is selected.
  screen.Print(item.text, false);
  screen.SetColors(kHighlightColour, kMenuBackground);
  screen.PrintUsing(g.*item.value, item.picture, true);
}

std::int16_t OpenMenuScreen(Game& g, std::span<const MenuItem> items, std::int16_t selection) {
  g.platform.SetMode(0);
  g.platform.screen.Clear();
  for (std::int16_t i = 1; i <= static_cast<std::int16_t>(items.size()); ++i) {
    DrawMenuItem(g, items, i, selection);
  }
  return selection;
}

void ResetMouse(Game& g) {
  MouseFunction(g, MouseFunctionNumber::kReset);
}

void HideMouse(Game& g) {
  MouseFunction(g, MouseFunctionNumber::kHide);
}

void PlaceMouse(Game& g, std::int16_t x, std::int16_t y) {
  MouseFunction(g, MouseFunctionNumber::kPlace, x, y);
}

void ReadMouse(Game& g, std::int16_t& buttons, std::int16_t& x, std::int16_t& y) {
  MouseReading reading = ReadMouse(g);
  buttons = reading.buttons;
  x = reading.x;
  y = reading.y;
}

bool PointerIsAbsolute(Game& g) {
  return !g.platform.Mouse().PointerPlaceable();
}

ItemColumns ColumnsOf(const MenuItem& item) {
  auto width = static_cast<std::int16_t>(item.text.size() + item.picture.size());
  return {item.column, static_cast<std::int16_t>(item.column + width - 1)};
}

std::int16_t ItemOnRow(std::span<const MenuItem> items, TextCell cell) {
  std::int16_t nearest = 0;
  int nearestDistance = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].row != cell.row) continue;
    ItemColumns columns = ColumnsOf(items[i]);
    int distance = cell.column < columns.first  ? columns.first - cell.column
                   : cell.column > columns.last ? cell.column - columns.last
                                                : 0;
    if (nearest == 0 || distance < nearestDistance) {
      nearest = static_cast<std::int16_t>(i + 1);
      nearestDistance = distance;
    }
  }
  return nearest;
}

PointerNews FollowPointer(PointerSeen& seen, std::int16_t buttons, std::int16_t x, std::int16_t y) {
  bool leftDown = LeftButtonDown(buttons);
  PointerNews news{x != seen.x || y != seen.y, leftDown && !seen.leftDown, TextCellAt(x, y)};
  seen = {x, y, leftDown};
  return news;
}

void VerticalMenuLoop(Game& g, std::span<const MenuItem> items, std::int16_t& selection,
                      std::int16_t highlighted) {
  const auto n = static_cast<std::int16_t>(items.size());
  const bool absolute = PointerIsAbsolute(g);
  // Where the opening placed the driver's pointer: a read there is no move of the player's.
  PointerSeen seen{kVerticalSpotX, VerticalSpotY(selection)};
  std::int16_t buttons = 0, x = 0, y = 0;
  for (;;) {
    std::optional<PcKey> key = KeyOfText(g.platform.PollKey());
    // Enter from the keyboard, or the left button read in this pass.
    bool choose = key == PcKey::Char(key::kEnter);
    std::int16_t candidate = 0;
    if (key == PcKey::Extended(scan::kDown)) {
      candidate = static_cast<std::int16_t>(selection + 1);
    } else if (key == PcKey::Extended(scan::kUp)) {
      candidate = static_cast<std::int16_t>(selection - 1);
    } else {
      // Every other pass asks the mouse, so Enter typed while the pointer moved chooses the
      // item the pointer went to.
      ReadMouse(g, buttons, x, y);
      if (absolute) {
        PointerNews news = FollowPointer(seen, buttons, x, y);
        std::int16_t item = news.moved || news.clicked ? ItemOnRow(items, news.cell) : 0;
        candidate = item != 0 ? item : selection;
        if (news.clicked && item != 0) choose = true;
      } else {
        candidate = VerticalCandidate(y);
        if (LeftButtonDown(buttons))
          choose = true;  // Kept: docs/decisions.md#held-button-chooses-start-item
      }
    }
    if (candidate != selection) {
      selection = WrapSelection(candidate, n);
      DrawMenuItem(g, items, highlighted, selection);
      highlighted = selection;
      DrawMenuItem(g, items, highlighted, selection);
      // Back on the item's spot: the pointer selects by how far it moves from there.
      if (!absolute) PlaceMouse(g, kVerticalSpotX, VerticalSpotY(selection));
    }
    if (choose) return;  // Kept: docs/decisions.md#esc-leaves-no-menu
  }
}

void LeaveMenu(Game& g) {
  // The click that chose must not reach the screen that follows.
  // Kept: docs/decisions.md#menus-wait-for-buttons
  std::int16_t buttons = 0, x = 0, y = 0;
  do {
    ReadMouse(g, buttons, x, y);
  } while (AnyButtonDown(buttons));
  g.platform.screen.SetColors(kPlainColour, kMenuBackground);
  g.platform.screen.Clear();
}

}  // namespace vardeks
