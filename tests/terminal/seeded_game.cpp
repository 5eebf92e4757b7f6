// vardeks-term-seeded SEED [--terminal[=CHOICE]]: the game in the terminal with its random
// numbers seeded, so that a test knows the field it plays; the script runner with the same
// seed lays the same one.

#include <cstdio>
#include <memory>
#include <string>

#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/terminal/terminal_backend.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: vardeks-term-seeded SEED [--terminal[=CHOICE]]\n", stderr);
    return 2;
  }
  double seed = std::stod(argv[1]);
  // The seed stands where the program's name would.
  vardeks::terminal::CommandLine line = vardeks::terminal::ParseCommandLine(argc - 1, argv + 1);
  std::string error;
  std::unique_ptr<vardeks::TerminalBackend> backend = vardeks::CreateTerminalBackend(
      line.terminal.value_or(vardeks::terminal::TerminalRequest{}), error);
  if (backend == nullptr) {
    std::fprintf(stderr, "vardeks-term-seeded: %s\n", error.c_str());
    return 1;
  }
  vardeks::PlatformOptions options;
  options.seed = seed;
  vardeks::Platform platform(*backend, options);
  backend->Serve(platform);
  auto game = std::make_unique<vardeks::Game>(platform);
  return vardeks::RunProgram(*game);
}
