// The game itself, started as a player starts it: with no display it says so and ends; with
// one it plays in its window, and however it is closed it keeps its settings.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "script_run.h"
#include "x_display.h"

namespace vardeks {
namespace {

using xdisplay::milliseconds;
using xdisplay::Process;
using xdisplay::RunCommand;
using xdisplay::WindowId;
using xdisplay::XServer;

constexpr milliseconds kPatience{10000};

// A folder of its own, so that the test sees every file the game makes.
class GameFolder {
 public:
  GameFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-game-XXXXXX");
    path_ = mkdtemp(pattern.data());
  }
  ~GameFolder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Runs the game in the folder and gives its exit status and standard output.
struct GameRun {
  std::optional<int> status;
  std::string output;
};

GameRun RunGame(const GameFolder& folder, const xdisplay::EnvChanges& env) {
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  GameRun run;
  {
    Process game({VARDEKS_GAME}, {env, true});
    while (auto line = game.ReadLine(kPatience))
      run.output += *line + "\n";
    run.status = game.Wait(kPatience);
  }
  std::filesystem::current_path(here);
  return run;
}

TEST(Game, WithoutADisplayPrintsTheOneLineEndsWithZeroAndMakesNoFile) {
  GameFolder folder;
  GameRun run = RunGame(folder, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "No CGA, Hercules or VGA supported.\n");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The six settings at the head of the records file.
std::vector<int> SavedSettings(const GameFolder& folder) {
  std::ifstream file(folder.Path() / "vardeks.rec", std::ios::binary);
  std::vector<int> settings;
  for (int i = 0; i < 6; ++i) {
    unsigned char bytes[2] = {0, 0};
    if (!file.read(reinterpret_cast<char*>(bytes), 2)) break;
    settings.push_back(static_cast<std::int16_t>(bytes[0] | bytes[1] << 8));
  }
  return settings;
}

// The game in its window on an X server of its own, played through xdotool. The game reads
// keys in its own time and throws away keys typed ahead at the end of a game, so the test
// gives each screen a moment before it types into it.
class GameWindow : public ::testing::Test {
 protected:
  GameWindow() : server_({1600, 1200}) {}

  void Start(const xdisplay::EnvChanges& extra = {},
             const std::vector<std::string>& command = {VARDEKS_GAME}) {
    // The pointer rests in the middle of the desktop, where the window opens over it. That
    // is no movement: the first menu opens on its own item, not on the one under the pointer
    // ("Professional"), and the keys count from there.
    Xdotool({"mousemove", "800", "600"});
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    xdisplay::EnvChanges env = server_.Env();
    env.insert(extra.begin(), extra.end());
    game_ = std::make_unique<Process>(command, Process::Options{env, true});
    std::filesystem::current_path(here);
    std::optional<WindowId> window = server_.FindWindow("vardeks", kPatience);
    ASSERT_TRUE(window.has_value()) << game_->ErrorOutput();
    window_ = *window;
    ASSERT_EQ(RunCommand({"xset", "r", "off"}, server_.Env()).status, 0);
    Xdotool({"windowfocus", "--sync", std::to_string(window_)});
    Settle();
  }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunCommand(args, server_.Env()).status, 0);
  }

  void Keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--delay", "30"};
    args.insert(args.end(), names.begin(), names.end());
    Xdotool(args);
    Settle();
  }

  static void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(700)); }

  std::optional<int> Ended() { return game_->Wait(kPatience); }

  XServer server_;
  GameFolder folder_;
  std::unique_ptr<Process> game_;
  WindowId window_ = 0;
};

TEST_F(GameWindow, OneCellWithoutBombsIsWonWithEnterAndExitSavesTheSettings) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Down", "Down", "Down", "Down", "Return"});                              // "Custom"
  Keys({"Right", "Home", "Right", "Home", "Right", "Home", "Right", "Return"});  // 1 x 1, 0
  Keys({"Return"});  // uncovers the only cell: won
  Keys({"Return"});  // the end of the game; then the dialog again, on "Play"
  Keys({"Left", "Left", "Left", "Left", "Return"});  // "Main menu"
  Keys({"Down", "Down", "Return"});                  // from "Custom" to "Exit"
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{1, 1, 0, -1, -1, 0}));
}

