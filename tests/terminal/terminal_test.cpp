#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_check.h"
#include "platform/input/mouse_driver.h"
#include "platform/screen/cp437.h"
#include "platform/screen/screen.h"
#include "platform/terminal/detect.h"
#include "platform/terminal/key_input.h"
#include "platform/terminal/picture.h"
#include "platform/terminal/text_picture.h"
#include "platform/terminal/text_screen.h"
#include "virtual_terminal.h"

namespace vardeks::terminal {

// A failing test and a parameterised test's name show the protocol by name, not its bytes.
void PrintTo(Protocol protocol, std::ostream* out) {
  *out << ProtocolName(protocol);
}

namespace {

using test::VirtualTerminal;

// Text mode --------------------------------------------------------------------------------

// Runs the painted bytes and compares every cell with the picture, naming the first row
// that differs.
void ExpectShows(const VirtualTerminal& vt, const TextPicture& picture, TextOrigin origin) {
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const TextCell& cell = picture.At(row, column);
      const test::VirtualCell& shown = vt.Cell(origin.row + row - 1, origin.column + column - 1);
      char32_t expected = cell.code == 0 ? U' ' : Cp437ToUnicode(cell.code);
      int fg = kAnsiOfPc[cell.attribute & 7] + (cell.attribute & 8);
      int bg = kAnsiOfPc[(cell.attribute >> 4) & 7];
      ASSERT_TRUE(shown.character == expected && shown.foreground == fg && shown.background == bg)
          << "row " << row << " column " << column << ": " << vt.RowText(origin.row + row - 1);
    }
  }
}

TextPicture SampleText() {
  Screen screen;
  screen.SetMode(kTextMode);
  for (int colour = 0; colour < 16; ++colour) {
    screen.SetColors(colour, 7 - colour % 8);
    screen.Locate(3, 1 + colour);
    screen.Print(std::string(1, static_cast<char>('A' + colour)), false);
  }
  screen.SetColors(14, 4);
  screen.Locate(25, 75);
  screen.Print(std::string{'\x02', '\xB0', '\xC9', '\xCD', '\xBB', '\0'}, false);
  return CaptureText(screen, std::nullopt);
}

// The text screen painted whole into a terminal that shows all of it.
std::string PaintText(const std::optional<TextPicture>& before, const TextPicture& after,
                      TextOrigin origin) {
  std::optional<CharPicture> shown;
  if (before) shown = FromText(*before);
  return PaintPicture(shown, FromText(after), {1, kTextRows, origin}, ColourDepth::kSixteen);
}

TEST(TerminalText, FirstPaintAndChangesShowTheScreen) {
  VirtualTerminal vt(100, 30, 8, 16);
  TextOrigin origin = PlaceWindow(FromText(SampleText()), 100, 30, 1)->origin;
  TextPicture first = SampleText();
  vt.Run("\x1b[2J");
  vt.Run(PaintText(std::nullopt, first, origin));
  ExpectShows(vt, first, origin);

  TextPicture second = first;
  second.At(12, 40) = {'7', 0x1F};
  second.At(25, 80) = {0xDB, 0x0C};
  std::string change = PaintText(first, second, origin);
  vt.Run(change);
  ExpectShows(vt, second, origin);
  // Two cells, each positioned and coloured once: a few dozen bytes, not a screen.
  EXPECT_LT(change.size(), 60u) << change;
  EXPECT_EQ(PaintText(second, second, origin), "");
}

TEST(TerminalText, PcColoursBecomeAnsiColours) {
  struct Case {
    std::uint8_t attribute;
    const char* sgr;
  };
  const Case cases[] = {{0x07, "37;40"}, {0x0F, "97;40"}, {0x01, "34;40"}, {0x04, "31;40"},
                        {0x06, "33;40"}, {0x0E, "93;40"}, {0x09, "94;40"}, {0x1F, "97;44"},
                        {0x70, "30;47"}, {0x4A, "92;41"}, {0x63, "36;43"}, {0x08, "90;40"}};
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiColours(c.attribute), c.sgr) << "attribute " << int{c.attribute};
  }
}

