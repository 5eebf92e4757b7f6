// vardeks-bench [--shots DIR | --start-up | --whole-run]: the game itself, the probe and a bare SDL
// window written in C, under Xvfb, side by side in one run.
//
// Every program: the start-up to the first presented frame and the peak memory by then, each
// the median of its start-ups on one display, with the quartiles; the game twice, in a new
// folder (where it makes vardeks.rec) and in one that holds the file. The probe and
// the bare window: the CPU and the wake-ups while waiting at their one screen, and the time
// from a key to the presented frame that shows it. The game is driven by keys through its
// screens (the level menu, a "Trebolmasky" game with its clock running, the hall of fame, the
// end-of-game wait after a lost and after a won game) and measured in each while it waits;
// the key to frame is taken during play. Back at the level menu, the mouse to frame is taken
// with motions that change its selection, and the cost of waiting while the left button holds
// "Exit" chosen and a key waits that the wait for the release does not read. Last, the peak
// memory over the whole run, the median of several: the game through the same screens
// without the waits, to its exit's save, beside the bare window given the same keys. Each
// aim is checked and printed as PASS or FAIL; the exit status is 1 when any aim failed or a
// measurement could not be made.
//
// With --shots DIR the game's window is saved as DIR/NN-screen.ppm at every screen it reaches.
// --start-up and --whole-run measure one of the two parts alone.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/screen/display_mode.h"
#include "probe_picture.h"
#include "x_display.h"

