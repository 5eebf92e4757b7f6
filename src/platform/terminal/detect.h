#pragma once
// Which terminal the game runs in and what it can show: the command line's choice, the
// environment, and the terminal's answers to a few questions asked at start.

#include <optional>
#include <string>
#include <string_view>

#include "platform/terminal/picture.h"

namespace vardeks::terminal {

// The command line: `--terminal` (choose the graphics from the terminal) or
// `--terminal=kitty|sixel|symbols|text`.
struct TerminalRequest {
  std::optional<Protocol> forced;
  friend bool operator==(const TerminalRequest&, const TerminalRequest&) = default;
};

struct CommandLine {
  std::optional<TerminalRequest> terminal;
  // An argument the program does not know, to be named in the error message.
  std::optional<std::string> unknown;
};

CommandLine ParseCommandLine(int argc, const char* const* argv);

// One argument as a `--terminal` option: the request it makes, or nothing when it is no such
// option or names a picture the game does not draw.
std::optional<TerminalRequest> ParseTerminalOption(std::string_view argument);

// The pictures `--terminal=NAME` may name, as the usage lists them: "kitty|sixel|symbols".
std::string TerminalChoices();

// The terminal is used when asked for, and on its own when there is no desktop display
// (neither X11 nor Wayland) but standard input and output are both a terminal.
// Changed: docs/decisions.md#plays-in-a-terminal
std::optional<TerminalRequest> ChooseTerminal(const CommandLine& line, bool haveDisplay,
                                              bool inputIsTerminal, bool outputIsTerminal);

struct TerminalEnvironment;

// What the terminal answered to the questions of `kQueries`.
struct TerminalReplies {
  bool kittyGraphics = false;  // the kitty graphics query was answered OK
  bool sixel = false;          // the device attributes list sixel graphics (4)
  bool attributes = false;     // the device attributes came, so every answer is in
  int cellWidth = 0;           // the character cell in pixels, when the terminal said one
  int cellHeight = 0;
};

// A kitty graphics query, the cell size in pixels, and the primary device attributes, which
// every terminal answers and which therefore come last.
inline constexpr std::string_view kQueries =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c";

// The questions worth asking: none for the text picture, which needs no answer, nor inside
// tmux or screen unless the player chose a graphics picture (tmux shows what it does not
// know of in the pane's title); without a choice elsewhere all of kQueries, with one only
// the cell size and the device attributes.
// Changed: docs/decisions.md#ask-only-what-is-answered
std::string_view QueriesFor(const TerminalRequest& request, const TerminalEnvironment& environment);

// Reads the answers out of what the terminal sent; the rest (keys typed meanwhile) is left
// in `rest`.
TerminalReplies ParseReplies(std::string_view input, std::string& rest);

// What the environment says of the terminal.
struct TerminalEnvironment {
  std::string term;           // TERM
  std::string termProgram;    // TERM_PROGRAM
  bool kittyWindow = false;   // KITTY_WINDOW_ID is set
  bool insideTmux = false;    // TMUX is set
  bool insideScreen = false;  // STY is set
};

TerminalEnvironment ReadEnvironment();

// The command line's choice, else kitty graphics, sixel, iTerm2's images, and text where
// the terminal shows no images. Inside tmux or screen images do not reach the terminal
// unless it passes them through, so text is used there unless chosen otherwise.
Protocol ChooseProtocol(const TerminalRequest& request, const TerminalEnvironment& environment,
                        const TerminalReplies& replies);

}  // namespace vardeks::terminal
