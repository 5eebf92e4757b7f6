// The terminal backend in a real terminal: the probe program run in tmux, typed at with
// send-keys and read with capture-pane.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "tmux.h"
#include "virtual_terminal.h"

namespace vardeks::terminal::test {
namespace {

class ProbeInTmux : public testing::Test {
 protected:
  ProbeInTmux() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-term-XXXXXX");
    folder_ = mkdtemp(pattern.data());
    report_ = folder_ / "report";
  }
  ~ProbeInTmux() override {
    tmux_.reset();
    std::filesystem::remove_all(folder_);
  }

  void Start(int columns = 100, int rows = 30, const std::string& options = "") {
    tmux_ = std::make_unique<Tmux>(
        std::string(VARDEKS_TERM_PROBE) + " " + Quote(report_.string()) + " " + options, columns,
        rows);
    ASSERT_TRUE(Reported("ready 0 ")) << tmux_->Capture();
  }

  bool Reported(const std::string& line) {
    return Tmux::Eventually([&] { return ReadFile(report_).find(line) != std::string::npos; });
  }
  bool Shows(const std::string& text) {
    return Tmux::Eventually([&] { return tmux_->Capture().find(text) != std::string::npos; });
  }
  // The pane as the player sees it, colours and all.
  VirtualTerminal Screen(int columns, int rows) {
    VirtualTerminal vt(columns, rows, 8, 16);
    std::istringstream lines(tmux_->Capture(true));
    std::string line;
    for (int row = 1; row <= rows && std::getline(lines, line); ++row)
      vt.Run("\x1b[" + std::to_string(row) + ";1H\x1b[0m" + line);
    return vt;
  }
  void ExpectTerminalGivenBack() {
    EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
    EXPECT_EQ(tmux_->Format("#{cursor_flag}"), "1");
    EXPECT_EQ(tmux_->Format("#{mouse_any_flag}#{mouse_button_flag}#{mouse_sgr_flag}"), "000");
    EXPECT_EQ(tmux_->Format("#{wrap_flag}"), "1");
    std::string tty = tmux_->Format("#{pane_tty}");
    std::string modes = ReadCommand("stty -a -F " + tty);
    EXPECT_NE(modes.find(" icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find(" echo "), std::string::npos) << modes;
  }

  std::filesystem::path folder_;
  std::filesystem::path report_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(ProbeInTmux, TextModeShowsCodePage437InTheSixteenColours) {
  Start();
  ASSERT_TRUE(Shows("vardeks terminal probe"));
  // The 80 x 25 grid is centred in 100 x 30: from row 3, column 11.
  VirtualTerminal vt = Screen(100, 30);
  EXPECT_EQ(vt.RowText(3).substr(10, 22), "vardeks terminal probe") << vt.RowText(3);
  // Letter A+n is in PC colour n: ANSI 0, 4, 2, 6, 1, 5, 3, 7 and the bright ones.
  const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int colour = 0; colour < 16; ++colour) {
    const VirtualCell& cell = vt.Cell(5, 11 + colour);
    EXPECT_EQ(cell.character, static_cast<char32_t>('A' + colour)) << vt.RowText(5);
    EXPECT_EQ(cell.foreground, ansi[colour]) << "colour " << colour;
  }
  EXPECT_EQ(vt.Cell(5, 11).background, 7);
  EXPECT_EQ(vt.RowText(7).substr(10, 23), "\u263B \u2591\u2592\u2593 \u2554\u2550\u2557");
  EXPECT_EQ(vt.Cell(7, 11).foreground, 11);  // yellow, bright
  EXPECT_EQ(vt.Cell(7, 11).background, 1);   // on red
  EXPECT_EQ(vt.Cell(27, 90).character, U'Z') << "the last cell of the grid";
}

TEST_F(ProbeInTmux, KeysBecomeTheWindowsPcKeys) {
  Start();
  struct Case {
    const char* key;
    const char* reported;
  };
  const Case cases[] = {
      {"Up", "key 0 72"},   {"Down", "key 0 80"}, {"Left", "key 0 75"},  {"Right", "key 0 77"},
      {"Home", "key 0 71"}, {"End", "key 0 79"},  {"PPage", "key 0 73"}, {"NPage", "key 0 81"},
      {"IC", "key 0 82"},   {"DC", "key 0 83"},   {"F1", "key 0 59"},    {"F10", "key 0 68"},
      {"Enter", "key 13"},  {"BSpace", "key 8"},  {"Tab", "key 9"},      {"Escape", "key 27"},
      {"a", "key 97"},      {"B", "key 66"},      {"Space", "key 32"},   {"C-a", "key 1"},
      {"KP5", "key 53"},    {"C-j", "key 10"}};
  std::string expected;
  for (const Case& c : cases) {
    tmux_->Keys({c.key});
    ASSERT_TRUE(Reported(expected + c.reported + "\n")) << c.key << "\n" << ReadFile(report_);
    expected = ReadFile(report_);
  }
}

TEST_F(ProbeInTmux, MouseReportsBecomeDriverPositionsAndButtons) {
  Start(100, 30, "--terminal=symbols");
  // Text mode: column 50, row 15 of the pane is grid column 40, row 13: driver (316, 100).
  tmux_->Literal("\x1b[<0;50;15M");
  ASSERT_TRUE(Reported("mouse 1 316 100\n")) << ReadFile(report_);
  tmux_->Literal("\x1b[<32;52;15M");
  ASSERT_TRUE(Reported("mouse 1 332 100\n")) << ReadFile(report_);
  tmux_->Literal("\x1b[<0;52;15m");
  ASSERT_TRUE(Reported("mouse 0 332 100\n")) << ReadFile(report_);
  tmux_->Literal("\x1b[<2;11;3M");
  ASSERT_TRUE(Reported("mouse 2 4 4\n")) << ReadFile(report_);
  tmux_->Literal("\x1b[<2;11;3m");
  ASSERT_TRUE(Reported("mouse 0 4 4\n")) << ReadFile(report_);
  // A right click and a left click elsewhere sent in one write are read as two clicks, not
  // as one with both buttons.
  tmux_->Literal("\x1b[<2;21;5M\x1b[<2;21;5m\x1b[<0;31;7M\x1b[<0;31;7m");
  ASSERT_TRUE(Reported("mouse 2 84 20\nmouse 0 84 20\nmouse 1 164 36\nmouse 0 164 36\n"))
      << ReadFile(report_);
  // The graphics mode: 100 x 30 cells of 8 x 16 give a 4:3 picture of 80 x 30 cells from
  // column 11; the centre of its last cell is the driver's last position.
  tmux_->Keys({"G"});
  ASSERT_TRUE(Reported("ready 11 symbols"));
  tmux_->Literal("\x1b[<0;90;30M");
  ASSERT_TRUE(Reported("mouse 1 636 472\n")) << ReadFile(report_);
  tmux_->Literal("\x1b[<0;1;1m");
  ASSERT_TRUE(Reported("mouse 0 0 0\n")) << ReadFile(report_);
}

TEST_F(ProbeInTmux, LineInputReadsCharactersAsTyped) {
  Start();
  tmux_->Keys({"L"});
  tmux_->Literal(
      "ab\x7f"
      "c\xc3\xa9");
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Reported("line 97 99 130\n")) << ReadFile(report_);
}

TEST_F(ProbeInTmux, GraphicsInSymbolsFollowTheDrawingAndTheSize) {
  Start(100, 30, "--terminal=symbols");
  tmux_->Keys({"G"});
  ASSERT_TRUE(Reported("ready 11 symbols"));
  // The filled box (100..299, 100..199) of the 640 x 480 picture, 8 pixels a column: half a
  // column, 24 full ones and half a column.
  std::string full(24 * 3, '\0');
  for (int i = 0; i < 24; ++i)
    full.replace(i * 3, 3, "\u2588");
  ASSERT_TRUE(Shows(full)) << tmux_->Capture();
  tmux_->Keys({"X"});
  ASSERT_TRUE(Reported("box 1"));
  // The 16 x 16 box at (400, 160) is two cells wide, one high: column 11 + 50, row 11.
  ASSERT_TRUE(Tmux::Eventually([&] {
    VirtualTerminal vt = Screen(100, 30);
    return vt.Cell(11, 61).character == U'\u2588' && vt.Cell(11, 62).character == U'\u2588';
  })) << tmux_->Capture();
  // Resized, the picture keeps 4:3 at the new size: the box is then 20 columns wide.
  tmux_->Resize(120, 24);
  std::string smaller(20 * 3, '\0');
  for (int i = 0; i < 20; ++i)
    smaller.replace(i * 3, 3, "\u2588");
  ASSERT_TRUE(Shows(smaller)) << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find(full), std::string::npos) << tmux_->Capture();
}

TEST_F(ProbeInTmux, TooSmallATerminalAsksForMoreAndHoldsTheKeysMeanwhile) {
  Start(100, 30);
  tmux_->Resize(70, 20);
  ASSERT_TRUE(Shows("at least 80 x 23")) << tmux_->Capture();
  tmux_->Keys({"a"});
  tmux_->Resize(80, 25);
  ASSERT_TRUE(Shows("vardeks terminal probe")) << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find("at least 80 x 23"), std::string::npos) << tmux_->Capture();
  tmux_->Keys({"b"});
  ASSERT_TRUE(Reported("key 98\n")) << ReadFile(report_);
  EXPECT_EQ(ReadFile(report_).find("key 97\n"), std::string::npos) << ReadFile(report_);
}

