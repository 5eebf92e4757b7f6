#include "platform/terminal/session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <utility>

#include "platform/clock/handler_pipe.h"
#include "platform/clock/system_clock.h"
#include "platform/terminal/terminal_limits.h"

namespace vardeks::terminal {

namespace {

// Alternate screen, hidden cursor, no autowrap (the last cell of the last row would scroll
// the screen), mouse reports with the buttons held while moving, in the SGR encoding.
constexpr std::string_view kTake =
    "\x1b[?1049h\x1b[?7l\x1b[?25l\x1b[0m\x1b[2J\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kGiveBack = "\x1b[?1006l\x1b[?1002l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// An underline cursor, which leaves the character under it readable (a block cursor on a
// reversed or shaded character looks like any other), and back to the terminal's own shape.
// Changed: docs/decisions.md#text-cursor-is-terminal-cursor
constexpr std::string_view kUnderlineCursor = "\x1b[4 q";
constexpr std::string_view kOwnCursor = "\x1b[0 q";

// A signal handler has nothing but static storage to reach: what a crash must restore, and
// the pipe that wakes the sleep. Set while a session is open; one session a process.
struct SignalState {
  std::atomic<int> output{-1};
  std::atomic<int> input{-1};
  termios saved{};
  int wakeRead = -1;
  HandlerPipe wake;
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> shaped{false};  // the cursor is the game's underline
};

SignalState signalState;

// What gives the terminal back, from a signal handler too.
void GiveBack(int output) {
  if (signalState.shaped.load()) {
    [[maybe_unused]] ssize_t written = write(output, kOwnCursor.data(), kOwnCursor.size());
  }
  [[maybe_unused]] ssize_t written = write(output, kGiveBack.data(), kGiveBack.size());
}

// From the resize handler, in whichever thread it runs, and from the quit signals' watcher.
void Wake(char what) {
  signalState.wake.Write(what);
}

void OnResize(int) {
  int saved = errno;
  signalState.resized = true;
  Wake('w');
  errno = saved;
}

// A crash leaves no chance to unwind: the terminal is given back with the calls a signal
// handler may make, and the signal then does what it would have done.
void OnCrash(int signal) {
  int output = signalState.output.exchange(-1);
  if (output >= 0) {
    GiveBack(output);
    tcsetattr(signalState.input.load(), TCSAFLUSH, &signalState.saved);
  }
  ::signal(signal, SIG_DFL);
  raise(signal);
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

void OnStop(int);

void Catch(int signal, void (*handler)(int), int flags) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// Ctrl+Z or SIGTSTP: the terminal is given back as it was, and the game stops as any
// program does; on SIGCONT the handler is set again and the game takes the terminal back.
// Changed: docs/decisions.md#terminal-suspends
void OnStop(int) {
  int saved = errno;
  int output = signalState.output.load();
  if (output >= 0) {
    GiveBack(output);
    tcsetattr(signalState.input.load(), TCSADRAIN, &signalState.saved);
  }
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  // Continued.
  Catch(SIGTSTP, OnStop, SA_RESTART);
  errno = saved;
}

// Also after SIGSTOP, which no handler sees: whoever ran meanwhile may have changed the
// terminal, so it is taken again and drawn whole.
void OnContinue(int) {
  int saved = errno;
  signalState.continued = true;
  Wake('c');
  errno = saved;
}

}  // namespace

std::unique_ptr<Session> Session::Open(int input, int output, bool underlineCursor) {
  termios saved{};
  if (!isatty(input) || !isatty(output) || tcgetattr(input, &saved) != 0) return nullptr;
  return std::unique_ptr<Session>(new Session(input, output, saved, underlineCursor));
}

Session::Session(int input, int output, const termios& saved, bool underlineCursor)
    : input_(input), output_(output), saved_(saved) {
  signalState.shaped = underlineCursor;
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) == 0) {
    signalState.wakeRead = pipeEnds[0];
    signalState.wake.Open(pipeEnds[1]);
  }
  signalState.saved = saved;
  signalState.input = input;
  signalState.output = output;
  quitSignals_.SetWaker([] { Wake('q'); });

  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, nullptr);
  action.sa_handler = OnCrash;
  action.sa_flags = SA_RESETHAND;
  for (int signal : kCrashSignals)
    sigaction(signal, &action, nullptr);
  Catch(SIGCONT, OnContinue, SA_RESTART);

