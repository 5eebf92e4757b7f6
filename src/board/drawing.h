#pragma once
// Board drawing and status: the look of a cell word and its drawing, the cell cursor outline,
// and the bomb counter and clock on the status line above the field.

#include <cstdint>

#include "platform/screen/screen_pictures.h"

namespace vardeks {

struct Game;

// Which picture a cell word gets; the explosion's noise is no cell word's.
CellLook LookOf(std::int16_t word, bool layered, bool computerCounts);

// Draws the field cell from its word, keeping the clock from printing in between.
void DrawCell(Game& g, std::int16_t column, std::int16_t row);
// Draws the cursor outline around the cell if the previous call erased one, erases it if the
// previous call drew one.
void ToggleCellCursor(Game& g, std::int16_t column, std::int16_t row);
// Prints bombsLeft at the left end of the status line, or the win symbol.
void DrawBombCounter(Game& g);
// Prints clockSeconds right-aligned in five positions at the right end of the status line.
void DrawClock(Game& g);

}  // namespace vardeks
