/*
 * Starts child processes and a private Xvfb server, then looks at that server's screen and windows
 * through Xlib. Every child goes through Spawn, which merges the caller's environment changes into
 * the inherited ones; WaitFor and ExitStatus turn its end into one number. A Process reads lines
 * through a buffer kept between calls and remembers the exit status once the child is reaped. An
 * XServer must first learn its display number from Xvfb before it can connect, and its window and
 * pixel queries share that one connection. Full-screen requests are seen only after the watch has
 * been switched on.
 */
#include "x_display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace vardeks::xdisplay {

namespace {

// Inherited variables named in the changes are dropped first, so no name appears twice. With
// DISPLAY=":7" and WAYLAND_DISPLAY="" both old entries go, and only DISPLAY=:7 is added back.
std::vector<std::string> Environment(const EnvChanges& changes) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string variable(*entry);
    std::string name = variable.substr(0, variable.find('='));
    if (!changes.contains(name)) env.push_back(variable);
  }
  for (const auto& [name, value] : changes) {
    if (!value.empty()) env.push_back(name + "=" + value);
  }
  return env;
}

// The pointers borrow the strings' own storage: the vector passed in must outlive the result and
// stay unchanged while it is used. The closing null is how posix_spawnp finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings)
    pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// argv is taken by value because Pointers needs writable characters. It must hold at least the
// program name, which is looked up in PATH when it has no slash.
pid_t Spawn(std::vector<std::string> argv, const EnvChanges& changes,
            posix_spawn_file_actions_t* actions) {
  std::vector<std::string> env = Environment(changes);
  std::vector<char*> args = Pointers(argv);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), envp.data()) != 0) {
    throw std::runtime_error("cannot start " + argv[0]);
  }
  return pid;
}

// A request that fails (a window that is gone, a grab off the screen) gives an empty answer
// instead of ending the process.
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

// An exit with 3 gives 3; a death by SIGKILL (9) gives 128 + 9 = 137.
int ExitStatus(int raw) {
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Success reaps the child, so a pid can be waited for successfully only once. The child is checked
// before the clock, so even a zero timeout gets one look.
std::optional<int> WaitFor(pid_t pid, milliseconds timeout) {
  Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    int raw = 0;
    if (waitpid(pid, &raw, WNOHANG) == pid) return ExitStatus(raw);
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(2));
  }
}

}  // namespace

Process::Process(const std::vector<std::string>& argv, const Options& options) {
  char errorPath[] = "/tmp/vardeks-stderr-XXXXXX";
  int error = mkstemp(errorPath);
  if (error < 0) throw std::runtime_error("no temporary file");
  // mkstemp has replaced the XXXXXX in the array by now, so the copy holds the real name.
  errorPath_ = errorPath;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, error, STDERR_FILENO);
  int in[2] = {-1, -1};
  int out[2] = {-1, -1};
  if (options.pipes) {
    // Close-on-exec keeps the pipes' original descriptors out of the child; the dup2 copies on 0
    // and 1 don't carry the flag and survive. Otherwise the child would hold the write end of its
    // own input and never see it end.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  pid_ = Spawn(argv, options.env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(error);
  if (options.pipes) {
    // The child's ends are closed here. While this process still held out[1], ReadLine could not
    // see the end of the output.
    close(in[0]);
    close(out[1]);
    input_ = in[1];
    output_ = out[0];
  }
}

Process::~Process() {
  // After a successful Wait the pid is no longer ours and may belong to another process, so it
  // must not be signalled.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    WaitFor(pid_, milliseconds(5000));
  }
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  unlink(errorPath_.c_str());
}

void Process::Write(const std::string& text) {
  if (input_ < 0) return;
  std::size_t done = 0;
  // write may take only part of the text; the loop continues from the first byte not yet taken.
  while (done < text.size()) {
    ssize_t wrote = write(input_, text.data() + done, text.size() - done);
    if (wrote <= 0) return;
    done += static_cast<std::size_t>(wrote);
  }
}

