#include "platform/sdl/x_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace vardeks::sdl {

namespace {

XErrorHandler previousHandler = nullptr;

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

}  // namespace

void HandleXErrors() {
  if (previousHandler != nullptr) return;
  previousHandler = XSetErrorHandler(OnXError);
}

}  // namespace vardeks::sdl
