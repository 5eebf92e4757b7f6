#pragma once
// New game set-up: the field's place on the screen, the bombs, the counts, the layered
// variants' puzzle, and the first drawing of the field, its frame and the status line.

#include <cstdint>
#include <functional>

#include "game/board.h"
#include "game/display_geometry.h"
#include "game/field_placement.h"
#include "game/settings.h"

namespace vardeks {

struct Game;

// A whole number from 1 to n, from a random number r with 0 <= r < 1.
std::int16_t RandomIntFrom(double r, std::int16_t n);
// The same from the game's random source.
std::int16_t RandomInt(Game& g, std::int16_t n);

// The field centred on the screen of the display mode.
FieldPlacement PlaceField(const DisplayGeometry& d, const Settings& s);

// Lays bombCount bombs (every field cell a bomb for a count of N or more), drawing the column
// and then the row through `randomInt` until a free (or, when more than half the field is
// bombs, a bomb) cell comes up. The board is all 0 on entry.
void LayBombs(Board& board, const Settings& s,
              const std::function<std::int16_t(std::int16_t)>& randomInt);
// Gives every field cell that is not a bomb its count of bombs a knight's move away.
void CountBombs(Board& board, const Settings& s);
// The layered variants' puzzle: every bomb becomes a random decoy number drawn through `rnd`
// (0 <= r < 1), every cell with the number 0 starts ticked and satisfied, and every cell is
// open. Returns the number of satisfied cells.
std::int16_t BuildLayeredPuzzle(Board& board, const Settings& s,
                                const std::function<double()>& rnd);

void NewGame(Game& g);

}  // namespace vardeks
