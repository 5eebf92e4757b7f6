// vardeks-script: runs the game on the headless platform, driven by a script, and prints
// what a test must see. See docs/hacking.md for the commands.

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "app/replay_game.h"
#include "app/replay_verify.h"
#include "app/startup.h"
#include "app/state_dump.h"
#include "game/game.h"
#include "platform/clock/system_clock.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/screen_text.h"
#include "platform/headless/script.h"
#include "platform/headless/script_status.h"
#include "platform/platform.h"
#include "replays/replay_folder.h"

namespace {

using vardeks::kStatusRunaway;
using vardeks::kStatusScriptEnded;
using vardeks::kStatusUsage;

constexpr auto kRunawayLimit = std::chrono::seconds(10);

int Usage(const std::string& why) {
  std::cerr << "vardeks-script: " << why << "\n"
            << "usage: vardeks-script [--modes 11,4,3,2|none] [--no-mouse] [--absolute-pointer] "
               "[--seed N] [--keep-replays] SCRIPT\n"
            << "       vardeks-script --replay FILE\n";
  return kStatusUsage;
}

// Replaces the whole set. "none" gives an empty set and succeeds, while an empty list or an empty
// item, as in "11,,4", is refused. After a refusal the set may hold the items read so far, so the
// caller must not use it.
bool ParseModes(const std::string& list, std::set<int>& modes) {
  modes.clear();
  if (list == "none") return true;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ',');) {
    if (item != "11" && item != "4" && item != "3" && item != "2") return false;
    modes.insert(std::stoi(item));
  }
  return !modes.empty();
}

// Stops a program that keeps running without ever waiting for input.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  // Joining waits for the thread to wake from its sleep, so destruction can take about 100 ms.
  ~Watchdog() {
    stop_ = true;
    thread_.join();
  }
  // Called on the game's thread while Watch reads the value on its own, hence the atomic. It holds
  // a bare tick count, which Watch turns back into a time point.
  void Progress() { lastProgress_ = Clock::now().time_since_epoch().count(); }

 private:
  using Clock = std::chrono::steady_clock;
  void Watch() {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      auto since = Clock::now() - Clock::time_point(Clock::duration(lastProgress_.load()));
      if (since > kRunawayLimit) {
        // _Exit runs no destructors and flushes no streams, so the output gathered so far has to
        // be pushed out first. An ordinary exit is no use here, since the main thread is still
        // busy.
        std::cout.flush();
        std::fputs("vardeks-script: the program ran 10 s without waiting for input\n", stderr);
        std::_Exit(kStatusRunaway);
      }
    }
  }
  std::atomic<Clock::rep> lastProgress_{Clock::now().time_since_epoch().count()};
  std::atomic<bool> stop_{false};
  // Must stay the last member: the thread starts in the constructor and reads both atomics at
  // once, and members are initialized in the order of their declaration.
  std::thread thread_;
};

// Folds the pixels in one by one, and the multiplication after each makes their order count. Only
// pixel values enter the hash, not the frame's width or height.
std::uint64_t FrameFingerprint(const vardeks::Frame& frame) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (std::uint32_t pixel : frame.pixels) {
    hash ^= pixel;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// Plays a replay as --verify does, printing the screen each time it changed before the next
// input on the tape: its picture's fingerprint, and its text when that changed too.
int PlayReplay(const std::string& file) {
  std::string error;
  std::optional<vardeks::Replay> replay = vardeks::LoadReplayFile(file, error);
  if (!replay) {
    std::cerr << "vardeks-script: " << file << ": " << error << '\n';
    return vardeks::kReplayRefused;
  }
  vardeks::HeadlessBackend backend;
  vardeks::MemoryFileService files;
  vardeks::PlatformOptions options;
  options.mouseInstalled = replay->mouseInstalled;
  options.files = &files;
  vardeks::Platform platform(backend, options);
  auto game = std::make_unique<vardeks::Game>(platform);
  std::uint64_t lastFrame = 0;
  std::vector<std::string> lastText;
  auto show = [&](const std::string& where) {
    std::uint64_t frame = FrameFingerprint(platform.RenderPresented());
    // The picture decides first: when it is unchanged nothing is printed, even if the text behind
    // it differs. A new picture with the old text prints its fingerprint line alone.
    if (frame == lastFrame) return;
    lastFrame = frame;
    std::printf("%s: frame %016llX\n", where.c_str(), static_cast<unsigned long long>(frame));
    std::vector<std::string> text = vardeks::ScreenText(platform.screen);
    if (text == lastText) return;
    lastText = text;
    for (const std::string& line : text)
      std::printf("|%s\n", line.c_str());
  };
  int entries = 0;
  // The callback counts entries whether or not show prints anything, so the line number stays in
  // step with the tape. PlayBack runs unpaced, and the last screen, which no entry follows, is
  // shown separately as "end".
  vardeks::PlayedBack played = vardeks::PlayBack(*game, *replay, false, [&] {
    show("line " +
         std::to_string(vardeks::LineOfEntry(*replay, static_cast<std::size_t>(entries++))));
  });
  show("end");
  vardeks::Verdict verdict = vardeks::JudgeReplay(*replay, played);
  std::printf("%s: %s\n", verdict.holds ? "reproduced" : "FAILED", verdict.line.c_str());
  return verdict.holds ? vardeks::kReplaysHold : vardeks::kReplayFails;
}

}  // namespace

