// Whole games through the script runner, from the first menu to "Exit" (or the window
// closed), as a player meets them: the screens on the way, the game's state, and the records
// file's bytes afterwards.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless/script_status.h"
#include "script_run.h"

namespace vardeks {
namespace {

using testing::Lines;
using testing::RunScript;
using testing::RunScriptIn;
using testing::ScriptResult;

// A fixed seed lays the same board in separate runs, so a board read in one run can be played in
// another.
constexpr int kSeed = 1234;
// Masks for one word of the board dump: the top bit marks a bomb and the low four bits hold the
// count. 8002 is a bomb with a count of 2.
constexpr std::uint16_t kBomb = 0x8000;
constexpr std::uint16_t kCount = 0x000F;

// ---- What the runner printed ------------------------------------------------------------

// The value of `name=` in the last `dump state` of the output.
int StateValue(const std::string& out, const std::string& name) {
  // The result when the name is missing, far from the values the tests expect, so that an absent
  // line cannot pass for a 0.
  int value = -99999;
  for (const std::string& line : Lines(out)) {
    // The name must open the line, so "mode" is not found inside a longer name that ends the same
    // way. The loop runs on after a match, which lets a later dump replace an earlier value.
    if (line.rfind(name + "=", 0) == 0) value = std::stoi(line.substr(name.size() + 1));
  }
  return value;
}

// The output between two `echo` lines.
std::string Between(const std::string& out, const std::string& from, const std::string& to) {
  // The marker counts only where a line end follows it. From "name\nx\ntable\n", the markers
  // "name" and "table" give "x\n". A missing first marker gives an empty string, a missing second
  // one gives the rest of the output.
  std::size_t start = out.find(from + "\n");
  if (start == std::string::npos) return "";
  start += from.size() + 1;
  std::size_t end = out.find(to + "\n", start);
  return out.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

bool ShowsLevelMenu(const std::string& text) {
  return text.find("Beginner") != std::string::npos && text.find("Options...") != std::string::npos;
}

// ---- The board, as `dump board` shows it --------------------------------------------------

struct Cell {
  // Both count from 1, with the column first, as the cursor values in the state dump do.
  int column, row;
  // Orders by row and then by column, which is what std::set<Cell> needs to tell cells apart.
  friend bool operator<(Cell a, Cell b) {
    return std::pair(a.row, a.column) < std::pair(b.row, b.column);
  }
};

// The board rebuilt from a dump, so that a test can work out which keys win or lose. Cells are
// addressed from (1, 1), and a dump without board rows gives a width and height of 0.
class BoardView {
 public:
  explicit BoardView(const std::string& dump) {
    for (const std::string& line : Lines(dump)) {
      std::istringstream in(line);
      std::vector<std::uint16_t> row;
      for (std::string word; in >> word;) {
        // A board row consists of four-digit hexadecimal words and nothing else. One other word
        // discards the whole line, so whatever else the output holds can be passed in with the
        // board.
        if (word.size() != 4 || word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
          row.clear();
          break;
        }
        row.push_back(static_cast<std::uint16_t>(std::stoul(word, nullptr, 16)));
      }
      if (!row.empty()) words_.push_back(row);
    }
  }
  int Width() const { return words_.empty() ? 0 : static_cast<int>(words_[0].size()); }
  int Height() const { return static_cast<int>(words_.size()); }
  // There is no range check here: the cell must be Inside, as those from Cells and Knights are.
  std::uint16_t At(Cell c) const { return words_[c.row - 1][c.column - 1]; }
  bool Bomb(Cell c) const { return (At(c) & kBomb) != 0; }
  int Count(Cell c) const { return At(c) & kCount; }
  bool Inside(Cell c) const {
    return c.column >= 1 && c.column <= Width() && c.row >= 1 && c.row <= Height();
  }
  // The neighbours that the counts refer to are a knight's move away, not adjacent. A middle cell
  // has eight of them; the corner (1, 1) has two, (2, 3) and (3, 2).
  std::vector<Cell> Knights(Cell c) const {
    static const int moves[8][2] = {{1, 2},   {2, 1},   {2, -1}, {1, -2},
                                    {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    std::vector<Cell> out;
    for (const auto& m : moves) {
      Cell n{c.column + m[0], c.row + m[1]};
      if (Inside(n)) out.push_back(n);
    }
    return out;
  }
  // The cells with a bomb or those without, row by row from the top left.
  std::vector<Cell> Cells(bool bombs) const {
    std::vector<Cell> out;
    for (int row = 1; row <= Height(); ++row)
      for (int column = 1; column <= Width(); ++column)
        if (Bomb({column, row}) == bombs) out.push_back({column, row});
    return out;
  }
  // The cells one uncovering opens: the cell, and the flood over the knight's neighbours of
  // every 0 it opens.
  void Uncover(Cell c, std::set<Cell>& open) const {
    // The order of these tests matters. A bomb is left out of the set, a cell that is already in
    // it ends the recursion, and a numbered cell is added but does not spread further.
    if (Bomb(c) || !open.insert(c).second || Count(c) != 0) return;
    for (Cell n : Knights(c))
      Uncover(n, open);
  }

 private:
  std::vector<std::vector<std::uint16_t>> words_;
};

// Cursor keys from one cell to another.
std::string MovesFrom(Cell& at, Cell to) {
  // `at` is moved along to the target, so the next call goes on from there. Every key has a space
  // in front and can be appended to "key" or to earlier keys: from (5, 5) to (6, 3) the result is
  // " Right Up Up".
  std::string keys;
  for (; at.column < to.column; ++at.column)
    keys += " Right";
  for (; at.column > to.column; --at.column)
    keys += " Left";
  for (; at.row < to.row; ++at.row)
    keys += " Down";
  for (; at.row > to.row; --at.row)
    keys += " Up";
  return keys;
}

// The Beginner board that the seed lays: the plain and the layered set-up draw the same
// bombs, so one look serves both.
BoardView BeginnerBoard(int seed = kSeed) {
  // Enter on the first menu item starts the Beginner game. The script runs out with that game
  // still open, hence the status expected below.
  ScriptResult look = RunScript("--seed " + std::to_string(seed), "key Enter\ndump board\n");
  EXPECT_EQ(look.status, kStatusScriptEnded) << look.err;
  return BoardView(look.out);
}

// The keys that uncover every cell without a bomb, from the middle cell; the first uncovering
// ends the first command, so that time can pass before the rest.
std::pair<std::string, std::string> WinningKeys(const BoardView& board) {
  // The cursor starts on the middle cell, which is (5, 5) on the 8 x 8 board. A wrong start here
  // would shift all the keys that follow.
  Cell at{board.Width() / 2 + 1, board.Height() / 2 + 1};
  std::set<Cell> open;
  std::string first, rest;
  for (Cell c : board.Cells(false)) {
    // An earlier uncovering has already opened this cell through its flood, so it needs no key.
    if (open.count(c) != 0) continue;
    // `first` is empty just for the first cell pressed; the later ones go to `rest`.
    std::string& keys = first.empty() ? first : rest;
    keys += MovesFrom(at, c) + " A";
    // Follows the game's own flood, so that the loop knows which cells are still covered.
    board.Uncover(c, open);
  }
  return {first, rest};
}

// ---- The records file -------------------------------------------------------------------

std::vector<unsigned char> FileBytes(const std::filesystem::path& folder) {
  // If the file is not there the result is empty, and the readers below then return their
  // out-of-range values.
  std::ifstream in(folder / "vardeks.rec", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int Word(const std::vector<unsigned char>& bytes, std::size_t offset) {
  if (offset + 1 >= bytes.size()) return -99999;
  // Words are stored low byte first and are signed: the bytes 10 27 give 10000, and FF FF gives
  // -1.
  return static_cast<std::int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// The six words at the start of the file. The first three are width, height and number of bombs,
// the fourth is the level, and the last two change with the variant chosen.
std::vector<int> Settings(const std::vector<unsigned char>& bytes) {
  std::vector<int> settings;
  for (std::size_t i = 0; i < 6; ++i)
    settings.push_back(Word(bytes, 2 * i));
  return settings;
}

// One line of a records table; the name keeps its padding to ten characters.
struct Entry {
  std::string name;
  int time;
};

Entry EntryAt(const std::vector<unsigned char>& bytes, int table, int rank) {
  // A table takes 120 bytes, ten entries of 12, and ranks count from 1. Table 1 rank 1 starts at
  // byte 120, rank 2 at 132, and table 9 rank 1 at 1080.
  std::size_t offset = static_cast<std::size_t>(120 * table + 12 * rank - 12);
  // The time -1 keeps a short file from looking like an empty entry, whose time is 10000.
  if (offset + 12 > bytes.size()) return {"<past the end>", -1};
  return {std::string(bytes.begin() + static_cast<long>(offset),
                      bytes.begin() + static_cast<long>(offset) + 10),
          Word(bytes, offset + 10)};
}

// ---- The games ----------------------------------------------------------------------------

TEST(WholeGame, PlainBeginnerWonNamedShownAndSaved) {
  BoardView board = BeginnerBoard();
  // Stops here if the dump held no board, before keys are worked out from it.
  ASSERT_EQ(board.Width(), 8);
  auto [first, rest] = WinningKeys(board);
  // The first uncovering, three seconds of waiting, then the rest, so the winning time is at least
  // 3. The state is dumped before the Enter that leaves the finished field, and the echo lines
  // mark off the screens for Between.
  ScriptResult run = RunScript("--seed " + std::to_string(kSeed),
                               "key Enter\n"
                               "key" +
                                   first +
                                   "\n"
                                   "wait 3\n"
                                   "key" +
                                   rest +
                                   "\n"
                                   "dump state\n"
                                   "key Enter\n"  // the end of the game
                                   "echo name\ndump text\n"
                                   "type joe\nkey Enter\n"
                                   "echo table\ndump text\necho colours\ndump colors\necho end\n"
                                   "key Space\n"
                                   "echo menu\ndump text\necho exit\n"
                                   "key Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // This one value is then looked for in the table on the screen and in the records file.
  int seconds = StateValue(run.out, "clockSeconds");
  EXPECT_EQ(StateValue(run.out, "gameState"), 0) << "won";
  EXPECT_EQ(StateValue(run.out, "cellsToUncover"), 0);
  EXPECT_GE(seconds, 3);
  EXPECT_NE(Between(run.out, "name", "table").find("What is your name?"), std::string::npos);

  // Index 0 is screen row 1, so the heading at index 6 is on row 7 and the first entry on row 9.
  std::vector<std::string> table = Lines(Between(run.out, "table", "colours"));
  std::vector<std::string> colours = Lines(Between(run.out, "colours", "end"));
  ASSERT_GE(table.size(), 9u);
  EXPECT_EQ(table[6], std::string(27, ' ') + "RECORDS AT BEGINNERS LEVEL");
  char shown[64];
  // Thirty-two blanks, the name in ten places and the time in six. The last 16 characters are the
  // ones whose colour is checked below.
  std::snprintf(shown, sizeof shown, "%32sJOE       %6d", "", seconds);
  EXPECT_EQ(table[8], shown);
  ASSERT_GE(colours.size(), 9u);
  EXPECT_EQ(colours[8].substr(32, 16), std::string(16, 'F')) << "the new entry stands out";
  EXPECT_TRUE(ShowsLevelMenu(Between(run.out, "menu", "exit")));

  std::vector<unsigned char> bytes = FileBytes(run.folder);
  ASSERT_EQ(bytes.size(), 2040u);
  EXPECT_EQ(Settings(bytes), (std::vector<int>{8, 8, 10, 1, -1, 0}));
  Entry best = EntryAt(bytes, 1, 1);
  // Typed in small letters, stored in capitals and padded with blanks.
  EXPECT_EQ(best.name, "JOE       ");
  EXPECT_EQ(best.time, seconds);
  // An entry that is not in use holds 10000, so the win was entered just once.
  EXPECT_EQ(EntryAt(bytes, 1, 2).time, 10000);
}

// Keys typed ahead, more than the game's 20 discarding reads take: 25 letters and an Esc
// typed with the winning keys do not end the wait at the end of the game, and 25 letters
// typed with the Enter that ends it never reach the name.
TEST(WholeGame, KeysTypedAheadNeverReachTheNameOrEndTheWait) {
  constexpr int kAheadSeed = 11;
  BoardView board = BeginnerBoard(kAheadSeed);
  ASSERT_EQ(board.Width(), 8);
  auto [first, rest] = WinningKeys(board);
  std::string letters;
  for (char c = 'a'; c <= 'y'; ++c)
    letters += std::string(" ") + c;
  ScriptResult run = RunScript("--seed " + std::to_string(kAheadSeed),
                               "key Enter\nkey" + first + "\nkey" + rest + letters +
                                   " Esc\n"
                                   "echo won\ndump state\necho ended\n"
                                   "key Enter" +
                                   letters +
                                   "\n"
                                   "echo name\ndump text\necho typed\n"
                                   "type joe\nkey Enter\nkey Space\nkey Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // The state is cut out between its markers, as it has to be the one from before Enter was
  // pressed.
  std::string won = Between(run.out, "won", "ended");
  EXPECT_EQ(StateValue(won, "gameState"), 0) << "won";
  EXPECT_NE(StateValue(won, "mode"), 0) << "the Esc typed ahead left the final position";
  std::vector<std::string> prompt = Lines(Between(run.out, "name", "typed"));
  ASSERT_GE(prompt.size(), 13u);
  // The whole line is compared, so a single stray letter after the question would fail the test.
  EXPECT_EQ(prompt[12], "What is your name?") << "nothing typed ahead stands in the name";
  std::vector<unsigned char> bytes = FileBytes(run.folder);
  ASSERT_EQ(bytes.size(), 2040u);
  EXPECT_EQ(EntryAt(bytes, 1, 1).name, "JOE       ");
  EXPECT_EQ(EntryAt(bytes, 1, 2).time, 10000);
}

// Level menu to "Options...", the variant menu to item `variant`, and back.
std::string ChooseVariant(int variant) {
  // Five steps down from the first item reach "Options...", and `variant` - 1 steps reach the
  // item: two for ChooseVariant(3). Afterwards the level menu stands on its first item again, so
  // an Enter that follows starts a Beginner game.
  std::string keys = "key Down Down Down Down Down Enter\nkey";
  for (int i = 1; i < variant; ++i)
    keys += " Down";
  return keys + " Enter\n";
}

TEST(WholeGame, LayeredBeginnerWonByMarkingExactlyTheBombs) {
  BoardView board = BeginnerBoard();
  // The middle cell, where the cursor stands when the game opens.
  Cell at{5, 5};
  std::string marks;
  for (Cell c : board.Cells(true))
    marks += MovesFrom(at, c) + " D";
  ScriptResult run =
      RunScript("--seed " + std::to_string(kSeed),
                ChooseVariant(3) + "key Enter\nwait 2\nkey" + marks +
                    "\ndump state\nkey Enter\ntype ann\nkey Enter\nkey Space\nkey Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(StateValue(run.out, "gameState"), 0) << "won";
  EXPECT_EQ(StateValue(run.out, "cellsToUncover"), 0) << "every bomb marked";
  // All 8 x 8 cells, those with bombs included.
  EXPECT_EQ(StateValue(run.out, "satisfiedCells"), 64);
  int seconds = StateValue(run.out, "clockSeconds");
  EXPECT_GE(seconds, 2) << "a layered game's clock runs from the start";
  std::vector<unsigned char> bytes = FileBytes(run.folder);
  EXPECT_EQ(Settings(bytes), (std::vector<int>{8, 8, 10, 1, -1, -1}));
  // The first Beginner entry is in table 1 for the plain game, in 9 for variant 3 and in 13 for
  // variant 4, which fits 4 * (variant - 1) + 1.
  Entry best = EntryAt(bytes, 9, 1);
  EXPECT_EQ(best.name, "ANN       ");
  EXPECT_EQ(best.time, seconds);
  EXPECT_EQ(EntryAt(bytes, 1, 1).time, 10000) << "the plain table stays empty";
}

TEST(WholeGame, LayeredGameEndedByThePlayerEntersNothing) {
  ScriptResult run = RunScript("--seed 5", ChooseVariant(4) +
                                               "key Enter\nwait 2\nkey Enter\n"
                                               "echo after\ndump text\ndump state\necho end\n"
                                               "key Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // The same value as for a lost game: the state is 0 after a win and -2 after Esc.
  EXPECT_EQ(StateValue(run.out, "gameState"), -1);
  EXPECT_TRUE(ShowsLevelMenu(Between(run.out, "after", "end")))
      << "no time to show: straight back to the menu";
  std::vector<unsigned char> bytes = FileBytes(run.folder);
  EXPECT_EQ(Settings(bytes), (std::vector<int>{8, 8, 10, 1, 0, -1}));
  // The table this variant would have used is still empty.
  EXPECT_EQ(EntryAt(bytes, 13, 1).time, 10000);
}

// A way to lose, given as a function because the keys depend on the board. An empty string from it
// means that the board offers no such way.
struct LossCase {
  const char* name;
  // The keys that lose, from the middle cell.
  std::string (*keys)(const BoardView&);
};

std::string UncoverABomb(const BoardView& board) {
  Cell at{5, 5};
  // The first bomb in reading order; the board must have at least one.
  return MovesFrom(at, board.Cells(true).front()) + " A";
}

// A number whose one bomb is answered by a mark on the wrong neighbour: "S" then uncovers the
// bomb.
std::string WrongMarkAndAround(const BoardView& board) {
  for (Cell c : board.Cells(false)) {
    // With a count of 1, a single mark is enough for "S" to treat the cell as answered.
    if (board.Count(c) != 1) continue;
    for (Cell n : board.Knights(c)) {
      // The mark has to go on a neighbour without a bomb, which leaves the real bomb open to "S".
      if (board.Bomb(n)) continue;
      std::set<Cell> open;
      board.Uncover(c, open);
      if (open.count(n) != 0) continue;
      Cell at{5, 5};
      std::string keys = MovesFrom(at, c) + " A";
      // MovesFrom carries `at` along, so the keys go from the middle to the number, on to the
      // wrong neighbour and back to the number.
      keys += MovesFrom(at, n) + " D";
      keys += MovesFrom(at, c) + " S";
      return keys;
    }
  }
  return "";
}

TEST(WholeGame, LostGamesWaitForTheEndAndEnterNoTime) {
  BoardView board = BeginnerBoard();
  const LossCase cases[] = {{"uncovering a bomb", UncoverABomb},
                            {"uncovering around a wrong mark", WrongMarkAndAround}};
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string keys = c.keys(board);
    // Guards against a board without a fitting cell, where the script would uncover nothing and
    // the game would not be lost.
    ASSERT_FALSE(keys.empty());
    ScriptResult run = RunScript("--seed " + std::to_string(kSeed),
                                 "key Enter\nkey" + keys +
                                     "\ndump state\nwait 1\necho waiting\ndump state\n"
                                     "key Enter\necho after\ndump text\necho end\nkey Up Enter\n");
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    // The second dump, taken a second later, shows that the lost game has not moved on by itself.
    EXPECT_EQ(StateValue(Between(run.out, "waiting", "after"), "gameState"), -1);
    EXPECT_EQ(StateValue(Between(run.out, "waiting", "after"), "mode"), 11)
        << "the end of the game waits on the field";
    EXPECT_TRUE(ShowsLevelMenu(Between(run.out, "after", "end")));
    EXPECT_EQ(EntryAt(FileBytes(run.folder), 1, 1).time, 10000);
  }
}

TEST(WholeGame, EscAbandonsWithoutEndOfGameOrHallOfFame) {
  ScriptResult run = RunScript("--seed 9",
                               "key Enter\nkey A\nwait 2\nkey Esc\n"
                               "echo after\ndump text\ndump state\necho end\nkey Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  std::string after = Between(run.out, "after", "end");
  EXPECT_TRUE(ShowsLevelMenu(after)) << "straight back to the menu";
  // -2 sets an abandoned game apart from a lost one, which has -1.
  EXPECT_EQ(StateValue(after, "gameState"), -2);
  EXPECT_EQ(StateValue(after, "clockRunning"), 0) << "the clock stops with the game";
}

// Whether the colour dump in the output shows 15 in that row from `column` on.
bool Highlighted(const std::string& out, int row, int column, int length) {
  std::vector<std::string> lines;
  for (const std::string& line : Lines(out)) {
    // A line of the colour dump has exactly 80 hexadecimal digits, one for each column. This picks
    // those lines out of output that also holds text or state; with several dumps, the rows are
    // counted from the first.
    if (line.size() == 80 && line.find_first_not_of("0123456789ABCDEF") == std::string::npos) {
      lines.push_back(line);
    }
  }
  // Too few rows, or no colour dump at all, counts as not highlighted.
  if (static_cast<int>(lines.size()) < row) return false;
  return lines[static_cast<std::size_t>(row - 1)].substr(static_cast<std::size_t>(column - 1),
                                                         static_cast<std::size_t>(length)) ==
         std::string(static_cast<std::size_t>(length), 'F');
}

TEST(WholeGame, CustomGameReturnsToTheDialogOnPlay) {
  // Home takes the three fields down to their lowest values, 1, 1 and 0, and the last Right
  // reaches "Play". After the game, four times Left leads back to "Main menu", and from "Custom"
  // two steps down reach "Exit".
  ScriptResult run = RunScript("--seed 3",
                               "key Down Down Down Down Enter\n"
                               "key Right Home Right Home Right Home Right Enter\n"
                               "key Enter\nkey Enter\n"
                               "echo dialog\ndump text\ndump colors\necho end\n"
                               "key Left Left Left Left Enter\nkey Down Down Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  std::string dialog = Between(run.out, "dialog", "end");
  EXPECT_NE(dialog.find("Main menu    Width:  1  Heigth:  1    Number of bombs:   0    Play"),
            std::string::npos);
  // The four letters of "Play" fill columns 71 to 74 of row 13.
  EXPECT_TRUE(Highlighted(dialog, 13, 71, 4)) << "on \"Play\"";
  EXPECT_EQ(Settings(FileBytes(run.folder)), (std::vector<int>{1, 1, 0, -1, -1, 0}));
}

TEST(WholeGame, OptionsReturnToTheLevelMenuOnTheSameItem) {
  // After the abandoned game the menu stands on "Expert", the third item. Three steps down
  // therefore reach "Options...", and at the end four steps reach "Exit".
  ScriptResult run = RunScript("",
                               "key Down Down Enter\nkey Esc\n"  // an Expert game, abandoned
                               "key Down Down Down Enter\nkey Down Enter\n"
                               "echo menu\ndump colors\necho end\nkey Down Down Down Down Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  std::string colours = Between(run.out, "menu", "end");
  // The items are two rows apart: "Expert", the third, is on row 11, and "Custom", the fifth, on
  // row 15.
  EXPECT_TRUE(Highlighted(colours, 11, 38, 6)) << "\"Expert\" as before:\n" << colours;
  EXPECT_EQ(Settings(FileBytes(run.folder)), (std::vector<int>{30, 16, 100, 3, 0, 0}));
}

TEST(WholeGame, ARestartOpensWithTheSavedSettings) {
  // "Custom" chosen and left by "Main menu": level -1, the level menu on "Custom".
  ScriptResult first = RunScript("",
                                 "key Down Down Down Down Enter\nkey Right PgDn Left Enter\n"
                                 "key Down Down Enter\n");
  ASSERT_EQ(first.status, 0) << first.err;
  // PgDn took the width from 8 to 13; the height and the number of bombs stay as they were.
  EXPECT_EQ(Settings(FileBytes(first.folder)), (std::vector<int>{13, 8, 10, -1, -1, 0}));
  // The later runs use the folder that `first` owns, so `first` has to live until the last of them
  // is done.
  ScriptResult second = RunScriptIn(first.folder, "", "dump colors\nkey Down Down Enter\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_TRUE(Highlighted(second.out, 15, 38, 6)) << "\"Custom\":\n" << second.out;
  // A custom game closed in the dialog that follows it: level 0, the dialog on "Play".
  ScriptResult third = RunScriptIn(
      first.folder, "", "key Enter\nkey Right Right Right Right Enter\nkey Esc\nclose\n");
  ASSERT_EQ(third.status, 0) << third.err;
  // The level is now 0 instead of -1. That is what makes the next start open the dialog, where the
  // second run opened the level menu.
  EXPECT_EQ(Settings(FileBytes(first.folder)), (std::vector<int>{13, 8, 10, 0, -1, 0}));
  ScriptResult fourth = RunScriptIn(first.folder, "", "dump text\ndump colors\nclose\n");
  ASSERT_EQ(fourth.status, 0) << fourth.err;
  EXPECT_NE(fourth.out.find("Width: 13  Heigth:  8"), std::string::npos) << fourth.out;
  EXPECT_TRUE(Highlighted(fourth.out, 13, 71, 4)) << "the dialog opens at once, on \"Play\"";
}

// The middle cell of the Beginner field centres on the driver pixel (324, 264); its right-hand
// neighbour on (340, 264).
TEST(WholeGame, APressReleasedOnAnotherCellUncoversNothing) {
  ScriptResult run = RunScript("--seed 4",
                               "key Enter\n"
                               "mouse 324 264 1\nmouse 340 264 1\nmouse 340 264 0\n"
                               "dump state\nkey Esc\nkey Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  // The 64 cells less 10 bombs: the count of a field on which nothing has been opened.
  EXPECT_EQ(StateValue(run.out, "cellsToUncover"), 54) << "nothing uncovered";
  // The middle column is 5, so its right-hand neighbour is 6.
  EXPECT_EQ(StateValue(run.out, "cursorColumn"), 6) << "the release cell is current";
  EXPECT_EQ(StateValue(run.out, "clockRunning"), 0);
}

// Each `mouse` command reaches the game before the next command runs, whichever input call
// the game made last: the keys before the press change where in its loop the game waits.
TEST(WholeGame, APressDragAndReleaseAreThreeEventsWhateverCameBefore) {
  for (const char* before : {"", "key x\n", "key x x\n", "key x x x\n"}) {
    ScriptResult run = RunScript("--seed 4", std::string("key Enter\n") + before +
                                                 "mouse 324 264 1\nmouse 340 264 1\n"
                                                 "mouse 340 264 0\ndump state\n");
    // The script ends while the game is still running, which has a status of its own; a game that
    // was left or closed gives 0.
    EXPECT_EQ(run.status, 3) << "keys before: " << before << run.err;
    EXPECT_EQ(StateValue(run.out, "cellsToUncover"), 54) << "keys before: " << before;
    EXPECT_EQ(StateValue(run.out, "cursorColumn"), 6) << "keys before: " << before;
    std::filesystem::remove_all(run.folder);
  }
}

// The level menu wraps a pointer moved above its first item to "Exit" and puts the pointer
// back on that item's spot, y = 168; the next command sees that, whatever key came first.
TEST(WholeGame, TheMenuHasAnsweredAMouseMoveWhenTheNextCommandRuns) {
  for (const char* key : {"Esc", "Down", "Up", "x"}) {
    ScriptResult run =
        RunScript("", std::string("key ") + key + "\nmouse 320 5\necho @b\ndump mouse\n");
    EXPECT_EQ(run.status, 3) << "key " << key << run.err;
    // "running" ends the piece, so what is printed after the mouse line stays out of the
    // comparison.
    EXPECT_EQ(Between(run.out, "@b", "running"), "320 168 0 0 0 639 0 199\n") << "key " << key;
    std::filesystem::remove_all(run.folder);
  }
}

// A key that waits while a button is held is for the loop after the press: the press loop
// reads only the mouse, and sleeps all the same. With the key the release acts as without it
// (the cell at (340, 232) is (6, 3), a bomb with this seed).
TEST(WholeGame, AKeyTypedWhileAButtonIsHeldLetsTheGameSleep) {
  // Both rounds wait the same time with the button down; the only difference is the key in
  // between. Cells are 16 pixels wide and high, so from the middle cell at (324, 264) the point
  // (340, 232) is one column right and two rows up.
  for (const char* typed : {"key x\n", ""}) {
    ScriptResult run =
        RunScript("--seed 1", std::string("key Enter\nkey Up Up Right a\n"
                                          "wait 0.1\nmouse 340 232 1\nwait 0.05\n") +
                                  typed + "wait 0.05\nmouse 340 232 0\ndump state\n");
    EXPECT_EQ(run.status, 3) << "typed: " << typed << run.err;
    EXPECT_EQ(StateValue(run.out, "cursorColumn"), 6) << "typed: " << typed;
    EXPECT_EQ(StateValue(run.out, "cursorRow"), 3) << "typed: " << typed;
    // Uncovering a bomb loses the game, so -1 shows that the release was acted on.
    EXPECT_EQ(StateValue(run.out, "gameState"), -1) << "the release uncovered the bomb";
    std::filesystem::remove_all(run.folder);
  }
}

TEST(WholeGame, LeftThenRightReleasedTogetherActsAsBothButtons) {
  // In a layered variant both buttons end the game: the surest sign that both counted.
  ScriptResult run = RunScript("--seed 8", ChooseVariant(3) +
                                               "key Enter\n"
                                               "mouse 324 264 1\nmouse 324 264 3\n"
                                               "mouse 324 264 0\ndump state\nkey Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(StateValue(run.out, "gameState"), -1);
  // Had one of the buttons acted alone and set a mark, fewer than the 10 Beginner bombs would be
  // left.
  EXPECT_EQ(StateValue(run.out, "bombsLeft"), 10) << "nothing was marked";
  EXPECT_EQ(StateValue(run.out, "mode"), 0) << "the finished game is over: back in the menu";
}

TEST(WholeGame, WithoutAMouseDriverTheOutlineShowsTheCurrentCell) {
  // The outline around the middle cell of the 8 x 8 field: its top edge is the row above
  // the cell image.
  ScriptResult run = RunScript("--no-mouse --seed 2",
                               "key Enter\ndump state\necho cell\ndump pixels 316 256 18 18\n"
                               "echo moved\nkey Right\ndump pixels 316 256 18 18\necho end\n"
                               "key Esc\nkey Up Enter\n");
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  EXPECT_EQ(StateValue(run.out, "mousePresent"), 0);
  // The dumped square starts at (316, 256), 8 pixels left of and above the cell's centre at (324,
  // 264). Its 18 pixels take in the 16 of the cell and a little beyond. The same square is dumped
  // again after the cursor has moved away.
  std::vector<std::string> here = Lines(Between(run.out, "cell", "moved"));
  std::vector<std::string> there = Lines(Between(run.out, "moved", "end"));
  ASSERT_EQ(here.size(), 18u);
  ASSERT_EQ(there.size(), 18u);
  EXPECT_NE(here, there) << "the outline left the cell with the cursor";
  // Yes is stored as -1 in the game's state, not as 1.
  EXPECT_EQ(StateValue(run.out, "useCellCursor"), -1);
}

// Where the game cannot place the pointer, as in a terminal or a web page, every menu takes
// the word clicked: the variants, the custom field and its values, "Play", "Main menu", "Exit".
TEST(WholeGame, WithAnAbsolutePointerAClickChoosesTheWordUnderIt) {
  auto click = [](int row, int column) {
    std::string at = std::to_string((column - 1) * 8 + 4) + " " + std::to_string((row - 1) * 8 + 4);
    return "mouse " + at + " 1\nmouse " + at + " 0\n";
  };
  ScriptResult run =
      RunScript("--absolute-pointer --seed 3",
                click(17, 40) +      // "Options..."
                    click(12, 40) +  // "Trebolundavia without counting by computer"
                    click(15, 40) +  // "Custom"
                    click(12, 29) +  // just above the width: one less
                    click(14, 65) +  // just below the bomb count: one more
                    click(13, 72) +  // "Play"
                    "echo @game\ndump state\necho @end\nkey Esc\n" + click(13, 12) +  // "Main menu"
                    click(19, 40));                                                   // "Exit"
  ASSERT_EQ(run.status, 0) << run.err << run.out;
  std::string game = Between(run.out, "@game", "@end");
  EXPECT_EQ(StateValue(game, "fieldWidth"), 7) << game;
  EXPECT_EQ(StateValue(game, "bombCount"), 11) << game;
  EXPECT_EQ(StateValue(game, "gameState"), 0) << "a game under way:\n" << game;
  EXPECT_EQ(Settings(FileBytes(run.folder)), (std::vector<int>{7, 8, 11, -1, 0, 0}));
}

// A screen to be closed in, the keys that lead to it, and what the records file must hold
// afterwards. A null name means that table 1 has to stay empty.
struct CloseCase {
  const char* screen;
  std::string script;
  std::vector<int> settings;
  // A time this run entered, in table 1.
  const char* name;
};

TEST(WholeGame, ClosingInEveryScreenSavesSettingsAndTimes) {
  BoardView board = BeginnerBoard();
  auto [first, rest] = WinningKeys(board);
  // Leaves a won Beginner game waiting on its field. The pause puts the clock at 2 or more, which
  // the check of the time below relies on.
  std::string won = "key Enter\nkey" + first + "\nwait 2\nkey" + rest + "\n";
  // The last three rows share the same win and differ in how far it was taken. Closed on the
  // field, the win enters no time; closed at the prompt, the name typed so far is saved even
  // without Enter.
  const CloseCase cases[] = {
      {"level menu", "key Down\nclose\n", {8, 8, 10, 1, -1, 0}, nullptr},
      {"variant menu",
       "key Down Down Down Down Down Enter\nkey Down\nclose\n",
       {8, 8, 10, 1, -1, 0},
       nullptr},
      {"custom field dialog",
       "key Down Down Down Down Enter\nkey Right Down\nclose\n",
       {9, 8, 10, -1, -1, 0},
       nullptr},
      {"game", "key Down Enter\nkey A\nclose\n", {16, 16, 40, 2, -1, 0}, nullptr},
      {"end of game", won + "close\n", {8, 8, 10, 1, -1, 0}, nullptr},
      {"name prompt", won + "key Enter\ntype zoe\nclose\n", {8, 8, 10, 1, -1, 0}, "ZOE       "},
      {"hall of fame",
       won + "key Enter\ntype max\nkey Enter\nclose\n",
       {8, 8, 10, 1, -1, 0},
       "MAX       "},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.screen);
    ScriptResult run = RunScript("--seed " + std::to_string(kSeed), c.script);
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    // The last seven characters are the runner's closing line with its line end.
    EXPECT_EQ(run.out.substr(run.out.size() - 7), "exit 0\n");
    std::vector<unsigned char> bytes = FileBytes(run.folder);
    EXPECT_EQ(Settings(bytes), c.settings);
    Entry best = EntryAt(bytes, 1, 1);
    if (c.name != nullptr) {
      EXPECT_EQ(best.name, c.name);
      EXPECT_GE(best.time, 2);
    } else {
      EXPECT_EQ(best.time, 10000) << "no time entered";
    }
  }
}

// Asked again while the exit waits for another copy that holds the file, the game ends at
// once, writes nothing, and says on standard error what it could not save, with status 1.
TEST(WholeGame, AskedAgainWhileAnotherCopyHoldsTheFileItSaysWhatIsNotSaved) {
  ScriptResult first = RunScript("", "key Up Enter\n");
  ASSERT_EQ(first.status, 0) << first.err;
  std::vector<unsigned char> before = FileBytes(first.folder);
  // Another copy still reading the file: start-up may share it, the exit may not.
  int other = open((first.folder / "vardeks.rec").c_str(), O_RDONLY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
  BoardView board = BeginnerBoard();
  auto [firstKeys, rest] = WinningKeys(board);
  const std::string exit = "key Down Down Down Down Down Down Enter\nwait 12\nclose\n";
  struct Way {
    const char* what;
    std::string script;
    std::string notSaved;  // after "vardeks: ", up to the time in seconds when there is one
  };
  const Way ways[] = {
      {"\"Exit\", then closed while it waits",
       "key Down Enter\nkey Esc\nkey Down Down Down Down Down Enter\nwait 12\nclose\n",
       "the settings were not saved: another copy kept vardeks.rec\n"},
      {"closed during a game, then again while it waits", "key Down Enter\nclose\nwait 6\nclose\n",
       "the settings were not saved: another copy kept vardeks.rec\n"},
      {"a time won and named, \"Exit\", then closed while it waits",
       "key Enter\nkey" + firstKeys + "\nwait 2\nkey" + rest +
           "\nkey Enter\ntype max\nkey Enter\n" + "key x\n" + exit,
       "the settings and this run's time MAX "},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.what);
    ScriptResult second = RunScriptIn(first.folder, "--seed " + std::to_string(kSeed), way.script);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_EQ(second.out.substr(second.out.size() - 7), "exit 1\n");
    EXPECT_EQ(second.err.rfind("vardeks: " + way.notSaved, 0), 0u) << second.err;
    EXPECT_EQ(std::count(second.err.begin(), second.err.end(), '\n'), 1) << "one line";
    if (way.notSaved.back() != '\n') {
      EXPECT_NE(second.err.find(" s at Beginner were not saved: another copy kept vardeks.rec\n"),
                std::string::npos)
          << second.err;
    }
    EXPECT_EQ(FileBytes(first.folder), before) << "nothing written while the other copy reads";
  }
  close(other);
}

}  // namespace
}  // namespace vardeks
