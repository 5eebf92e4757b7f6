#pragma once
// The current cell of a game in words, for a player who hears the screen: its place and what
// the field shows of it, the look it is drawn with, never what it hides.
// Changed: docs/decisions.md#web-screen-text

#include <string>

namespace vardeks {

struct Game;

// "Column 5, row 3: covered", "...: 2", "...: empty", "...: marked", "...: 4, unfinished";
// "" while no field is on the screen.
std::string CurrentCellWords(const Game& g);

}  // namespace vardeks
