#pragma once
// The write end of a pipe that signal handlers wake a sleeper through. A handler may run in
// any thread, also while the end is being closed: the descriptor is given up only once no
// handler is writing to it, so that no wake-up lands in a file opened later under its number.

#include <unistd.h>

#include <atomic>

namespace vardeks {

class HandlerPipe {
 public:
  void Open(int writeEnd) { writeEnd_ = writeEnd; }

  // Safe in a signal handler; a full pipe already holds a wake-up.
  void Write(char what) {
    writers_.fetch_add(1);
    int fd = writeEnd_.load();
    if (fd >= 0) {
      [[maybe_unused]] ssize_t written = ::write(fd, &what, 1);
    }
    writers_.fetch_sub(1);
  }

  // No handler writes to the end once this returns; it is handed back (or -1) to be closed.
  int Stop() {
    int fd = writeEnd_.exchange(-1);
    while (writers_.load() != 0) {
    }
    return fd;
  }

 private:
  std::atomic<int> writeEnd_{-1};
  std::atomic<int> writers_{0};
};

}  // namespace vardeks
