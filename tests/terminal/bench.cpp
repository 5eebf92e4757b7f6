// vardeks-term-bench: the terminal backend measured through a pseudo-terminal of its own, as
// a terminal of 100 x 30 cells of 10 x 20 pixels that answers the start-up questions like
// one with kitty graphics and sixel. For each way of showing graphics: the bytes of the whole
// graphics screen, of one changed field cell, the time from a key to the first byte of what
// it changed, and the CPU used while the screen waits.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kQuiet = 300ms;  // no more output for this long: the screen is complete
constexpr int kKeys = 20;
constexpr auto kWaiting = 10s;

class Pty {
 public:
  // The probe, or the game itself when `game` is set.
  explicit Pty(const std::string& protocol, bool game = false, const std::string& folder = "") {
    winsize size{30, 100, 1000, 600};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      unsetenv("TMUX");
      unsetenv("STY");
      std::string option = "--terminal=" + protocol;
      if (game) {
        // The records file goes into a folder of the benchmark's own.
        if (chdir(folder.c_str()) != 0) _exit(127);
        execl(VARDEKS_GAME, VARDEKS_GAME, option.c_str(), nullptr);
      }
      execl(VARDEKS_TERM_PROBE, VARDEKS_TERM_PROBE, "/dev/null", option.c_str(), nullptr);
      _exit(127);
    }
    // The questions at start: the kitty query, the cell size, the device attributes; the
    // text picture asks none.
    if (protocol != "text") {
      std::string asked = ReadUntil("\x1b[c", 5s);
      Write("\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;4;22c");
    }
  }
  ~Pty() {
    kill(pid_, SIGTERM);
    Drain(1s);
    waitpid(pid_, nullptr, 0);
    close(master_);
  }

  void Write(const std::string& bytes) {
    [[maybe_unused]] ssize_t written = write(master_, bytes.data(), bytes.size());
  }
  // Everything the program writes until it has been quiet for a while.
  std::string Drain(std::chrono::milliseconds quiet = kQuiet) {
    std::string out;
    for (;;) {
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(quiet.count())) != 1) return out;
      char chunk[65536];
      ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) return out;
      out.append(chunk, static_cast<std::size_t>(got));
    }
  }
  std::string ReadUntil(const std::string& end, std::chrono::milliseconds patience) {
    std::string out;
    auto deadline = Clock::now() + patience;
    while (out.find(end) == std::string::npos && Clock::now() < deadline) {
      pollfd in{master_, POLLIN, 0};
      if (poll(&in, 1, 50) != 1) continue;
      char chunk[4096];
      ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) break;
      out.append(chunk, static_cast<std::size_t>(got));
    }
    return out;
  }
  // Milliseconds from writing the key to the first byte it makes the program send.
  double KeyToOutput(const std::string& key) {
    auto start = Clock::now();
    Write(key);
    pollfd in{master_, POLLIN, 0};
    poll(&in, 1, 2000);
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    Drain();
    return ms;
  }
  // User and system CPU of the program, in clock ticks.
  long CpuTicks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int i = 3; fields >> field; ++i) {
      if (i == 14) user = std::stol(field);
      if (i == 15) {
        system = std::stol(field);
        break;
      }
    }
    return user + system;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
};

constexpr const char* kProtocols[] = {"kitty", "sixel", "symbols", "text"};

// The cells of the table row of docs/performance.md that starts with `label`, after the label.
std::vector<std::string> PageRow(const std::string& label) {
  std::ifstream page(VARDEKS_SOURCE_DIR "/docs/performance.md");
  std::string start = "| " + label + " |";
  for (std::string line; std::getline(page, line);) {
    if (!line.starts_with(start)) continue;
    std::vector<std::string> cells;
    std::istringstream rest(line.substr(start.size()));
    for (std::string cell; std::getline(rest, cell, '|');) {
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      cells.push_back(cell);
    }
    return cells;
  }
  return {};
}

// The byte counts, which a pseudo-terminal measures the same on any machine, are the ones the
// page states; a change that alters them is a page to update.
bool PageSaysMeasured(const std::map<std::string, std::vector<std::string>>& measured) {
  bool same = true;
  for (const auto& [label, figures] : measured) {
    std::vector<std::string> stated = PageRow(label);
    for (std::size_t i = 0; i < figures.size(); ++i) {
      std::string says = i < stated.size() ? stated[i] : "nothing";
      if (says == figures[i]) continue;
      std::printf("docs/performance.md, \"%s\", %s: the page says %s, measured %s\n", label.c_str(),
                  kProtocols[i], says.c_str(), figures[i].c_str());
      same = false;
    }
  }
  std::printf("docs/performance.md states the bytes measured: %s\n", same ? "PASS" : "FAIL");
  return same;
}

}  // namespace