  // Raw input, but Ctrl+C still interrupts (and quits as closing the window does) and Ctrl+Z
  // suspends; the quit character would kill the game without saving.
  termios raw = saved;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_lflag |= ISIG;
  raw.c_cflag &= ~(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  // Changed: docs/decisions.md#terminal-ctrl-c
  raw.c_cc[VQUIT] = _POSIX_VDISABLE;
  raw_ = raw;
  // A stop signal ignored at start (a shell without job control) stays ignored.
  struct sigaction found {};
  sigaction(SIGTSTP, nullptr, &found);
  if (found.sa_handler == SIG_DFL) Catch(SIGTSTP, OnStop, SA_RESTART);
  tcsetattr(input_, TCSAFLUSH, &raw);
  Take();
}

Session::~Session() {
  Restore();
  quitSignals_.SetWaker({});
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  sigaction(SIGWINCH, &action, nullptr);
  for (int signal : kCrashSignals)
    sigaction(signal, &action, nullptr);
  sigaction(SIGCONT, &action, nullptr);
  struct sigaction found {};
  sigaction(SIGTSTP, nullptr, &found);
  if (found.sa_handler == OnStop) sigaction(SIGTSTP, &action, nullptr);
  // A resize handler may still be writing in another thread: the descriptor is closed when
  // it is done, so that no wake-up can land in a file opened later under its number.
  int wakeWrite = signalState.wake.Stop();
  if (wakeWrite >= 0) close(wakeWrite);
  if (signalState.wakeRead >= 0) close(signalState.wakeRead);
  signalState.wakeRead = -1;
}

void Session::Restore() {
  if (restored_) return;
  restored_ = true;
  signalState.output = -1;
  if (signalState.shaped.load()) Write(kOwnCursor);
  Write(kGiveBack);
  tcsetattr(input_, TCSAFLUSH, &saved_);
}

void Session::Take() {
  Write(kTake);
  if (signalState.shaped.load()) Write(kUnderlineCursor);
}

void Session::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(output_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd out{output_, POLLOUT, 0};
        poll(&out, 1, 100);
        continue;
      }
      return;  // the terminal is gone; the end of input will say so
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

std::string Session::Read() {
  std::string bytes;
  while (!inputClosed_) {
    pollfd in{input_, POLLIN, 0};
    if (poll(&in, 1, 0) != 1) break;
    char chunk[4096];
    ssize_t got = read(input_, chunk, sizeof chunk);
    if (got > 0) {
      bytes.append(chunk, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) break;
    // The terminal hung up: as closing the window, and the player is told what was saved.
    // Changed: docs/decisions.md#terminal-gone-is-quit
    inputClosed_ = true;
    quitFromInput_ = true;
  }
  return bytes;
}

void Session::DrainWakeups() {
  char bytes[64];
  while (signalState.wakeRead >= 0 && read(signalState.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

void Session::Sleep(Nanos deadline) {
  Nanos left = deadline - MonotonicNow();
  if (left <= 0) return;
  pollfd fds[2] = {{signalState.wakeRead, POLLIN, 0}, {inputClosed_ ? -1 : input_, POLLIN, 0}};
  timespec timeout{static_cast<time_t>(left / kSecond), static_cast<long>(left % kSecond)};
  ppoll(fds, 2, &timeout, nullptr);
}

std::string Session::Ask(std::string_view questions, std::string_view lastAnswerEnd,
                         Nanos patience) {
  Write(questions);
  Nanos deadline = MonotonicNow() + patience;
  std::string answers;
  while (MonotonicNow() < deadline) {
    answers += Read();
    // The last question's answer ends in this; the answers come in order.
    std::size_t csi = answers.rfind("\x1b[?");
    if (csi != std::string::npos && answers.find(lastAnswerEnd, csi) != std::string::npos) break;
    if (inputClosed_) break;
    pollfd in{input_, POLLIN, 0};
    Nanos left = deadline - MonotonicNow();
    poll(&in, 1, static_cast<int>(std::max<Nanos>(1, left / 1'000'000)));
  }
  return answers;
}

CellGrid Session::Grid(CellGrid fallback) const {
  winsize size{};
  if (ioctl(output_, TIOCGWINSZ, &size) != 0) return fallback;
  return GridOfWindow({size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel}, fallback);
}

bool Session::TakeResize() {
  DrainWakeups();
  return signalState.resized.exchange(false);
}

bool Session::TakeQuit() {
  DrainWakeups();
  return quitSignals_.Take();
}

bool Session::TakeContinued() {
  DrainWakeups();
  if (!signalState.continued.exchange(false) || restored_) return false;
  tcsetattr(input_, TCSADRAIN, &raw_);
  Take();
  return true;
}

bool Session::TakeGone() {
  return std::exchange(quitFromInput_, false);
}

}  // namespace vardeks::terminal
