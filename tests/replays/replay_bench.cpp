// vardeks-replay-bench: what recording costs and how large replays are. Plays the whole game
// headless, driven by a player who moves the mouse between cells (a second's motion every
// three seconds) and clicks, in "Trebolmasky", where a click marks and no bomb ends the game:
// a Beginner game of a minute and a Professional game of ten, each abandoned with Esc at the
// end, with the mouse reporting 30 times a second evenly, and 125 and 1000 times a second
// with the hand speeding up and slowing down. Each is played with replays kept and without;
// the CPU time of both and the size of the replay left are printed, with PASS or FAIL against
// the sizes aimed at.

#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/startup.h"
#include "game/game.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "replays/replay_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace vardeks;

double CpuMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Played {
  double cpuMs = 0;
  std::uintmax_t replayBytes = 0;
  std::size_t entries = 0;
  std::uint64_t calls = 0;
};

// The player: the menus' keys, then motions and clicks until `seconds` have passed, then Esc
// and "Exit". Each step lets its own time pass.
class Player {
 public:
  Player(HeadlessBackend& backend, Game& g, int downs, double seconds, int reports, bool eased)
      : backend_(backend),
        g_(g),
        downs_(downs),
        end_(static_cast<Nanos>(seconds * kSecond)),
        read_(kSecond / reports),
        eased_(eased) {}

  void OnWait(EventSink& sink) {
    constexpr Nanos kClick = kSecond / 30;
    if (step_ < 3) {
      // As a script types them: Options..., the third variant, then the level `downs_`
      // below Beginner.
      const int downs[] = {5, 2, downs_};
      for (int i = 0; i < downs[step_]; ++i)
        sink.KeyTyped(PcKey::Extended(scan::kDown));
      sink.KeyTyped(PcKey::Char(key::kEnter));
      ++step_;
      return;
    }
    Nanos now = backend_.Now();
    if (started_ == 0) started_ = now;
    if (now - started_ >= end_) {
      if (!ended_) {
        sink.KeyTyped(PcKey::Char(key::kEsc));
        ended_ = true;
        return;
      }
      // Back at the level menu, the game's level selected: "Exit" is the seventh item.
      for (int i = downs_; i < 6; ++i)
        sink.KeyTyped(PcKey::Extended(scan::kDown));
      sink.KeyTyped(PcKey::Char(key::kEnter));
      return;
    }
    // Three-second cycles: thirty reads of motion to a cell, a click, then stillness.
    Nanos inCycle = (now - started_) % (3 * kSecond);
    if (inCycle < kSecond) {
      if (inCycle < read_) {
        fromX_ = toX_;
        fromY_ = toY_;
        std::uniform_int_distribution<int> column(1, g_.fieldWidth), row(1, g_.fieldHeight);
        toX_ = g_.originX + g_.cellWidth * column(random_) - g_.cellWidth / 2 - 1;
        toY_ = g_.originY + g_.cellHeight * row(random_) - g_.cellHeight / 2 - 1;
      }
      double part = std::min(1.0, static_cast<double>(inCycle + read_) / kSecond);
      // A hand speeds up and slows down on its way.
      if (eased_) part = part * part * part * (10 - 15 * part + 6 * part * part);
      sink.MouseMoved(fromX_ + static_cast<int>((toX_ - fromX_) * part),
                      fromY_ + static_cast<int>((toY_ - fromY_) * part));
      backend_.AllowTime(read_);
    } else if (inCycle < kSecond + kClick) {
      sink.MouseButtons(1);
      backend_.AllowTime(kClick);
    } else if (inCycle < kSecond + 2 * kClick) {
      sink.MouseButtons(0);
      backend_.AllowTime(kClick);
    } else {
      backend_.AllowTime(3 * kSecond - inCycle);
    }
  }

 private:
  HeadlessBackend& backend_;
  Game& g_;
  int downs_;
  Nanos end_;
  Nanos read_;
  bool eased_;
  int step_ = 0;
  Nanos started_ = 0;
  bool ended_ = false;
  std::mt19937 random_{7};
  int fromX_ = 320, fromY_ = 240, toX_ = 320, toY_ = 240;
};

Played Play(int downs, double seconds, int reports, bool eased, bool keep) {
  std::string pattern = (fs::temp_directory_path() / "vardeks-replay-bench-XXXXXX").string();
  fs::path folder = mkdtemp(pattern.data());
  fs::path here = fs::current_path();
  fs::current_path(folder);
  Played played;
  {
    HeadlessBackend backend;
    PlatformOptions options;
    options.seed = 1234;
    Platform platform(backend, options);
    auto game = std::make_unique<Game>(platform);
    ReplayFolder folder;
    ReplayKeeping replays;
    replays.shelf = &folder;
    replays.keep = keep;
    game->replays = &replays;
    Player player(backend, *game, downs, seconds, reports, eased);
    backend.SetDriver([&](EventSink& sink) { player.OnWait(sink); });
    double start = CpuMilliseconds();
    RunProgram(*game);
    played.cpuMs = CpuMilliseconds() - start;
    std::string last = std::string(kReplayFolderName) + "/" + std::string(kLastGameName);
    if (keep && fs::exists(last)) {
      played.replayBytes = fs::file_size(last);
      std::string error;
      Replay replay = ReadReplay(*ReadReplayText(last, error));
      played.entries = replay.tape.entries.size();
      played.calls = replay.tape.quietAtEnd;
      for (const TapeEntry& e : replay.tape.entries)
        played.calls += e.quiet + 1;
    }
  }
  fs::current_path(here);
  fs::remove_all(folder);
  return played;
}

}  // namespace

int main() {
  struct Game {
    const char* name;
    int downs;
    double seconds;
    std::uintmax_t aim;
  };
  const Game games[] = {{"Beginner, one minute", 0, 60, 2 * 1024},
                        {"Professional, ten minutes", 3, 600, 64 * 1024}};
  // How the player's mouse is read: as the first replays were measured, and as real mice
  // report (125 times a second for a common one, 1000 for a gaming one), the hand speeding up
  // and slowing down; the platform hands the game at most one new position a frame.
  struct Mouse {
    const char* name;
    int reports;
    bool eased;
  };
  const Mouse mice[] = {{"30 reports a second, evenly", 30, false},
                        {"125 reports a second, eased", 125, true},
                        {"1000 reports a second, eased", 1000, true}};
  bool pass = true;
  for (const Mouse& mouse : mice) {
    std::printf("mouse moving %s:\n", mouse.name);
    for (const Game& game : games) {
      Played without = Play(game.downs, game.seconds, mouse.reports, mouse.eased, false);
      Played with = Play(game.downs, game.seconds, mouse.reports, mouse.eased, true);
      bool fits = with.replayBytes > 0 && with.replayBytes <= game.aim;
      pass = pass && fits;
      std::printf("  %s: replay %ju bytes (%zu tape entries for %llu calls), aim at most %ju: %s\n",
                  game.name, with.replayBytes, with.entries,
                  static_cast<unsigned long long>(with.calls), game.aim, fits ? "PASS" : "FAIL");
      std::printf(
          "    CPU for the whole run: %.1f ms recorded, %.1f ms not; %.0f ns per call more\n",
          with.cpuMs, without.cpuMs,
          with.calls > 0 ? (with.cpuMs - without.cpuMs) * 1e6 / static_cast<double>(with.calls)
                         : 0.0);
    }
  }
  return pass ? 0 : 1;
}