namespace vardeks {
namespace {

using namespace xdisplay;
using namespace std::chrono_literals;

constexpr Size kDesktop{1600, 1200};
constexpr int kStartUps = 21;
constexpr int kWholeRuns = 9;
constexpr auto kWaiting = 10s;
// Long enough for a program to settle into standing still after what it was last given.
constexpr auto kSettle = 1500ms;
constexpr int kKeys = 20;
// Between two keys typed to get from one screen to the next, and after the last one.
constexpr auto kKeyGap = 40ms;
constexpr auto kScreenChange = 800ms;

// The aims.
constexpr double kRefreshMs = 1000.0 / 60.0;
constexpr double kCpuAimPercent = 0.1;
constexpr double kWakeupAim = 1.0;
// The game against the bare window, at its first frame and over the whole run.
constexpr double kRatioAim = 1.05;

double Millis(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

double Seconds(Clock::duration span) {
  return std::chrono::duration<double>(span).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The middle of a series and the quartiles around it, for telling a difference between two
// programs from the noise of one.
struct Spread {
  double median = 0;
  double lower = 0;
  double upper = 0;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  if (values.empty()) return {};
  std::size_t n = values.size();
  return {values[n / 2], values[n / 4], values[(3 * n) / 4]};
}

// A folder of its own for every run of the game: it makes vardeks.rec where it starts.
class Folder {
 public:
  Folder() {
    std::string pattern = std::filesystem::temp_directory_path() / "vardeks-bench-XXXXXX";
    path_ = mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Starts a program with the folder as its current directory.
std::unique_ptr<Process> StartIn(const std::filesystem::path& folder,
                                 const std::vector<std::string>& argv, const EnvChanges& env) {
  std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  auto process = std::make_unique<Process>(argv, Process::Options{env, false});
  std::filesystem::current_path(here);
  return process;
}

// What /proc says of a process, summed over its threads.
struct Usage {
  double cpuSeconds = 0;
  // Every voluntary switch off the CPU is a sleep, ended by a wake-up. A switch forced by
  // another process wanting the CPU is none: the program was running anyway.
  long sleeps = 0;
};

long StatusField(const std::filesystem::path& status, const std::string& field) {
  std::ifstream in(status);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
}

long StatusField(pid_t pid, const std::string& field) {
  return StatusField("/proc/" + std::to_string(pid) + "/status", field);
}

Usage UsageOf(pid_t pid) {
  Usage usage;
  std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream schedstat(task.path() / "schedstat");
    double runNanos = 0;
    schedstat >> runNanos;
    usage.cpuSeconds += runNanos / 1e9;
    usage.sleeps += StatusField(task.path() / "status", "voluntary_ctxt_switches");
  }
  return usage;
}

// The cost of standing still at one screen: CPU in % of one core, and wake-ups per second.
struct Waiting {
  double cpuPercent = 0;
  double wakeupsPerSecond = 0;
};

Waiting MeasureWaiting(pid_t pid) {
  Usage before = UsageOf(pid);
  Clock::time_point start = Clock::now();
  std::this_thread::sleep_for(kWaiting);
  Usage after = UsageOf(pid);
  double seconds = Seconds(Clock::now() - start);
  return {100.0 * (after.cpuSeconds - before.cpuSeconds) / seconds,
          static_cast<double>(after.sleeps - before.sleeps) / seconds};
}

// The peak that the preloaded library wrote at a program's exit, in MB.
std::optional<double> PeakMegabytes(const std::filesystem::path& file) {
  std::ifstream in(file);
  long kilobytes = 0;
  if (!(in >> kilobytes) || kilobytes <= 0) return std::nullopt;
  return static_cast<double>(kilobytes) / 1024.0;
}

// How a program's first frame is recognised on the screen.
using FrameTest = std::function<bool(const XServer&, ViewRect)>;

bool TopLeftWhite(const XServer& server, ViewRect window) {
  return server.PixelAt(window.x, window.y) == 0xFFFFFF;
}

// The level menu's first item stands on text row 7 of 25; the window is black before it.
// One line of pixels through the middle of its characters is looked at, so that watching for
// the game's first frame asks as little of the X server as watching for the bare window's.
bool SeventhTextRowLit(const XServer& server, ViewRect window) {
  int middle = window.y + window.height * (6 * 16 + 7) / (25 * 16);
  Frame line = server.Grab({window.x, middle, window.width, 1});
  return std::any_of(line.pixels.begin(), line.pixels.end(), [](std::uint32_t p) { return p; });
}

std::optional<ViewRect> AwaitFirstFrame(const XServer& server, const std::string& title,
                                        const FrameTest& shown, Process& process) {
  Clock::time_point end = Clock::now() + 10s;
  while (Clock::now() < end) {
    std::vector<WindowId> windows = server.WindowsTitled(title);
    if (!windows.empty()) {
      ViewRect where = server.Geometry(windows.front());
      if (shown(server, where)) return where;
    }
    if (process.Wait(0ms)) return std::nullopt;
    std::this_thread::sleep_for(100us);
  }
  return std::nullopt;
}

// Keys typed at the X server through XTest, as a keyboard would.
class Typist {
 public:
  explicit Typist(const XServer& server) : display_(XOpenDisplay(server.Name().c_str())) {}
  ~Typist() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Typist(const Typist&) = delete;
  Typist& operator=(const Typist&) = delete;

  bool Ready() const { return display_ != nullptr; }
  // Presses and lets go of the key, at once.
  void Tap(KeySym key) {
    KeyCode code = XKeysymToKeycode(display_, key);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XFlush(display_);
  }
  // Presses or lets go of a mouse button (1 left, 3 right) where the pointer is.
  void Button(unsigned int button, bool down) {
    XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
    XFlush(display_);
  }
  // The desktop pointer, as the player moves it.
  void MovePointer(int x, int y) {
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }
  // Keys one after another, as a quick player types them.
  void Type(const std::vector<KeySym>& keys) {
    for (KeySym key : keys) {
      Tap(key);
      std::this_thread::sleep_for(kKeyGap);
    }
  }

 private:
  Display* display_;
};

std::vector<KeySym> Times(int count, KeySym key) {
  return std::vector<KeySym>(static_cast<std::size_t>(count), key);
}

std::vector<KeySym> Then(std::vector<KeySym> first, const std::vector<KeySym>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

struct KeyTimes {
  double medianMs = 0;
  double worstMs = 0;
};

// Does what the player does kKeys times (`act` is given the count from 0), each time
// watching the pixel until the frame that shows it is on the screen. `prepare`, when given,
// comes before each time and is not timed.
std::optional<KeyTimes> MeasureChanges(const XServer& server, const std::function<void(int)>& act,
                                       int x, int y, const char* what,
                                       const std::function<void(int)>& prepare = {}) {
  std::vector<double> times;
  for (int i = 0; i < kKeys; ++i) {
    if (prepare) prepare(i);
    std::uint32_t before = server.PixelAt(x, y);
    Clock::time_point pressed = Clock::now();
    act(i);
    Clock::time_point end = pressed + 2s;
    while (server.PixelAt(x, y) == before && Clock::now() < end) {
    }
    if (Clock::now() >= end) {
      std::fprintf(stderr, "%s %d never showed\n", what, i + 1);
      return std::nullopt;
    }
    times.push_back(Millis(Clock::now() - pressed));
    // Let the program go back to sleep, as between a player's keys.
    std::this_thread::sleep_for(50ms);
  }
  return KeyTimes{Median(times), *std::max_element(times.begin(), times.end())};
}

// Taps the key kKeys times.
std::optional<KeyTimes> MeasureKeys(const XServer& server, Typist& typist, KeySym key, int x,
                                    int y) {
  return MeasureChanges(
      server, [&](int) { typist.Tap(key); }, x, y, "key");
}

// A pixel of the window that `there` changes and `back` puts back, on the X screen.
std::optional<PointerPosition> ToggledPixel(const XServer& server, ViewRect window,
                                            const std::function<void()>& there,
                                            const std::function<void()>& back) {
  Frame before = server.Grab(window);
  there();
  std::this_thread::sleep_for(300ms);
  Frame changed = server.Grab(window);
  back();
  std::this_thread::sleep_for(300ms);
  Frame again = server.Grab(window);
  if (before.pixels.size() != changed.pixels.size() ||
      again.pixels.size() != changed.pixels.size()) {
    return std::nullopt;
  }
  for (std::size_t i = 0; i < before.pixels.size(); ++i) {
    if (before.pixels[i] != changed.pixels[i] && again.pixels[i] == before.pixels[i]) {
      return PointerPosition{window.x + static_cast<int>(i) % window.width,
                             window.y + static_cast<int>(i) / window.width};
    }
  }
  return std::nullopt;
}

void SaveShot(const Frame& frame, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << frame.width << " " << frame.height << "\n255\n";
  for (std::uint32_t pixel : frame.pixels) {
    const char rgb[] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                        static_cast<char>(pixel)};
    out.write(rgb, 3);
  }
}

// A records file with the settings of a new one ("Beginner", "Trebolundavia"). With `times`
// it holds one time in the "Trebolundavia" and the "Trebolmasky" table of the "Beginner"
// level, so that the hall of fame shows after a game there that was not won; without, it is
// the file a first run makes.
void WriteRecordsFile(const std::filesystem::path& file, bool times) {
  std::vector<unsigned char> bytes(2040, 0);
  auto put = [&](std::size_t offset, int value) {
    bytes[offset] = static_cast<unsigned char>(value & 0xFF);
    bytes[offset + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
  };
  const int settings[] = {8, 8, 10, 1, -1, 0};
  for (std::size_t i = 0; i < 6; ++i)
    put(2 * i, settings[i]);
  for (int table = 1; table <= 16; ++table) {
    for (int rank = 1; rank <= 10; ++rank) {
      std::size_t entry = static_cast<std::size_t>(120 * table + 12 * rank - 12);
      bool kept = times && rank == 1 && (table == 1 || table == 9);
      if (kept) std::copy_n("BENCH     ", 10, bytes.begin() + static_cast<std::ptrdiff_t>(entry));
      put(entry + 10, kept ? 999 : 10000);
    }
  }
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(2040));
}

struct Program {
  std::string name;
  std::vector<std::string> argv;
  EnvChanges env;
  std::string title;
  FrameTest firstFrame;
  // Where a key's effect shows, in window coordinates (the probe and the bare window).
  PointerPosition marker;
};

// One way of starting a program, measured again and again.
struct StartUp {
  StartUp(std::string name, std::size_t program, bool recordsFile = false)
      : name(std::move(name)), program(program), recordsFile(recordsFile) {}
  std::string name;
  std::size_t program;
  // The folder it starts in already holds a records file.
  bool recordsFile;
  std::vector<double> frameMs;
  std::vector<double> megabytes;  // the peak by the first frame
  bool failed = false;
};

struct Figures {
  std::optional<double> peakMegabytes;
  int threads = 0;
  std::optional<Waiting> waiting;
  std::optional<KeyTimes> keys;
  // The game alone: at the level menu, a mouse motion to the frame that shows it, and the
  // cost of waiting with a button held and a key left waiting.
  std::optional<KeyTimes> motions;
  std::optional<Waiting> held;
};

// One screen of the game and how to get there from the screen before.
struct GameScreen {
  std::string name;
  std::vector<KeySym> keys;
  bool measured = true;
  enum class Motion {
    kStill,
    // The one-second clock runs there: one wake-up a second is its own.
    kClock,
    // The explosion of a lost game: it changes the screen while the game waits.
    kAnimated,
  };
  Motion motion = Motion::kStill;
};

std::vector<GameScreen> GameScreens() {
  // "Beginner", from the first item to the eighth row, cell by cell: one of its ten bombs is
  // uncovered on the way (the end of game then takes no more keys than Enter and Esc).
  std::vector<KeySym> sweep = Times(7, XK_Home);
  for (int row = 1; row <= 8; ++row) {
    sweep.push_back(XK_a);
    for (int column = 2; column <= 8; ++column) {
      sweep.push_back(row % 2 == 1 ? XK_Right : XK_Left);
      sweep.push_back(XK_a);
    }
    if (row < 8) sweep.push_back(XK_Down);
  }
  return {
      {"level menu", {}},
      // "Options...", the third variant, "Beginner".
      {"Trebolmasky, clock running",
       Then(Then(Times(5, XK_Down), {XK_Return}), {XK_Down, XK_Down, XK_Return, XK_Return}), true,
       GameScreen::Motion::kClock},
      // Enter finishes a layered game; its end asks nothing, and the table is not empty.
      {"hall of fame", {XK_Return}},
      // Back to "Trebolundavia", "Beginner", and a bomb.
      {"end of game, lost",
       Then(
           Then(Then(Times(1, XK_Return), Times(5, XK_Down)), {XK_Return, XK_Up, XK_Up, XK_Return}),
           Then({XK_Return}, sweep)),
       true, GameScreen::Motion::kAnimated},
      {"hall of fame after the loss", {XK_Return}, false},
      // "Custom": the number of bombs to 0, "Play", and the one uncovering floods the field.
      {"end of game, won",
       Then(Then(Times(1, XK_Return), Times(4, XK_Down)),
            {XK_Return, XK_Right, XK_Right, XK_Right, XK_Home, XK_Right, XK_Return, XK_a})},
      // The dialog again on "Play"; "Main menu", and the level menu on "Custom".
      {"custom field dialog", Then({XK_Return}, Then(Times(4, XK_Left), {XK_Return})), false},
  };
}

EnvChanges Env(const XServer& server, const Program& program) {
  EnvChanges env = server.Env();
  env.insert(program.env.begin(), program.env.end());
  return env;
}

// Where the desktop pointer stands over the level menu's item, at the spot the menu puts
// the driver's pointer on (x 320, y 24 a line of the 640 x 200 text-mode coordinates).
PointerPosition MenuItemSpot(ViewRect window, int item) {
  return {window.x + (2 * 320 + 1) * window.width / (2 * 640),
          window.y + (2 * 24 * item + 1) * window.height / (2 * 200)};
}

// "Custom" in the level menu, where the game's screens leave it; "Options..." and "Exit"
// follow.
constexpr int kCustomItem = 5;

// One whole run of a program on a display of its own, in a folder of its own: started and
// waited for on the thread that makes it, played on another, finished on the first.
class WholeRun {
 public:
  WholeRun(const Program& program, bool game)
      : program_(program), game_(game), server_(kDesktop), typist_(server_) {
    if (game_) WriteRecordsFile(folder_.Path() / "vardeks.rec", true);
    if (!typist_.Ready()) {
      problem = "no keyboard for the whole run of " + program_.name;
      return;
    }
    // As in the long run: only the keys steer the menus until the pointer comes to "Exit".
    typist_.MovePointer(0, 0);
    EnvChanges env = Env(server_, program_);
    env["LD_PRELOAD"] = VARDEKS_PEAK_AT_EXIT;
    env["VARDEKS_PEAK_FILE"] = PeakFile();
    process_ = StartIn(folder_.Path(), program_.argv, env);
    window_ = AwaitFirstFrame(server_, program_.title, program_.firstFrame, *process_);
    if (!window_) problem = program_.name + " showed no first frame in its whole run";
  }

  bool Started() const { return window_.has_value(); }

  // The screens' keys, each screen given the time the long run gives it to come up, a lost
  // game's the time for its blast to die down as well; then the pointer into the window on
  // "Custom", over "Exit" and a click there.
  void Play(const std::vector<GameScreen>& screens) {
    for (const GameScreen& screen : screens) {
      typist_.Type(screen.keys);
      bool animated = screen.motion == GameScreen::Motion::kAnimated;
      std::this_thread::sleep_for(animated ? kScreenChange + kSettle : kScreenChange);
    }
    for (int item : {kCustomItem, kCustomItem + 2}) {
      PointerPosition spot = MenuItemSpot(*window_, item);
      typist_.MovePointer(spot.x, spot.y);
      std::this_thread::sleep_for(300ms);
    }
    typist_.Button(1, true);
    std::this_thread::sleep_for(100ms);
    typist_.Button(1, false);
  }

  // The peak in MB over the process's whole life, or nothing when the run went wrong.
  std::optional<double> Finish() {
    if (!Started()) return std::nullopt;
    // The bare window has no menu: the click was its last input, and it is asked to quit.
    if (!game_) process_->Signal(SIGTERM);
    std::optional<int> status = process_->Wait(10s);
    if (status != 0) {
      problem = program_.name + " did not end with status 0 at the end of its whole run (" +
                (status ? "status " + std::to_string(*status) : std::string("still running")) + ")";
      if (std::string error = process_->ErrorOutput(); !error.empty())
        problem += ": " + error.substr(0, error.find('\n'));
      return std::nullopt;
    }
    if (game_ &&
        !std::filesystem::exists(folder_.Path() / "vardeks-replays" / "last-game.replay")) {
      problem = "the game's whole run kept no replay of its last game";
      return std::nullopt;
    }
    std::optional<double> peak = PeakMegabytes(PeakFile());
    if (!peak) problem = program_.name + " left no figure of its peak at the end of its whole run";
    return peak;
  }

  std::string problem;

 private:
  // Beside the folder it starts in, so that nothing of its own is in the way.
  std::filesystem::path PeakFile() const { return folder_.Path().string() + ".peak"; }

  const Program& program_;
  bool game_;
  XServer server_;
  Typist typist_;
  Folder folder_;
  std::unique_ptr<Process> process_;
  std::optional<ViewRect> window_;
};

class Bench {
 public:
  Bench(Program game, std::vector<Program> others, std::optional<std::filesystem::path> shots)
      : shots_(std::move(shots)) {
    programs_.push_back(std::move(game));
    for (Program& program : others)
      programs_.push_back(std::move(program));
    figures_.resize(programs_.size());
    startUps_.emplace_back(programs_[0].name + ", new folder", 0);
    startUps_.emplace_back(programs_[0].name + ", file present", 0, true);
    for (std::size_t i = 1; i < programs_.size(); ++i)
      startUps_.emplace_back(programs_[i].name, i);
  }

  // The programs take turns on one display, so that each meets the same server and a
  // machine busy with something else for a moment slows all of them alike. Every start is
  // in a folder of its own, new or holding a records file as its case says.
  void MeasureStartUp() {
    XServer server(kDesktop);
    Folder source;
    std::filesystem::path recordsFile = source.Path() / "vardeks.rec";
    WriteRecordsFile(recordsFile, false);
    // The first round fills the caches and is not counted.
    for (int round = 0; round <= kStartUps; ++round) {
      for (StartUp& startUp : startUps_) {
        if (startUp.failed) continue;
        const Program& program = programs_[startUp.program];
        Folder folder;
        if (startUp.recordsFile)
          std::filesystem::copy_file(recordsFile, folder.Path() / "vardeks.rec");
        std::unique_ptr<Process> process =
            StartIn(folder.Path(), program.argv, Env(server, program));
        Clock::time_point started = Clock::now();
        if (!AwaitFirstFrame(server, program.title, program.firstFrame, *process)) {
          std::fprintf(stderr, "%s showed no first frame\n", startUp.name.c_str());
          startUp.failed = true;
        } else if (round > 0) {
          startUp.frameMs.push_back(Millis(Clock::now() - started));
          startUp.megabytes.push_back(StatusField(process->Pid(), "VmHWM") / 1024.0);
        }
        process->Signal(SIGTERM);
        process->Wait(5s);
        // The next program must not find this one's window.
        Clock::time_point end = Clock::now() + 2s;
        while (!server.WindowsTitled(program.title).empty() && Clock::now() < end)
          std::this_thread::sleep_for(1ms);
      }
    }
  }

  // The first frames and the peak memory by then, and their aims; false when one was missed.
  bool PrintStartUp() const {
    std::printf(
        "start-up on Xvfb %dx%dx24, the median of %d start-ups each, the quartiles in "
        "brackets:\n",
        kDesktop.width, kDesktop.height, kStartUps);
    std::printf("%-26s%28s%28s\n", "", "first frame (ms)", "peak memory by then (MB)");
    for (const StartUp& startUp : startUps_) {
      std::printf("%-26s", startUp.name.c_str());
      for (const std::vector<double>* values : {&startUp.frameMs, &startUp.megabytes}) {
        if (startUp.failed || values->empty()) {
          std::printf("%28s", "-");
          continue;
        }
        Spread spread = SpreadOf(*values);
        char text[64];
        std::snprintf(text, sizeof text, "%.1f (%.1f - %.1f)", spread.median, spread.lower,
                      spread.upper);
        std::printf("%28s", text);
      }
      std::printf("\n");
    }
    bool met = true;
    const StartUp& bare = startUps_[StartUpOf(Bare())];
    std::printf(
        "\nstart-up aims, against %s: the median of the rounds' ratios, the quartiles "
        "in brackets\n",
        bare.name.c_str());
    for (const StartUp& startUp : startUps_) {
      if (startUp.program != 0) continue;
      met = RatioAim("first frame, " + startUp.name, startUp.frameMs, bare.frameMs) && met;
      met = RatioAim("peak memory by then, " + startUp.name, startUp.megabytes, bare.megabytes) &&
            met;
    }
    // The window layer alone, for telling its share from the game's.
    const StartUp& probe = startUps_[StartUpOf(1)];
    if (!probe.frameMs.empty() && !bare.frameMs.empty()) {
      std::printf("  (%s against %s: first frame %.2f x, peak memory %.2f x)\n", probe.name.c_str(),
                  bare.name.c_str(), Median(probe.frameMs) / Median(bare.frameMs),
                  Median(probe.megabytes) / Median(bare.megabytes));
    }
    return met;
  }

  // What went wrong on the way; false when anything did.
  bool PrintProblems() const {
    for (const std::string& problem : problems_) {
      std::printf("  FAIL: %s\n", problem.c_str());
    }
    return problems_.empty();
  }

  // The whole runs' peaks and their aim; false when it was missed.
  bool PrintWholeRuns() const {
    std::printf(
        "\nwhole run, %d rounds, the game and %s together on two displays: peak memory "
        "(MB), the median with its quartiles\n",
        kWholeRuns, programs_[Bare()].name.c_str());
    for (const auto& [name, peaks] : {std::pair{programs_[0].name, &wholeRuns_.game},
                                      std::pair{programs_[Bare()].name, &wholeRuns_.bare}}) {
      Spread spread = SpreadOf(*peaks);
      std::printf("  %-24s %.2f (%.2f - %.2f)\n", name.c_str(), spread.median, spread.lower,
                  spread.upper);
    }
    bool whole = wholeRuns_.game.size() == static_cast<std::size_t>(kWholeRuns);
    return RatioAim("peak memory, whole run", whole ? wholeRuns_.game : std::vector<double>{},
                    wholeRuns_.bare);
  }

  // The whole run again and again, without its waits and measurements: the game through
  // every screen of the long run below at a quick player's pace, then "Exit" clicked, which
  // saves the records file and keeps the replay of its last game; at the same time, on a
  // display of its own, the bare window given the same keys and pointer motions, then asked
  // to quit. Both peaks are the kernel's count at the end of the process, so that whatever
  // it does on its way out counts too.
  void MeasureWholeRuns() {
    std::vector<GameScreen> screens = GameScreens();
    const std::size_t measured[] = {0, Bare()};
    for (int round = 0; round < kWholeRuns; ++round) {
      std::vector<std::unique_ptr<WholeRun>> runs;
      for (std::size_t program : measured)
        runs.push_back(std::make_unique<WholeRun>(programs_[program], program == 0));
      std::vector<std::thread> players;
      for (auto& run : runs) {
        if (run->Started()) players.emplace_back([&run, &screens] { run->Play(screens); });
      }
      for (std::thread& player : players)
        player.join();
      std::vector<std::optional<double>> peaks;
      for (auto& run : runs)
        peaks.push_back(run->Finish());
      for (auto& run : runs) {
        if (!run->problem.empty()) problems_.push_back(run->problem);
      }
      if (peaks[0] && peaks[1]) {
        wholeRuns_.game.push_back(*peaks[0]);
        wholeRuns_.bare.push_back(*peaks[1]);
      }
    }
  }

  // The probe and the bare windows wait at once, each on its own display; then each gets its
  // keys.
  void MeasureOthers() {
    std::vector<std::unique_ptr<XServer>> servers;
    std::vector<std::unique_ptr<Process>> processes;
    std::vector<std::optional<ViewRect>> windows;
    Folder folder;
    for (std::size_t i = 1; i < programs_.size(); ++i) {
      const Program& program = programs_[i];
      servers.push_back(std::make_unique<XServer>(kDesktop));
      processes.push_back(StartIn(folder.Path(), program.argv, Env(*servers.back(), program)));
      windows.push_back(
          AwaitFirstFrame(*servers.back(), program.title, program.firstFrame, *processes.back()));
    }
    std::this_thread::sleep_for(kSettle);
    std::vector<Usage> before;
    for (const auto& process : processes)
      before.push_back(UsageOf(process->Pid()));
    std::this_thread::sleep_for(kWaiting);
    for (std::size_t i = 0; i < processes.size(); ++i) {
      Usage after = UsageOf(processes[i]->Pid());
      double seconds = Seconds(kWaiting);
      figures_[i + 1].waiting =
          Waiting{100.0 * (after.cpuSeconds - before[i].cpuSeconds) / seconds,
                  static_cast<double>(after.sleeps - before[i].sleeps) / seconds};
    }
    for (std::size_t i = 0; i < processes.size(); ++i) {
      Figures& figures = figures_[i + 1];
      if (windows[i]) {
        Typist typist(*servers[i]);
        figures.keys =
            MeasureKeys(*servers[i], typist, XK_a, windows[i]->x + programs_[i + 1].marker.x,
                        windows[i]->y + programs_[i + 1].marker.y);
      }
      figures.threads = static_cast<int>(StatusField(processes[i]->Pid(), "Threads"));
      processes[i]->Signal(SIGTERM);
      figures.peakMegabytes = StatusField(processes[i]->Pid(), "VmHWM") / 1024.0;
      processes[i]->Wait(5s);
    }
  }

  // The game, through its screens, in a folder whose records file has a time to show.
  void MeasureGame() {
    const Program& game = programs_[0];
    Figures& figures = figures_[0];
    screens_ = GameScreens();
    waited_.resize(screens_.size());
    XServer server(kDesktop);
    Folder folder;
    WriteRecordsFile(folder.Path() / "vardeks.rec", true);
    Typist typist(server);
    // The menus follow the mouse as well as the keys: the pointer waits in a corner of the
    // desktop, off the window, so that the level menu opens on its own item and only the keys
    // steer.
    if (typist.Ready()) typist.MovePointer(0, 0);
    std::unique_ptr<Process> process = StartIn(folder.Path(), game.argv, Env(server, game));
    std::optional<ViewRect> window = AwaitFirstFrame(server, game.title, game.firstFrame, *process);
    if (!window || !typist.Ready()) {
      problems_.push_back("the game showed no level menu");
      return;
    }
    Frame last;
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      GameScreen& screen = screens_[i];
      typist.Type(screen.keys);
      std::this_thread::sleep_for(kScreenChange);
      if (process->Wait(0ms)) {
        problems_.push_back("the game had ended before the " + screen.name);
        return;
      }
      Frame shown = server.Grab(*window);
      if (shots_) {
        char file[64];
        std::snprintf(file, sizeof file, "%02zu-%s.ppm", i + 1, screen.name.c_str());
        std::string name = file;
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ' ' || c == ','; }, '-');
        SaveShot(shown, *shots_ / name);
      }
      if (i > 0 && shown.pixels == last.pixels) {
        problems_.push_back("the keys for the " + screen.name + " changed nothing on the screen");
      }
      last = std::move(shown);
      if (!screen.measured) continue;
      std::this_thread::sleep_for(kSettle);
      waited_[i] = MeasureWaiting(process->Pid());
      if (i == 0) figures.waiting = waited_[i];
      // A screen that should stand still and changed, or a clock that did not run, says that
      // the keys led somewhere else.
      bool changed = server.Grab(*window).pixels != last.pixels;
      if (screen.motion == GameScreen::Motion::kStill && changed) {
        problems_.push_back("the " + screen.name + " did not stand still");
      } else if (screen.motion == GameScreen::Motion::kClock && !changed) {
        problems_.push_back("no clock ran in the " + screen.name);
      }
      if (screen.motion == GameScreen::Motion::kClock) {
        figures.threads = static_cast<int>(StatusField(process->Pid(), "Threads"));
        figures.keys = MeasureMarks(server, typist, *window);
        if (!figures.keys) problems_.push_back("no key to frame measured during play");
      }
    }
    figures.peakMegabytes = StatusField(process->Pid(), "VmHWM") / 1024.0;
    // From the level menu on "Custom": "Exit", by the mouse.
    figures.motions = MeasureMenuMotions(server, typist, *window);
    if (figures.motions) {
      figures.held = MeasureHeldButton(typist, *window, *process);
      if (!figures.held) problems_.push_back("the game ended before the button was let go");
    } else {
      problems_.push_back("no mouse to frame measured at the level menu");
      typist.Type({XK_Down, XK_Down, XK_Return});
    }
    std::optional<int> status = process->Wait(10s);
    if (status != 0) {
      problems_.push_back("\"Exit\" did not end the game with status 0");
    } else if (std::filesystem::file_size(folder.Path() / "vardeks.rec") != 2040) {
      problems_.push_back("\"Exit\" left a records file that is not 2040 bytes long");
    }
  }

  // Prints the figures and the aims; false when an aim was missed or a figure is missing.
  bool Print() const {
    bool allMet = PrintStartUp();
    std::printf("\nvardeks-bench: Xvfb %dx%dx24; %d s waiting at each screen; %d keys\n\n",
                kDesktop.width, kDesktop.height, static_cast<int>(Seconds(kWaiting)), kKeys);
    std::printf("%-28s", "");
    for (const Program& program : programs_)
      std::printf("%18s", program.name.c_str());
    std::printf("\n");
    Row("peak memory (MB)", "%18.1f", [](const Figures& f) { return f.peakMegabytes; });
    Row("threads", "%18.0f",
        [](const Figures& f) { return std::optional<double>(static_cast<double>(f.threads)); });
    Row("waiting CPU (% of a core)", "%18.3f", [](const Figures& f) {
      return f.waiting ? std::optional(f.waiting->cpuPercent) : std::nullopt;
    });
    Row("wake-ups per second", "%18.1f", [](const Figures& f) {
      return f.waiting ? std::optional(f.waiting->wakeupsPerSecond) : std::nullopt;
    });
    Row("key to frame, median (ms)", "%18.2f",
        [](const Figures& f) { return f.keys ? std::optional(f.keys->medianMs) : std::nullopt; });
    Row("key to frame, worst (ms)", "%18.2f",
        [](const Figures& f) { return f.keys ? std::optional(f.keys->worstMs) : std::nullopt; });
    Row("mouse to frame, median (ms)", "%18.2f", [](const Figures& f) {
      return f.motions ? std::optional(f.motions->medianMs) : std::nullopt;
    });
    Row("mouse to frame, worst (ms)", "%18.2f", [](const Figures& f) {
      return f.motions ? std::optional(f.motions->worstMs) : std::nullopt;
    });
    std::printf(
        "(the game waits at the level menu; its keys are marks during a \"Trebolmasky\" game, "
        "its mouse motions change the level menu's selection; its whole run is every screen "
        "below)\n");

    std::printf("\nthe game at its screens:\n%-30s%16s%16s\n", "", "CPU (% core)", "wake-ups/s");
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      if (!screens_[i].measured) continue;
      std::printf("%-30s", screens_[i].name.c_str());
      if (waited_[i]) {
        std::printf("%16.3f%16.1f\n", waited_[i]->cpuPercent, waited_[i]->wakeupsPerSecond);
      } else {
        std::printf("%16s%16s\n", "-", "-");
      }
    }
    const Figures& measured = figures_[0];
    std::printf("%-30s", "button held, a key waiting");
    if (measured.held) {
      std::printf("%16.3f%16.1f\n", measured.held->cpuPercent, measured.held->wakeupsPerSecond);
    } else {
      std::printf("%16s%16s\n", "-", "-");
    }

    auto aim = [&](const std::string& what, std::optional<double> value, const char* unit, bool met,
                   const char* target) {
      met = met && value.has_value();
      allMet = allMet && met;
      if (value) {
        std::printf("  %-54s %9.3f %-3s aim %-22s %s\n", what.c_str(), *value, unit, target,
                    met ? "PASS" : "FAIL");
      } else {
        std::printf("  %-54s %9s %-3s aim %-22s %s\n", what.c_str(), "-", unit, target, "FAIL");
      }
    };
    std::printf("\naims:\n");
    for (std::size_t i = 0; i < screens_.size(); ++i) {
      const GameScreen& screen = screens_[i];
      if (!screen.measured) continue;
      std::optional<double> cpu, beyond;
      if (waited_[i]) {
        cpu = waited_[i]->cpuPercent;
        beyond = waited_[i]->wakeupsPerSecond -
                 (screen.motion == GameScreen::Motion::kClock ? 1.0 : 0.0);
      }
      aim("CPU, " + screen.name, cpu, "%", cpu && *cpu < kCpuAimPercent, "under 0.1 % of a core");
      // The measured span may take in one wake-up more than a whole number of seconds holds.
      double allowance = 1.0 / Seconds(kWaiting);
      aim("wake-ups beyond the clock's, " + screen.name, beyond, "/s",
          beyond && *beyond <= kWakeupAim + allowance, "at most 1 a second");
    }
    const Figures& game = figures_[0];
    const Figures& bare = figures_[Bare()];
    std::optional<double> worst = game.keys ? std::optional(game.keys->worstMs) : std::nullopt;
    aim("key to frame during play, worst", worst, "ms", worst && *worst <= kRefreshMs,
        "within 16.7 ms");
    std::optional<double> motion =
        game.motions ? std::optional(game.motions->worstMs) : std::nullopt;
    aim("mouse to frame at the level menu, worst", motion, "ms", motion && *motion <= kRefreshMs,
        "within 16.7 ms");
    std::optional<double> held = game.held ? std::optional(game.held->cpuPercent) : std::nullopt;
    aim("CPU, a button held with a key waiting", held, "%", held && *held < kCpuAimPercent,
        "under 0.1 % of a core");
    if (game.peakMegabytes && bare.peakMegabytes) {
      std::printf("  (this run's peak memory against %s: %.3f x; the aim is the whole runs')\n",
                  programs_[Bare()].name.c_str(), *game.peakMegabytes / *bare.peakMegabytes);
    }
    allMet = PrintWholeRuns() && allMet;
    allMet = PrintProblems() && allMet;
    std::printf("\n%s\n", allMet ? "every aim met" : "some aims were missed");
    return allMet;
  }