TEST(TerminalText, CursorShowsOnlyWhileTheGameShowsIt) {
  VirtualTerminal vt(80, 25, 8, 16);
  TextPicture hidden = SampleText();
  vt.Run(PaintText(std::nullopt, hidden, {1, 1}));
  EXPECT_FALSE(vt.CursorVisible());
  TextPicture shown = hidden;
  shown.cursorShown = true;
  shown.cursorRow = 7;
  shown.cursorColumn = 12;
  vt.Run(PaintText(hidden, shown, {1, 1}));
  EXPECT_TRUE(vt.CursorVisible());
  EXPECT_EQ(vt.CursorRow(), 7);
  EXPECT_EQ(vt.CursorColumn(), 12);
  // A character typed at the cursor: the cursor comes back after it.
  TextPicture typed = shown;
  typed.At(7, 12) = {'x', 7};
  typed.cursorColumn = 13;
  vt.Run(PaintText(shown, typed, {1, 1}));
  EXPECT_TRUE(vt.CursorVisible());
  EXPECT_EQ(vt.CursorColumn(), 13);
  vt.Run(PaintText(typed, hidden, {1, 1}));
  EXPECT_FALSE(vt.CursorVisible());
}

TEST(TerminalText, PointerExchangesTheColoursOfItsCell) {
  Screen screen;
  screen.SetMode(kTextMode);
  screen.SetColors(14, 1);
  screen.Locate(3, 6);
  screen.Print("Q", false);
  // Driver (40, 16) is column 6, row 3: the foreground loses its bright bit, as on a PC.
  TextPicture picture = CaptureText(screen, PointerPosition{40, 16});
  EXPECT_EQ(picture.At(3, 6).attribute, 0x61);
  EXPECT_EQ(picture.At(3, 7).attribute, 0x07);
}

TEST(TerminalText, GridIsCentredOrTooSmall) {
  struct Case {
    int columns, rows;
    std::optional<int> row, column;
  };
  const Case cases[] = {{80, 25, 1, 1}, {81, 26, 1, 1}, {100, 30, 3, 11}, {79, 25, {}, {}},
                        {80, 24, 1, 1}, {80, 23, 1, 1}, {80, 22, {}, {}}, {200, 60, 18, 61}};
  CharPicture picture = FromText(SampleText());
  for (const Case& c : cases) {
    std::optional<CharWindow> window = PlaceWindow(picture, c.columns, c.rows, 1);
    ASSERT_EQ(window.has_value(), c.row.has_value()) << c.columns << " x " << c.rows;
    if (window) {
      EXPECT_EQ(window->origin.row, *c.row) << c.columns << " x " << c.rows;
      EXPECT_EQ(window->origin.column, *c.column) << c.columns << " x " << c.rows;
    }
  }
  VirtualTerminal vt(60, 20, 8, 16);
  vt.Run(PaintTooSmall(60, 20));
  EXPECT_NE(vt.RowText(10).find("at least 80 x 23"), std::string::npos) << vt.RowText(10);
}

// Keys and mouse ---------------------------------------------------------------------------

struct Recorder final : EventSink {
  std::vector<std::string> events;
  void KeyTyped(PcKey key) override {
    events.push_back(key.code != 0 ? "key " + std::to_string(key.code)
                                   : "key 0 " + std::to_string(key.scan));
  }
  void MouseMoved(int x, int y) override {
    events.push_back("move " + std::to_string(x) + " " + std::to_string(y));
  }
  void MouseButtons(int buttons) override {
    events.push_back("buttons " + std::to_string(buttons));
  }
  void QuitRequested() override { events.push_back("quit"); }
};

std::vector<std::string> Read(std::string_view bytes, Nanos later = 0,
                              const char* terminalType = "xterm-256color") {
  KeyReader reader(terminalType);
  Recorder recorder;
  auto mapper = [](int column, int row) { return PointerPosition{column * 10, row * 100}; };
  reader.Feed(bytes);
  Nanos now = 0;
  reader.Deliver(recorder, mapper, now);
  while (reader.Holding()) {
    now += KeyReader::kButtonSpacing;
    reader.Deliver(recorder, mapper, now);
  }
  if (later > 0) reader.Deliver(recorder, mapper, later);
  return recorder.events;
}

