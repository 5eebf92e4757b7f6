#pragma once
// The game's whole state, in one place, passed to every operation. Everything is plain data:
// 16-bit words with -1 for true and 0 for false, fixed arrays, and the platform the game
// draws and reads through.

#include <cstdint>

#include "board/board_model.h"
#include "board/cell_image.h"
#include "platform/mouse_call.h"
#include "platform/platform.h"
#include "records/record_tables.h"

namespace vardeks {

struct Game {
  explicit Game(Platform& p) : platform(p) {}

  Platform& platform;

  // Saved settings, in the order of the records file.
  std::int16_t fieldWidth = 0;
  std::int16_t fieldHeight = 0;
  std::int16_t bombCount = 0;
  std::int16_t level = 0;
  std::int16_t computerCounts = 0;
  std::int16_t layerVariant = 0;

  // Display geometry, set once at start-up.
  std::int16_t screenMode = 0;
  std::int16_t screenWidth = 0;
  std::int16_t screenHeight = 0;
  std::int16_t charWidth = 0;
  std::int16_t charHeight = 0;
  std::int16_t cellWidth = 0;
  std::int16_t cellHeight = 0;
  std::int16_t shortRows = 0;
  std::int16_t modeErrorCount = 0;

  // Cell images.
  CellImage hatchImage{};
  CellImage blankImage{};
  CellImage solidImage{};
  CellImage noiseImage{};
  CellImage bombImage{};
  std::int16_t bombImageCaptured = 0;
  std::int16_t cursorColour = 0;

  // The board and the game counters.
  Board board{};
  std::int16_t cellsToUncover = 0;
  std::int16_t bombsLeft = 0;
  std::int16_t satisfiedCells = 0;
  std::int16_t gameState = 0;
  std::int16_t clockSeconds = 0;
  std::int16_t clockRunning = 0;

  // Where the field stands on the screen.
  std::int16_t originCol = 0;
  std::int16_t originRow = 0;
  std::int16_t cellCols = 0;
  std::int16_t cellRows = 0;
  std::int16_t originX = 0;
  std::int16_t originY = 0;

  // The game in progress.
  std::int16_t mousePresent = 0;
  std::int16_t cursorColumn = 0;
  std::int16_t cursorRow = 0;
  std::int16_t pointerX = 0;
  std::int16_t pointerY = 0;
  std::int16_t useCellCursor = 0;
  std::int16_t endResult = 0;

  // The hall of fame: the file's tables and this run's new times.
  RecordTables fileRecords{};
  RecordTables newRecords{};

  // The way to the mouse driver.
  MouseCallState mouse;
};

// The mouse driver, reached with the game's platform and its own gateway state.
inline void MouseCall(Game& g, std::int16_t& ax, std::int16_t& bx, std::int16_t& cx,
                      std::int16_t& dx) {
  MouseCall(g.platform, g.mouse, ax, bx, cx, dx);
}

}  // namespace vardeks
