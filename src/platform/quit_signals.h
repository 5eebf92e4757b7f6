#pragma once
// The signals that ask the program to stop: SIGINT, SIGTERM and SIGHUP.

#include <pthread.h>
#include <signal.h>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/backend.h"

namespace vardeks {

// SIGINT, SIGTERM and SIGHUP become a quit request. They are blocked in every thread and
// taken by a watcher thread, which then calls the waker: a handler could only set a flag,
// and an event wait such as SDL's sleeps on through a signal, so the flag would wait for the next
// event. One instance a process.
class QuitSignals {
 public:
  enum class Watching { kNow, kLater };
  // Blocks the signals in the calling thread and in all threads it starts afterwards, so
  // create this before anything else starts threads. Signals that come before the watcher
  // starts wait for it.
  explicit QuitSignals(Watching start = Watching::kNow);
  // Starts the watcher once. A program that forks while it starts (SDL's start-up does)
  // starts it after that: the fork of a process with a second thread was measured at
  // several milliseconds more of the start-up.
  void StartWatching();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Called from the watcher thread after a signal, so it must be safe to call from there;
  // once this returns, the previous waker is no longer called.
  void SetWaker(std::function<void()> waker);
  // Whether a signal has come since the last call.
  bool Take();
  // Sleeps until the monotonic deadline or a signal, for when there is no window whose
  // events could wake the process.
  void SleepUntil(Nanos deadline);

 private:
  void Watch();

  sigset_t signals_;
  sigset_t previousMask_;
  pthread_t watcher_{};
  bool watching_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> waker_;
};

}  // namespace vardeks
