/*
 * Carries one event of the mouse or the keyboard to the current cell. InputPass polls both in
 * turn: a press goes through TrackPress and PressActionFor, a key through KeyActionFor, and both
 * end in Act unless the cursor is only moved. Left and two-button presses are looked up as the
 * keys A and S, so they follow the variant as those keys do. The game's pointerX and pointerY hold
 * the last known place of the pointer, and a reading that differs from them counts as a movement.
 */
#include "app/input_loop.h"

#include <optional>

#include "board/cell_actions.h"
#include "board/cell_geometry.h"
#include "board/drawing.h"
#include "game/game.h"
#include "mouse/mouse_call.h"
#include "platform/input/pc_key.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

// The buttons the loop looks at: left and right.
MouseReading ReadButtons(Game& g) {
  MouseReading reading = ReadMouse(g);
  // Other button bits would start a press in InputPass or keep TrackPress from ending.
  reading.buttons = static_cast<std::int16_t>(reading.buttons & kBothButtons);
  return reading;
}

CellPosition PointerCell(const Game& g) {
  return PixelToCell(g, g, g.pointerX, g.pointerY);
}

void ShowCurrentCell(Game& g) {
  if (g.useCellCursor) {
    ToggleCellCursor(g, g.cursorColumn, g.cursorRow);
  } else {
    MouseFunction(g, MouseFunctionNumber::kShow);
  }
}

// The same toggle draws and removes the outline, so this must run with the cell and the
// useCellCursor that ShowCurrentCell had; otherwise the old outline stays and a second one
// appears.
void HideCurrentCell(Game& g) {
  if (g.useCellCursor) {
    ToggleCellCursor(g, g.cursorColumn, g.cursorRow);
  } else {
    MouseFunction(g, MouseFunctionNumber::kHide);
  }
}

void Act(Game& g, KeyAction action) {
  switch (action) {
    case KeyAction::kUncover:
      UncoverCell(g, g.cursorColumn, g.cursorRow);
      break;
    case KeyAction::kMark:
      MarkCell(g, g.cursorColumn, g.cursorRow);
      break;
    case KeyAction::kUncoverAround:
      UncoverAround(g, g.cursorColumn, g.cursorRow);
      break;
    case KeyAction::kFinish:
      g.gameState = kGameOver;
      break;
    case KeyAction::kAbandon:
      g.gameState = kGameAbandoned;
      break;
    case KeyAction::kAroundAndMark:
      UncoverAround(g, g.cursorColumn, g.cursorRow);
      MarkCell(g, g.cursorColumn, g.cursorRow);
      break;
    case KeyAction::kNone:
    case KeyAction::kMove:
      break;
  }
}

// A button went down on the current cell: the outline follows the pointer until every button
// is up, and the press acts only if they went up where it began.
void TrackPress(Game& g, std::int16_t buttons) {
  std::int16_t pressButtons = buttons;
  ToggleCellCursor(g, g.cursorColumn, g.cursorRow);
  MouseFunction(g, MouseFunctionNumber::kShow);
  CellPosition cell{g.cursorColumn, g.cursorRow};
  for (;;) {
    MouseReading read = ReadButtons(g);
    g.pointerX = read.x;
    g.pointerY = read.y;
    CellPosition before = cell;
    cell = PointerCell(g);
    if (cell.column != before.column || cell.row != before.row) {
      // The pointer is off the screen while the outline moves from the old cell to the new one, so
      // that neither drawing disturbs the other.
      MouseFunction(g, MouseFunctionNumber::kHide);
      ToggleCellCursor(g, before.column, before.row);
      ToggleCellCursor(g, cell.column, cell.row);
      MouseFunction(g, MouseFunctionNumber::kShow);
    }
    // Buttons add up over the whole press: left first and then right as well gives kBothButtons,
    // even if they go up one after the other.
    pressButtons = static_cast<std::int16_t>(pressButtons | read.buttons);
    if (read.buttons == 0) break;
  }
  MouseFunction(g, MouseFunctionNumber::kHide);
  ToggleCellCursor(g, cell.column, cell.row);
  // The game's cursor has not changed since the press began, so it still names the starting cell.
  // A press let go elsewhere only moves the cursor there.
  if (cell.column == g.cursorColumn && cell.row == g.cursorRow) {
    Act(g, PressActionFor(pressButtons, VariantOf(g).variant));
  } else {
    g.cursorColumn = cell.column;
    g.cursorRow = cell.row;
  }
}

}  // namespace