TEST(TerminalKeys, SequencesBecomePcKeys) {
  struct Case {
    const char* bytes;
    std::vector<std::string> events;
  };
  using V = std::vector<std::string>;
  const Case cases[] = {
      {"\x1b[A", V{"key 0 72"}},
      {"\x1b[B", V{"key 0 80"}},
      {"\x1b[D", V{"key 0 75"}},
      {"\x1bOC", V{"key 0 77"}},
      {"\x1b[H", V{"key 0 71"}},
      {"\x1b[F", V{"key 0 79"}},
      {"\x1b[1~", V{"key 0 71"}},
      {"\x1b[4~", V{"key 0 79"}},
      {"\x1b[5~", V{"key 0 73"}},
      {"\x1b[6~", V{"key 0 81"}},
      {"\x1b[2~", V{"key 0 82"}},
      {"\x1b[3~", V{"key 0 83"}},
      {"\x1b[E", V{"key 0 76"}},
      {"\r", V{"key 13"}},
      {"\x7f", V{"key 8"}},
      {"\x08", V{"key 8"}},
      {"\t", V{"key 9"}},
      {"\x1b[Z", V{"key 0 15"}},
      {"aZ ", V{"key 97", "key 90", "key 32"}},
      {"\xc3\xa9", V{"key 130"}},
      {"\x01\x1a", V{"key 1", "key 26"}},
      {"\x1bOP", V{"key 0 59"}},
      {"\x1b[15~", V{"key 0 63"}},
      {"\x1b[21~", V{"key 0 68"}},
      {"\x1b[23~", V{}},
      {"\x1b"
       "a",
       V{}},
      {"\x1bOM", V{"key 13"}},
      {"\x1bOp\x1bOy", V{"key 48", "key 57"}},
      {"\x1bOk", V{"key 0 78"}},
      {"\x1bOm", V{"key 0 74"}},
      {"\xe2\x98\xba", V{"key 1"}},
  };
  // The usual sequences whatever the terminal says it is; the Linux console's F1 from its
  // own entry.
  for (const char* type : {"xterm-256color", "screen", "linux", "xterm"}) {
    for (const Case& c : cases) {
      EXPECT_EQ(Read(c.bytes, 0, type), c.events)
          << type << ", bytes " << testing::PrintToString(std::string(c.bytes));
    }
  }
  EXPECT_EQ(Read("\x1b[[A", 0, "linux"), std::vector<std::string>{"key 0 59"});
}

TEST(TerminalKeys, LoneEscapeWaitsForTheRestOfASequence) {
  EXPECT_EQ(Read("\x1b"), std::vector<std::string>{});
  EXPECT_EQ(Read("\x1b", kSecond), std::vector<std::string>{"key 27"});
  KeyReader reader("xterm-256color");
  Recorder recorder;
  auto mapper = [](int, int) { return PointerPosition{0, 0}; };
  reader.Feed("\x1b");
  reader.Deliver(recorder, mapper, 0);
  ASSERT_TRUE(reader.Deadline().has_value());
  // The rest arrives in time: one arrow, no Esc.
  reader.Feed("[A");
  reader.Deliver(recorder, mapper, *reader.Deadline() - 1);
  EXPECT_EQ(recorder.events, std::vector<std::string>{"key 0 72"});
  EXPECT_FALSE(reader.Deadline().has_value());
}

