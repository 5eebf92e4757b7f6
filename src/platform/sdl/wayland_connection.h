#pragma once
// The Wayland connection under a window, looked at without linking the Wayland library.

#include <SDL.h>

namespace vardeks::sdl {

// Whether the window is a Wayland window whose connection to the compositor has broken (the
// compositor ended): SDL then tells nothing but a quit event, as for a close.
bool WaylandConnectionBroken(SDL_Window* window);

}  // namespace vardeks::sdl
