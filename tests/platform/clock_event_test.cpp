// The one-second event: when ticks fall due, what suspending holds and what switching off drops.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock/clock_event.h"

namespace vardeks {
namespace {

constexpr Nanos kMs = kSecond / 1000;

// Plays a sequence of steps on a clock event and records at which time each tick ran.
struct Steps {
  ClockEvent event;
  std::vector<Nanos> ticks;
  std::vector<ClockEvent::State> stateInHandler;
  // A tick records this time, not the time it fell due, so ticks that are caught up together carry
  // the same value.
  Nanos now = 0;

  Steps() {
    // The handler keeps this object's address, so a Steps has to stay where it was built.
    event.Define([this] {
      ticks.push_back(now);
      stateInHandler.push_back(event.CurrentState());
    });
  }
  // Takes milliseconds from zero, not from the last step, and runs nothing itself: ticks wait for
  // the call that is given the new time.
  void At(Nanos ms) { now = ms * kMs; }
};

// Switched on at 250 ms, the event is due at 1250: a delivery at 1249 is too early, one at exactly
// 1250 counts.
TEST(ClockEvent, FirstTickComesOneSecondAfterSwitchingOn) {
  Steps s;
  s.At(250);
  s.event.On(s.now);
  s.At(1249);
  s.event.Deliver(s.now);
  EXPECT_TRUE(s.ticks.empty());
  s.At(1250);
  s.event.Deliver(s.now);
  s.At(2250);
  s.event.Deliver(s.now);
  EXPECT_EQ(s.ticks, (std::vector<Nanos>{1250 * kMs, 2250 * kMs}));
}

TEST(ClockEvent, HandlerRunsSuspendedAndTheEventIsOnAgainAfterwards) {
  Steps s;
  s.event.On(0);
  s.At(1000);
  s.event.Deliver(s.now);
  ASSERT_EQ(s.stateInHandler.size(), 1u);
  EXPECT_EQ(s.stateInHandler[0], ClockEvent::State::kSuspended);
  EXPECT_EQ(s.event.CurrentState(), ClockEvent::State::kOn);
}

// Ticks due at 1000, 2000 and 3000 run at 3500. The next is due at 4000, not a second after the
// late delivery, which would be 4500.
TEST(ClockEvent, TicksMissedByABusyProgramAllRunAtTheNextDelivery) {
  Steps s;
  s.event.On(0);
  s.At(3500);
  s.event.Deliver(s.now);
  EXPECT_EQ(s.ticks.size(), 3u);
  s.At(4000);
  s.event.Deliver(s.now);
  EXPECT_EQ(s.ticks.size(), 4u) << "the count keeps its phase";
}

// The ticks of 1000 and 2000 merge into the one held, and the next stays due at 3000 although the
// held one ran at 2500.
TEST(ClockEvent, SuspendHoldsOneTickThatRunsAtSwitchOnWithoutDelayingTheNext) {
  Steps s;
  s.event.On(0);
  s.At(900);
  s.event.Suspend(s.now);
  s.At(2500);  // two ticks fall due while suspended: one is held
  s.event.Deliver(s.now);
  EXPECT_TRUE(s.ticks.empty());
  EXPECT_TRUE(s.event.TickHeld());
  s.event.On(s.now);
  EXPECT_EQ(s.ticks, (std::vector<Nanos>{2500 * kMs})) << "the held tick runs at the switch-on";
  s.At(3000);
  s.event.Deliver(s.now);
  EXPECT_EQ(s.ticks.size(), 2u) << "the next tick keeps the one-second phase";
}

TEST(ClockEvent, TicksDueBeforeASuspendAllRunAndOnlyThoseFallingDueWhileSuspendedAreHeld) {
  Steps s;
  s.event.On(0);
  s.At(3300);  // no input call for 3.3 s: three ticks are due
  s.event.Suspend(s.now);
  EXPECT_EQ(s.ticks, (std::vector<Nanos>{3300 * kMs, 3300 * kMs, 3300 * kMs}));
  EXPECT_FALSE(s.event.TickHeld());
  EXPECT_EQ(s.event.CurrentState(), ClockEvent::State::kSuspended);
  s.At(3400);
  s.event.On(s.now);
  EXPECT_EQ(s.ticks.size(), 3u) << "nothing fell due while suspended";
  // The tick of 4000 is due before this suspension and runs in Suspend. Those of 5000 and 6000
  // come after it and merge into one, which makes five.
  s.At(4100);
  s.event.Suspend(s.now);
  EXPECT_EQ(s.ticks.size(), 4u) << "the tick due at 4 s runs before the suspension";
  s.At(6500);  // two more fall due while suspended: one is held
  s.event.Deliver(s.now);
  s.event.On(s.now);
  EXPECT_EQ(s.ticks.size(), 5u);
}

// At 2500 two ticks are due, so the second is still outstanding when the first one's handler calls
// Suspend. Running it there would nest the handler; the delivery has to run it after the first
// returns.
TEST(ClockEvent, SuspendInsideTheHandlerRunsNoTickOfItsOwn) {
  ClockEvent event;
  int ticks = 0;
  Nanos now = 0;
  event.Define([&] {
    ++ticks;
    event.Suspend(now);
    event.On(now);
  });
  event.On(0);
  now = 2500 * kMs;
  event.Deliver(now);
  EXPECT_EQ(ticks, 2) << "the handler is never entered twice";
}

TEST(ClockEvent, SwitchingOnFromSuspendedWithoutADueTickRunsNothing) {
  Steps s;
  s.event.On(0);
  s.At(100);
  s.event.Suspend(s.now);
  s.At(200);
  s.event.On(s.now);
  EXPECT_TRUE(s.ticks.empty());
  // Still counted from the switch-on at 0; a count restarted at 200 would be due only at 1200.
  s.At(1000);
  s.event.Deliver(s.now);
  EXPECT_EQ(s.ticks.size(), 1u) << "suspension did not restart the count";
}

TEST(ClockEvent, OffDropsAHeldTickAndOnStartsTheCountAfresh) {
  Steps s;
  s.event.On(0);
  s.At(500);
  s.event.Suspend(s.now);
  s.At(1500);
  s.event.Deliver(s.now);
  ASSERT_TRUE(s.event.TickHeld());
  s.event.Off();
  s.At(1600);
  s.event.On(s.now);
  EXPECT_TRUE(s.ticks.empty()) << "the held tick was forgotten";
  // The old count would have ticked at 2000, so silence up to 2599 shows that the new one runs
  // from 1600.
  s.At(2599);
  s.event.Deliver(s.now);
  EXPECT_TRUE(s.ticks.empty());
  s.At(2600);
  s.event.Deliver(s.now);
  EXPECT_EQ(s.ticks.size(), 1u);
}

TEST(ClockEvent, OffEventNeverTicksAndSuspendingItChangesNothing) {
  Steps s;
  s.At(5000);
  s.event.Deliver(s.now);
  // Had this left the event suspended, the On below would resume it; from off, it starts a count
  // at 5000 that is first due at 6000.
  s.event.Suspend(s.now);
  EXPECT_EQ(s.event.CurrentState(), ClockEvent::State::kOff);
  EXPECT_FALSE(s.event.NextDue().has_value());
  s.event.On(s.now);
  EXPECT_TRUE(s.ticks.empty());
  EXPECT_EQ(s.event.NextDue(), 6000 * kMs);
}

}  // namespace
}  // namespace vardeks
