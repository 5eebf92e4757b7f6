#pragma once
// One pass of the loop that runs while a game is played: show the current cell, wait for one
// event of the mouse or the keyboard, hide the current cell again, and act on the event.

#include <cstdint>

#include "game/game_variant.h"
#include "platform/input/pc_key.h"

namespace vardeks {

struct Game;

// One pass; the main loop runs it for as long as its end test finds the game going on.
void InputPass(Game& g);

// Puts the pointer on the middle of the current cell, as the loop does after every key move.
void PlacePointerOnCurrentCell(Game& g);

// What a key does during a game, by the variant; a pure decision the pass carries out.
enum class KeyAction {
  kNone,
  kUncover,        // UncoverCell
  kMark,           // MarkCell
  kUncoverAround,  // UncoverAround
  kFinish,         // kGameOver: the player ends a layered game
  kAbandon,        // kGameAbandoned
  kAroundAndMark,  // UncoverAround, then MarkCell
  kMove,           // cursor movement by the scan code
};
KeyAction KeyActionFor(PcKey key, GameVariant variant);

// What a press does when all buttons went up on the cell where it began, by the buttons that
// were down at some time during it.
KeyAction PressActionFor(std::int16_t pressButtons, GameVariant variant);

// The current cell after an extended key: blocked parts of a diagonal are dropped, there is
// no wrap-around. False for the keys that are no cursor keys (keypad 5 is one: it moves
// nothing, but the pointer is put back on the current cell).
bool MoveCursor(std::uint8_t scanCode, std::int16_t fieldWidth, std::int16_t fieldHeight,
                std::int16_t& cursorColumn, std::int16_t& cursorRow);

}  // namespace vardeks
