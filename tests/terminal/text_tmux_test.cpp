// The game as characters in tmux, at the sizes a terminal and the Linux console open with: a
// seeded game whose field the script runner lays alike, played by keys and read back as a
// screen reader reads it.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tmux.h"
#include "virtual_terminal.h"

namespace vardeks::terminal::test {
namespace {

// Goes to both the game in Start and the runner in ScriptBoard; with different seeds the dumped
// board would not describe the field on the screen.
constexpr int kSeed = 7;
// Flags in a dumped cell word, whose low four bits hold the number: 0x0023 is an uncovered cell
// showing 3.
constexpr int kBombBit = 0x8000;
constexpr int kOpenBit = 0x0020;
constexpr int kMarkBit = 0x0010;

struct Size {
  int columns;
  int rows;
  const char* term;  // nullptr: tmux's own
  bool noColor;
  const char* name;
  bool ascii = false;  // LANG=C
};

// What a terminal without UTF-8 is sent for the characters the game shows.
char32_t AsciiOf(char32_t c) {
  static constexpr std::pair<char32_t, char32_t> kAscii[] = {
      {U'\u2592', U':'}, {U'\u2588', U'#'}, {U'\u2022', U'o'}, {U'\u2591', U'.'},
      {U'\u2593', U'%'}, {U'\u250c', U'+'}, {U'\u2510', U'+'}, {U'\u2514', U'+'},
      {U'\u2518', U'+'}, {U'\u2500', U'-'}, {U'\u2502', U'|'}, {U'\u263b', U'@'}};
  for (auto [unicode, ascii] : kAscii)
    if (c == unicode) return ascii;
  return c;
}

// Decodes UTF-8 so that an index into a line is a character position, which CellAt uses as a
// screen column. A newline at the end of the text leaves an empty last line.
std::vector<std::u32string> Lines(const std::string& text) {
  std::vector<std::u32string> lines(1);
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. E2 96 92 gives 2, then 0x96, then 0x2592.
    char32_t c = length == 1 ? byte : byte & (0x3F >> (length - 1));
    for (int i = 1; i < length && at + i < text.size(); ++i)
      c = c << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    at += static_cast<std::size_t>(length);
    if (c == U'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

using Board = std::vector<std::vector<int>>;  // [row][column] from 0

class TextGameInTmux : public testing::TestWithParam<Size> {
 protected:
  TextGameInTmux() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-text-XXXXXX");
    // mkdtemp writes the chosen name over the X's, so it needs the string's own writable buffer.
    folder_ = mkdtemp(pattern.data());
    // The runner works in a folder of its own, apart from the running game's.
    std::filesystem::create_directory(folder_ / "script");
  }
  ~TextGameInTmux() override {
    // The tmux server is killed before the folder goes, since the game has it as its working
    // directory. Without a Start the pointer is null and reset does nothing.
    tmux_.reset();
    std::filesystem::remove_all(folder_);
  }

  void Start() {
    std::vector<std::string> environment;
    if (GetParam().term != nullptr) environment.push_back(std::string("TERM=") + GetParam().term);
    if (GetParam().noColor) environment.push_back("NO_COLOR=1");
    if (GetParam().ascii) environment.push_back("LANG=C");
    tmux_ = std::make_unique<Tmux>("cd " + Quote(folder_.string()) + " && " + VARDEKS_SEEDED + " " +
                                       std::to_string(kSeed) + " --terminal",
                                   GetParam().columns, GetParam().rows, environment);
    ASSERT_TRUE(Shows("Beginner")) << tmux_->Capture();
  }
  bool Shows(const std::string& text) {
    return Tmux::Eventually([&] { return tmux_->Capture().find(text) != std::string::npos; });
  }
  // The board after these keys in the game that `level` started from the level menu, as the
  // script runner plays them with the same seed.
  Board ScriptBoard(const std::vector<std::string>& keys, const std::string& level = "Enter") {
    std::ofstream script(folder_ / "script" / "keys");
    script << "key " << level << "\n";
    for (const std::string& key : keys)
      script << "key " << key << "\n";
    script << "dump board\n";
    script.close();
    std::string command = "cd " + Quote((folder_ / "script").string()) + " && " + VARDEKS_SCRIPT +
                          " --modes 4 --seed " + std::to_string(kSeed) + " keys";
    Board board;
    std::istringstream lines(ReadCommand(command));
    std::string line;
    while (std::getline(lines, line)) {
      if (line.size() < 4 || line.find_first_not_of("0123456789abcdefABCDEF ") != std::string::npos)
        continue;
      std::istringstream words(line);
      std::vector<int> row;
      std::string word;
      while (words >> word)
        row.push_back(std::stoi(word, nullptr, 16));
      board.push_back(row);
    }
    return board;
  }
  // Where a field cell (from 1) is on the captured screen: the row and first column (from
  // 0) of its two terminal cells, below the frame's top edge and right of its start. The
  // largest field reaches the screen's left edge, where its frame has no corner.
  // The character the terminal shows for one the game draws, in UTF-8 or in ASCII.
  static char32_t L(char32_t c) { return GetParam().ascii ? AsciiOf(c) : c; }
  static std::u32string L(std::u32string text) {
    for (char32_t& c : text)
      c = L(c);
    return text;
  }
  static std::string U8(std::u32string text) { return Utf8Text(L(std::move(text))); }
  static std::pair<int, int> CellAt(const std::vector<std::u32string>& screen, int x, int y) {
    for (std::size_t row = 0; row < screen.size(); ++row) {
      if (screen[row].find(L(U'\u2510')) == std::u32string::npos) continue;
      std::size_t first = screen[row].find(L(U'\u2500'));
      return {static_cast<int>(row) + y, static_cast<int>(first) + 2 * (x - 1)};
    }
    return {-1, -1};
  }
  static std::u32string CellShown(const std::vector<std::u32string>& screen, int x, int y) {
    auto [row, column] = CellAt(screen, x, y);
    if (row < 0) return U"no frame";
    auto line = static_cast<std::size_t>(row);
    if (line >= screen.size() || static_cast<std::size_t>(column) + 2 > screen[line].size())
      return U"??";
    return screen[line].substr(static_cast<std::size_t>(column), 2);
  }
  // Keys from the centre cell of the Beginner field to its top left cell.
  static std::vector<std::string> ToTopLeft() { return std::vector<std::string>(7, "Home"); }

  std::filesystem::path folder_;
  // Null until Start.
  std::unique_ptr<Tmux> tmux_;
};

// Each cell of the board as a reader of the screen must find it.
void ExpectScreenShowsBoard(const Board& board, const std::u32string& covered,
                            const std::function<std::u32string(int, int)>& shown,
                            const std::string& capture) {
  for (int y = 1; y <= 8; ++y) {
    for (int x = 1; x <= 8; ++x) {
      int word = board[y - 1][x - 1];
      std::u32string expected = covered;
      if ((word & kOpenBit) != 0 && (word & kMarkBit) == 0 && (word & kBombBit) == 0) {
        int number = word & 15;
        expected = number == 0 ? U"  " : std::u32string{U' ', static_cast<char32_t>(U'0' + number)};
      }
      EXPECT_EQ(Utf8Text(shown(x, y)), Utf8Text(expected))
          << "cell " << x << "," << y << " word " << std::hex << word << "\n"
          << capture;
    }
  }
}

TEST_P(TextGameInTmux, MenusFitTheTerminalInItsColours) {
  Start();
  // The chosen item: bold, and bright white where the terminal has 16 colours.
  VirtualTerminal vt(GetParam().columns, GetParam().rows, 8, 16);
  std::istringstream captured(tmux_->Capture(true));
  std::string text;
  for (int row = 1; row <= GetParam().rows && std::getline(captured, text); ++row)
    vt.Run("\x1b[" + std::to_string(row) + ";1H\x1b[0m" + text);
  for (int row = 1; row <= GetParam().rows; ++row) {
    std::size_t at = vt.RowText(row).find("Beginner");
    if (at == std::string::npos) continue;
    const VirtualCell& cell = vt.Cell(row, static_cast<int>(at) + 1);
    bool plain = GetParam().noColor || GetParam().term != nullptr;
    EXPECT_EQ(cell.foreground, plain ? 7 : 15) << tmux_->Capture(true);
    EXPECT_TRUE(cell.bold) << tmux_->Capture(true);
  }
  for (const char* item :
       {"Beginner", "Intermediate", "Expert", "Professional", "Custom", "Options...", "Exit"}) {
    EXPECT_NE(tmux_->Capture().find(item), std::string::npos) << item << "\n" << tmux_->Capture();
  }
  tmux_->Keys({"Down", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(Shows("Trebolmasky without counting by computer")) << tmux_->Capture();
  EXPECT_NE(tmux_->Capture().find("Trebolundavia"), std::string::npos) << tmux_->Capture();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows("Beginner")) << tmux_->Capture();
  tmux_->Keys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(Shows("Number of bombs:")) << tmux_->Capture();
  EXPECT_NE(tmux_->Capture().find("Heigth:"), std::string::npos) << tmux_->Capture();
}

TEST_P(TextGameInTmux, BeginnerWonByKeysReadLikeAScreenReaderAndNamedInTheHallOfFame) {
  Start();
  Board bombs = ScriptBoard({});
  ASSERT_EQ(bombs.size(), 8u) << "the script runner's board";
  // Every cell without a bomb uncovered in turn, row by row, snaking.
  std::vector<std::string> keys = ToTopLeft();
  std::vector<std::size_t> afterRow;
  int safeLeft = 0;
  for (const auto& row : bombs)
    for (int word : row)
      safeLeft += (word & kBombBit) == 0 ? 1 : 0;
  for (int y = 1; y <= 8 && safeLeft > 0; ++y) {
    for (int step = 0; step < 8 && safeLeft > 0; ++step) {
      int x = y % 2 == 1 ? step + 1 : 8 - step;
      if ((bombs[y - 1][x - 1] & kBombBit) == 0) {
        keys.push_back("a");
        --safeLeft;
      }
      if (step < 7 && safeLeft > 0) keys.push_back(y % 2 == 1 ? "Right" : "Left");
    }
    if (safeLeft > 0) keys.push_back("Down");
    afterRow.push_back(keys.size());
  }
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows(U8(U"\u2510"))) << tmux_->Capture();
  // Half way: the screen carries every uncovered cell's number as a digit.
  std::vector<std::string> half(keys.begin(), keys.begin() + static_cast<long>(afterRow[3]));
  tmux_->Keys(half);
  Board board = ScriptBoard(half);
  ASSERT_EQ(board.size(), 8u);
  bool same = Tmux::Eventually([&] {
    std::vector<std::u32string> screen = Lines(tmux_->Capture());
    for (int y = 1; y <= 8; ++y)
      for (int x = 1; x <= 8; ++x)
        if ((board[y - 1][x - 1] & kOpenBit) != 0 && CellShown(screen, x, y)[0] == L(U'\u2592'))
          return false;
    return true;
  });
  std::string capture = tmux_->Capture();
  std::vector<std::u32string> screen = Lines(capture);
  ExpectScreenShowsBoard(
      board, L(U"\u2592\u2592"), [&](int x, int y) { return CellShown(screen, x, y); }, capture);
  ASSERT_TRUE(same) << capture;

  tmux_->Keys(std::vector<std::string>(keys.begin() + static_cast<long>(afterRow[3]), keys.end()));
  ASSERT_TRUE(Shows(U8(U"\u263b"))) << "the win symbol on the status line\n" << tmux_->Capture();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows("What is your name?")) << tmux_->Capture();
  tmux_->Literal("joe");
  // The cursor stands where the name is typed, just after it.
  ASSERT_TRUE(Tmux::Eventually([&] {
    std::vector<std::u32string> screen = Lines(tmux_->Capture());
    std::string at = tmux_->Format("#{cursor_flag} #{cursor_x} #{cursor_y}");
    for (std::size_t row = 0; row < screen.size(); ++row) {
      std::size_t name = Utf8Text(screen[row]).find("JOE");
      if (name == std::string::npos) name = Utf8Text(screen[row]).find("joe");
      if (name != std::string::npos)
        return at == "1 " + std::to_string(name + 3) + " " + std::to_string(row);
    }
    return false;
  })) << tmux_->Format("#{cursor_flag} #{cursor_x} #{cursor_y}")
      << "\n"
      << tmux_->Capture();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows("RECORDS AT BEGINNERS LEVEL")) << tmux_->Capture();
  EXPECT_NE(tmux_->Capture().find("JOE"), std::string::npos) << tmux_->Capture();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
}

// A screen reader follows the terminal's cursor: it is on the current cell, the character of
// its number, wherever the keys or the mouse take it.
TEST_P(TextGameInTmux, TheCursorStandsOnTheCurrentCellAndAtTheNamePrompt) {
  Start();
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows(U8(U"\u2510"))) << tmux_->Capture();
  auto cursorOn = [&](int x, int y) {
    return Tmux::Eventually([&] {
      auto [row, column] = CellAt(Lines(tmux_->Capture()), x, y);
      return tmux_->Format("#{cursor_flag} #{cursor_x} #{cursor_y}") ==
             "1 " + std::to_string(column + 1) + " " + std::to_string(row);
    });
  };
  auto where = [&] {
    return tmux_->Format("#{cursor_flag} #{cursor_x} #{cursor_y}") + "\n" + tmux_->Capture();
  };
  tmux_->Keys(ToTopLeft());
  EXPECT_TRUE(cursorOn(1, 1)) << where();
  tmux_->Keys({"Right", "Right", "Down"});
  EXPECT_TRUE(cursorOn(3, 2)) << where();
  // The pointer moved by the mouse over the second character of a cell makes it current.
  auto [row, column] = CellAt(Lines(tmux_->Capture()), 6, 5);
  tmux_->Literal("\x1b[<35;" + std::to_string(column + 2) + ";" + std::to_string(row + 1) + "M");
  EXPECT_TRUE(cursorOn(6, 5)) << where();
  // Its cell stays readable: the hatch, not a reversed character.
  EXPECT_EQ(Utf8Text(CellShown(Lines(tmux_->Capture()), 6, 5)), U8(U"\u2592\u2592"));
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
}

