#pragma once
// The status line above the field: the bomb counter at its left end, the clock at its right.

namespace vardeks {

struct Game;

// Prints clockSeconds right-aligned in five positions at the right end of the status line.
void DrawClock(Game& g);

}  // namespace vardeks