void PlacePointerOnCurrentCell(Game& g) {
  PixelPoint point = CellToPixel(g, g, g.cursorColumn, g.cursorRow);
  // Stored as well as sent to the driver, so that InputPass compares its next reading with this
  // place and does not take the jump for a movement of the mouse.
  g.pointerX = point.x;
  g.pointerY = point.y;
  MouseFunction(g, MouseFunctionNumber::kPlace, g.pointerX, g.pointerY);
}

KeyAction KeyActionFor(PcKey key, GameVariant variant) {
  const VariantTraits& v = TraitsOf(variant);
  // Where the computer counts the layer, the first button places pieces.
  bool markingVariant = v.layered && v.computerCounts;
  switch (key.code) {
    case 'D':
    case 'd':
      return KeyAction::kMark;
    case 'A':
    case 'a':
      return markingVariant ? KeyAction::kMark : KeyAction::kUncover;
    case 'S':
    case 's':
      return v.layered ? KeyAction::kFinish : KeyAction::kUncoverAround;
    case key::kEnter:
      return v.layered ? KeyAction::kFinish : KeyAction::kUncover;
    case key::kEsc:
      return KeyAction::kAbandon;
    case key::kSpace:
      return KeyAction::kAroundAndMark;
    // A key without a character; MoveCursor tells by the scan code whether it moves the cursor.
    case 0:
      return KeyAction::kMove;
    default:
      return KeyAction::kNone;
  }
}

KeyAction PressActionFor(std::int16_t pressButtons, GameVariant variant) {
  switch (pressButtons) {
    case kLeftButton:
      return KeyActionFor(PcKey::Char('A'), variant);
    case kRightButton:
      return KeyAction::kMark;
    case kBothButtons:
      return KeyActionFor(PcKey::Char('S'), variant);
    default:
      return KeyAction::kNone;
  }
}

bool MoveCursor(std::uint8_t scanCode, std::int16_t fieldWidth, std::int16_t fieldHeight,
                std::int16_t& cursorColumn, std::int16_t& cursorRow) {
  // The keypad's cursor keys around its 5; keypad minus and plus, between them, move nothing.
  struct CursorMove {
    std::uint8_t scan;
    std::int8_t columns;
    std::int8_t rows;
  };
  constexpr CursorMove kCursorMoves[] = {
      {scan::kHome, -1, -1}, {scan::kUp, 0, -1},    {scan::kPgUp, 1, -1},
      {scan::kLeft, -1, 0},  {scan::kCenter, 0, 0}, {scan::kRight, 1, 0},
      {scan::kEnd, -1, 1},   {scan::kDown, 0, 1},   {scan::kPgDn, 1, 1},
  };
  for (const CursorMove& move : kCursorMoves) {
    if (move.scan != scanCode) continue;
    // Rows and columns are tested apart: Home at column 1, row 3 goes to row 2 and stays in column
    // 1.
    if (move.rows < 0 && cursorRow > 1) --cursorRow;
    if (move.rows > 0 && cursorRow < fieldHeight) ++cursorRow;
    if (move.columns < 0 && cursorColumn > 1) --cursorColumn;
    if (move.columns > 0 && cursorColumn < fieldWidth) ++cursorColumn;
    return true;
  }
  return false;
}

void InputPass(Game& g) {
  ShowCurrentCell(g);
  for (;;) {
    MouseReading read = ReadButtons(g);
    if (read.x != g.pointerX || read.y != g.pointerY || read.buttons != 0) {
      g.pointerX = read.x;
      g.pointerY = read.y;
      CellPosition cell = PointerCell(g);
      // Comes before the new cell is stored, because the outline is removed at the cell the game
      // still names.
      HideCurrentCell(g);
      g.cursorColumn = cell.column;
      g.cursorRow = cell.row;
      if (read.buttons != 0) TrackPress(g, read.buttons);
      break;
    }
    std::optional<PcKey> key = KeyOfText(g.platform.PollKey());
    // Without a key the mouse is read again; a key that has no action still ends the pass.
    if (!key) continue;
    HideCurrentCell(g);
    KeyAction action = KeyActionFor(*key, VariantOf(g).variant);
    if (action == KeyAction::kMove) {
      if (MoveCursor(key->scan, g.fieldWidth, g.fieldHeight, g.cursorColumn, g.cursorRow)) {
        PlacePointerOnCurrentCell(g);
      }
    } else {
      Act(g, action);
    }
    break;
  }
  // With -1 for true and 0 for false, ~ is a logical not: a mouse gives 0, no mouse gives -1. It
  // waits until the cell is hidden, so that show and hide of one pass agree.
  g.useCellCursor = static_cast<std::int16_t>(~g.mousePresent);
}

}  // namespace vardeks
