#pragma once
// Errors the X server reports to the game's connections.

namespace vardeks::sdl {

// Installs the game's handler of X errors; call it before SDL starts, so that SDL's own
// handler, and the one SDL puts back as it closes the display, pass errors on to it.
void HandleXErrors();

}  // namespace vardeks::sdl