TEST_P(TextGameInTmux, LossShowsTheBombsAndTheCrossedOutMark) {
  Start();
  Board board = ScriptBoard({});
  ASSERT_EQ(board.size(), 8u);
  int safeX = 0, safeY = 0, bombX = 0, bombY = 0;
  for (int y = 8; y >= 1; --y) {
    for (int x = 8; x >= 1; --x) {
      bool bomb = (board[y - 1][x - 1] & kBombBit) != 0;
      if (bomb) {
        bombX = x;
        bombY = y;
      } else {
        safeX = x;
        safeY = y;
      }
    }
  }
  auto to = [](int x, int y) {
    std::vector<std::string> keys = ToTopLeft();
    keys.insert(keys.end(), static_cast<std::size_t>(x - 1), "Right");
    keys.insert(keys.end(), static_cast<std::size_t>(y - 1), "Down");
    return keys;
  };
  tmux_->Keys({"Enter"});
  ASSERT_TRUE(Shows(U8(U"\u2510"))) << tmux_->Capture();
  std::vector<std::string> keys = to(safeX, safeY);
  keys.push_back("d");
  std::vector<std::string> toBomb = to(bombX, bombY);
  keys.insert(keys.end(), toBomb.begin(), toBomb.end());
  keys.push_back("a");
  tmux_->Keys(keys);
  auto shown = [&](int x, int y) { return CellShown(Lines(tmux_->Capture()), x, y); };
  for (int y = 1; y <= 8; ++y) {
    for (int x = 1; x <= 8; ++x) {
      if ((board[y - 1][x - 1] & kBombBit) == 0 || (x == bombX && y == bombY)) continue;
      EXPECT_TRUE(Tmux::Eventually([&] { return shown(x, y) == L(U"\u2022\u2022"); }))
          << "the bomb at " << x << "," << y << "\n"
          << tmux_->Capture();
    }
  }
  EXPECT_EQ(Utf8Text(shown(safeX, safeY)), "XX") << tmux_->Capture();
  std::u32string explosion = shown(bombX, bombY);
  for (char32_t c : explosion)
    EXPECT_TRUE(c == L(U'\u2591') || c == L(U'\u2593')) << Utf8Text(explosion) << "\n"
                                                        << tmux_->Capture();
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
}