// One read can bring several lines. From "a\nb\nc" this call returns "a", the next returns "b"
// without reading, and "c" stays in buffer_ until its newline arrives. Buffered lines come back
// even with a zero timeout.
std::optional<std::string> Process::ReadLine(milliseconds timeout) {
  Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    std::size_t newline = buffer_.find('\n');
    if (newline != std::string::npos) {
      std::string line = buffer_.substr(0, newline);
      buffer_.erase(0, newline + 1);
      return line;
    }
    // Recomputed on each round so that partial lines don't extend the wait. Stopping at zero also
    // keeps a negative value from poll, which would take it as no limit.
    auto left = std::chrono::duration_cast<milliseconds>(end - Clock::now()).count();
    if (output_ < 0 || left <= 0) return std::nullopt;
    pollfd ready{output_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left)) != 1) continue;
    char chunk[4096];
    ssize_t got = read(output_, chunk, sizeof chunk);
    if (got <= 0) {
      close(output_);
      // Marks the output as finished: the next round returns nothing, and the destructor won't
      // close the descriptor again.
      output_ = -1;
      continue;
    }
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
}

void Process::Signal(int signal) {
  if (!status_) kill(pid_, signal);
}

std::optional<int> Process::Wait(milliseconds timeout) {
  // The status is kept because the child can be reaped only once; later calls answer from it at
  // once.
  if (!status_) status_ = WaitFor(pid_, timeout);
  return status_;
}

