#pragma once
// What the player's command line asks of the game: to play (in the window, or with
// `--terminal` in the terminal), to print its usage or its version, or something it does not
// know. The first argument that is not a play option decides, as in other Linux programs.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/detect.h"

namespace vardeks {

enum class ProgramAction { kPlay, kUsage, kVersion, kWrongUse, kReplay, kVerify, kVerifyRecords };

struct ProgramRequest {
  ProgramAction action = ProgramAction::kPlay;
  // The last `--terminal` option, when playing.
  std::optional<terminal::TerminalRequest> terminal;
  // The argument not understood, for kWrongUse.
  std::string wrong;
  // `--no-replays`: this run keeps no replays.
  bool noReplays = false;
  // `--replay FILE`: the replay to watch; `--verify FILE...`: the replays to check.
  std::vector<std::string> replays;
};

// The arguments after the program's name.
ProgramRequest ParseProgramArguments(std::span<const char* const> arguments);

// `vardeks --help`, on standard output.
std::string UsageText();

// `vardeks --version`, on standard output.
std::string VersionText();

// On standard error, for an argument the game does not know.
std::string WrongUseText(const std::string& wrong);

}  // namespace vardeks