TEST_P(TextGameInTmux, ProfessionalIsWhollyVisible) {
  Start();
  tmux_->Keys({"Down", "Down", "Down", "Enter"});
  std::string row = U8(std::u32string(78, U'\u2592'));
  auto rows = [&] {
    std::string capture = tmux_->Capture();
    int count = 0;
    for (std::size_t at = capture.find(row); at != std::string::npos;
         at = capture.find(row, at + 1))
      ++count;
    return count;
  };
  // In 23 rows the field's last row is out of sight until the cursor goes there.
  int shown = GetParam().rows >= 24 ? 22 : 21;
  ASSERT_TRUE(Tmux::Eventually([&] { return rows() == shown; })) << tmux_->Capture();
  // The status line above the field's top edge.
  std::vector<std::u32string> screen = Lines(tmux_->Capture());
  std::size_t edge = 0;
  while (edge < screen.size() && screen[edge].find(L(U'\u2510')) == std::u32string::npos)
    ++edge;
  ASSERT_GT(edge, 0u) << tmux_->Capture();
  EXPECT_NE(Utf8Text(screen[edge - 1]).find(" 200 "), std::string::npos) << tmux_->Capture();
  if (shown < 22) {
    tmux_->Keys(std::vector<std::string>(12, "Down"));
    ASSERT_TRUE(Tmux::Eventually([&] { return rows() == 22; })) << tmux_->Capture();
  }
  // The level menu afterwards is where it was before the game, from the screen's first row.
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
  std::vector<std::u32string> menu = Lines(tmux_->Capture());
  ASSERT_GT(menu.size(), 6u);
  EXPECT_NE(Utf8Text(menu[6]).find("Beginner"), std::string::npos) << tmux_->Capture();
}

