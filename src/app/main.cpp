// vardeks: the game in its window.

#include <memory>

#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main() {
  std::unique_ptr<vardeks::Backend> backend = vardeks::CreateSdlBackend();
  vardeks::Platform platform(*backend);
  auto game = std::make_unique<vardeks::Game>(platform);
  return vardeks::RunProgram(*game);
}
