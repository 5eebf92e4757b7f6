#pragma once
// Start-up: the random source, the clock event, the display mode and the cell images.

#include <array>
#include <cstdint>

namespace vardeks {

struct Game;

// One display mode the game can play in, with the sizes of its text and its field cells.
struct VideoModeRow {
  std::int16_t screenMode;
  std::int16_t screenWidth;
  std::int16_t screenHeight;
  std::int16_t charWidth;
  std::int16_t charHeight;
  std::int16_t cellWidth;
  std::int16_t cellHeight;
};

// Tried from the first row to the last.
inline constexpr std::array<VideoModeRow, 4> VideoModeTable{{
    {11, 640, 480, 8, 16, 16, 16},
    {4, 640, 400, 8, 16, 16, 16},
    {3, 720, 348, 9, 14, 18, 14},
    {2, 640, 200, 8, 8, 16, 8},
}};

// Runs start-up up to the main loop. Ends the program (ProgramEnd with status 0) when no
// mode of the table can be set.
void StartUp(Game& g);

// The display selection alone: the first mode of the table that can be set, its geometry
// copied into the game; the no-display end when none can.
void SelectDisplayMode(Game& g);

// The one-second clock event's handler: counts the game's seconds, up to 10000, and shows them.
void clockTick(Game& g);

// The program: start-up and the main loop, up to the exit status.
int RunProgram(Game& g);

}  // namespace vardeks
