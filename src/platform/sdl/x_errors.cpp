#include "platform/sdl/x_errors.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace vardeks::sdl {

namespace {

// Xlib's handlers are the process's and carry no data of their own, so what they need is
// kept here, for the one window of the run.
XErrorHandler previousHandler = nullptr;
std::atomic<Display*> watchedDisplay{nullptr};
std::atomic<::Window> watchedWindow{0};
std::atomic<bool> connectionLost{false};
std::atomic<bool> mapWaiting{false};
std::atomic<int> endingStatus{-1};

// SDL wakes its event wait by sending an event to the window over a second connection to the
// X server. When the window is destroyed just after (the game has ended and saved), the
// server may take the two connections' requests in the other order and answer the event with
// BadWindow, which Xlib's own handler turns into an exit with status 1 as SDL closes that
// connection. The event was only a wake-up; nothing is lost by its missing the window.
// Changed: docs/decisions.md#x-error-after-close
int OnXError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// Called first for any connection that breaks. For the watched one the exit handler below
// follows, which returns; for any other, Xlib's would end the process with status 1 and
// without a word, before anything could be saved.
int OnConnectionBroken(Display* display) {
  if (int status = endingStatus.load(); status >= 0) {
    std::fflush(stdout);
    _exit(status);
  }
  if (display == watchedDisplay.load()) return 0;
  // Before the window exists the game has read nothing it could save.
  bool playing = watchedDisplay.load() != nullptr;
  std::fputs(playing ? "vardeks: the display was lost before the game could save\n"
                     : "vardeks: the display was lost before the game started\n",
             stderr);
  _exit(playing ? 1 : 0);
}

void OnWatchedConnectionLost(Display* display, void*) {
  connectionLost = true;
  // Events that came before the connection broke would still be handed to SDL, which wakes
  // itself over its second connection for each one it queues, and that connection's break
  // could not be survived. The game is leaving; they go.
  XEvent event;
  while (XQLength(display) > 0)
    XNextEvent(display, &event);
  if (mapWaiting.load()) {
    XEvent mapped{};
    mapped.type = MapNotify;
    mapped.xmap.display = display;
    mapped.xmap.event = watchedWindow.load();
    mapped.xmap.window = watchedWindow.load();
    XPutBackEvent(display, &mapped);
  }
}

}  // namespace

void HandleXErrors() {
  if (previousHandler != nullptr) return;
  previousHandler = XSetErrorHandler(OnXError);
  XSetIOErrorHandler(OnConnectionBroken);
}

// Changed: docs/decisions.md#lost-display-saves
void WatchConnection(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  XSetIOErrorExitHandler(display, OnWatchedConnectionLost, nullptr);
  watchedWindow = info.info.x11.window;
  watchedDisplay = display;
}

bool ConnectionLost() {
  return connectionLost.load();
}

MapWait::MapWait() {
  mapWaiting = true;
}

MapWait::~MapWait() {
  mapWaiting = false;
}

void EndingWith(int status) {
  endingStatus = status;
}

}  // namespace vardeks::sdl
