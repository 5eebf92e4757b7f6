// vardeks-menu-probe START: the level menu in the real window, opened on item START. When an
// item is chosen it prints "chose N field W H B" (the field size the menu left) and ends with
// 0; "quit" when the window was closed first.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "game/game.h"
#include "menus/level_menu.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vardeks-menu-probe START\n", stderr);
    return 2;
  }
  std::unique_ptr<vardeks::Backend> backend = vardeks::CreateSdlBackend();
  vardeks::Platform platform(*backend);
  vardeks::Game g(platform);
  // A custom field, so that a chosen preset shows.
  g.fieldWidth = 12;
  g.fieldHeight = 7;
  g.bombCount = 33;
  auto choice = static_cast<std::int16_t>(std::atoi(argv[1]));
  try {
    vardeks::LevelMenu(g, choice);
  } catch (const vardeks::QuitRequest&) {
    std::puts("quit");
    return 0;
  }
  std::printf("chose %d field %d %d %d\n", choice, g.fieldWidth, g.fieldHeight, g.bombCount);
  return 0;
}
