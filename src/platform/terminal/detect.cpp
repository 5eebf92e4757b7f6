/*
 * Decides whether the game plays in the terminal and which picture protocol it draws with. The
 * arguments become a request, which ChooseTerminal passes on, or makes itself when there is no
 * display. Request and environment then select the queries to send, ParseReplies sorts the answers
 * from typed keys, and ChooseProtocol weighs all three. The functions share no state: each result
 * is handed to the next step, so the replies must be read before the protocol is chosen.
 */
#include "platform/terminal/detect.h"

#include <cstdlib>
#include <vector>

#include "platform/terminal/terminal_limits.h"

namespace vardeks::terminal {

namespace {

// The pictures a player may name; iTerm2's images are only ever detected.
constexpr Protocol kChoosable[] = {Protocol::kKitty, Protocol::kSixel, Protocol::kText,
                                   Protocol::kSymbols};

std::optional<Protocol> ProtocolNamed(std::string_view name) {
  for (Protocol protocol : kChoosable) {
    if (name == ProtocolName(protocol)) return protocol;
  }
  return std::nullopt;
}

// An unset variable reads as empty, since a std::string must not be built from a null pointer.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// TERM is tested as well because ssh passes it on, while TMUX and STY usually stay behind.
bool InsideMultiplexer(const TerminalEnvironment& environment) {
  return environment.insideTmux || environment.insideScreen ||
         environment.term.starts_with("screen") || environment.term.starts_with("tmux");
}

}  // namespace

std::optional<TerminalRequest> ParseTerminalOption(std::string_view argument) {
  constexpr std::string_view kOption = "--terminal";
  if (argument == kOption) return TerminalRequest{};
  // The size test must precede the index. "--terminals" fails on the 's' where '=' is needed.
  if (!argument.starts_with(kOption) || argument.size() <= kOption.size() ||
      argument[kOption.size()] != '=')
    return std::nullopt;
  std::optional<Protocol> protocol = ProtocolNamed(argument.substr(kOption.size() + 1));
  if (!protocol) return std::nullopt;
  return TerminalRequest{protocol};
}

std::string TerminalChoices() {
  std::string choices;
  for (Protocol protocol : kChoosable) {
    if (!choices.empty()) choices += '|';
    choices += ProtocolName(protocol);
  }
  return choices;
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  for (int i = 1; i < argc; ++i) {
    // The last valid option wins, but the first unknown argument is the one kept.
    if (std::optional<TerminalRequest> request = ParseTerminalOption(argv[i]))
      line.terminal = request;
    else if (!line.unknown)
      line.unknown = std::string(argv[i]);
  }
  return line;
}

std::optional<TerminalRequest> ChooseTerminal(const CommandLine& line, bool haveDisplay,
                                              bool inputIsTerminal, bool outputIsTerminal) {
  if (line.terminal) return line.terminal;
  // An empty request means the terminal with its protocol still open; nullopt means no terminal at
  // all.
  if (!haveDisplay && inputIsTerminal && outputIsTerminal) return TerminalRequest{};
  return std::nullopt;
}

TerminalReplies ParseReplies(std::string_view input, std::string& rest) {
  TerminalReplies replies;
  // `input` must not view `rest`, which is emptied before anything is read.
  rest.clear();
  std::size_t at = 0;
  while (at < input.size()) {
    if (input.substr(at).starts_with("\x1b_G")) {
      // ESC _ G <keys> ; <message> ESC backslash
      std::size_t end = input.find("\x1b\\", at);
      // An unfinished answer ends the scan, and its bytes go into neither the replies nor `rest`.
      if (end == std::string_view::npos) break;
      std::string_view body = input.substr(at + 3, end - at - 3);
      std::size_t semicolon = body.find(';');
      if (body.find("i=31") != std::string_view::npos && semicolon != std::string_view::npos &&
          body.substr(semicolon + 1) == "OK") {
        replies.kittyGraphics = true;
      }
      at = end + 2;
      continue;
    }
    if (input.substr(at).starts_with("\x1b[")) {
      std::size_t end = at + 2;
      while (end < input.size() &&
             ((input[end] >= '0' && input[end] <= '9') || input[end] == ';' || input[end] == '?'))
        ++end;
      if (end >= input.size()) break;
      std::string_view parameters = input.substr(at + 2, end - at - 2);
      char final = input[end];
      if (final == 'c' && parameters.starts_with("?")) {
        replies.attributes = true;
        std::vector<int> numbers = ParameterNumbers(parameters.substr(1));
        // The first number is the terminal's class, not a feature: "?62;4c" reports sixel, "?4c"
        // does not.
        for (std::size_t i = 1; i < numbers.size(); ++i) {
          if (numbers[i] == 4) replies.sixel = true;
        }
        at = end + 1;
        continue;
      }
      if (final == 't') {
        std::vector<int> numbers = ParameterNumbers(parameters);
        // A size no character cell has is no answer: the usual cell is taken instead.
        if (numbers.size() == 3 && numbers[0] == 6 && SaneCellSize(numbers[2], numbers[1])) {
          // Height comes before width: "6;16;8" is a cell 8 wide and 16 high.
          replies.cellHeight = numbers[1];
          replies.cellWidth = numbers[2];
        }
        // A refused size is still consumed, so it cannot pass for typed keys.
        at = end + 1;
        continue;
      }
    }
    // Other sequences, such as ESC [ A from an arrow key, are kept byte by byte.
    rest += input[at];
    ++at;
  }
  return replies;
}

TerminalEnvironment ReadEnvironment() {
  TerminalEnvironment environment;
  environment.term = Environment("TERM");
  environment.termProgram = Environment("TERM_PROGRAM");
  environment.kittyWindow = std::getenv("KITTY_WINDOW_ID") != nullptr;
  environment.insideTmux = std::getenv("TMUX") != nullptr;
  environment.insideScreen = std::getenv("STY") != nullptr;
  return environment;
}

std::string_view QueriesFor(const TerminalRequest& request,
                            const TerminalEnvironment& environment) {
  if (request.forced == Protocol::kText) return {};
  // The cell size query must stay in kQueries, or substr throws on npos.
  if (request.forced) return kQueries.substr(kQueries.find("\x1b[16t"));
  if (InsideMultiplexer(environment)) return {};
  return kQueries;
}

Protocol ChooseProtocol(const TerminalRequest& request, const TerminalEnvironment& environment,
                        const TerminalReplies& replies) {
  if (request.forced) return *request.forced;
  // This precedes the kitty test because programs inside tmux can inherit KITTY_WINDOW_ID.
  if (InsideMultiplexer(environment)) return Protocol::kText;
  if (replies.kittyGraphics || environment.kittyWindow || environment.term == "xterm-kitty") {
    return Protocol::kKitty;
  }
  if (replies.sixel) return Protocol::kSixel;
  if (environment.termProgram == "iTerm.app") return Protocol::kIterm2;
  return Protocol::kText;
}

}  // namespace vardeks::terminal
