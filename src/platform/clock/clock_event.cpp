#include "platform/clock/clock_event.h"

#include <utility>

namespace vardeks {

void ClockEvent::Define(std::function<void()> handler) {
  handler_ = std::move(handler);
  state_ = State::kOff;
  held_ = false;
}

int ClockEvent::TakeDue(Nanos now) {
  if (state_ == State::kOff || now < nextDue_) return 0;
  Nanos passed = (now - nextDue_) / kSecond + 1;
  nextDue_ += passed * kSecond;
  return static_cast<int>(passed);
}

void ClockEvent::On(Nanos now) {
  if (state_ == State::kOff) {
    // From off the count starts afresh: the first tick comes one full second later.
    state_ = State::kOn;
    nextDue_ = now + kSecond;
    return;
  }
  if (state_ == State::kSuspended) {
    if (TakeDue(now) > 0) held_ = true;
    state_ = State::kOn;
    if (held_ && !running_) {
      held_ = false;
      RunHandler();
    }
  }
}

void ClockEvent::Off() {
  state_ = State::kOff;
  held_ = false;
}

// Changed: docs/decisions.md#ticks-due-before-suspend
void ClockEvent::Suspend(Nanos now) {
  // Ticks that fell due while the event was on but had no chance to run (no input call came)
  // are run first, every one of them: only those that fall due while suspended are held.
  if (state_ == State::kOn) Deliver(now);
  if (state_ == State::kOff) return;
  if (TakeDue(now) > 0) held_ = true;
  state_ = State::kSuspended;
}

// Kept: docs/decisions.md#ticks-at-input-calls
void ClockEvent::Deliver(Nanos now) {
  if (running_) return;
  if (state_ == State::kSuspended) {
    if (TakeDue(now) > 0) held_ = true;
    return;
  }
  if (state_ != State::kOn) return;
  for (int due = TakeDue(now); due > 0 && state_ == State::kOn; --due)
    RunHandler();
}

void ClockEvent::RunHandler() {
  if (!handler_) return;
  // The handler runs with the event held as if suspended, so it is never entered twice;
  // a tick that falls due meanwhile runs when it returns.
  running_ = true;
  state_ = State::kSuspended;
  handler_();
  running_ = false;
  if (state_ == State::kSuspended) {
    state_ = State::kOn;
    if (held_) {
      held_ = false;
      RunHandler();
    }
  }
}

std::optional<Nanos> ClockEvent::NextDue() const {
  if (state_ == State::kOff) return std::nullopt;
  return nextDue_;
}

}  // namespace vardeks