TEST(TerminalKeys, ClicksReadTogetherAreHandedOverApart) {
  KeyReader reader("xterm-256color");
  Recorder recorder;
  auto mapper = [](int column, int row) { return PointerPosition{column, row}; };
  using V = std::vector<std::string>;
  // A right click and a left click elsewhere, and a key, all in one read.
  reader.Feed("\x1b[<2;5;5M\x1b[<2;5;5m\x1b[<0;9;9M\x1b[<0;9;9mq");
  reader.Deliver(recorder, mapper, 0);
  EXPECT_EQ(recorder.events, (V{"move 4 4", "buttons 2"}));
  ASSERT_EQ(reader.Deadline(), KeyReader::kButtonSpacing);
  // Nothing more until the game has had time to read the buttons.
  reader.Deliver(recorder, mapper, KeyReader::kButtonSpacing - 1);
  EXPECT_EQ(recorder.events.size(), 2u);
  Nanos now = KeyReader::kButtonSpacing;
  for (int step = 0; step < 4; ++step, now += KeyReader::kButtonSpacing)
    reader.Deliver(recorder, mapper, now);
  EXPECT_EQ(recorder.events, (V{"move 4 4", "buttons 2", "buttons 0", "move 8 8", "buttons 1",
                                "buttons 0", "key 113"}));
  EXPECT_FALSE(reader.Holding());
}

TEST(TerminalKeys, SgrMouseReportsBecomeDriverStates) {
  using V = std::vector<std::string>;
  // Press left at column 11, row 3 (cells 10, 2), drag one column, release; then the right.
  EXPECT_EQ(Read("\x1b[<0;11;3M\x1b[<32;12;3M\x1b[<0;12;3m\x1b[<2;12;4M\x1b[<2;12;4m"),
            (V{"move 100 200", "buttons 1", "move 110 200", "buttons 0", "move 110 300",
               "buttons 2", "buttons 0"}));
  // Both held: releasing one keeps the other; the wheel is no button.
  EXPECT_EQ(Read("\x1b[<0;1;1M\x1b[<2;1;1M\x1b[<0;1;1m\x1b[<64;1;1M"),
            (V{"move 0 0", "buttons 1", "buttons 3", "buttons 2"}));
}

TEST(TerminalKeys, ReportsAndSequencesNoTerminalSendsChangeNothing) {
  using V = std::vector<std::string>;
  // A column too long for any terminal: the report is dropped whole, the next one read.
  EXPECT_EQ(Read("\x1b[<0;99999999999;5M\x1b[<0;11;3Mq"),
            (V{"move 100 200", "buttons 1", "key 113"}));
  // Digits longer than any report are no report, even one cut short: typed keys.
  EXPECT_EQ(Read("\x1b[<" + std::string(33, '7')), V(33, "key 55"));
  // Sequences that would crash libtermkey are no keys; the keys after them still come.
  EXPECT_EQ(Read("\x1b[#Aq\x1b[;u\x1b[1;2$Zr"), (V{"key 113", "key 114"}));
  // A sequence the read cut is waited for, and its start passed over when it never comes.
  EXPECT_EQ(Read("\x1b[1;"), V{});
  EXPECT_EQ(Read("\x1b[1;", kSecond), (V{"key 49", "key 59"}));
}

TEST(TerminalKeys, EachReportChangesTheButtonsItNames) {
  struct Case {
    int held;
    int code;
    bool release;
    ButtonChange change;
  };
  const Case cases[] = {
      {0, 0, false, {1, false}},      // left pressed
      {1, 2, false, {3, false}},      // right added
      {0, 4 + 2, false, {2, false}},  // right with Shift
      {3, 0, true, {2, false}},       // left let go, right still held
      {2, 2, true, {0, false}},       // right let go
      {0, 0, true, {1, true}},        // left let go, its press never seen: first the press
      {2, 0, true, {3, true}},        // the same while the right one is held
      {0, 32, false, {1, false}},     // a drag with the left button, its press never seen
      {2, 34, false, {2, false}},     // a drag with the right button held
      {1, 1, false, {1, false}},      // the middle button is none of the game's
      {1, 1, true, {1, false}},       // nor is its release
      {3, 3, true, {0, false}},       // all let go
      {1, 35, false, {0, false}},     // motion with no button held
      {1, 64, false, {1, false}},     // the wheel
      {0, 65, true, {0, false}},      // nor is it let go
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NextButtons(c.held, c.code, c.release), c.change)
        << "held " << c.held << ", code " << c.code << (c.release ? " let go" : "");
  }
}

