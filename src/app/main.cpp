// vardeks: the game in its window, or in the terminal (`--terminal`, and on its own where
// there is no desktop display but a terminal).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  vardeks::terminal::CommandLine line = vardeks::terminal::ParseCommandLine(argc, argv);
  if (line.unknown) {
    std::fprintf(stderr,
                 "vardeks: unknown option %s (known: --terminal[=kitty|sixel|symbols|text])\n",
                 line.unknown->c_str());
    return 2;
  }
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  bool haveDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
  std::optional<vardeks::terminal::TerminalRequest> terminal = vardeks::terminal::ChooseTerminal(
      line, haveDisplay, isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1);
  std::unique_ptr<vardeks::Backend> backend;
  vardeks::TerminalBackend* inTerminal = nullptr;
  if (terminal) {
    std::string error;
    std::unique_ptr<vardeks::TerminalBackend> created =
        vardeks::CreateTerminalBackend(*terminal, error);
    if (created == nullptr) {
      std::fprintf(stderr, "vardeks: %s\n", error.c_str());
      return 1;
    }
    inTerminal = created.get();
    backend = std::move(created);
  } else {
    backend = vardeks::CreateSdlBackend();
  }
  vardeks::Platform platform(*backend);
  if (inTerminal != nullptr) inTerminal->Serve(platform);
  auto game = std::make_unique<vardeks::Game>(platform);
  return vardeks::RunProgram(*game);
}
