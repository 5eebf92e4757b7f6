// The whole game in a terminal: vardeks --terminal run in tmux from the level menu to "Exit",
// typed at with send-keys and read with capture-pane.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tmux.h"
#include "virtual_terminal.h"

namespace vardeks::terminal::test {
namespace {

constexpr int kColumns = 100;
constexpr int kRows = 30;

// Covered cells in a row as characters: each cell two columns of the hatch.
std::string CoveredCells(int count) {
  std::string cells;
  for (int i = 0; i < count; ++i)
    cells += "\u2592\u2592";
  return cells;
}

// Covered cells in a row as the symbols show them: each cell two columns, its frame and its
// hatching.
std::string CoveredSymbols(int count) {
  std::string cells;
  for (int i = 0; i < count; ++i)
    cells += "\u2588\u2592";
  return cells;
}

int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

class GameInTmux : public testing::Test {
 protected:
  GameInTmux() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-game-XXXXXX");
    folder_ = mkdtemp(pattern.data());
  }
  ~GameInTmux() override {
    tmux_.reset();
    std::filesystem::remove_all(folder_);
  }

  void Start(const std::string& options = "--terminal") {
    tmux_ = std::make_unique<Tmux>(
        "cd " + Quote(folder_.string()) + " && " + VARDEKS_GAME + " " + options, kColumns, kRows);
    ASSERT_TRUE(Shows("Beginner")) << tmux_->Capture();
  }
  bool Shows(const std::string& text, Tmux* tmux = nullptr) {
    Tmux& on = tmux != nullptr ? *tmux : *tmux_;
    return Tmux::Eventually([&] { return on.Capture().find(text) != std::string::npos; });
  }
  VirtualTerminal Screen() {
    VirtualTerminal vt(kColumns, kRows, 8, 16);
    std::istringstream lines(tmux_->Capture(true));
    std::string line;
    for (int row = 1; row <= kRows && std::getline(lines, line); ++row)
      vt.Run("\x1b[" + std::to_string(row) + ";1H\x1b[0m" + line);
    return vt;
  }
  // The row of the screen that holds the text, from 1; 0 when none does.
  int RowOf(const VirtualTerminal& vt, const std::string& text) {
    for (int row = 1; row <= kRows; ++row)
      if (vt.RowText(row).find(text) != std::string::npos) return row;
    return 0;
  }
  // The first words of the records file: the last field's width and height.
  std::pair<int, int> SavedField() {
    std::string file = ReadFile(folder_ / "vardeks.rec");
    if (file.size() < 4) return {-1, -1};
    auto word = [&](int i) {
      return static_cast<unsigned char>(file[i * 2]) | static_cast<unsigned char>(file[i * 2 + 1])
                                                           << 8;
    };
    return {word(0), word(1)};
  }
  void ExpectTerminalGivenBack() {
    EXPECT_EQ(tmux_->Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}"), "010");
  }