// The won game leaves its replay, which holds; a replay plays back in the window at its own
// pace to its last screen, which stays until a key, and writes no records.
TEST_F(GameWindow, AWonGameLeavesItsReplayAndAReplayPlaysBackInTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Down", "Down", "Down", "Down", "Return"});
  Keys({"Right", "Home", "Right", "Home", "Right", "Home", "Right", "Return"});
  Keys({"Return"});
  Keys({"Return"});
  Keys({"Left", "Left", "Left", "Left", "Return"});
  Keys({"Down", "Down", "Return"});
  ASSERT_EQ(Ended(), 0) << game_->ErrorOutput();
  std::filesystem::path replay = folder_.Path() / "vardeks-replays" / "last-game.replay";
  ASSERT_TRUE(std::filesystem::exists(replay));
  xdisplay::RunResult verify = RunCommand({VARDEKS_GAME, "--verify", replay.string()}, {});
  EXPECT_EQ(verify.status, 0) << verify.output;
  EXPECT_NE(verify.output.find("reproduced: won in 0 s"), std::string::npos) << verify.output;

  std::filesystem::remove(folder_.Path() / "vardeks.rec");
  ASSERT_NO_FATAL_FAILURE(Start({}, {VARDEKS_GAME, "--replay", VARDEKS_FIXTURES "/won.replay"}));
  // The recorded game lasts some five seconds; afterwards its last screen waits for a key.
  std::this_thread::sleep_for(std::chrono::seconds(8));
  EXPECT_FALSE(game_->Wait(milliseconds(0)).has_value()) << "the last screen stays";
  Keys({"x"});
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "vardeks.rec")) << "watching writes none";
}

TEST_F(GameWindow, AClickOnABeginnerCellUncoversIt) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Return"});  // "Beginner"
  // The 640 x 480 screen twice as large: the middle cell (5, 5) of the 8 x 8 field centres
  // on the pixel (324, 264).
  ViewRect window = server_.Geometry(window_);
  ASSERT_EQ(window.width, 1280);
  ViewRect cell{window.x + 2 * 317, window.y + 2 * 257, 2 * 13, 2 * 14};
  // The pointer first goes elsewhere, so that the arrow covers nothing of the cell.
  Xdotool({"mousemove", "--window", std::to_string(window_), "660", "700"});
  Settle();
  Frame covered = server_.Grab(cell);
  Xdotool({"mousemove", "--window", std::to_string(window_), "648", "528"});
  Settle();
  Xdotool({"click", "1"});
  Xdotool({"mousemove", "--window", std::to_string(window_), "660", "700"});
  Settle();
  Frame uncovered = server_.Grab(cell);
  ASSERT_FALSE(covered.pixels.empty());
  EXPECT_NE(covered.pixels, uncovered.pixels) << "the cell still shows its cover";
  // Hatched cover: one-pixel stripes, every second column lit, twice as wide on the screen.
  EXPECT_NE(covered.pixels[0], covered.pixels[2]);
  game_->Signal(SIGTERM);
  EXPECT_EQ(Ended(), 0);
}

TEST_F(GameWindow, ClosingTheWindowDuringAGameSavesTheSettings) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Down", "Return"});  // "Intermediate"
  server_.Close(window_);
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{16, 16, 40, 2, -1, 0}));
}

// A player's session that ends sends its stop signals again and again; the first one saves,
// and the rest must not end the saved game with the signal's default action.
TEST_F(GameWindow, AFloodOfTerminationsEndsWithTheGamesOwnStatus) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Down", "Return"});  // "Intermediate"
  std::atomic<bool> ended{false};
  // Ten thousand a second: a tighter loop starves the leak check that a sanitized build
  // runs at its exit.
  std::thread flood([&] {
    while (!ended) {
      kill(game_->Pid(), SIGTERM);
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  });
  std::optional<int> status = Ended();
  ended = true;
  flood.join();
  EXPECT_EQ(status, 0) << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{16, 16, 40, 2, -1, 0}));
}

// Started with nohup: the hangup that closing the terminal sends is not for the game.
TEST_F(GameWindow, AHangupIgnoredAtStartStaysIgnored) {
  ASSERT_NO_FATAL_FAILURE(Start({}, {"sh", "-c", "trap '' HUP && exec \"$0\"", VARDEKS_GAME}));
  game_->Signal(SIGHUP);
  EXPECT_FALSE(game_->Wait(milliseconds(1000)).has_value()) << "still playing";
  game_->Signal(SIGTERM);
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
}

TEST_F(GameWindow, TerminatedInTheLevelMenuItSavesAndEndsWithZero) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Down", "Down", "Down", "Down", "Down", "Return"});  // "Options..."
  Keys({"Down", "Return"});  // "Trebolundavia without counting by computer"
  game_->Signal(SIGTERM);
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{8, 8, 10, 1, 0, 0}));
}

}  // namespace
}  // namespace vardeks