int main(int argc, char** argv) {
  std::set<int> modes{11, 4, 3, 2};
  vardeks::PlatformOptions options;
  bool pointerPlaceable = true;
  std::string scriptName;
  bool keepReplays = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Works only as the sole option with its file. In any longer command line --replay falls
    // through to the unknown argument error.
    if (arg == "--replay" && i + 1 < argc && argc == 3) return PlayReplay(argv[i + 1]);
    if (arg == "--keep-replays") {
      keepReplays = true;
    } else if (arg == "--modes" && i + 1 < argc) {
      if (!ParseModes(argv[++i], modes)) return Usage("bad mode list");
    } else if (arg == "--no-mouse") {
      options.mouseInstalled = false;
    } else if (arg == "--absolute-pointer") {
      pointerPlaceable = false;
    } else if (arg == "--seed" && i + 1 < argc) {
      try {
        options.seed = std::stod(argv[++i]);
      } catch (const std::exception&) {
        return Usage("bad seed");
      }
    } else if (scriptName.empty() && (arg == "-" || arg[0] != '-')) {
      // Only the first such argument is the script; a second one is an unknown argument. A lone
      // "-" means standard input, and other names starting with a dash are not accepted.
      scriptName = arg;
    } else {
      return Usage("unknown argument " + arg);
    }
  }
  if (scriptName.empty()) return Usage("no script");

  // The whole script is parsed before the platform and the game are built, so a script that does
  // not parse ends with the usage status and no game output.
  std::vector<vardeks::ScriptCommand> commands;
  try {
    if (scriptName == "-") {
      commands = vardeks::ParseScript(std::cin);
    } else {
      std::ifstream file(scriptName);
      if (!file) return Usage("cannot read " + scriptName);
      commands = vardeks::ParseScript(file);
    }
  } catch (const vardeks::ScriptError& error) {
    std::cerr << "vardeks-script: " << scriptName << ": " << error.what() << '\n';
    return kStatusUsage;
  }

  vardeks::HeadlessBackend backend(modes, pointerPlaceable);
  backend.SetWallClockStart(vardeks::LocalSecondsSinceMidnight());
  vardeks::Platform platform(backend, options);
  auto game = std::make_unique<vardeks::Game>(platform);
  vardeks::ReplayFolder folder;
  vardeks::ReplayKeeping replays;
  replays.shelf = &folder;
  // Without --keep-replays the game's pointer is left as it was built, and the folder and the
  // keeping object stay unattached.
  if (keepReplays) game->replays = &replays;
  vardeks::ScriptRunner runner(std::move(commands), platform, backend, std::cout);
  runner.AddDump("state", [&](std::ostream& out) { vardeks::DumpState(*game, out); });
  runner.AddDump("board", [&](std::ostream& out) { vardeks::DumpBoard(*game, out); });
  // Its ten seconds count from here and start again with each progress call from the runner.
  // Declared after the runner, it is also stopped before the runner is destroyed.
  Watchdog watchdog;
  runner.onProgress = [&] { watchdog.Progress(); };
  // The script is driven from inside the game's own waits: the backend hands its event sink to the
  // runner, which feeds in the next input. The game therefore runs on this thread, within
  // RunProgram.
  backend.SetDriver([&](vardeks::EventSink& sink) { runner.OnWait(sink); });

  int status = 0;
  try {
    // RunProgram turns a std::exception into a fatal report and status 1, so ScriptEnded and
    // ScriptError reach the handlers below only as long as they do not derive from it.
    status = vardeks::RunProgram(*game);
  } catch (const vardeks::ScriptEnded&) {
    // The script ran out while the game was still going; "running" takes the place of the "exit N"
    // line that a finished game prints.
    std::cout << "running" << std::endl;
    return kStatusScriptEnded;
  } catch (const vardeks::ScriptError& error) {
    std::cout.flush();
    std::cerr << "vardeks-script: " << scriptName << ": " << error.what() << '\n';
    return kStatusUsage;
  }
  std::cout << "exit " << status << std::endl;
  return status;
}