  std::filesystem::path folder_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_F(GameInTmux, LevelMenuShowsItsItemsInTheirColours) {
  Start();
  VirtualTerminal vt = Screen();
  const char* items[] = {"Beginner", "Intermediate", "Expert", "Professional",
                         "Custom",   "Options...",   "Exit"};
  int previous = 0;
  for (const char* item : items) {
    int row = RowOf(vt, item);
    ASSERT_GT(row, previous) << item << " below the item before it\n" << tmux_->Capture();
    previous = row;
    int column = static_cast<int>(vt.RowText(row).find(item)) + 1;
    // The chosen item bright white, the others light grey, all on black.
    EXPECT_EQ(vt.Cell(row, column).foreground, std::string(item) == "Beginner" ? 15 : 7) << item;
    EXPECT_EQ(vt.Cell(row, column).background, 0) << item;
  }
  tmux_->Keys({"Down"});
  ASSERT_TRUE(Tmux::Eventually([&] {
    VirtualTerminal now = Screen();
    int row = RowOf(now, "Intermediate");
    return row > 0 &&
           now.Cell(row, static_cast<int>(now.RowText(row).find("Intermediate")) + 1).foreground ==
               15;
  })) << tmux_->Capture(true);
}

TEST_F(GameInTmux, CustomOneByOneWonWithEnterThenExitSavesTheFile) {
  Start();
  tmux_->Keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(Shows("Number of bombs:")) << tmux_->Capture();
  tmux_->Keys({"Right", "Home", "Right", "Home"});
  ASSERT_TRUE(Shows("Width:  1  Heigth:  1")) << tmux_->Capture();
  // One cell holds no bomb: the count comes down to 0 when it is selected.
  tmux_->Keys({"Right"});
  ASSERT_TRUE(Shows("Number of bombs:   0")) << tmux_->Capture();
  tmux_->Keys({"Right", "Enter"});
  // The one covered cell.
  ASSERT_TRUE(Shows(CoveredCells(1))) << tmux_->Capture();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Tmux::Eventually([&] { return Count(tmux_->Capture(), "\u2592") == 0; }))
      << "the cell is uncovered\n"
      << tmux_->Capture();
  // Won: a key goes back to the dialog, once the end of the game has let go of the keys
  // typed before it.
  bool back = false;
  for (int tries = 0; tries < 5 && !back; ++tries) {
    tmux_->Keys({"Enter"});
    back = Tmux::Eventually([&] { return tmux_->Capture().find("Main menu") != std::string::npos; },
                            std::chrono::milliseconds(1500));
  }
  ASSERT_TRUE(back) << tmux_->Capture();
  tmux_->Keys({"Left", "Left", "Left", "Left", "Enter"});
  ASSERT_TRUE(Shows("Professional")) << tmux_->Capture();
  tmux_->Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(Shows("EXIT=0")) << tmux_->Capture();
  EXPECT_EQ(SavedField(), (std::pair{1, 1}));
  ExpectTerminalGivenBack();
}

// A won game in the terminal leaves its replay, and the terminal plays a replay back at its
// own pace: the recorded Beginner game of the tests to its hall of fame, which stays until a
// key.
TEST_F(GameInTmux, AWonGameLeavesItsReplayAndReplaysPlayBackInTheTerminal) {
  Start();
  tmux_->Keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(Shows("Number of bombs:")) << tmux_->Capture();
  tmux_->Keys({"Right", "Home", "Right", "Home", "Right", "Right", "Enter"});
  ASSERT_TRUE(Shows(CoveredCells(1))) << tmux_->Capture();
  tmux_->Keys({"Enter"});
  bool back = false;
  for (int tries = 0; tries < 5 && !back; ++tries) {
    tmux_->Keys({"Enter"});
    back = Shows("Main menu");
  }
  ASSERT_TRUE(back) << tmux_->Capture();
  tmux_->Keys({"Left", "Left", "Left", "Left", "Enter"});
  ASSERT_TRUE(Shows("Professional")) << tmux_->Capture();
  tmux_->Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(Shows("EXIT=0")) << tmux_->Capture();
  std::string replay = ReadFile(folder_ / "vardeks-replays" / "last-game.replay");
  EXPECT_NE(replay.find("\noutcome won 0\n"), std::string::npos) << replay;
  EXPECT_EQ(ReadCommand("cd " + Quote(folder_.string()) + " && " + VARDEKS_GAME +
                        " --verify vardeks-replays/last-game.replay; echo status $?"),
            "vardeks-replays/last-game.replay: reproduced: won in 0 s\nstatus 0\n");

  tmux_ =
      std::make_unique<Tmux>("cd " + Quote(folder_.string()) + " && " + VARDEKS_GAME +
                                 " --terminal=symbols --replay " + VARDEKS_FIXTURES "/won.replay",
                             kColumns, kRows);
  // Recorded in the window's 640 x 480 mode, which the terminal's symbols show.
  ASSERT_TRUE(Shows(CoveredSymbols(8))) << "the field as the player saw it\n" << tmux_->Capture();
  ASSERT_TRUE(Shows("RECORDS AT BEGINNERS LEVEL")) << tmux_->Capture();
  ASSERT_TRUE(Shows("JOE")) << tmux_->Capture();
  // Space would pause the playback: another key is ignored while it plays, and leaves once the
  // last screen stands.
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_EQ(tmux_->Capture().find("EXIT="), std::string::npos) << "the last screen stays";
  tmux_->Keys({"x"});
  ASSERT_TRUE(Shows("EXIT=0")) << tmux_->Capture();
  ExpectTerminalGivenBack();
  EXPECT_EQ(ReadFile(folder_ / "vardeks.rec").size(), 2040u) << "watching writes no records";
}

// The terminal's window closed under a game started with nohup: no hangup signal reaches it,
// its reads fail, and it saves as "Exit" does, says so on standard error and ends with 0.
TEST_F(GameInTmux, ATerminalThatGoesAwaySavesTheRun) {
  tmux_ = std::make_unique<Tmux>("cd " + Quote(folder_.string()) + " && trap '' HUP && " +
                                     VARDEKS_GAME + " --terminal=symbols 2> err.txt; " +
                                     "echo $? > status.txt",
                                 kColumns, kRows);
  ASSERT_TRUE(Shows("Beginner")) << tmux_->Capture();
  tmux_->Keys({"Down", "Down", "Down", "Down", "Down", "Enter"});  // "Options..."
  ASSERT_TRUE(Shows("Trebolmasky")) << tmux_->Capture();
  tmux_->Keys({"Down", "Enter"});  // "Trebolundavia without counting by computer"
  ASSERT_TRUE(Shows("Beginner")) << tmux_->Capture();
  tmux_->Command("kill-server");
  ASSERT_TRUE(Tmux::Eventually([&] { return !ReadFile(folder_ / "status.txt").empty(); }))
      << "the game did not end";
  EXPECT_EQ(ReadFile(folder_ / "status.txt"), "0\n") << ReadFile(folder_ / "err.txt");
  EXPECT_EQ(ReadFile(folder_ / "err.txt"),
            "vardeks: the terminal was lost; the settings and this run's times are saved in "
            "vardeks.rec\n");
  std::string file = ReadFile(folder_ / "vardeks.rec");
  ASSERT_EQ(file.size(), 2040u);
  // The variant's two settings: counting by computer off, the plain variant.
  EXPECT_EQ(file.substr(8, 4), std::string("\0\0\0\0", 4));
}

TEST_F(GameInTmux, BeginnerInSymbolsShowsTheField) {
  Start("--terminal=symbols");
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Tmux::Eventually([&] { return Count(tmux_->Capture(), CoveredSymbols(8)) == 8; }))
      << "eight rows of eight covered cells\n"
      << tmux_->Capture();
  EXPECT_EQ(Count(tmux_->Capture(), CoveredSymbols(9)), 0) << tmux_->Capture();
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows("Beginner")) << tmux_->Capture();
}

