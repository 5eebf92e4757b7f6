#include "platform/clock/quit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/clock/handler_pipe.h"
#include "platform/clock/system_clock.h"

namespace vardeks {

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler reaches only static storage: the pipe of the instance that listens, and
// the process it belongs to.
struct HandlerState {
  HandlerPipe wake;
  std::atomic<pid_t> process{0};
};
HandlerState handlerState;

void OnQuitSignal(int signal) {
  int saved = errno;
  if (getpid() != handlerState.process.load()) {
    // A process that a library forked without running another program: the signal is its
    // own, and does what it would have done.
    ::signal(signal, SIG_DFL);
    raise(signal);
    errno = saved;
    return;
  }
  handlerState.wake.Write('q');
  errno = saved;
}

}  // namespace

QuitSignals::QuitSignals(Watching start) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    // The handler must never wait; the watcher reads in a blocking way.
    fcntl(wakeWrite_, F_SETFL, O_NONBLOCK);
  }
  handlerState.process = getpid();
  handlerState.wake.Open(wakeWrite_);
  for (int signal : kQuitSignals) {
    struct sigaction found {};
    sigaction(signal, nullptr, &found);
    // Whoever started the game ignored it on purpose (nohup, a background job).
    // Changed: docs/decisions.md#ignored-stop-signal-stays-ignored
    if (found.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnQuitSignal;
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
  if (start == Watching::kNow) StartWatching();
}

void QuitSignals::StartWatching() {
  if (watching_ || wakeRead_ < 0) return;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The watcher only waits; a small stack keeps it from costing memory.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  // It runs no signal handler: everything blocked while it starts, which it inherits.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  watching_ = pthread_create(
                  &watcher_, &attributes,
                  [](void* self) -> void* {
                    static_cast<QuitSignals*>(self)->Watch();
                    return nullptr;
                  },
                  this) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  pthread_attr_destroy(&attributes);
}

QuitSignals::~QuitSignals() {
  // The handlers stay: from here on a signal finds no pipe and changes nothing.
  // Changed: docs/decisions.md#stop-signals-while-ending
  handlerState.wake.Stop();
  if (watching_) {
    stopping_ = true;
    [[maybe_unused]] ssize_t written = write(wakeWrite_, "s", 1);
    pthread_join(watcher_, nullptr);
  }
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

// Changed: docs/decisions.md#quit-signal-thread
void QuitSignals::Watch() {
  for (;;) {
    char bytes[64];
    ssize_t got = read(wakeRead_, bytes, sizeof bytes);
    if (stopping_ || got == 0) return;
    if (got < 0) {
      if (errno == EINTR) continue;
      return;
    }
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    wake_.notify_all();
    // The waker runs under its own lock, so that once SetWaker has replaced it, the old one
    // is never called again.
    std::lock_guard lock(wakerMutex_);
    if (waker_) waker_();
  }
}

void QuitSignals::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(wakerMutex_);
  waker_ = std::move(waker);
}

bool QuitSignals::Take() {
  return requested_.exchange(false);
}

void QuitSignals::SleepUntil(Nanos deadline) {
  std::unique_lock lock(mutex_);
  Nanos left = deadline - MonotonicNow();
  if (left <= 0) return;
  wake_.wait_for(lock, std::chrono::nanoseconds(left), [this] { return requested_.load(); });
}

}  // namespace vardeks
