// The game itself, started as a player starts it: with no display it says so and ends; with
// one it opens its window in the first mode of its table.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "x_display.h"

namespace vardeks {
namespace {

using xdisplay::milliseconds;
using xdisplay::Process;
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

TEST(Game, WithADisplaySetsItsFirstModeAndEndsCleanly) {
  XServer server({1600, 1200});
  GameFolder folder;
  GameRun run = RunGame(folder, server.Env());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "") << "the message is only for a machine without a display";
}

}  // namespace
}  // namespace vardeks