// The game's side of a click: the reports reach the backend at their times (ms) and it is
// given each input call, every millisecond; the game reads the mouse driver every 5 ms.
// What the reads found, each change of the buttons once.
std::vector<int> ButtonsTheGameReads(const std::vector<std::pair<int, std::string>>& reports) {
  struct DriverSink final : EventSink {
    MouseDriver driver;
    void KeyTyped(PcKey) override {}
    void MouseMoved(int x, int y) override { driver.PlayerMoved(x, y); }
    void MouseButtons(int buttons) override { driver.PlayerButtons(buttons); }
    void QuitRequested() override {}
  } sink;
  sink.driver.SetScreen(640, 480);
  KeyReader reader("xterm-256color");
  auto mapper = [](int column, int row) { return PointerPosition{column * 8, row * 16}; };
  constexpr Nanos kMillisecond = kSecond / 1000;
  std::vector<int> seen;
  int last = 0;
  std::size_t next = 0;
  for (int ms = 0; ms <= reports.back().first + 300; ++ms) {
    for (; next < reports.size() && reports[next].first == ms; ++next)
      reader.Feed(reports[next].second);
    reader.Deliver(sink, mapper, ms * kMillisecond);
    if (ms % 5 != 0) continue;
    MouseRegisters read{3, 0, 0, 0};
    sink.driver.Call(read);
    if (read.bx != last) seen.push_back(read.bx);
    last = read.bx;
  }
  return seen;
}

