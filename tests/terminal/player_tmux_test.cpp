// The game as a player meets it in a terminal: every word of the three menus clicked where it
// stands, Ctrl+Z and fg in an interactive shell, and the terminal types that cannot show it
// all or show it without colours.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tmux.h"
#include "virtual_terminal.h"

namespace vardeks::terminal::test {
namespace {

// Covered cells in a row as characters: each cell two columns of the hatch.
std::string CoveredCells(int count) {
  std::string cells;
  for (int i = 0; i < count; ++i)
    cells += "\u2592\u2592";
  return cells;
}

class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-player-XXXXXX");
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

bool Shows(Tmux& tmux, const std::string& text) {
  return Tmux::Eventually([&] { return tmux.Capture().find(text) != std::string::npos; });
}

// Where the text stands on the captured screen: its row and column, from 1 as a mouse report
// counts them; a line that is the text alone when `whole`. {0, 0} when nowhere.
std::pair<int, int> Find(const std::string& capture, const std::string& text, bool whole) {
  std::istringstream lines(capture);
  std::string line;
  for (int row = 1; std::getline(lines, line); ++row) {
    std::size_t at = line.find(text);
    if (at == std::string::npos) continue;
    if (whole && line.find_first_not_of(' ', at + text.size()) != std::string::npos) continue;
    return {row, static_cast<int>(at) + 1};
  }
  return {0, 0};
}

// The first SGR sequence in the text that sets a colour (30 to 38, 40 to 48, 90 to 97, 100
// to 107), without its ESC; "" when none does.
std::string ColourSet(const std::string& text) {
  for (std::size_t at = text.find("\x1b["); at != std::string::npos;
       at = text.find("\x1b[", at + 1)) {
    std::size_t end = text.find_first_not_of("0123456789;", at + 2);
    if (end == std::string::npos || text[end] != 'm') continue;
    std::istringstream parameters(text.substr(at + 2, end - at - 2));
    for (std::string number; std::getline(parameters, number, ';');) {
      int n = number.empty() ? 0 : std::stoi(number);
      if ((n >= 30 && n <= 38) || (n >= 40 && n <= 48) || (n >= 90 && n <= 97) ||
          (n >= 100 && n <= 107))
        return text.substr(at + 1, end - at);
    }
  }
  return "";
}

class MenusInTmux : public testing::TestWithParam<int> {
 protected:
  void Start() {
    tmux_ = std::make_unique<Tmux>(
        "cd " + Quote(folder_.Path().string()) + " && " + VARDEKS_GAME + " --terminal", 80,
        GetParam());
    ASSERT_TRUE(Shows(*tmux_, "Beginner")) << tmux_->Capture();
  }
  // A left click on the middle of a word of the menu on the screen.
  void Click(const std::string& word, bool whole = true) {
    std::pair<int, int> at{0, 0};
    ASSERT_TRUE(Tmux::Eventually([&] {
      at = Find(tmux_->Capture(), word, whole);
      return at.first != 0;
    })) << word
        << "\n"
        << tmux_->Capture();
    std::string where = std::to_string(at.second + static_cast<int>(word.size()) / 2) + ";" +
                        std::to_string(at.first);
    tmux_->Literal("\x1b[<0;" + where + "M");
    tmux_->Literal("\x1b[<0;" + where + "m");
  }
  // Whether the word is drawn bold: the selected item.
  bool Highlighted(const std::string& word, bool whole = true) {
    return Tmux::Eventually([&] {
      std::string capture = tmux_->Capture(true);
      VirtualTerminal vt(80, GetParam(), 8, 16);
      std::istringstream lines(capture);
      std::string line;
      for (int row = 1; row <= GetParam() && std::getline(lines, line); ++row)
        vt.Run("\x1b[" + std::to_string(row) + ";1H\x1b[0m" + line);
      auto [row, column] = Find(tmux_->Capture(), word, whole);
      return row != 0 && vt.Cell(row, column).bold;
    });
  }