TEST_F(GameInTmux, MouseClicksReachTheGameThroughTmuxsMouseSupport) {
  Start();
  // No status lines, so that the player's terminal, its client and the game's window all
  // have the same size.
  tmux_->Command("set -g mouse on");
  tmux_->Command("set -g status off");
  // A second tmux is the player's terminal: its pane runs a client of the game's server,
  // and what is typed there as a mouse report goes through tmux's own mouse handling.
  Tmux terminal(tmux_->AttachCommand(), kColumns, kRows);
  terminal.Command("set -g status off");
  ASSERT_TRUE(Shows("Beginner", &terminal)) << terminal.Capture();
  // The menus follow the pointer's movement rather than its place: the keyboard chooses.
  auto click = [&](int c, int r, int button) {
    std::string at = std::to_string(c) + ";" + std::to_string(r);
    terminal.Literal("\x1b[<" + std::to_string(button) + ";" + at + "M");
    terminal.Literal("\x1b[<" + std::to_string(button) + ";" + at + "m");
  };
  terminal.Keys({"Enter"});
  ASSERT_TRUE(Tmux::Eventually([&] { return Count(tmux_->Capture(), CoveredCells(8)) == 8; }))
      << tmux_->Capture();
  // The field's top left cell, two columns wide, below the field's top edge.
  VirtualTerminal field = Screen();
  int top = 0;
  int left = 0;
  for (int row = 1; row <= kRows && top == 0; ++row) {
    std::string text = field.RowText(row);
    std::size_t cells = text.find(CoveredCells(1));
    if (cells == std::string::npos) continue;
    top = row;
    for (std::size_t at = 0; at < cells; ++at)
      left += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 ? 1 : 0;
    left += 1;
  }
  ASSERT_GT(top, 0) << tmux_->Capture();
  auto cellText = [&](int column, int row) {
    VirtualTerminal now = Screen();
    std::string text;
    for (int c = 0; c < 2; ++c)
      text +=
          std::to_string(static_cast<int>(now.Cell(top + row, left + 2 * column + c).character)) +
          " ";
    return text;
  };
  // The right button marks the sixth cell of the fourth row; the left one, at once after it,
  // uncovers another. tmux passes on only the release of a press of another button that
  // comes within its double-click time.
  std::string unmarked = cellText(5, 3);
  std::string covered = cellText(1, 6);
  click(left + 2 * 5, top + 3, 2);
  click(left + 2 * 1, top + 6, 0);
  ASSERT_TRUE(Tmux::Eventually([&] { return cellText(5, 3) != unmarked; })) << "the marked cell\n"
                                                                            << tmux_->Capture();
  ASSERT_TRUE(Tmux::Eventually([&] { return cellText(1, 6) != covered; }))
      << "the uncovered cell at column " << left + 2 << ", row " << top + 6 << "\n"
      << tmux_->Capture();
}

