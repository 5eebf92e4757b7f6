// The player's command line: what each list of arguments asks the game to do.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace vardeks {
namespace {

using terminal::Protocol;
using terminal::TerminalRequest;

// One row: the arguments that follow the program's name, and what three fields of the parsed
// request must hold. An empty `terminal` means the option was not given, while a default
// TerminalRequest means it was given without a choice, so a row can tell the two apart.
struct ArgumentsCase {
  std::vector<const char*> arguments;
  ProgramAction action;
  std::optional<TerminalRequest> terminal;
  // The refused argument as typed. It is empty both when nothing is wrong and when the refused
  // argument is itself empty, as in the last row, so there only `action` shows the refusal.
  std::string wrong;
};

// Rebuilds the command line for a failure's message: {"--terminal", "one"} gives "vardeks
// --terminal one". An empty argument shows as no more than a space at the end.
std::string Joined(const std::vector<const char*>& arguments) {
  std::string line = "vardeks";
  for (const char* argument : arguments)
    line += std::string(" ") + argument;
  return line;
}

TEST(CommandLine, EachListOfArgumentsAsksForOneThing) {
  const TerminalRequest detect{};
  const ArgumentsCase cases[] = {
      {{}, ProgramAction::kPlay, std::nullopt, ""},
      {{"--terminal"}, ProgramAction::kPlay, detect, ""},
      {{"--terminal=kitty"}, ProgramAction::kPlay, TerminalRequest{Protocol::kKitty}, ""},
      {{"--terminal=sixel"}, ProgramAction::kPlay, TerminalRequest{Protocol::kSixel}, ""},
      {{"--terminal=symbols"}, ProgramAction::kPlay, TerminalRequest{Protocol::kSymbols}, ""},
      {{"--terminal=text"}, ProgramAction::kPlay, TerminalRequest{Protocol::kText}, ""},
      // The last choice counts, as with other programs' repeated options.
      {{"--terminal=kitty", "--terminal"}, ProgramAction::kPlay, detect, ""},
      {{"--help"}, ProgramAction::kUsage, std::nullopt, ""},
      {{"--version"}, ProgramAction::kVersion, std::nullopt, ""},
      {{"--terminal", "--help"}, ProgramAction::kUsage, std::nullopt, ""},
      {{"--version", "--help"}, ProgramAction::kVersion, std::nullopt, ""},
      {{"--help", "--bogus"}, ProgramAction::kUsage, std::nullopt, ""},
      // The first argument not understood ends the reading, whatever follows it.
      {{"--bogus", "--help"}, ProgramAction::kWrongUse, std::nullopt, "--bogus"},
      {{"--terminal", "one", "two"}, ProgramAction::kWrongUse, std::nullopt, "one"},
      {{"--terminal=vt52"}, ProgramAction::kWrongUse, std::nullopt, "--terminal=vt52"},
      {{"--terminal="}, ProgramAction::kWrongUse, std::nullopt, "--terminal="},
      {{"--terminal=iterm2"}, ProgramAction::kWrongUse, std::nullopt, "--terminal=iterm2"},
      {{"--terminalx"}, ProgramAction::kWrongUse, std::nullopt, "--terminalx"},
      {{"--help=me"}, ProgramAction::kWrongUse, std::nullopt, "--help=me"},
      {{"-h"}, ProgramAction::kWrongUse, std::nullopt, "-h"},
      {{""}, ProgramAction::kWrongUse, std::nullopt, ""},
  };
  for (const ArgumentsCase& c : cases) {
    // The list starts with the first real argument: the program's own name is not in it, so a
    // parser that skipped an element would fail these rows.
    ProgramRequest request = ParseProgramArguments(c.arguments);
    EXPECT_EQ(request.action, c.action) << Joined(c.arguments);
    EXPECT_EQ(request.terminal, c.terminal) << Joined(c.arguments);
    EXPECT_EQ(request.wrong, c.wrong) << Joined(c.arguments);
  }
}

// The replay options: which files each asks for, and whether the run keeps replays.
TEST(CommandLine, ReplayOptionsNameTheirFiles) {
  // As ArgumentsCase, but with the files in the order given and the switch that stops keeping.
  // `wrong` can also be a phrase: an option that lacks its file is named with "(without a file)"
  // after it.
  struct Case {
    std::vector<const char*> arguments;
    ProgramAction action;
    std::vector<std::string> replays;
    bool noReplays;
    std::string wrong;
  };
  // The argument after --replay is a file even when it looks like an option, and --verify takes
  // all that follow it, so "--help" is a file name in both. --verify-records ends the reading, so
  // the "--bogus" after it is not refused, while a "--bogus" before --verify is.
  const Case cases[] = {
      {{"--no-replays"}, ProgramAction::kPlay, {}, true, ""},
      {{"--no-replays", "--terminal"}, ProgramAction::kPlay, {}, true, ""},
      {{"--replay", "a.replay"}, ProgramAction::kReplay, {"a.replay"}, false, ""},
      {{"--terminal", "--replay", "--help"}, ProgramAction::kReplay, {"--help"}, false, ""},
      {{"--replay"}, ProgramAction::kWrongUse, {}, false, "--replay (without a file)"},
      {{"--verify", "a", "--help", "b"}, ProgramAction::kVerify, {"a", "--help", "b"}, false, ""},
      {{"--verify"}, ProgramAction::kWrongUse, {}, false, "--verify (without a file)"},
      {{"--verify-records"}, ProgramAction::kVerifyRecords, {}, false, ""},
      {{"--verify-records", "--bogus"}, ProgramAction::kVerifyRecords, {}, false, ""},
      {{"--bogus", "--verify", "a"}, ProgramAction::kWrongUse, {}, false, "--bogus"},
  };
  for (const Case& c : cases) {
    ProgramRequest request = ParseProgramArguments(c.arguments);
    EXPECT_EQ(request.action, c.action) << Joined(c.arguments);
    EXPECT_EQ(request.replays, c.replays) << Joined(c.arguments);
    EXPECT_EQ(request.noReplays, c.noReplays) << Joined(c.arguments);
    EXPECT_EQ(request.wrong, c.wrong) << Joined(c.arguments);
  }
}

// Every picture the usage offers is one the parser takes, and the usage offers every one.
TEST(CommandLine, UsageAndErrorOfferThePicturesThatCanBeChosen) {
  std::string choices = terminal::TerminalChoices();
  std::string usage = UsageText();
  // Compares the first line alone, so the rest of the usage can be reworded freely.
  EXPECT_EQ(usage.substr(0, usage.find('\n')),
            "Usage: vardeks [--terminal[=" + choices + "]] [--no-replays] [--replay FILE]");
  std::size_t from = 0;
  // Walks the names between the bars: "a|bc" gives "a" from 0 and "bc" from 2, then `from` is 5,
  // past the size of 4. With <= an empty list still gets one pass, as "--terminal=", which the
  // parser refuses, so the test cannot pass without trying a name.
  while (from <= choices.size()) {
    // No bar follows the last name, and find then returns npos. Without the cut to the size, `to +
    // 1` would wrap round to 0 and the loop would start again for ever.
    std::size_t to = std::min(choices.find('|', from), choices.size());
    std::string name = choices.substr(from, to - from);
    std::string option = "--terminal=" + name;
    const char* arguments[] = {option.c_str()};
    EXPECT_EQ(ParseProgramArguments(arguments).action, ProgramAction::kPlay) << name;
    from = to + 1;
  }
  EXPECT_NE(WrongUseText("--bogus").find("--bogus"), std::string::npos);
  EXPECT_NE(WrongUseText("--bogus").find("--terminal[=" + choices + "]"), std::string::npos);
}

}  // namespace
}  // namespace vardeks
