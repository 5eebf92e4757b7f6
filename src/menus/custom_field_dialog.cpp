#include "menus/custom_field_dialog.h"

#include <algorithm>
#include <array>
#include <optional>

#include "game/game.h"
#include "game/level.h"
#include "menus/menu_frame.h"
#include "platform/input/mouse_driver.h"
#include "platform/input/pc_key.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

constexpr std::int16_t kDialogRow = 13;

constexpr std::array<MenuItem, 5> kDialogItems{{
    {kDialogRow, 9, "Main menu"},
    {kDialogRow, 22, "Width: ", &Settings::fieldWidth, "##"},
    // Kept: docs/decisions.md#heigth
    {kDialogRow, 33, "Heigth: ", &Settings::fieldHeight, "##"},
    {kDialogRow, 47, "Number of bombs: ", &Settings::bombCount, "###"},
    {kDialogRow, 71, "Play"},
}};

constexpr std::int16_t kItems = static_cast<std::int16_t>(kDialogItems.size());

// The pointer rests on the spot of the selected item; the band of y around it selects by x.
constexpr std::int16_t kSpotY = 96;
constexpr std::int16_t kBandTop = 84;
constexpr std::int16_t kBandBottom = 108;
constexpr std::int16_t kWalkBack = 16;

constexpr std::int16_t SpotX(std::int16_t item) {
  return static_cast<std::int16_t>(96 * item);
}

int Cells(const Settings& s) {
  return s.fieldWidth * s.fieldHeight;
}

std::int16_t Clamp(int value, int low, int high) {
  return static_cast<std::int16_t>(std::clamp(value, low, high));
}

// Raising the count never leaves the field without a free cell.
void RaiseBombs(Settings& s, int step) {
  s.bombCount = static_cast<std::int16_t>(s.bombCount + step);
  KeepBombsBelowCells(s);
}

// Width and height step alike, each between 1 and its own largest value.
std::int16_t StepSide(std::int16_t side, std::uint8_t scan, int largest) {
  int value = side;
  switch (scan) {
    case scan::kUp:
      value = std::max(value - 1, 1);
      break;
    case scan::kDown:
      value = std::min(value + 1, largest);
      break;
    case scan::kPgUp:
      value = std::max(value - 5, 1);
      break;
    case scan::kPgDn:
      value = std::min(value + 5, largest);
      break;
    case scan::kHome:
      value = 1;
      break;
    case scan::kEnd:
      value = largest;
      break;
    default:
      break;
  }
  return static_cast<std::int16_t>(value);
}

void ChangeBombs(Settings& s, std::uint8_t scan) {
  switch (scan) {
    case scan::kUp:
      s.bombCount = static_cast<std::int16_t>(std::max(s.bombCount - 1, 0));
      break;
    case scan::kDown:
      RaiseBombs(s, 1);
      break;
    case scan::kPgUp:
      s.bombCount = static_cast<std::int16_t>(std::max(s.bombCount - 10, 0));
      break;
    case scan::kPgDn:
      RaiseBombs(s, 10);
      break;
    case scan::kHome:
      s.bombCount = 0;
      break;
    case scan::kEnd:
      s.bombCount = static_cast<std::int16_t>(Cells(s) - 1);
      break;
    default:
      break;
  }
}

}  // namespace

void ApplyDialogKey(Settings& s, std::int16_t selection, std::uint8_t scan,
                    std::int16_t& candidate) {
  if (scan == scan::kLeft) {
    candidate = static_cast<std::int16_t>(selection - 1);
  } else if (scan == scan::kRight) {
    candidate = static_cast<std::int16_t>(selection + 1);
  } else if (selection == kDialogWidth) {
    s.fieldWidth = StepSide(s.fieldWidth, scan, kMaxFieldWidth);
  } else if (selection == kDialogHeight) {
    s.fieldHeight = StepSide(s.fieldHeight, scan, kMaxFieldHeight);
  } else if (selection == kDialogBombs) {
    ChangeBombs(s, scan);
  }
}

void KeepBombsBelowCells(Settings& s) {
  if (s.bombCount >= Cells(s)) s.bombCount = static_cast<std::int16_t>(Cells(s) - 1);
}