TEST_P(TextGameInTmux, MouseClicksReachTheCellsUnderThemOnTheLargestField) {
  Start();
  Board board = ScriptBoard({}, "Down Down Down Enter");
  ASSERT_EQ(board.size(), 22u) << "the script runner's board";
  tmux_->Keys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(Shows(U8(U"\u2510"))) << tmux_->Capture();
  // A safe cell near the far corner, and the top left cell.
  int safeX = 0;
  int safeY = 0;
  // In 23 rows the window shows the field's first 20 rows while the pointer is on them.
  for (int y = GetParam().rows >= 24 ? 22 : 20; y >= 1 && safeX == 0; --y)
    for (int x = 39; x >= 30 && safeX == 0; --x)
      if ((board[y - 1][x - 1] & kBombBit) == 0) {
        safeX = x;
        safeY = y;
      }
  ASSERT_GT(safeX, 0);
  std::vector<std::u32string> screen = Lines(tmux_->Capture());
  auto click = [&](int x, int y, int half, int button) {
    auto [row, column] = CellAt(screen, x, y);
    std::string at = std::to_string(column + half + 1) + ";" + std::to_string(row + 1);
    tmux_->Literal("\x1b[<" + std::to_string(button) + ";" + at + "M");
    tmux_->Literal("\x1b[<" + std::to_string(button) + ";" + at + "m");
  };
  // The right button on the first character of the top left cell marks it; the left one on
  // the second character of the safe cell uncovers it.
  click(1, 1, 0, 2);
  ASSERT_TRUE(Tmux::Eventually([&] {
    return CellShown(Lines(tmux_->Capture()), 1, 1) == L(U"\u2588\u2588");
  })) << tmux_->Capture();
  click(safeX, safeY, 1, 0);
  int number = board[safeY - 1][safeX - 1] & 15;
  std::u32string expected =
      number == 0 ? U"  " : std::u32string{U' ', static_cast<char32_t>(U'0' + number)};
  ASSERT_TRUE(Tmux::Eventually([&] {
    return CellShown(Lines(tmux_->Capture()), safeX, safeY) == expected;
  })) << "cell "
      << safeX << "," << safeY << "\n"
      << tmux_->Capture();
  tmux_->Keys({"Escape"});
  ASSERT_TRUE(Shows("Intermediate")) << tmux_->Capture();
}

