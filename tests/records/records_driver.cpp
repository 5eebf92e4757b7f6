// vardeks-records-driver: a copy of the game reduced to its records file, for tests that run
// several copies on one file. It carries out the actions given on the command line in order,
// on the headless platform and the files of the current directory:
//
//   load                 LoadRecordsFile
//   save                 SaveRecordsFile (the exit's file work)
//   time T S NAME        a won game of S seconds in table T, entered and named NAME as the
//                        hall of fame does ("-" for Enter alone)
//   hall T S [lost]      HallOfFame itself, the player's input coming from the script
//   set SETTING VALUE    one of the six settings, e.g. "set level -1"
//   await                prints "waiting" and reads one byte from standard input
//   table T              prints the ranks of table T: "T R TIME NAME" (name as hex bytes)
//   settings             prints the six settings
//
// Without --script, time is real and every byte on standard input after the awaits is a key
// typed by the player. With --script FILE, the script plays the player, as vardeks-script's
// scripts do. A fatal error is reported as the game reports it, with status 1.

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/errors.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/headless/script_status.h"
#include "platform/platform.h"
#include "records/hall_of_fame.h"
#include "records/record_layout.h"
#include "records/records_file.h"

namespace {

using namespace vardeks;

int Usage(const std::string& why) {
  std::cerr << "vardeks-records-driver: " << why << "\n";
  return kStatusUsage;
}

// Real time for the virtual clock, and standard input for the keyboard.
class RealTimePlayer {
 public:
  explicit RealTimePlayer(HeadlessBackend& backend) : backend_(backend) {}
  void OnWait(EventSink& sink) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    int ready = inputOpen_ ? ::poll(&input, 1, 10) : 0;
    if (!inputOpen_) ::usleep(10'000);
    if (ready > 0) {
      char bytes[64];
      ssize_t got = ::read(STDIN_FILENO, bytes, sizeof bytes);
      if (got <= 0) inputOpen_ = false;
      for (ssize_t i = 0; i < got; ++i)
        sink.KeyTyped(PcKey::Char(static_cast<std::uint8_t>(bytes[i])));
    }
    auto now = Clock::now();
    backend_.AllowTime(std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count());
    last_ = now;
  }

 private:
  using Clock = std::chrono::steady_clock;
  HeadlessBackend& backend_;
  Clock::time_point last_ = Clock::now();
  bool inputOpen_ = true;
};

std::int16_t* Setting(Game& g, const std::string& name) {
  const char* names[] = {"fieldWidth", "fieldHeight",    "bombCount",
                         "level",      "computerCounts", "layerVariant"};
  auto settings = SettingsInFileOrder(g);
  for (int i = 0; i < kSettingCount; ++i) {
    if (name == names[i]) return settings[static_cast<std::size_t>(i)];
  }
  return nullptr;
}

void PrintTable(const Game& g, int t) {
  for (int r = 1; r <= kRanks; ++r) {
    const RecordEntry& entry = g.fileRecords[t][r];
    std::cout << t << ' ' << r << ' ' << entry.time << ' ';
    for (std::uint8_t byte : entry.name)
      std::cout << std::hex << std::setw(2) << std::setfill('0') << int{byte};
    std::cout << std::dec << '\n';
  }
}

// Carries out the actions; false on a malformed one.
bool Run(Game& g, const std::vector<std::string>& args, std::size_t first) {
  auto number = [&](std::size_t i) { return static_cast<std::int16_t>(std::stoi(args.at(i))); };
  for (std::size_t i = first; i < args.size(); ++i) {
    const std::string& action = args[i];
    if (action == "load") {
      LoadRecordsFile(g);
      std::cout << "loaded" << std::endl;
    } else if (action == "save") {
      SaveRecordsFile(g);
      std::cout << "saved" << std::endl;
    } else if (action == "time") {
      int t = number(i + 1);
      std::int16_t seconds = number(i + 2);
      std::string name = args.at(i + 3);
      i += 3;
      EnteredTime at = EnterTime(g, t, seconds);
      if (at.k > kRanks) continue;
      if (name == "-") {
        TakeOutEntry(g, t, at);
      } else {
        NameEntry(g, t, at, name);
      }
    } else if (action == "hall") {
      std::int16_t t = number(i + 1), seconds = number(i + 2);
      i += 2;
      g.gameState = 0;
      if (i + 1 < args.size() && args[i + 1] == "lost") {
        g.gameState = -1;
        ++i;
      }
      HallOfFame(g, t, seconds);
      std::cout << "hall done" << std::endl;
    } else if (action == "set") {
      std::int16_t* setting = Setting(g, args.at(i + 1));
      if (setting == nullptr) return false;
      *setting = number(i + 2);
      i += 2;
    } else if (action == "await") {
      std::cout << "waiting" << std::endl;
      char byte = 0;
      if (::read(STDIN_FILENO, &byte, 1) != 1) return false;
    } else if (action == "table") {
      PrintTable(g, number(++i));
      std::cout.flush();
    } else if (action == "settings") {
      for (std::int16_t* setting : SettingsInFileOrder(g))
        std::cout << *setting << ' ';
      std::cout << std::endl;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  std::size_t first = 1;
  std::optional<std::vector<ScriptCommand>> script;
  if (args.size() > 2 && args[1] == "--script") {
    std::ifstream file(args[2]);
    if (!file) return Usage("cannot read " + args[2]);
    try {
      script = ParseScript(file);
    } catch (const ScriptError& error) {
      return Usage(error.what());
    }
    first = 3;
  }

  HeadlessBackend backend;
  Platform platform(backend);
  auto game = std::make_unique<Game>(platform);
  std::unique_ptr<ScriptRunner> runner;
  RealTimePlayer player(backend);
  if (script) {
    runner = std::make_unique<ScriptRunner>(std::move(*script), platform, backend, std::cout);
    backend.SetDriver([&](EventSink& sink) { runner->OnWait(sink); });
  } else {
    backend.SetDriver([&](EventSink& sink) { player.OnWait(sink); });
  }
  try {
    if (!Run(*game, args, first)) return Usage("bad action in the command line");
  } catch (const ScriptEnded&) {
    std::cout << "running" << std::endl;
    return kStatusScriptEnded;
  } catch (const QuitRequest&) {
    std::cout << "quit" << std::endl;
    return 0;
  } catch (const FatalError& error) {
    platform.ReportFatal(error.what());
    return 1;
  } catch (const std::exception& error) {
    return Usage(error.what());
  }
  return 0;
}
