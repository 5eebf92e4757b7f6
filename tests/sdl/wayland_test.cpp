// The game in a Wayland session without X: weston, with its X11 backend in an X server of the
// test's own as its screen, and the game told only of the Wayland display.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "x_display.h"

namespace vardeks {
namespace {

using xdisplay::Clock;
using xdisplay::milliseconds;
using xdisplay::Process;
using xdisplay::XServer;

constexpr milliseconds kPatience{10000};
constexpr Size kOutput{800, 600};

// A folder that is removed with everything in it.
class Folder {
 public:
  explicit Folder(const char* name) {
    std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Whether the folder holds a whole records file.
bool SavedWhole(const Folder& folder) {
  std::error_code error;
  return std::filesystem::file_size(folder.Path() / "vardeks.rec", error) == 2040u;
}

// Pixels of the menu's grey text in a picture.
int GreyPixels(const Frame& picture) {
  int grey = 0;
  for (std::uint32_t pixel : picture.pixels)
    grey += (pixel & 0xFFFFFF) == 0xAAAAAA ? 1 : 0;
  return grey;
}

class WaylandSession : public ::testing::Test {
 protected:
  WaylandSession() : server_({kOutput.width, kOutput.height}), runtime_("vardeks-xdg") {
    // Wayland wants its runtime folder private.
    chmod(runtime_.Path().c_str(), 0700);
    socket_ = "vardeks-" + std::to_string(getpid());
    xdisplay::EnvChanges env = server_.Env();
    env["XDG_RUNTIME_DIR"] = runtime_.Path().string();
    weston_ = std::make_unique<Process>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman",
                                 "--shell=kiosk-shell.so", "--no-config", "--socket=" + socket_,
                                 "--width=" + std::to_string(kOutput.width),
                                 "--height=" + std::to_string(kOutput.height)},
        Process::Options{env, false});
  }
  ~WaylandSession() override {
    weston_->Signal(SIGTERM);
    weston_->Wait(kPatience);
  }

  bool CompositorReady() const {
    auto deadline = Clock::now() + kPatience;
    while (!std::filesystem::exists(runtime_.Path() / socket_)) {
      if (Clock::now() > deadline) return false;
      std::this_thread::sleep_for(milliseconds(50));
    }
    // Its output window is shown once it draws.
    std::this_thread::sleep_for(milliseconds(500));
    return true;
  }

  // Only Wayland: no DISPLAY for the game. The GL driver that SDL loads there, unloaded
  // again as SDL ends, and libdecor keep memory that the leak checker of a sanitized build
  // reports as lost, without a frame of the game's; the game's own memory is checked in
  // the X11 tests.
  xdisplay::EnvChanges GameEnv() const {
    return {{"DISPLAY", ""},
            {"WAYLAND_DISPLAY", socket_},
            {"XDG_RUNTIME_DIR", runtime_.Path().string()},
            {"ASAN_OPTIONS", "detect_leaks=0"}};
  }

  // The game, started in the folder, where it keeps its records file.
  static std::unique_ptr<Process> StartGame(const Folder& folder, const xdisplay::EnvChanges& env) {
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    auto game = std::make_unique<Process>(std::vector<std::string>{VARDEKS_GAME},
                                          Process::Options{env, true});
    std::filesystem::current_path(here);
    return game;
  }

  // Waits for the menu's text on the compositor's screen; the grey pixels seen last.
  int MenuPixels() const {
    auto deadline = Clock::now() + kPatience;
    int grey = 0;
    while (Clock::now() < deadline) {
      grey = GreyPixels(server_.Grab({0, 0, kOutput.width, kOutput.height}));
      if (grey > 1000) break;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return grey;
  }

  XServer server_;
  Folder runtime_;
  std::string socket_;
  std::unique_ptr<Process> weston_;
};

TEST_F(WaylandSession, TheGameShowsItsMenuAndSavesWhenTerminated) {
  ASSERT_TRUE(CompositorReady()) << weston_->ErrorOutput();
  EXPECT_EQ(GreyPixels(server_.Grab({0, 0, kOutput.width, kOutput.height})), 0)
      << "the empty compositor shows no grey";
  Folder folder("vardeks-game");
  std::unique_ptr<Process> started = StartGame(folder, GameEnv());
  Process& game = *started;
  EXPECT_GT(MenuPixels(), 1000) << game.ErrorOutput();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.ErrorOutput();
  EXPECT_FALSE(game.ReadLine(milliseconds(0)).has_value()) << "no line: a display was there";
  EXPECT_TRUE(SavedWhole(folder));
}

TEST_F(WaylandSession, ACompositorThatEndsIsALostDisplay) {
  ASSERT_TRUE(CompositorReady()) << weston_->ErrorOutput();
  Folder folder("vardeks-game");
  std::unique_ptr<Process> started = StartGame(folder, GameEnv());
  Process& game = *started;
  ASSERT_GT(MenuPixels(), 1000) << game.ErrorOutput();
  weston_->Signal(SIGKILL);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.ErrorOutput();
  EXPECT_NE(game.ErrorOutput().find("vardeks: the display was lost; the settings and this "
                                    "run's times are saved in vardeks.rec\n"),
            std::string::npos)
      << game.ErrorOutput();
  EXPECT_TRUE(SavedWhole(folder));
}

// As under Xwayland: SDL's order takes X11 first, and with it the software framebuffer.
TEST_F(WaylandSession, WithAnXDisplayTooTheGamePlaysThroughX11) {
  ASSERT_TRUE(CompositorReady()) << weston_->ErrorOutput();
  Folder folder("vardeks-game");
  xdisplay::EnvChanges env = GameEnv();
  env["DISPLAY"] = server_.Name();
  std::unique_ptr<Process> started = StartGame(folder, env);
  Process& game = *started;
  EXPECT_TRUE(server_.FindWindow("vardeks", kPatience).has_value())
      << "an X window of its own" << game.ErrorOutput();
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(kPatience), 0) << game.ErrorOutput();
}

}  // namespace
}  // namespace vardeks
