/*
 * Reads two POSIX clocks, one for measuring intervals, one for the local time of day.
 */
#include "platform/clock/system_clock.h"

#include <ctime>

namespace vardeks {

Nanos MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return Nanos{now.tv_sec} * kSecond + now.tv_nsec;
}

double LocalSecondsSinceMidnight() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm local{};
  localtime_r(&now.tv_sec, &local);
  // Half past midnight plus a quarter second gives 1800.25.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

}  // namespace vardeks
