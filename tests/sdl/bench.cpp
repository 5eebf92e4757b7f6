// vardeks-bench: the probe against bare SDL windows under Xvfb, side by side in one run:
// the start-up to the first presented frame, the peak memory, the CPU and the wake-ups while
// waiting at a screen, and the time from a key to the presented frame that shows it.
//
// The probe runs with the renderer the game chooses and, for comparison, with SDL's OpenGL
// renderer forced through SDL's own environment variables; the bare window with the same
// software renderer and with SDL's default choice.

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display_mode.h"
#include "probe_picture.h"
#include "x_display.h"

namespace vardeks {
namespace {

using namespace xdisplay;
using namespace std::chrono_literals;

constexpr Size kDesktop{1600, 1200};
constexpr int kStartUps = 15;
constexpr auto kWaiting = 10s;
constexpr int kKeys = 20;
// One refresh of a 60 Hz display.
constexpr double kRefreshMs = 1000.0 / 60.0;

struct Program {
  std::string name;
  std::vector<std::string> argv;
  EnvChanges env;
  std::string title;
  // Where a key's effect shows, in window coordinates.
  PointerPosition marker;
};

struct Figures {
  double firstFrameMs = 0;
  double peakMegabytes = 0;
  int threads = 0;
  double waitingCpuPercent = 0;
  double wakeupsPerSecond = 0;
  double keyMedianMs = 0;
  double keyWorstMs = 0;
};

double Millis(Clock::duration span) {
  return std::chrono::duration<double, std::milli>(span).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// What /proc says of a process, summed over its threads.
struct Usage {
  double cpuSeconds = 0;
  long switches = 0;
};

long StatusField(const std::filesystem::path& status, const std::string& field) {
  std::ifstream in(status);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
  }
  return 0;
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
    usage.switches += StatusField(task.path() / "status", "voluntary_ctxt_switches") +
                      StatusField(task.path() / "status", "nonvoluntary_ctxt_switches");
  }
  return usage;
}

std::filesystem::path StatusOf(pid_t pid) {
  return "/proc/" + std::to_string(pid) + "/status";
}

// Waits for the program's window to show a white top-left pixel: the first frame.
std::optional<ViewRect> AwaitFirstFrame(const XServer& server, const Program& program) {
  Clock::time_point end = Clock::now() + 10s;
  while (Clock::now() < end) {
    std::vector<WindowId> windows = server.WindowsTitled(program.title);
    if (!windows.empty()) {
      ViewRect where = server.Geometry(windows.front());
      if (server.PixelAt(where.x, where.y) == 0xFFFFFF) return where;
    }
    std::this_thread::sleep_for(100us);
  }
  return std::nullopt;
}

class Bench {
 public:
  explicit Bench(std::vector<Program> programs) : programs_(std::move(programs)) {
    figures_.resize(programs_.size());
  }

  // The programs take turns, each on a display of its own, so that a machine busy with
  // something else for a moment slows all of them alike.
  bool MeasureStartUp() {
    std::vector<std::unique_ptr<XServer>> servers;
    for (std::size_t i = 0; i < programs_.size(); ++i) {
      servers.push_back(std::make_unique<XServer>(kDesktop));
    }
    std::vector<std::vector<double>> times(programs_.size());
    // The first round fills the caches and is not counted.
    for (int round = 0; round <= kStartUps; ++round) {
      for (std::size_t i = 0; i < programs_.size(); ++i) {
        Process process(programs_[i].argv, {Env(*servers[i], programs_[i]), false});
        Clock::time_point started = Clock::now();
        if (!AwaitFirstFrame(*servers[i], programs_[i])) {
          std::fprintf(stderr, "%s showed no frame\n", programs_[i].name.c_str());
          return false;
        }
        if (round > 0) times[i].push_back(Millis(Clock::now() - started));
        process.Signal(SIGTERM);
        process.Wait(5s);
      }
    }
    for (std::size_t i = 0; i < programs_.size(); ++i) {
      figures_[i].firstFrameMs = Median(times[i]);
    }
    return true;
  }