std::string Process::ErrorOutput() const {
  std::string text;
  // Opening by path gives a fresh offset, so each call reads from the start. The destructor
  // removes the file, so this has to be called before then.
  int file = open(errorPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return text;
  char chunk[4096];
  for (ssize_t got; (got = read(file, chunk, sizeof chunk)) > 0;) {
    text.append(chunk, static_cast<std::size_t>(got));
  }
  close(file);
  return text;
}

RunResult RunCommand(const std::vector<std::string>& argv, const EnvChanges& env) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = Spawn(argv, env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string output;
  char chunk[4096];
  // The output is read to its end before waiting: a child that fills the pipe would block, and
  // waiting first would never finish.
  for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;) {
    output.append(chunk, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int raw = 0;
  waitpid(pid, &raw, 0);
  return {ExitStatus(raw), output};
}

XServer::XServer(Size screen) {
  int ready[2];
  // No close-on-exec on the write end, since Xvfb must inherit it under the very number given to
  // -displayfd. Only the read end is kept from it.
  if (pipe(ready) != 0) throw std::runtime_error("pipe");
  fcntl(ready[0], F_SETFD, FD_CLOEXEC);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height) + "x24";
  pid_ = Spawn({"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", size, "-br",
                "-nolisten", "tcp", "-noreset"},
               {}, &actions);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, an Xvfb that dies early ends the read below at once instead of using up
  // the 10 seconds.
  close(ready[1]);
  std::string number;
  pollfd wait{ready[0], POLLIN, 0};
  char c = 0;
  // Xvfb writes its number and a newline when it is ready: "7\n" makes the name ":7".
  while (poll(&wait, 1, 10000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(ready[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start");
  name_ = ":" + number;
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to " + name_);
  XSetErrorHandler(IgnoreXError);
}

void XServer::Kill() {
  if (display_ != nullptr) XCloseDisplay(display_);
  // Cleared, like pid_ below, so the destructor neither closes nor signals again. Methods that
  // query the server can't be used after this.
  display_ = nullptr;
  kill(pid_, SIGKILL);
  WaitFor(pid_, milliseconds(5000));
  pid_ = -1;
}

XServer::~XServer() {
  if (display_ != nullptr) XCloseDisplay(display_);
  if (pid_ < 0) return;
  // SIGTERM lets the server shut down in order; SIGKILL follows only if it is still there after 5
  // seconds.
  kill(pid_, SIGTERM);
  if (!WaitFor(pid_, milliseconds(5000))) {
    kill(pid_, SIGKILL);
    WaitFor(pid_, milliseconds(5000));
  }
}

std::vector<WindowId> XServer::WindowsTitled(const std::string& title) const {
  std::vector<WindowId> found;
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  // Gives just the root's direct children, from the bottom of the stack to the top, so
  // FindWindow's first match is the lowest one.
  XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    // A window may vanish after the tree was read; the call then returns 0 and the window is
    // skipped.
    if (!XGetWindowAttributes(display_, children[i], &attributes) ||
        attributes.map_state != IsViewable) {
      continue;
    }
    // The bytes of the name, whatever its encoding says: SDL's message box names itself in
    // UTF-8, which XFetchName refuses.
    XTextProperty name{};
    if (XGetWMName(display_, children[i], &name) && name.value != nullptr) {
      std::string text(reinterpret_cast<const char*>(name.value), name.nitems);
      if (text == title) found.push_back(children[i]);
      XFree(name.value);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<WindowId> XServer::FindWindow(const std::string& title, milliseconds timeout) const {
  Clock::time_point end = Clock::now() + timeout;
  for (;;) {
    std::vector<WindowId> found = WindowsTitled(title);
    if (!found.empty()) return found.front();
    if (Clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

ViewRect XServer::Geometry(WindowId window) const {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display_, window, &attributes);
  int x = 0, y = 0;
  ::Window child = 0;
  // The attributes' own x and y are relative to the parent, so the window's corner (0, 0) is
  // translated to root coordinates instead.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

Frame XServer::Grab(ViewRect area) const {
  Frame frame{area.width, area.height, {}};
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), area.x, area.y,
                            static_cast<unsigned>(area.width), static_cast<unsigned>(area.height),
                            AllPlanes, ZPixmap);
  // An area reaching past the screen makes XGetImage fail, and the caller gets a frame without
  // pixels.
  if (image == nullptr) return {};
  frame.pixels.resize(static_cast<std::size_t>(area.width) * area.height);
  // A 24-bit screen keeps its pixels as 0x00RRGGBB words already; anything else goes the
  // slow way.
  bool words = image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 &&
               image->green_mask == 0xFF00 && image->blue_mask == 0xFF &&
               image->byte_order == LSBFirst;
  for (int y = 0; y < area.height; ++y) {
    std::uint32_t* row = frame.pixels.data() + static_cast<std::size_t>(y) * area.width;
    if (words) {
      // Copied row by row because bytes_per_line may include padding that the frame doesn't have.
      std::memcpy(row, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line,
                  static_cast<std::size_t>(area.width) * 4);
      for (int x = 0; x < area.width; ++x)
        row[x] &= 0xFFFFFFu;
      continue;
    }
    for (int x = 0; x < area.width; ++x) {
      row[x] = static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(image);
  return frame;
}

std::uint32_t XServer::PixelAt(int x, int y) const {
  Frame pixel = Grab({x, y, 1, 1});
  // 0 also stands for a failed grab, the same value as a black pixel.
  return pixel.pixels.empty() ? 0 : pixel.pixels[0];
}

bool XServer::CursorVisible() const {
  XFixesCursorImage* cursor = XFixesGetCursorImage(display_);
  if (cursor == nullptr) return false;
  bool visible = false;
  for (int i = 0; i < cursor->width * cursor->height; ++i) {
    // ARGB, one pixel a long.
    visible = visible || (cursor->pixels[i] & 0xFF000000ul) != 0;
  }
  XFree(cursor);
  return visible;
}

void XServer::Close(WindowId window) const {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window, which decides
  // for itself whether to close.
  XSendEvent(display_, window, False, NoEventMask, &event);
  XFlush(display_);
}

void XServer::WatchFullscreenRequests() {
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // Waits until the server has handled the selection, so requests sent after this returns are not
  // missed.
  XSync(display_, False);
}

std::vector<bool> XServer::FullscreenRequests() {
  Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
  Atom fullscreen = XInternAtom(display_, "_NET_WM_STATE_FULLSCREEN", False);
  std::vector<bool> requests;
  // Brings the events the server has already sent into the local queue, which the loop then
  // empties; events of other kinds are discarded.
  XSync(display_, False);
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type != ClientMessage || event.xclient.message_type != state) continue;
    const long* data = event.xclient.data.l;
    // One message can change two states, so both slots are checked. data[0] is the action: 1 adds
    // the state and gives true, 0 removes it and gives false.
    if (static_cast<Atom>(data[1]) == fullscreen || static_cast<Atom>(data[2]) == fullscreen) {
      requests.push_back(data[0] == 1);
    }
  }
  return requests;
}

}  // namespace vardeks::xdisplay
