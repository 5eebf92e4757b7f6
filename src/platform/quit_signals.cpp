#include "platform/quit_signals.h"

#include <chrono>

#include "platform/system_clock.h"

namespace vardeks {

QuitSignals::QuitSignals(Watching start) {
  sigemptyset(&signals_);
  sigaddset(&signals_, SIGINT);
  sigaddset(&signals_, SIGTERM);
  sigaddset(&signals_, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &signals_, &previousMask_);
  if (start == Watching::kNow) StartWatching();
}

void QuitSignals::StartWatching() {
  if (watching_) return;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // The watcher only waits; a small stack keeps it from costing memory.
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  watching_ = pthread_create(
                  &watcher_, &attributes,
                  [](void* self) -> void* {
                    static_cast<QuitSignals*>(self)->Watch();
                    return nullptr;
                  },
                  this) == 0;
  pthread_attr_destroy(&attributes);
}

QuitSignals::~QuitSignals() {
  if (watching_) {
    stopping_ = true;
    pthread_kill(watcher_, SIGTERM);
    pthread_join(watcher_, nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
}

// Changed: docs/decisions.md#quit-signal-thread
void QuitSignals::Watch() {
  for (;;) {
    int signal = 0;
    if (sigwait(&signals_, &signal) != 0) continue;
    if (stopping_) return;
    // The waker runs under the lock, so that once SetWaker has replaced it, the old one is
    // never called again.
    std::lock_guard lock(mutex_);
    requested_ = true;
    wake_.notify_all();
    if (waker_) waker_();
  }
}

void QuitSignals::SetWaker(std::function<void()> waker) {
  std::lock_guard lock(mutex_);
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
