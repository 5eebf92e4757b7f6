#pragma once
// What the window tests and the benchmark need around the program they look at: an X server
// of their own, child processes with their output, and a look at the screen.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/frame.h"
#include "platform/screen/viewport.h"

struct _XDisplay;

namespace vardeks::xdisplay {

// An X window, without the X headers, whose macros would clash with everything else.
using WindowId = unsigned long;

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The environment of this process with some variables set (or, for an empty value, removed).
using EnvChanges = std::map<std::string, std::string>;

// A child process. Its standard input and output are pipes when asked for; its standard
// error goes to a file that can be read when it has ended.
class Process {
 public:
  struct Options {
    EnvChanges env;
    bool pipes = true;
  };
  Process(const std::vector<std::string>& argv, const Options& options);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  void Write(const std::string& text);
  // The next line of standard output, or nothing when none came in time.
  std::optional<std::string> ReadLine(milliseconds timeout);
  void Signal(int signal);
  // The exit status (128 + the signal for one that killed it), or nothing in time.
  std::optional<int> Wait(milliseconds timeout);
  std::string ErrorOutput() const;

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  std::string errorPath_;
  std::string buffer_;
  std::optional<int> status_;
};

// Runs a command to its end; gives its exit status and standard output.
struct RunResult {
  int status;
  std::string output;
};
RunResult RunCommand(const std::vector<std::string>& argv, const EnvChanges& env = {});

// Xvfb on a display number it chose itself, with a black root window.
class XServer {
 public:
  explicit XServer(Size screen);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  const std::string& Name() const { return name_; }
  EnvChanges Env() const { return {{"DISPLAY", name_}, {"WAYLAND_DISPLAY", ""}}; }

  // The first mapped top-level window with that title, waiting up to the timeout.
  std::optional<WindowId> FindWindow(const std::string& title, milliseconds timeout) const;
  std::vector<WindowId> WindowsTitled(const std::string& title) const;
  // The window's place on the screen and size.
  ViewRect Geometry(WindowId window) const;
  // The pixels of a part of the screen as 0x00RRGGBB.
  Frame Grab(ViewRect area) const;
  std::uint32_t PixelAt(int x, int y) const;
  // Whether the pointer shows a cursor with any visible pixel where it is now.
  bool CursorVisible() const;
  // The server killed, as when it crashes or the session ends under the programs on it;
  // this object's own connection is closed first, as nothing more can be asked of it.
  void Kill();
  // What a window manager sends when the player clicks the close button.
  void Close(WindowId window) const;
  // Starts collecting the full-screen requests that windows send to the window manager.
  void WatchFullscreenRequests();
  // Those that came since: true to enter the full screen, false to leave it.
  std::vector<bool> FullscreenRequests();

 private:
  pid_t pid_ = -1;
  std::string name_;
  _XDisplay* display_ = nullptr;
};

}  // namespace vardeks::xdisplay
