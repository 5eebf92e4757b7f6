#pragma once
// The clocks and the signals that ask the program to stop.

#include <pthread.h>
#include <signal.h>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/backend.h"

namespace vardeks::sdl {

// CLOCK_MONOTONIC: unaffected by changes of the wall clock, so the one-second event never
// jumps.
Nanos MonotonicNow();
// The local wall clock.
double LocalSecondsSinceMidnight();

// SIGINT, SIGTERM and SIGHUP become a quit request. They are blocked in every thread and
// taken by a watcher thread, which then calls the waker: a handler could only set a flag,
// and SDL's event wait sleeps on through a signal, so the flag would wait for the next
// event. One instance a process.
class QuitSignals {
 public:
  // Blocks the signals in the calling thread and in all threads it starts afterwards, so
  // create this before anything else starts threads.
  QuitSignals();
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

}  // namespace vardeks::sdl
