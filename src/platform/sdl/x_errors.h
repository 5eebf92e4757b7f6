#pragma once
// Errors the X server reports to the game's connections, and a connection that breaks.

#include <SDL.h>

namespace vardeks::sdl {

// Installs the game's handlers of X errors and of broken connections; call it before SDL
// starts, so that SDL's own handler, and the one SDL puts back as it closes the display,
// pass errors on to it.
void HandleXErrors();

// From now on, the X server going away under this window's connection is a lost display:
// Xlib returns from its calls on that connection, which then do nothing, and the game is
// to quit as a close does, without a further call into SDL's video. Any other connection
// that breaks (before the window exists, SDL's second one, a message box's) cannot be
// survived, as Xlib would then end the process: the process ends with a line that says so.
void WatchConnection(SDL_Window* window);
// Whether the watched connection has broken. Safe from any thread.
bool ConnectionLost();

// Around SDL's showing of the watched window, which waits in Xlib until the server says the
// window is mapped, and would wait for ever on a connection that breaks meanwhile: the wait
// is then ended as if the window had been mapped.
class MapWait {
 public:
  MapWait();
  ~MapWait();
  MapWait(const MapWait&) = delete;
  MapWait& operator=(const MapWait&) = delete;
};

// The program is ending with this status, its saving done: from now on any connection that
// breaks ends it at once with that status, rather than in the middle of SDL's closing.
void EndingWith(int status);

}  // namespace vardeks::sdl