 private:
  // The bare window with the game's renderer: the third program.
  static std::size_t Bare() { return 3; }
  std::size_t StartUpOf(std::size_t program) const {
    for (std::size_t i = 0; i < startUps_.size(); ++i) {
      if (startUps_[i].program == program && !startUps_[i].recordsFile) return i;
    }
    return 0;
  }

  // The ratio of the game's figure to the bare window's in each round, the two started one
  // soon after the other or together; the median of those, printed with its quartiles and its aim.
  // False when it was missed or a figure is missing.
  static bool RatioAim(const std::string& what, const std::vector<double>& game,
                       const std::vector<double>& bare) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(game.size(), bare.size()); ++i) {
      if (bare[i] > 0) ratios.push_back(game[i] / bare[i]);
    }
    bool known = !ratios.empty() && game.size() == bare.size();
    Spread ratio = SpreadOf(ratios);
    bool met = known && ratio.median <= kRatioAim;
    char figure[64] = "-";
    if (known) {
      std::snprintf(figure, sizeof figure, "%.3f (%.3f - %.3f)", ratio.median, ratio.lower,
                    ratio.upper);
    }
    std::printf("  %-40s %24s x   aim %-16s %s\n", what.c_str(), figure, "at most 1.05 x",
                met ? "PASS" : "FAIL");
    return met;
  }

  template <typename Get>
  void Row(const char* label, const char* format, Get get) const {
    std::printf("%-28s", label);
    for (const Figures& figures : figures_) {
      std::optional<double> value = get(figures);
      if (value) {
        std::printf(format, *value);
      } else {
        std::printf("%18s", "-");
      }
    }
    std::printf("\n");
  }

  // "D" marks the current cell and takes the mark off again. A pixel that one "D" changes and
  // the next puts back is where the marks show (the clock's digits never change back so soon).
  static std::optional<KeyTimes> MeasureMarks(const XServer& server, Typist& typist,
                                              ViewRect window) {
    auto mark = [&] { typist.Tap(XK_d); };
    std::optional<PointerPosition> pixel = ToggledPixel(server, window, mark, mark);
    if (!pixel) {
      std::fprintf(stderr, "no pixel of the game showed a mark\n");
      return std::nullopt;
    }
    return MeasureKeys(server, typist, XK_d, pixel->x, pixel->y);
  }

  // At the level menu on "Custom": the pointer moved a line down and up again changes the
  // selection between "Custom" and "Options..." each time; from the motion to the first
  // changed pixel. The pointer's way into the window is no movement, so it enters first.
  // Every other motion comes after a key the menu does not use, so that the menu sleeps in
  // a mouse read as well as in a poll of the keys when the motion arrives.
  static std::optional<KeyTimes> MeasureMenuMotions(const XServer& server, Typist& typist,
                                                    ViewRect window) {
    PointerPosition custom = MenuItemSpot(window, kCustomItem);
    PointerPosition options = MenuItemSpot(window, kCustomItem + 1);
    typist.MovePointer(custom.x, custom.y);
    std::this_thread::sleep_for(300ms);
    std::optional<PointerPosition> pixel = ToggledPixel(
        server, window, [&] { typist.MovePointer(options.x, options.y); },
        [&] { typist.MovePointer(custom.x, custom.y); });
    if (!pixel) {
      std::fprintf(stderr, "no pixel of the level menu followed the mouse\n");
      return std::nullopt;
    }
    std::optional<KeyTimes> times = MeasureChanges(
        server,
        [&](int i) {
          PointerPosition to = i % 2 == 0 ? options : custom;
          typist.MovePointer(to.x, to.y);
        },
        pixel->x, pixel->y, "motion",
        [&](int i) {
          if (i % 2 == 0) return;
          typist.Tap(XK_x);
          std::this_thread::sleep_for(50ms);
        });
    static_assert(kKeys % 2 == 0, "the menu is back on \"Custom\" after the motions");
    return times;
  }

  // "Exit" chosen by the left button, held down while a key waits that the menu's wait for
  // the release does not read; let go, it ends the game.
  std::optional<Waiting> MeasureHeldButton(Typist& typist, ViewRect window, Process& process) {
    PointerPosition exit = MenuItemSpot(window, kCustomItem + 2);
    typist.MovePointer(exit.x, exit.y);
    std::this_thread::sleep_for(300ms);
    typist.Button(1, true);
    std::this_thread::sleep_for(300ms);
    typist.Tap(XK_x);
    std::this_thread::sleep_for(kSettle);
    std::optional<Waiting> held;
    if (!process.Wait(0ms)) held = MeasureWaiting(process.Pid());
    typist.Button(1, false);
    return held;
  }

  std::vector<Program> programs_;
  std::vector<StartUp> startUps_;
  std::vector<Figures> figures_;
  std::vector<GameScreen> screens_;
  // What the game cost at each of them.
  std::vector<std::optional<Waiting>> waited_;
  std::vector<std::string> problems_;
  std::optional<std::filesystem::path> shots_;
  // The peaks of the whole runs in MB, round by round.
  struct {
    std::vector<double> game;
    std::vector<double> bare;
  } wholeRuns_;
};

