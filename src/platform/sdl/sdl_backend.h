#pragma once
// The real window: SDL2 presents the screen and turns the desktop's keyboard and mouse into
// the PC keys and mouse driver states of the platform.

#include <memory>

#include "platform/backend.h"

namespace vardeks {

// Never fails: when no display can be opened, the backend can show no graphics mode and
// start-up ends with its message.
std::unique_ptr<Backend> CreateSdlBackend();

}  // namespace vardeks
