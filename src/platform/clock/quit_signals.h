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

// SIGINT, SIGTERM and SIGHUP become a quit request. Their handler only writes to a pipe; a
// watcher thread reads it and calls the waker, since an event wait such as SDL's sleeps on
// through a signal, so a flag alone would wait for the next event. Nothing is blocked, so
// whatever the program or its libraries start runs with the signal mask it would have had;
// a signal ignored when the program started (nohup, a background job) stays ignored. The
// handler stays in place once the instance is gone: a signal that comes while the program
// ends after its save is one more request to do what it is doing, not a reason to kill it.
// One instance at a time.
class QuitSignals {
 public:
  enum class Watching { kNow, kLater };
  // Takes the signals at once; those that come before the watcher starts wait for it.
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

  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  pthread_t watcher_{};
  bool watching_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> requested_{false};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::mutex wakerMutex_;
  std::function<void()> waker_;
};

}  // namespace vardeks
