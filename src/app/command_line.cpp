/*
 * Sorts the command line into a ProgramRequest and composes the texts the program prints about
 * itself. The parser reads from left to right: --no-replays, --replay and the terminal options add
 * to one request, while the other options and mistakes end the reading at once with a request of
 * their own. The usage and wrong-use texts both take the terminal names from TerminalChoices, so
 * they stay in step.
 */
#include "app/command_line.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace vardeks {

// Changed: docs/decisions.md#help-and-version
ProgramRequest ParseProgramArguments(std::span<const char* const> arguments) {
  ProgramRequest request;
  // Starts from a fresh request, so play options read earlier are dropped: --no-replays --help
  // gives kUsage with noReplays false.
  auto only = [](ProgramAction action, std::string wrong = "") {
    ProgramRequest alone;
    alone.action = action;
    alone.wrong = std::move(wrong);
    return alone;
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument == "--help") return only(ProgramAction::kUsage);
    if (argument == "--version") return only(ProgramAction::kVersion);
    if (argument == "--no-replays") {
      request.noReplays = true;
      continue;
    }
    if (argument == "--verify-records") return only(ProgramAction::kVerifyRecords);
    if (argument == "--verify") {
      // Every argument after it is a file, whatever it looks like.
      ProgramRequest verify = only(ProgramAction::kVerify);
      // For --verify a --help, i is 0 and the list becomes a and --help.
      verify.replays.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                            arguments.end());
      if (verify.replays.empty())
        return only(ProgramAction::kWrongUse, "--verify (without a file)");
      return verify;
    }
    if (argument == "--replay") {
      // The next argument is the file, even if it looks like an option; a --replay at the very end
      // has none, and reading on would pass the end of the span.
      if (i + 1 >= arguments.size())
        return only(ProgramAction::kWrongUse, "--replay (without a file)");
      request.action = ProgramAction::kReplay;
      // Replaces the list, so the last --replay wins, and moves i onto the name so that the loop
      // does not read it as an option.
      request.replays = {arguments[++i]};
      continue;
    }
    // Whatever is left must be a terminal option; no value back means the argument is unknown.
    std::optional<terminal::TerminalRequest> terminal = terminal::ParseTerminalOption(argument);
    if (!terminal) return only(ProgramAction::kWrongUse, std::string(argument));
    request.terminal = terminal;
  }
  return request;
}

std::string UsageText() {
  std::string choices = terminal::TerminalChoices();
  return "Usage: vardeks [--terminal[=" + choices +
         "]] [--no-replays] [--replay FILE]\n"
         "       vardeks --verify FILE...\n"
         "       vardeks --verify-records\n"
         "A minefield game in which the numbers count a knight's move away.\n"
         "\n"
         "  --terminal         play in this terminal, drawn as the terminal shows best\n"
         "  --terminal=NAME    play in this terminal, drawn as NAME: " +
         choices +
         "\n"
         "  --no-replays       keep no replays of this run's games\n"
         "  --replay FILE      watch a replay (Space pauses, + and - change the speed, Esc\n"
         "                     leaves); the records are not touched\n"
         "  --verify FILE...   play each replay at full speed without a display and say\n"
         "                     whether it comes out as recorded\n"
         "  --verify-records   check each time in vardeks.rec against its kept replay\n"
         "  --help             print this help and end\n"
         "  --version          print the version and end\n"
         "\n"
         "Without an option the game opens its window on the desktop's display; where there\n"
         "is none, it plays in the terminal it was started from. It keeps its records in\n"
         "vardeks.rec in the current directory, and the replays of its games in the folder\n"
         "vardeks-replays beside it. More in the manual page: man 6 vardeks\n";
}

std::string VersionText() {
  // VARDEKS_VERSION has to be a quoted literal, since it is joined to its neighbours at compile
  // time.
  return "vardeks " VARDEKS_VERSION
         "\n"
         "Free software under the MIT licence; its glyphs are made from the Px IBM fonts by\n"
         "VileR under CC BY-SA 4.0.\n";
}

std::string WrongUseText(const std::string& wrong) {
  return "vardeks: unknown option " + wrong +
         " (known: --terminal[=" + terminal::TerminalChoices() +
         "], --no-replays, --replay FILE, --verify FILE..., --verify-records, --help, "
         "--version)\n";
}

}  // namespace vardeks
