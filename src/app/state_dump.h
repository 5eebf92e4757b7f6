#pragma once
// The game's state as a test sees it: name=value lines, and the board's cell words.

#include <iosfwd>

namespace vardeks {

struct Game;

void DumpState(const Game& g, std::ostream& out);
void DumpBoard(const Game& g, std::ostream& out);

}  // namespace vardeks
