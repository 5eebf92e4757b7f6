#include "platform/sdl/video_drivers.h"

#include <algorithm>

namespace vardeks::sdl {

// Changed: docs/decisions.md#wayland-only-with-display
std::string VideoDriversToTry(const std::vector<std::string>& compiled,
                              std::string_view waylandDisplay) {
  if (!waylandDisplay.empty()) return {};
  if (std::find(compiled.begin(), compiled.end(), "wayland") == compiled.end()) return {};
  std::string list;
  for (const std::string& driver : compiled) {
    if (driver == "wayland") continue;
    if (!list.empty()) list += ',';
    list += driver;
  }
  // Nothing else to try: the driver that shows nothing, which is no display to the game.
  return list.empty() ? "dummy" : list;
}

// Changed: docs/decisions.md#wayland-accelerated-framebuffer
bool LacksSoftwareFramebuffer(std::string_view driver) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  std::string name;
  for (char c : driver)
    name += lower(c);
  return name == "wayland" || name == "kmsdrm";
}

}  // namespace vardeks::sdl
