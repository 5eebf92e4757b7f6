#pragma once
// The machine's clocks, as every backend that runs for real tells the time.

#include "platform/backend.h"

namespace vardeks {

// CLOCK_MONOTONIC: unaffected by changes of the wall clock, so the one-second event never
// jumps.
Nanos MonotonicNow();
// The local wall clock, fractions included.
double LocalSecondsSinceMidnight();

}  // namespace vardeks