TEST(TerminalKeys, EveryClickIsReadAsItsOwnButton) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, std::string>> reports;
    std::vector<int> reads;
  };
  using V = std::vector<int>;
  const Case cases[] = {
      {"a right click, then a left one whose press tmux kept to itself",
       {{0, "\x1b[<2;11;11M"}, {5, "\x1b[<2;11;11m"}, {16, "\x1b[<0;5;15m"}},
       V{2, 0, 1, 0}},
      {"a right and a left click, each report a read of its own",
       {{0, "\x1b[<2;11;11M"}, {1, "\x1b[<2;11;11m"}, {2, "\x1b[<0;5;15M"}, {3, "\x1b[<0;5;15m"}},
       V{2, 0, 1, 0}},
      {"a right and a left click in one read",
       {{0, "\x1b[<2;11;11M\x1b[<2;11;11m\x1b[<0;5;15M\x1b[<0;5;15m"}},
       V{2, 0, 1, 0}},
      {"a left click, then a right click with a drag whose press tmux kept to itself",
       {{0, "\x1b[<0;11;11M"},
        {5, "\x1b[<0;11;11m"},
        {100, "\x1b[<34;12;11M"},
        {110, "\x1b[<2;12;11m"}},
       V{1, 0, 2, 0}},
      {"both buttons, the right one added and let go first",
       {{0, "\x1b[<0;11;11M"},
        {40, "\x1b[<2;11;11M"},
        {80, "\x1b[<2;11;11m"},
        {120, "\x1b[<0;11;11m"}},
       V{1, 3, 1, 0}},
      {"a slow click with a drag",
       {{0, "\x1b[<0;11;11M"}, {50, "\x1b[<32;12;11M"}, {100, "\x1b[<0;12;11m"}},
       V{1, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonsTheGameReads(c.reports), c.reads) << c.what;
}

// Detection and the command line -----------------------------------------------------------

TEST(TerminalDetection, RepliesAreReadAndTypedKeysKept) {
  std::string rest;
  TerminalReplies kitty = ParseReplies("\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c", rest);
  EXPECT_TRUE(kitty.kittyGraphics);
  EXPECT_FALSE(kitty.sixel);
  EXPECT_TRUE(kitty.attributes);
  EXPECT_EQ(kitty.cellWidth, 10);
  EXPECT_EQ(kitty.cellHeight, 20);
  EXPECT_EQ(rest, "");

  TerminalReplies sixel = ParseReplies("x\x1b[?63;1;2;4;6;9;15;22c\r", rest);
  EXPECT_TRUE(sixel.sixel);
  EXPECT_FALSE(sixel.kittyGraphics);
  EXPECT_EQ(rest, "x\r");

  // An error from a terminal that knows the protocol but not the query, and a DA1 with a
  // 4 that is not a parameter of its own.
  TerminalReplies neither = ParseReplies("\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?64;14c", rest);
  EXPECT_FALSE(neither.kittyGraphics);
  EXPECT_FALSE(neither.sixel);
}

TEST(TerminalDetection, ProtocolFollowsChoiceTerminalAndEnvironment) {
  struct Case {
    std::optional<Protocol> forced;
    TerminalEnvironment environment;
    bool kitty, sixel;
    Protocol expected;
  };
  const TerminalEnvironment plain{"xterm-256color", "", false, false, false};
  const TerminalEnvironment tmux{"tmux-256color", "", false, true, false};
  const TerminalEnvironment iterm{"xterm-256color", "iTerm.app", false, false, false};
  const TerminalEnvironment kittyEnv{"xterm-kitty", "", true, false, false};
  const Case cases[] = {
      {{}, plain, false, false, Protocol::kText},
      {{}, plain, true, true, Protocol::kKitty},
      {{}, plain, false, true, Protocol::kSixel},
      {{}, iterm, false, false, Protocol::kIterm2},
      {{}, kittyEnv, false, false, Protocol::kKitty},
      {{}, tmux, true, true, Protocol::kText},
      {Protocol::kSixel, tmux, false, false, Protocol::kSixel},
      {Protocol::kSymbols, plain, true, true, Protocol::kSymbols},
      {Protocol::kSymbols, tmux, false, false, Protocol::kSymbols},
      {Protocol::kText, plain, true, true, Protocol::kText},
  };
  for (const Case& c : cases) {
    TerminalReplies replies;
    replies.kittyGraphics = c.kitty;
    replies.sixel = c.sixel;
    EXPECT_EQ(ChooseProtocol({c.forced}, c.environment, replies), c.expected)
        << c.environment.term << " " << c.environment.termProgram << " kitty " << c.kitty
        << " sixel " << c.sixel;
  }
}

// tmux shows an escape sequence it does not know, the kitty query, in the pane's title.
TEST(TerminalDetection, QuestionsAreAskedOnlyWhereTheyAreAnswered) {
  const TerminalEnvironment plain{"xterm-256color", "", false, false, false};
  const TerminalEnvironment tmux{"tmux-256color", "", false, true, false};
  const TerminalEnvironment screen{"screen", "", false, false, true};
  const std::string all(kQueries);
  const std::string size = "\x1b[16t\x1b[c";
  struct Case {
    std::optional<Protocol> forced;
    TerminalEnvironment environment;
    std::string questions;
  };
  const Case cases[] = {
      {{}, plain, all},
      {{}, tmux, ""},
      {{}, screen, ""},
      {Protocol::kText, plain, ""},
      {Protocol::kText, tmux, ""},
      {Protocol::kSixel, tmux, size},
      {Protocol::kKitty, plain, size},
      {Protocol::kSymbols, screen, size},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QueriesFor({c.forced}, c.environment), c.questions)
        << c.environment.term << " forced " << (c.forced ? ProtocolName(*c.forced) : "none");
  }
}

TEST(TerminalDetection, CommandLineAndAutomaticChoice) {
  auto parse = [](std::vector<const char*> args) {
    args.insert(args.begin(), "vardeks");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
  };
  EXPECT_EQ(parse({}).terminal, std::nullopt);
  EXPECT_EQ(parse({"--terminal"}).terminal, TerminalRequest{});
  EXPECT_EQ(parse({"--terminal=kitty"}).terminal, TerminalRequest{Protocol::kKitty});
  EXPECT_EQ(parse({"--terminal=sixel"}).terminal, TerminalRequest{Protocol::kSixel});
  EXPECT_EQ(parse({"--terminal=symbols"}).terminal, TerminalRequest{Protocol::kSymbols});
  EXPECT_EQ(parse({"--terminal=text"}).terminal, TerminalRequest{Protocol::kText});
  EXPECT_EQ(parse({"--terminal=vt52"}).unknown, "--terminal=vt52");
  EXPECT_EQ(parse({"--terminalx"}).unknown, "--terminalx");

  CommandLine none;
  CommandLine asked = parse({"--terminal"});
  struct Case {
    const CommandLine* line;
    bool display, in, out, terminal;
  };
  const Case cases[] = {{&none, true, true, true, false},    {&none, false, true, true, true},
                        {&none, false, false, true, false},  {&none, false, true, false, false},
                        {&none, false, false, false, false}, {&asked, true, true, true, true},
                        {&asked, false, false, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseTerminal(*c.line, c.display, c.in, c.out).has_value(), c.terminal)
        << "display " << c.display << " in " << c.in << " out " << c.out;
  }
}