INSTANTIATE_TEST_SUITE_P(Terminals, TextGameInTmux,
                         testing::Values(Size{80, 24, nullptr, false, "80x24"},
                                         Size{80, 25, "linux", false, "80x25_linux"},
                                         Size{80, 24, nullptr, true, "80x24_no_colour"},
                                         Size{80, 23, nullptr, false, "80x23"},
                                         Size{80, 23, "linux", false, "80x23_linux"},
                                         Size{80, 23, nullptr, true, "80x23_no_colour", true},
                                         Size{80, 24, nullptr, false, "80x24_ascii", true},
                                         Size{80, 25, "linux", true, "80x25_ascii_linux", true}),
                         [](const testing::TestParamInfo<Size>& info) { return info.param.name; });

// A terminal that answers none of the questions asked at start: the game comes up as text
// after a moment rather than waiting for answers.
TEST(TextGameSilentTerminal, FallsBackToTextAtOnce) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-silent-XXXXXX");
  std::filesystem::path folder = mkdtemp(pattern.data());
  int master = -1;
  // The fields are rows first, then columns.
  winsize size{24, 80, 0, 0};
  // The child gets the new terminal as its standard input and output; the test holds the other end
  // and never writes to it, which is the silence being tested.
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("TERM", "xterm-256color", 1);
    // Variables inherited from a tmux or screen session around the tests would tell the game it
    // runs inside one.
    unsetenv("TMUX");
    unsetenv("STY");
    if (chdir(folder.c_str()) != 0) _exit(127);
    execl(VARDEKS_SEEDED, VARDEKS_SEEDED, "1", "--terminal", nullptr);
    // Reached only if execl fails. _exit keeps the child from running the test program's own exit
    // handlers.
    _exit(127);
  }
  auto start = std::chrono::steady_clock::now();
  std::string output;
  while (output.find("Beginner") == std::string::npos &&
         std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    pollfd ready{master, POLLIN, 0};
    // Waiting at most 100 ms at a time lets the loop look at its five second limit even when
    // nothing is written.
    if (poll(&ready, 1, 100) <= 0) continue;
    char chunk[4096];
    ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) break;
    output.append(chunk, static_cast<std::size_t>(got));
  }
  // Taken before the signal, so the time to shut down is not counted.
  auto took = std::chrono::steady_clock::now() - start;
  kill(pid, SIGTERM);
  // The game saves and ends: drain what it writes until it has.
  for (int i = 0; i < 50; ++i) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) {
      char chunk[4096];
      if (read(master, chunk, sizeof chunk) <= 0) break;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(master);
  std::filesystem::remove_all(folder);
  // The checks come after the cleaning up, so a failure leaves neither process nor folder behind.
  EXPECT_NE(output.find("Beginner"), std::string::npos) << output;
  EXPECT_LT(took, std::chrono::seconds(2));
  // The game must end by itself with status 0; being killed by the signal would fail WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace vardeks::terminal::test
