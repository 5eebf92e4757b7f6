// The game itself, started as a player starts it: with no display it says so and ends; with
// one it plays in its window, and however it is closed it keeps its settings.

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

  void Start() {
    // The pointer rests in the middle of the desktop, where the window opens over it. That
    // is no movement: the first menu opens on its own item, not on the one under the pointer
    // ("Professional"), and the keys count from there.
    Xdotool({"mousemove", "800", "600"});
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder_.Path());
    game_ = std::make_unique<Process>(std::vector<std::string>{VARDEKS_GAME},
                                      Process::Options{server_.Env(), true});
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