TEST_F(GameInTmux, ResizeAsksForRoomAndTheGameWaitsForIt) {
  Start();
  tmux_->Resize(80, 22);
  ASSERT_TRUE(Shows("at least 80 x 23")) << tmux_->Capture();
  // Keys and clicks on the notice reach no game: Enter starts none.
  tmux_->Keys({"Enter"});
  tmux_->Literal("\x1b[<0;40;10M\x1b[<0;40;10m");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux_->Resize(80, 23);
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find("at least"), std::string::npos) << tmux_->Capture();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Tmux::Eventually([&] { return Count(tmux_->Capture(), CoveredCells(8)) == 8; }))
      << tmux_->Capture();
  // Escape on the notice abandons nothing: the field is there again with room for it.
  tmux_->Resize(60, 20);
  ASSERT_TRUE(Shows("at least 80 x 23")) << tmux_->Capture();
  tmux_->Keys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux_->Resize(kColumns, kRows);
  ASSERT_TRUE(Tmux::Eventually([&] { return Count(tmux_->Capture(), CoveredCells(8)) == 8; }))
      << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find("at least"), std::string::npos) << tmux_->Capture();
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
}

TEST_F(GameInTmux, SigtermSavesAsClosingTheWindowAndGivesTheTerminalBack) {
  Start();
  tmux_->Keys({"Down", "Enter"});
  ASSERT_TRUE(Tmux::Eventually([&] { return Count(tmux_->Capture(), CoveredCells(16)) == 16; }))
      << "the Intermediate field\n"
      << tmux_->Capture();
  kill(tmux_->ProgramPid(), SIGTERM);
  ASSERT_TRUE(Shows("EXIT=0")) << tmux_->Capture();
  EXPECT_EQ(SavedField(), (std::pair{16, 16}));
  ExpectTerminalGivenBack();
}

}  // namespace
}  // namespace vardeks::terminal::test