// Graphics -----------------------------------------------------------------------------------

TEST(TerminalPicture, LayoutKeepsFourThreeAndMouseHitsTheCellsPicture) {
  struct Case {
    CellGrid grid;
    PictureCells cells;
  };
  const Case cases[] = {
      {{80, 24, 8, 16}, {8, 0, 64, 24}},      // wider than 4:3: bars left and right
      {{80, 60, 8, 16}, {0, 15, 80, 30}},     // taller: bars above and below
      {{200, 50, 10, 20}, {36, 1, 128, 48}},  // twice the width, every column as wide
      {{3, 2, 8, 16}, {0, 0, 3, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LayoutPicture(c.grid, {640, 480}), c.cells) << c.grid.columns << " x " << c.grid.rows;
  }
  // Each cell of the picture maps to a driver position that the painted picture shows in
  // that same cell; cells beside the picture clamp to its edge.
  CellGrid grid{100, 30, 9, 18};
  Size mode{640, 350};
  PictureCells cells = LayoutPicture(grid, mode);
  for (int row = cells.row; row < cells.row + cells.rows; ++row) {
    for (int column = cells.column; column < cells.column + cells.columns; ++column) {
      PointerPosition at = CellToDriver(cells, mode, column, row);
      int shownColumn = cells.column + at.x * cells.columns / mode.width;
      int shownRow = cells.row + at.y * cells.rows / mode.height;
      ASSERT_EQ(shownColumn, column) << "row " << row;
      ASSERT_EQ(shownRow, row) << "column " << column;
    }
  }
  EXPECT_EQ(CellToDriver(cells, mode, 0, 0), (PointerPosition{0, 0}));
  EXPECT_EQ(CellToDriver(cells, mode, 99, 29), (PointerPosition{639, 349}));
}

Frame TestFrame(int width, int height) {
  Frame frame;
  frame.width = width;
  frame.height = height;
  frame.pixels.assign(static_cast<std::size_t>(width) * height, 0);
  auto set = [&](int x, int y) {
    frame.pixels[static_cast<std::size_t>(y) * width + x] = 0xFFFFFF;
  };
  for (int x = 0; x < width; ++x) {
    set(x, 0);
    set(x, height - 1);
  }
  for (int y = 0; y < height; ++y) {
    set(0, y);
    set(y * width / height, y);
  }
  for (int y = 100; y < 140; ++y)
    for (int x = 200; x < 260; ++x)
      set(x, y);
  return frame;
}

void Box(Frame& frame, int left, int top, int size, std::uint32_t colour) {
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x)
      frame.pixels[static_cast<std::size_t>(y) * frame.width + x] = colour;
}

void ExpectPictureShown(const VirtualTerminal& vt, const CellGrid& grid, const PictureCells& cells,
                        const Frame& frame) {
  test::PictureDifference difference =
      test::ComparePicture(frame, grid, cells, [&](int x, int y) { return vt.Pixel(x, y); });
  EXPECT_EQ(difference.count, 0) << "first: " << difference.first;
}

class TerminalImages : public testing::TestWithParam<Protocol> {};

