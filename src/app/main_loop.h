#pragma once
// The spine after start-up: menus, games, the end of a game and the hall of fame, until the
// player chooses "Exit" or closes the game; then the settings and times are saved.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/level.h"

namespace vardeks {

struct Game;
struct Records;

// Runs until "Exit" or a quit request, saves, and ends the program with status 0 (through
// the platform's End). Never returns.
[[noreturn]] void MainLoop(Game& g);

// One game from its set-up to the hall of fame.
void PlayGame(Game& g);

// Writes the settings, merges this run's times into the records file and ends the program
// with status 0. A second quit request while it waits for another copy ends at once, with
// status 1 and a line on standard error that says what was not saved; a file error that
// ends the save is reported as fatal errors are, saying the same.
[[noreturn]] void SaveOnExit(Game& g);
// What the player reads on standard error after a save that a lost display or terminal
// (`lost` names it) set off.
std::string LostDisplayLine(std::string_view lost);
// What a save that could not be made leaves unsaved, and why, after what was lost, if
// anything: "the settings and this run's time BOB 35 s at Beginner were not saved: ...".
std::string NotSavedText(std::string_view lost, const Records& records, std::string_view why);

// The game's end test, made before every pass of the input loop.
bool GameOver(Game& g);
// Whether a game's time goes to the hall of fame: the end of the game went on to it (its
// endResult true) on a preset level, the only ones with record tables.
bool EntersHallOfFame(std::int16_t endResult, Level level);

// The item of the level menu that stands for a level other than kCustom, and the level that
// an item from "Beginner" to "Custom" stands for.
std::int16_t LevelMenuItem(Level level);
Level LevelOfItem(std::int16_t levelChoice);

}  // namespace vardeks