DialogMouse ReadDialogMouse(std::int16_t selection, std::int16_t buttons, std::int16_t x,
                            std::int16_t y) {
  // Kept: docs/decisions.md#pointer-far-from-row-steps
  if (y < kBandTop) {
    return {PcKey::Extended(scan::kUp), selection, true, SpotX(selection),
            static_cast<std::int16_t>(y + kWalkBack)};
  }
  if (y > kBandBottom) {
    return {PcKey::Extended(scan::kDown), selection, true, SpotX(selection),
            static_cast<std::int16_t>(y - kWalkBack)};
  }
  auto candidate = static_cast<std::int16_t>((x + 48) / 96);
  // Held in the band the button is Enter, and Enter moves nothing.
  if (LeftButtonDown(buttons)) return {PcKey::Char(key::kEnter), candidate, false, 0, 0};
  // A code that changes no value, so that the move to another item is still carried out.
  if (candidate != selection) return {PcKey::Extended(scan::kCenter), candidate, false, 0, 0};
  return {std::nullopt, candidate, false, 0, 0};
}

DialogPointer ReadDialogPointer(PointerNews news) {
  constexpr DialogPointer kNothing{0, scan::kCenter, false};
  if (news.cell.row == kDialogRow) {
    if (!news.moved && !news.clicked) return kNothing;
    std::int16_t item = ItemOnRow(kDialogItems, news.cell);
    bool wayOut = item == kDialogMainMenu || item == kDialogPlay;
    return {item, scan::kCenter, news.clicked && wayOut};
  }
  bool above = news.cell.row == kDialogRow - 1;
  if (!news.clicked || (!above && news.cell.row != kDialogRow + 1)) return kNothing;
  for (std::int16_t item = kDialogWidth; item <= kDialogBombs; ++item) {
    const MenuItem& shown = kDialogItems[static_cast<std::size_t>(item - 1)];
    auto valueFirst = static_cast<std::int16_t>(shown.column + shown.text.size());
    if (news.cell.column >= valueFirst && news.cell.column <= ColumnsOf(shown).last)
      return {item, above ? scan::kUp : scan::kDown, false};
  }
  return kNothing;
}

void CustomFieldDialog(Game& g) {
  std::int16_t selection = LevelOf(g) == Level::kCustom ? kDialogPlay : kDialogMainMenu;
  std::int16_t highlighted = OpenMenuScreen(g, kDialogItems, selection);
  ResetMouse(g);
  HideMouse(g);
  PlaceMouse(g, SpotX(selection), kSpotY);
  const bool absolute = PointerIsAbsolute(g);
  PointerSeen seen{SpotX(selection), kSpotY};
  auto moveTo = [&](std::int16_t candidate) {
    selection = Clamp(candidate, kDialogMainMenu, kItems);
    if (selection != highlighted) {
      DrawMenuItem(g, kDialogItems, highlighted, selection);
      highlighted = selection;
      // Lowering the width or height leaves the count alone until its item is reached.
      // Kept: docs/decisions.md#bomb-count-left-until-reached
      if (selection == kDialogBombs) KeepBombsBelowCells(g);
    }
    if (!absolute) PlaceMouse(g, SpotX(selection), kSpotY);
  };
  std::int16_t buttons = 0, x = 0, y = 0;
  for (;;) {
    std::optional<PcKey> key = KeyOfText(g.platform.PollKey());
    std::int16_t candidate = selection;
    bool choose = false;
    if (!key) {
      ReadMouse(g, buttons, x, y);
      if (absolute) {
        // The item is selected first, so that a step acts on the value the player pointed at.
        DialogPointer pointer = ReadDialogPointer(FollowPointer(seen, buttons, x, y));
        if (pointer.item != 0) {
          if (pointer.item != selection) moveTo(pointer.item);
          candidate = selection;
          key = PcKey::Extended(pointer.scan);
          choose = pointer.choose;
        }
      } else {
        DialogMouse mouse = ReadDialogMouse(selection, buttons, x, y);
        key = mouse.key;
        candidate = mouse.candidate;
        if (mouse.placePointer) PlaceMouse(g, mouse.placeX, mouse.placeY);
      }
    }
    if (key && key->IsExtended()) {
      ApplyDialogKey(g, selection, key->scan, candidate);
      if (candidate != selection) moveTo(candidate);
      DrawMenuItem(g, kDialogItems, highlighted, selection);
    }
    if (key == PcKey::Char(key::kEnter)) choose = true;
    if (choose && (selection == kDialogMainMenu || selection == kDialogPlay)) break;
  }
  if (selection == kDialogMainMenu) {
    StoreLevel(g, Level::kUnconfirmedCustom);  // Kept: docs/decisions.md#dialog-edits-stay
  } else {
    // Changed: docs/decisions.md#play-never-full-of-bombs
    // A sweep of the mouse can jump from the width or height straight to "Play", past the
    // item that keeps the count in range; a field full of bombs would be lost at once.
    KeepBombsBelowCells(g);
    StoreLevel(g, Level::kCustom);
  }
  LeaveMenu(g);
}

}  // namespace vardeks