  Folder folder_;
  std::unique_ptr<Tmux> tmux_;
};

TEST_P(MenusInTmux, AClickOnEveryItemChoosesIt) {
  Start();
  struct Level {
    const char* item;
    int width;  // of the field the item starts
  };
  for (Level level : {Level{"Beginner", 8}, Level{"Intermediate", 16}, Level{"Expert", 30},
                      Level{"Professional", 39}}) {
    Click(level.item);
    ASSERT_TRUE(Shows(*tmux_, CoveredCells(level.width) + "\u2502")) << level.item << "\n"
                                                                     << tmux_->Capture();
    EXPECT_EQ(tmux_->Capture().find(CoveredCells(level.width + 1)), std::string::npos)
        << level.item << "\n"
        << tmux_->Capture();
    tmux_->Keys({"Escape"});
    ASSERT_TRUE(Shows(*tmux_, "Options...")) << tmux_->Capture();
  }

  // The custom field dialog: a click selects a word and chooses the ways out.
  Click("Custom");
  ASSERT_TRUE(Shows(*tmux_, "Number of bombs:")) << tmux_->Capture();
  for (const char* item : {"Width:", "Heigth:", "Number of bombs:", "Main menu"}) {
    Click(item, false);
    if (std::string(item) != "Main menu") {
      EXPECT_TRUE(Highlighted(item, false)) << item << "\n" << tmux_->Capture(true);
    }
  }
  ASSERT_TRUE(Shows(*tmux_, "Options...")) << "Main menu leads back\n" << tmux_->Capture();
  Click("Custom");
  Click("Play", false);
  ASSERT_TRUE(Shows(*tmux_, CoveredCells(8))) << "the custom field\n" << tmux_->Capture();
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows(*tmux_, "Number of bombs:")) << tmux_->Capture();
  Click("Main menu", false);
  ASSERT_TRUE(Shows(*tmux_, "Options...")) << tmux_->Capture();

  // The variant menu: the variant clicked is the one it opens on next time.
  for (const char* variant : {"Trebolmasky without counting by computer", "Trebolmasky",
                              "Trebolundavia without counting by computer", "Trebolundavia"}) {
    Click("Options...");
    ASSERT_TRUE(Shows(*tmux_, "Trebolmasky without counting by computer")) << tmux_->Capture();
    Click(variant);
    ASSERT_TRUE(Shows(*tmux_, "Options...")) << variant << "\n" << tmux_->Capture();
    Click("Options...");
    EXPECT_TRUE(Highlighted(variant)) << variant << "\n" << tmux_->Capture(true);
    Click(variant);
    ASSERT_TRUE(Shows(*tmux_, "Options...")) << tmux_->Capture();
  }