TEST_F(ProbeInTmux, TerminalIsGivenBackOnExitSignalsFatalErrorAndCrash) {
  struct Case {
    const char* name;
    std::function<void(Tmux&)> end;
    const char* exit;
    const char* message;
  };
  const Case cases[] = {
      {"exit", [](Tmux& t) { t.Keys({"Q"}); }, "EXIT=0", nullptr},
      {"SIGTERM", [](Tmux& t) { kill(t.ProgramPid(), SIGTERM); }, "EXIT=0", nullptr},
      {"SIGHUP", [](Tmux& t) { kill(t.ProgramPid(), SIGHUP); }, "EXIT=0", nullptr},
      {"Ctrl+C", [](Tmux& t) { t.Keys({"C-c"}); }, "EXIT=0", nullptr},
      {"fatal", [](Tmux& t) { t.Keys({"F"}); }, "EXIT=1", "vardeks: probe fatal error"},
      {"crash", [](Tmux& t) { t.Keys({"C"}); }, "EXIT=139", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(report_);
    Start();
    tmux_->Keys({"G"});
    ASSERT_TRUE(Reported("ready 4 text"));
    c.end(*tmux_);
    ASSERT_TRUE(Shows(c.exit)) << tmux_->Capture();
    if (std::string(c.exit) == "EXIT=0" && std::string(c.name) != "exit") {
      EXPECT_NE(ReadFile(report_).find("quit\n"), std::string::npos) << ReadFile(report_);
    }
    if (c.message != nullptr) {
      EXPECT_TRUE(Shows(c.message)) << tmux_->Capture();
    }
    ExpectTerminalGivenBack();
  }
}

}  // namespace
}  // namespace vardeks::terminal::test