int main() {
  std::printf(
      "terminal backend, 100 x 30 cells of 10 x 20 pixels, the probe's graphics screen (mode 11, "
      "as text mode 4)\n");
  std::printf("%-10s %14s %14s %14s %14s %16s\n", "mode", "text screen B", "graphics B",
              "cell change B", "key->out ms", "waiting CPU %");
  bool allWell = true;
  std::map<std::string, std::vector<std::string>> bytes;
  for (const char* protocol : kProtocols) {
    Pty pty(protocol);
    std::string text = pty.Drain();
    pty.Write("G");
    std::string graphics = pty.Drain();
    // One 16 x 16 box, on and off, as the game draws one field cell.
    std::vector<double> keys;
    std::size_t cellBytes = 0;
    for (int i = 0; i < kKeys; ++i) {
      auto start = Clock::now();
      pty.Write("X");
      std::string change = pty.ReadUntil(i == 0 ? "" : "\x1b", 2s);
      keys.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      change += pty.Drain();
      cellBytes = std::max(cellBytes, change.size());
    }
    std::sort(keys.begin(), keys.end());
    long before = pty.CpuTicks();
    auto start = Clock::now();
    std::string idle = pty.Drain(std::chrono::duration_cast<std::chrono::milliseconds>(kWaiting));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = 100.0 * static_cast<double>(pty.CpuTicks() - before) /
                 static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    std::printf("%-10s %14zu %14zu %14zu %14.2f %16.3f\n", protocol, text.size(), graphics.size(),
                cellBytes, keys[keys.size() / 2], cpu);
    if (graphics.empty() || cellBytes == 0) allWell = false;
    bytes["bytes, text screen"].push_back(std::to_string(text.size()));
    bytes["bytes, whole graphics screen"].push_back(std::to_string(graphics.size()));
    bytes["bytes, one cell change (largest of 20)"].push_back(std::to_string(cellBytes));
  }
  // The game: the level menu, then Beginner chosen and its field drawn.
  std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-bench-XXXXXX").string();
  std::string folder = mkdtemp(pattern.data());
  std::printf(
      "\nthe game: bytes for the level menu, a whole Beginner set-up and one cell marked\n");
  std::printf("%-10s %14s %16s %16s %16s %10s %10s\n", "mode", "level menu B", "Beginner B",
              "B while waiting", "waiting CPU %", "mark B", "move B");
  for (const char* protocol : kProtocols) {
    Pty pty(protocol, true, folder);
    std::string menu = pty.Drain();
    pty.Write("\r");
    std::string beginner = pty.Drain();
    // The game waits at the new field (its clock starts with the first move).
    long before = pty.CpuTicks();
    auto start = Clock::now();
    std::string ticking =
        pty.Drain(std::chrono::duration_cast<std::chrono::milliseconds>(kWaiting));
    while (Clock::now() - start < kWaiting)
      ticking += pty.Drain(std::chrono::duration_cast<std::chrono::milliseconds>(kWaiting));
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    double cpu = 100.0 * static_cast<double>(pty.CpuTicks() - before) /
                 static_cast<double>(sysconf(_SC_CLK_TCK)) / seconds;
    // The centre cell marked: one cell's picture changes, and the bomb counter.
    pty.Write("d");
    std::string mark = pty.Drain();
    // The current cell one to the right: the cursor moves, and with it the pointer.
    pty.Write("\x1b[C");
    std::string move = pty.Drain();
    std::printf("%-10s %14zu %16zu %16zu %16.3f %10zu %10zu\n", protocol, menu.size(),
                beginner.size(), ticking.size(), cpu, mark.size(), move.size());
    if (menu.empty() || beginner.empty() || mark.empty()) allWell = false;
    bytes["the game: level menu, then the whole Beginner set-up"].push_back(
        std::to_string(menu.size()) + " + " + std::to_string(beginner.size()));
    bytes["the game: one cell marked, with the bomb counter"].push_back(
        std::to_string(mark.size()));
    bytes["the game: the cursor moved to the next cell"].push_back(std::to_string(move.size()));
    if (std::string(protocol) == "text") {
      // As characters: a set-up in a few kilobytes, a cell in a few dozen bytes, and nothing
      // at all while nothing changes.
      bool met = beginner.size() <= 4096 && mark.size() <= 64 && move.size() <= 16 &&
                 ticking.empty() && cpu < 0.1;
      std::printf(
          "text aims (Beginner <= 4096 B, a cell marked with its counter <= 64 B, a cursor "
          "move <= 16 B, nothing while waiting, under 0.1 %%): %s\n",
          met ? "PASS" : "FAIL");
      allWell = allWell && met;
    }
    pty.Write("\x1b");
    pty.Drain();
  }
  std::filesystem::remove_all(folder);
  allWell = PageSaysMeasured(bytes) && allWell;
  std::printf(
      "aims: a cell change well under 1 KB in kitty and sixel; waiting under 0.1 %% of a core\n");
  std::printf(
      "(the waiting CPU is read in clock ticks of 10 ms over %lld s: 0.1 %% is one tick)\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kWaiting).count()));
  return allWell ? 0 : 1;
}