int Main(int argc, char** argv) {
  std::optional<std::filesystem::path> shots;
  std::string part = argc == 2 ? argv[1] : "";
  if (argc == 3 && std::string(argv[1]) == "--shots") {
    shots = std::filesystem::absolute(argv[2]);
    std::filesystem::create_directories(*shots);
  } else if (argc != 1 && part != "--start-up" && part != "--whole-run") {
    std::fprintf(stderr, "usage: vardeks-bench [--shots DIR | --start-up | --whole-run]\n");
    return 2;
  }
  // The whole runs drive two displays at once, each from a thread of its own.
  XInitThreads();
  // The probe shows mode 11 twice over in its 1280 x 960 window; its marker changes with
  // every key. The bare window turns wholly grey or white, so any point will do.
  const DisplayMode& mode = *FindDisplayMode(11);
  PointerPosition marker = probe::MarkerPoint(mode);
  PointerPosition probeMarker{2 * marker.x + 1, 2 * marker.y + 1};
  const EnvChanges openGl{{"SDL_RENDER_DRIVER", "opengl"}, {"SDL_FRAMEBUFFER_ACCELERATION", "1"}};
  Bench bench(
      {"game", {VARDEKS_GAME}, {}, "vardeks", SeventhTextRowLit, {}},
      {
          {"probe", {VARDEKS_PROBE, "11"}, {}, "vardeks", TopLeftWhite, probeMarker},
          {"probe, OpenGL", {VARDEKS_PROBE, "11"}, openGl, "vardeks", TopLeftWhite, probeMarker},
          {"bare C, software",
           {VARDEKS_BARE_WINDOW, "software"},
           {},
           "bare",
           TopLeftWhite,
           probeMarker},
          {"bare C, default",
           {VARDEKS_BARE_WINDOW, "default"},
           {},
           "bare",
           TopLeftWhite,
           probeMarker},
      },
      shots);
  if (part == "--whole-run") {
    bench.MeasureWholeRuns();
    bool met = bench.PrintWholeRuns();
    return bench.PrintProblems() && met ? 0 : 1;
  }
  bench.MeasureStartUp();
  if (part == "--start-up") return bench.PrintStartUp() ? 0 : 1;
  bench.MeasureOthers();
  bench.MeasureGame();
  bench.MeasureWholeRuns();
  return bench.Print() ? 0 : 1;
}

}  // namespace
}  // namespace vardeks

int main(int argc, char** argv) {
  return vardeks::Main(argc, argv);
}