  // All programs wait at once, each on its own display; then each gets its keys.
  bool MeasureRunning() {
    std::vector<std::unique_ptr<XServer>> servers;
    std::vector<std::unique_ptr<Process>> processes;
    std::vector<ViewRect> windows;
    for (const Program& program : programs_) {
      servers.push_back(std::make_unique<XServer>(kDesktop));
      processes.push_back(std::make_unique<Process>(
          program.argv, Process::Options{Env(*servers.back(), program), false}));
      std::optional<ViewRect> window = AwaitFirstFrame(*servers.back(), program);
      if (!window) return false;
      windows.push_back(*window);
    }
    // Long enough for a game to settle into standing still.
    std::this_thread::sleep_for(1s);
    std::vector<Usage> before;
    for (const auto& process : processes)
      before.push_back(UsageOf(process->Pid()));
    std::this_thread::sleep_for(kWaiting);
    double seconds = std::chrono::duration<double>(kWaiting).count();
    for (std::size_t i = 0; i < processes.size(); ++i) {
      Usage after = UsageOf(processes[i]->Pid());
      figures_[i].waitingCpuPercent = 100.0 * (after.cpuSeconds - before[i].cpuSeconds) / seconds;
      figures_[i].wakeupsPerSecond =
          static_cast<double>(after.switches - before[i].switches) / seconds;
    }
    for (std::size_t i = 0; i < processes.size(); ++i) {
      if (!MeasureKeys(*servers[i], windows[i], programs_[i], figures_[i])) return false;
      figures_[i].peakMegabytes = StatusField(StatusOf(processes[i]->Pid()), "VmHWM") / 1024.0;
      figures_[i].threads = static_cast<int>(StatusField(StatusOf(processes[i]->Pid()), "Threads"));
      processes[i]->Signal(SIGTERM);
      processes[i]->Wait(5s);
    }
    return true;
  }

  void Print() const {
    std::printf(
        "vardeks-bench: Xvfb %dx%dx24; first frame the median of %d start-ups; %d s "
        "waiting; %d keys\n\n",
        kDesktop.width, kDesktop.height, kStartUps,
        static_cast<int>(std::chrono::seconds(kWaiting).count()), kKeys);
    std::printf("%-28s", "");
    for (const Program& program : programs_)
      std::printf("%16s", program.name.c_str());
    std::printf("\n");
    Row("first frame (ms)", "%16.1f", [](const Figures& f) { return f.firstFrameMs; });
    Row("peak memory (MB)", "%16.1f", [](const Figures& f) { return f.peakMegabytes; });
    Row("threads", "%16.0f", [](const Figures& f) { return static_cast<double>(f.threads); });
    Row("waiting CPU (% of a core)", "%16.3f",
        [](const Figures& f) { return f.waitingCpuPercent; });
    Row("wake-ups per second", "%16.1f", [](const Figures& f) { return f.wakeupsPerSecond; });
    Row("key to frame, median (ms)", "%16.2f", [](const Figures& f) { return f.keyMedianMs; });
    Row("key to frame, worst (ms)", "%16.2f", [](const Figures& f) { return f.keyWorstMs; });

    const Figures& probe = figures_[0];
    const Figures& bare = figures_[2];
    double frameRatio = probe.firstFrameMs / bare.firstFrameMs;
    double memoryRatio = probe.peakMegabytes / bare.peakMegabytes;
    std::printf("\n%s against %s:\n", programs_[0].name.c_str(), programs_[2].name.c_str());
    Aim("first frame", frameRatio, " x", frameRatio <= 1.2, "at most 1.2 x");
    Aim("peak memory", memoryRatio, " x", memoryRatio <= 1.3, "at most 1.3 x");
    Aim("waiting CPU", probe.waitingCpuPercent, " % of a core", probe.waitingCpuPercent < 0.5,
        "under 0.5 %");
    Aim("key to frame, worst", probe.keyWorstMs, " ms", probe.keyWorstMs <= kRefreshMs,
        "within one refresh, 16.7 ms");
  }

