#pragma once
// The one-second clock event. Off: nothing falls due. On: every second that passes runs the
// handler once. Suspended: the count goes on, but a tick that falls due is held (one at
// most) until the event is switched on again; ticks already due when it is suspended run
// first. Ticks are run only where the platform lets them run (its input calls, a suspend
// and a switch-on), never in the middle of the game's work.

#include <functional>
#include <optional>

#include "platform/backend.h"

namespace vardeks {

class ClockEvent {
 public:
  enum class State { kOff, kOn, kSuspended };

  // Defines the handler; the event starts off.
  void Define(std::function<void()> handler);
  void On(Nanos now);
  void Off();
  void Suspend(Nanos now);
  // Runs the ticks that have fallen due by `now`, if the event is on.
  void Deliver(Nanos now);

  State CurrentState() const { return state_; }
  bool TickHeld() const { return held_; }
  // When the next tick falls due; nothing while the event is off.
  std::optional<Nanos> NextDue() const;

 private:
  // Counts the ticks due by `now` and moves the countdown past them.
  int TakeDue(Nanos now);
  void RunHandler();

  std::function<void()> handler_;
  State state_ = State::kOff;
  Nanos nextDue_ = 0;
  bool held_ = false;
  bool running_ = false;
};

}  // namespace vardeks
