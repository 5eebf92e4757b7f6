// vardeks: the game in its window, or in the terminal (`--terminal`, and on its own where
// there is no desktop display but a terminal).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/command_line.h"
#include "app/replay_verify.h"
#include "app/startup.h"
#include "game/game.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/terminal/terminal_backend.h"
#include "records/record_layout.h"
#include "replays/replay_folder.h"

namespace {

// The whole text, or false: `vardeks --help > /dev/full` is a failure, not a success.
bool PrintAll(std::FILE* stream, const std::string& text) {
  bool written = std::fwrite(text.data(), 1, text.size(), stream) == text.size();
  return std::fflush(stream) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  // A program may be started with no arguments at all, not even its name.
  std::span<const char* const> arguments(argv, argc);
  vardeks::ProgramRequest request =
      vardeks::ParseProgramArguments(arguments.empty() ? arguments : arguments.subspan(1));
  switch (request.action) {
    case vardeks::ProgramAction::kUsage:
      return PrintAll(stdout, vardeks::UsageText()) ? 0 : 1;
    case vardeks::ProgramAction::kVersion:
      return PrintAll(stdout, vardeks::VersionText()) ? 0 : 1;
    case vardeks::ProgramAction::kWrongUse:
      PrintAll(stderr, vardeks::WrongUseText(request.wrong));
      return 2;
    case vardeks::ProgramAction::kVerify:
    case vardeks::ProgramAction::kVerifyRecords: {
      std::string lines;
      int status = request.action == vardeks::ProgramAction::kVerify
                       ? vardeks::VerifyReplayFiles(request.replays, lines)
                       : vardeks::VerifyRecords(std::string(vardeks::kRecordsFileName),
                                                std::string(vardeks::kReplayFolderName), lines);
      return PrintAll(stdout, lines) ? status : 1;
    }
    case vardeks::ProgramAction::kPlay:
    case vardeks::ProgramAction::kReplay:
      break;
  }
  // A replay to watch is read before any screen opens: one it refuses is said on the console.
  std::optional<vardeks::Replay> replay;
  if (request.action == vardeks::ProgramAction::kReplay) {
    std::string error;
    replay = vardeks::LoadReplayFile(request.replays.front(), error);
    if (!replay) {
      std::fprintf(stderr, "vardeks: %s: %s\n", request.replays.front().c_str(), error.c_str());
      return vardeks::kReplayRefused;
    }
  }
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  bool haveDisplay = set("DISPLAY") || set("WAYLAND_DISPLAY");
  std::optional<vardeks::terminal::TerminalRequest> terminal =
      vardeks::terminal::ChooseTerminal({request.terminal, std::nullopt}, haveDisplay,
                                        isatty(STDIN_FILENO) == 1, isatty(STDOUT_FILENO) == 1);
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
  vardeks::PlatformOptions options;
  if (replay) options.mouseInstalled = replay->mouseInstalled;
  vardeks::Platform platform(*backend, options);
  if (inTerminal != nullptr) inTerminal->Serve(platform);
  auto game = std::make_unique<vardeks::Game>(platform);
  if (replay) return vardeks::WatchReplay(*game, *replay);
  vardeks::ReplayFolder folder;
  vardeks::ReplayKeeping replays;
  replays.shelf = &folder;
  replays.keep = !request.noReplays;
  game->replays = &replays;
  return vardeks::RunProgram(*game);
}
