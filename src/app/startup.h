#pragma once
// Start-up: the random source, the clock event, the display mode and the cell images.

#include "game/video_mode_table.h"

namespace vardeks {

struct Game;

// Runs start-up up to the main loop. Ends the program (ProgramEnd with status 0) when no
// mode of the table can be set.
void StartUp(Game& g);

// The display selection alone: the first mode of the table that can be set, its geometry
// copied into the game; the no-display end when none can.
void SelectDisplayMode(Game& g);

// The hatch, blank, solid and noise images of the chosen mode; the noise is drawn at random.
void BuildCellImages(Game& g);

// The one-second clock event's handler: counts the game's seconds, up to 10000, and shows them.
void clockTick(Game& g);

// The program: start-up and the main loop, up to the exit status.
int RunProgram(Game& g);

}  // namespace vardeks