  Click("Exit");
  ASSERT_TRUE(Shows(*tmux_, "EXIT=0")) << tmux_->Capture();
}

INSTANTIATE_TEST_SUITE_P(Rows, MenusInTmux, testing::Values(23, 24, 25),
                         [](const testing::TestParamInfo<int>& info) {
                           return "80x" + std::to_string(info.param);
                         });

// Job control wants an interactive shell; the game is started in it as a player would.
TEST(TerminalInShell, CtrlZGivesTheTerminalBackAndFgTakesItAgain) {
  Folder folder;
  Tmux tmux("PS1='$ ' bash --norc --noprofile -i", 80, 24);
  ASSERT_TRUE(Shows(tmux, "$")) << tmux.Capture();
  tmux.Literal("cd " + Quote(folder.Path().string()) + " && " + VARDEKS_GAME + " --terminal");
  tmux.Keys({"Enter"});
  ASSERT_TRUE(Shows(tmux, "Beginner")) << tmux.Capture();
  // A "Trebolmasky" game, whose clock runs from the start.
  tmux.Keys({"Up", "Up", "Enter"});
  ASSERT_TRUE(Shows(tmux, "Trebolmasky")) << tmux.Capture();
  tmux.Keys({"Down", "Down", "Enter"});
  ASSERT_TRUE(Shows(tmux, "Options...")) << tmux.Capture();
  tmux.Keys({"Enter"});
  ASSERT_TRUE(Shows(tmux, "\u2510")) << tmux.Capture();
  // The clock: the last number on the status line above the field's frame.
  auto clock = [&] {
    std::istringstream lines(tmux.Capture());
    std::string previous;
    for (std::string line; std::getline(lines, line); previous = line) {
      if (line.find("\u2510") == std::string::npos) continue;
      std::size_t end = previous.find_last_of("0123456789");
      if (end == std::string::npos) return -1;
      std::size_t start = previous.find_last_not_of("0123456789", end) + 1;
      return std::stoi(previous.substr(start, end - start + 1));
    }
    return -1;
  };
  auto givenBack = [&] {
    return Tmux::Eventually([&] {
      return tmux.Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}#{mouse_button_flag}") ==
                 "0100" &&
             tmux.Capture().find("Stopped") != std::string::npos;
    });
  };
  auto takenAgain = [&] {
    // The whole field drawn again, its frame from corner to corner, in the alternate screen,
    // with the mouse reported.
    return Tmux::Eventually([&] {
      std::string capture = tmux.Capture();
      return capture.find("\u250c") != std::string::npos &&
             capture.find("\u2518") != std::string::npos &&
             capture.find("$ ") == std::string::npos &&
             tmux.Format("#{alternate_on}#{mouse_button_flag}") == "11";
    });
  };
  for (const char* how : {"Ctrl+Z", "SIGTSTP"}) {
    int stoppedAt = clock();
    ASSERT_GE(stoppedAt, 0) << tmux.Capture();
    if (std::string(how) == "Ctrl+Z") {
      tmux.Keys({"C-z"});
    } else {
      // The game is the child of the interactive shell, itself the pane's shell's child.
      int shell = tmux.ProgramPid();
      ASSERT_GT(shell, 0);
      std::string path = "/proc/" + std::to_string(shell) + "/task/" + std::to_string(shell);
      std::string children = ReadFile(path + "/children");
      ASSERT_FALSE(children.empty()) << "no game under the shell";
      int game = std::stoi(children);
      ASSERT_GT(game, 0);
      kill(game, SIGTSTP);
    }
    ASSERT_TRUE(givenBack()) << how << "\n"
                             << tmux.Format("#{alternate_on}#{cursor_flag}#{mouse_any_flag}")
                             << "\n"
                             << tmux.Capture();
    // The seconds it is stopped count as late ticks do.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    tmux.Literal("fg");
    tmux.Keys({"Enter"});
    ASSERT_TRUE(takenAgain()) << how << "\n" << tmux.Capture();
    EXPECT_TRUE(Tmux::Eventually([&] { return clock() >= stoppedAt + 2; }))
        << how << ": the clock at " << clock() << "\n"
        << tmux.Capture();
  }
  // The keys work: Escape leaves the game, Up and Enter choose "Exit".
  tmux.Keys({"Escape"});
  ASSERT_TRUE(Shows(tmux, "Options...")) << tmux.Capture();
  tmux.Keys({"Up"});
  tmux.Keys({"Enter"});
  ASSERT_TRUE(Tmux::Eventually([&] { return tmux.Format("#{alternate_on}") == "0"; }))
      << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("^["), std::string::npos) << "no key echoed\n" << tmux.Capture();
}

TEST(TerminalTypeInTmux, DumbIsRefusedAndVt100GetsAttributesAlone) {
  Folder folder;
  std::string game = "cd " + Quote(folder.Path().string()) + " && " + VARDEKS_GAME + " --terminal";
  {
    Tmux tmux(game, 80, 24, {"TERM=dumb"});
    ASSERT_TRUE(Shows(tmux, "EXIT=1")) << tmux.Capture();
    std::string shown = tmux.Capture();
    EXPECT_NE(shown.find("vardeks: the terminal backend needs a terminal that can place"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("which\nTERM=dumb cannot"), std::string::npos) << "one line, wrapped";
    EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  }
  {
    Tmux tmux(game, 80, 24, {"TERM=vt100"});
    ASSERT_TRUE(Shows(tmux, "Beginner")) << tmux.Capture();
    // tmux keeps what its pane was sent: bold for the highlighted item, no colour at all.
    std::string escapes = tmux.Capture(true);
    EXPECT_NE(escapes.find("\x1b[1m"), std::string::npos) << escapes;
    EXPECT_EQ(ColourSet(escapes), "") << escapes;
    // Nothing was asked that tmux would show in the pane's title.
    EXPECT_EQ(tmux.Format("#{pane_title}").find("Gi="), std::string::npos)
        << tmux.Format("#{pane_title}");
    tmux.Keys({"Up", "Enter"});
    ASSERT_TRUE(Shows(tmux, "EXIT=0")) << tmux.Capture();
  }
}

}  // namespace
}  // namespace vardeks::terminal::test
