/*
 * Turns the arguments into one request and builds the texts for the requests that do not play. The
 * scan runs left to right and returns at the first argument that is not a terminal option, so
 * `--terminal --help` gives the usage, while in `--help --nonsense` the second word is never
 * looked at. The usage and the wrong-use line both take their names from TerminalChoices, so the
 * two lists agree.
 */
#include "app/command_line.h"

#include <string_view>

namespace vardeks {

// Changed: docs/decisions.md#help-and-version
ProgramRequest ParseProgramArguments(std::span<const char* const> arguments) {
  // An empty argument list skips the loop and returns these defaults: kPlay, with no terminal
  // asked for.
  ProgramRequest request;
  for (std::string_view argument : arguments) {
    if (argument == "--help") return {ProgramAction::kUsage, std::nullopt, ""};
    if (argument == "--version") return {ProgramAction::kVersion, std::nullopt, ""};
    std::optional<terminal::TerminalRequest> terminal = terminal::ParseTerminalOption(argument);
    // Terminal options accepted earlier are dropped here, as the returned request is built afresh.
    if (!terminal) return {ProgramAction::kWrongUse, std::nullopt, std::string(argument)};
    request.terminal = terminal;
  }
  return request;
}

std::string UsageText() {
  std::string choices = terminal::TerminalChoices();
  return "Usage: vardeks [--terminal[=" + choices +
         "]]\n"
         "A minefield game in which the numbers count a knight's move away.\n"
         "\n"
         "  --terminal         play in this terminal, drawn as the terminal shows best\n"
         "  --terminal=NAME    play in this terminal, drawn as NAME: " +
         choices +
         "\n"
         "  --help             print this help and end\n"
         "  --version          print the version and end\n"
         "\n"
         "Without an option the game opens its window on the desktop's display; where there\n"
         "is none, it plays in the terminal it was started from. It keeps its records in\n"
         "vardeks.rec in the current directory. More in the manual page: man 6 vardeks\n";
}

std::string VersionText() {
  return "vardeks " VARDEKS_VERSION
         "\n"
         "Free software under the MIT licence; its glyphs are made from the Px IBM fonts by\n"
         "VileR under CC BY-SA 4.0.\n";
}

std::string WrongUseText(const std::string& wrong) {
  return "vardeks: unknown option " + wrong +
         " (known: --terminal[=" + terminal::TerminalChoices() + "], --help, --version)\n";
}

}  // namespace vardeks