namespace vardeks {
namespace {

// The game seeds its random source from the time of day; with that fixed, its Beginner board
// is the one the script runner lays with the same seed.
const xdisplay::EnvChanges kFixedClock{{"LD_PRELOAD", VARDEKS_FIXED_CLOCK},
                                       {"TZ", "UTC"},
                                       {"ASAN_OPTIONS", "verify_asan_link_order=0"}};
constexpr int kFixedSeed = 1234;

// The bombs of that board, row by row, as (column, row) from 1.
std::vector<std::pair<int, int>> FixedClockBombs() {
  testing::ScriptResult look =
      testing::RunScript("--seed " + std::to_string(kFixedSeed), "key Enter\ndump board\n");
  std::filesystem::remove_all(look.folder);
  std::vector<std::pair<int, int>> bombs;
  int row = 0;
  for (const std::string& line : testing::Lines(look.out)) {
    std::istringstream words(line);
    std::vector<unsigned long> cells;
    for (std::string word; words >> word;) {
      if (word.size() != 4 || word.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        cells.clear();
        break;
      }
      cells.push_back(std::stoul(word, nullptr, 16));
    }
    if (cells.empty()) continue;
    ++row;
    for (std::size_t column = 0; column < cells.size(); ++column)
      if ((cells[column] & 0x8000) != 0) bombs.emplace_back(static_cast<int>(column) + 1, row);
  }
  return bombs;
}

// The entry at a rank of a table in the records file: its name and time.
std::pair<std::string, int> SavedEntry(const GameFolder& folder, int table, int rank) {
  std::ifstream file(folder.Path() / "vardeks.rec", std::ios::binary);
  file.seekg(120 * table + 12 * rank - 12);
  char bytes[12] = {};
  if (!file.read(bytes, 12)) return {"<past the end>", -1};
  auto low = static_cast<unsigned char>(bytes[10]);
  auto high = static_cast<unsigned char>(bytes[11]);
  return {std::string(bytes, 10), static_cast<std::int16_t>(low | high << 8)};
}

class LostDisplay : public GameWindow {
 protected:
  // "Trebolmasky" chosen in "Options...", then a Beginner game won by marking the cells of
  // the bombs, up to the prompt for the winner's name.
  void WinUpToTheName() {
    std::vector<std::pair<int, int>> bombs = FixedClockBombs();
    ASSERT_EQ(bombs.size(), 10u) << "the board of seed " << kFixedSeed;
    ASSERT_NO_FATAL_FAILURE(Start(kFixedClock));
    Keys({"Down", "Down", "Down", "Down", "Down", "Return"});  // "Options..."
    Keys({"Down", "Down", "Return"});                          // "Trebolmasky"
    Keys({"Return"});                                          // "Beginner"
    std::vector<std::string> marks;
    int column = 5;
    int row = 5;
    for (auto [bombColumn, bombRow] : bombs) {
      for (; column < bombColumn; ++column)
        marks.push_back("Right");
      for (; column > bombColumn; --column)
        marks.push_back("Left");
      for (; row < bombRow; ++row)
        marks.push_back("Down");
      for (; row > bombRow; --row)
        marks.push_back("Up");
      marks.push_back("a");
    }
    Keys(marks);       // the last mark wins
    Keys({"Return"});  // the end of the game, then the hall of fame asks
  }

  // The layered Beginner table of the variant that counts by computer.
  static constexpr int kTable = 9;
};

TEST_F(LostDisplay, AfterTheHallOfFameTheOptionsAndTheTimeAreSaved) {
  ASSERT_NO_FATAL_FAILURE(WinUpToTheName());
  Xdotool({"type", "--delay", "30", "joe"});
  Keys({"Return"});  // the name; the table is shown
  Keys({"Return"});  // back to the level menu
  server_.Kill();
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
  EXPECT_NE(game_->ErrorOutput().find(
                "vardeks: the display was lost; the settings and this run's times are saved "
                "in vardeks.rec\n"),
            std::string::npos)
      << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{8, 8, 10, 1, -1, -1}));
  auto [name, time] = SavedEntry(folder_, kTable, 1);
  EXPECT_EQ(name, "JOE       ");
  EXPECT_GE(time, 0);
  EXPECT_LT(time, 10000);
}

// The saving waits for another copy that holds the file, with no display to wait in; a stop
// signal then ends it at once, with status 1, and the line says what was not saved.
TEST_F(LostDisplay, WhileAnotherCopyHoldsTheFileASignalEndsWithNothingSaved) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Keys({"Down", "Return"});  // "Intermediate": a setting that would be saved
  int held = open((folder_.Path() / "vardeks.rec").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  server_.Kill();
  EXPECT_FALSE(game_->Wait(milliseconds(1500)).has_value()) << "waits for the other copy";
  game_->Signal(SIGTERM);
  EXPECT_EQ(Ended(), 1) << game_->ErrorOutput();
  close(held);
  EXPECT_NE(game_->ErrorOutput().find("vardeks: the display was lost; the settings were not "
                                      "saved: another copy kept vardeks.rec\n"),
            std::string::npos)
      << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{8, 8, 10, 1, -1, 0}));
}

TEST_F(LostDisplay, DuringTheNameTheTimeIsSavedWithTheNameSoFar) {
  ASSERT_NO_FATAL_FAILURE(WinUpToTheName());
  Xdotool({"type", "--delay", "30", "jo"});
  Settle();
  server_.Kill();
  EXPECT_EQ(Ended(), 0) << game_->ErrorOutput();
  EXPECT_EQ(SavedSettings(folder_), (std::vector<int>{8, 8, 10, 1, -1, -1}));
  auto [name, time] = SavedEntry(folder_, kTable, 1);
  EXPECT_EQ(name, "JO        ");
  EXPECT_LT(time, 10000);
}

}  // namespace
}  // namespace vardeks
