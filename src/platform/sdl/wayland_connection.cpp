#include "platform/sdl/wayland_connection.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

namespace vardeks::sdl {

// Changed: docs/decisions.md#wayland-end-is-lost-display
bool WaylandConnectionBroken(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_WAYLAND) {
    return false;
  }
  // SDL has loaded the library for its Wayland driver; the game does not link it, so that a
  // start on X11 never loads it.
  void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
  if (library == nullptr) return false;
  using GetError = int (*)(struct wl_display*);
  auto getError = reinterpret_cast<GetError>(dlsym(library, "wl_display_get_error"));
  bool broken = getError != nullptr && getError(info.info.wl.display) != 0;
  dlclose(library);
  return broken;
}

}  // namespace vardeks::sdl