 private:
  static EnvChanges Env(const XServer& server, const Program& program) {
    EnvChanges env = server.Env();
    env.insert(program.env.begin(), program.env.end());
    return env;
  }

  template <typename Get>
  void Row(const char* label, const char* format, Get get) const {
    std::printf("%-28s", label);
    for (const Figures& figures : figures_)
      std::printf(format, get(figures));
    std::printf("\n");
  }

  static void Aim(const char* what, double value, const char* unit, bool met, const char* aim) {
    std::printf("  %-22s %8.3f%-13s aim %-30s %s\n", what, value, unit, aim,
                met ? "met" : "MISSED");
  }

  // Presses a key, then watches the marker until the frame that shows the key is on the
  // screen. XTest puts the key in at the server, as a keyboard would.
  static bool MeasureKeys(const XServer& server, ViewRect window, const Program& program,
                          Figures& figures) {
    Display* display = XOpenDisplay(server.Name().c_str());
    if (display == nullptr) return false;
    KeyCode key = XKeysymToKeycode(display, XK_a);
    int x = window.x + program.marker.x;
    int y = window.y + program.marker.y;
    std::vector<double> times;
    for (int i = 0; i < kKeys; ++i) {
      std::uint32_t before = server.PixelAt(x, y);
      Clock::time_point pressed = Clock::now();
      XTestFakeKeyEvent(display, key, True, CurrentTime);
      XTestFakeKeyEvent(display, key, False, CurrentTime);
      XFlush(display);
      Clock::time_point end = pressed + 2s;
      while (server.PixelAt(x, y) == before && Clock::now() < end) {
      }
      if (Clock::now() >= end) {
        std::fprintf(stderr, "%s never showed key %d\n", program.name.c_str(), i + 1);
        XCloseDisplay(display);
        return false;
      }
      times.push_back(Millis(Clock::now() - pressed));
      // Let the program go back to sleep, as between a player's keys.
      std::this_thread::sleep_for(50ms);
    }
    XCloseDisplay(display);
    figures.keyMedianMs = Median(times);
    figures.keyWorstMs = *std::max_element(times.begin(), times.end());
    return true;
  }

  std::vector<Program> programs_;
  std::vector<Figures> figures_;
};

int Main() {
  // The probe shows mode 11 twice over in its 1280 x 960 window; its marker changes with
  // every key. The bare window turns wholly grey or white, so any point will do.
  const DisplayMode& mode = *FindDisplayMode(11);
  PointerPosition marker = probe::MarkerPoint(mode);
  PointerPosition probeMarker{2 * marker.x + 1, 2 * marker.y + 1};
  const EnvChanges openGl{{"SDL_RENDER_DRIVER", "opengl"}, {"SDL_FRAMEBUFFER_ACCELERATION", "1"}};
  Bench bench({
      {"probe", {VARDEKS_PROBE, "11"}, {}, "vardeks", probeMarker},
      {"probe, OpenGL", {VARDEKS_PROBE, "11"}, openGl, "vardeks", probeMarker},
      {"bare, software", {VARDEKS_BARE_WINDOW, "software"}, {}, "bare", probeMarker},
      {"bare, default", {VARDEKS_BARE_WINDOW, "default"}, {}, "bare", probeMarker},
  });
  if (!bench.MeasureStartUp() || !bench.MeasureRunning()) {
    std::fprintf(stderr, "vardeks-bench: the measurement failed\n");
    return 1;
  }
  bench.Print();
  return 0;
}

}  // namespace
}  // namespace vardeks

int main() {
  return vardeks::Main();
}
