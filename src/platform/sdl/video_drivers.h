#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vardeks::sdl {

// The video drivers SDL is to try, as the list its driver hint takes, in SDL's own order.
// Without a Wayland display the Wayland driver is left out: connecting to none finds nothing
// and only prints libwayland's complaint about XDG_RUNTIME_DIR beside the game's own line.
// Empty when SDL's choice needs no change.
std::string VideoDriversToTry(const std::vector<std::string>& compiled,
                              std::string_view waylandDisplay);

// Whether the driver gives a window no software framebuffer of its own (SDL 2's Wayland and
// KMSDRM drivers), so that only SDL's accelerated framebuffer can show the picture.
bool LacksSoftwareFramebuffer(std::string_view driver);

}  // namespace vardeks::sdl