TEST_P(TerminalImages, ImageSentIsThePictureDrawnAndOneCellCostsLittle) {
  CellGrid grid{100, 30, 10, 20};
  if (GetParam() == Protocol::kSixel) grid.rows = 29;  // the backend keeps sixel off the last row
  VirtualTerminal vt(100, 30, 10, 20);
  PicturePainter painter(GetParam());
  painter.SetGrid(grid);
  Frame frame = TestFrame(640, 480);
  std::string whole = painter.Paint(frame);
  vt.Run(whole);
  ExpectPictureShown(vt, grid, painter.Cells(), frame);

  // One field cell of 16 x 16 pixels changes.
  Box(frame, 400, 160, 16, 0xFFFFFF);
  std::string cell = painter.Paint(frame);
  int imagesBefore = vt.Images();
  vt.Run(cell);
  ExpectPictureShown(vt, grid, painter.Cells(), frame);
  EXPECT_EQ(vt.Images() - imagesBefore, 1);
  EXPECT_LT(cell.size(), 1000u) << ProtocolName(GetParam()) << " whole " << whole.size();
  // Changes far apart are sent apart, not as the rectangle round them.
  Box(frame, 16, 16, 16, 0xFFFFFF);
  Box(frame, 600, 440, 16, 0xFFFFFF);
  std::string two = painter.Paint(frame);
  vt.Run(two);
  ExpectPictureShown(vt, grid, painter.Cells(), frame);
  EXPECT_LT(two.size(), 2000u);
  EXPECT_EQ(painter.Paint(frame), "");
}

TEST(TerminalKitty, ManySmallImagesAreReplacedByOneWholePicture) {
  CellGrid grid{100, 30, 10, 20};
  VirtualTerminal vt(100, 30, 10, 20);
  PicturePainter painter(Protocol::kKitty);
  painter.SetGrid(grid);
  Frame frame = TestFrame(640, 480);
  vt.Run(painter.Paint(frame));
  int wholes = 0;
  for (int i = 0; i < 450; ++i) {
    int left = 16 * (i % 40);
    int top = 16 * (i / 40 % 30);
    bool lit = frame.pixels[static_cast<std::size_t>(top + 8) * frame.width + left + 8] != 0;
    Box(frame, left, top, 16, lit ? 0 : 0xFFFFFF);
    std::string out = painter.Paint(frame);
    if (out.find("a=d,d=A") != std::string::npos) ++wholes;
    vt.Run(out);
  }
  // The terminal drops the old images now and then; what it shows stays the picture.
  EXPECT_GE(wholes, 1);
  ExpectPictureShown(vt, grid, painter.Cells(), frame);
}

INSTANTIATE_TEST_SUITE_P(Protocols, TerminalImages,
                         testing::Values(Protocol::kKitty, Protocol::kSixel),
                         [](const auto& info) { return std::string(ProtocolName(info.param)); });

TEST(TerminalSymbols, ThinLinesStayVisibleAndOnlyChangedCellsAreSent) {
  CellGrid grid{80, 30, 8, 16};
  PicturePainter painter(Protocol::kSymbols);
  painter.SetGrid(grid);
  Frame frame;
  frame.width = 640;
  frame.height = 480;
  frame.pixels.assign(640 * 480, 0);
  // A one-pixel line across row 200 and down column 320.
  for (int x = 0; x < 640; ++x)
    frame.pixels[200 * 640 + x] = 0xFFFFFF;
  for (int y = 0; y < 480; ++y)
    frame.pixels[y * 640 + 320] = 0xFFFFFF;
  VirtualTerminal vt(80, 30, 8, 16);
  vt.Run(painter.Paint(frame));
  PictureCells cells = painter.Cells();
  int lineRow = cells.row + 200 * cells.rows / 480 + 1;
  for (int column = 1; column <= 80; ++column) {
    ASSERT_NE(vt.Cell(lineRow, column).character, U' ')
        << "column " << column << ": " << vt.RowText(lineRow);
  }
  int lineColumn = cells.column + 320 * cells.columns / 640 + 1;
  for (int row = 1; row <= 30; ++row)
    ASSERT_NE(vt.Cell(row, lineColumn).character, U' ') << "row " << row << ": " << vt.RowText(row);

  Box(frame, 96, 64, 16, 0xFFFFFF);
  std::string change = painter.Paint(frame);
  vt.Run(change);
  EXPECT_EQ(vt.Cell(cells.row + 5, cells.column + 13).character, U'\u2588')
      << vt.RowText(5) << testing::PrintToString(change);
  EXPECT_LT(change.size(), 100u) << testing::PrintToString(change);
}

}  // namespace
}  // namespace vardeks::terminal
