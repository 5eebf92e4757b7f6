// The clocks of the real window's backend.

#include "platform/sdl/time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace vardeks::sdl {
namespace {

// The zone offsets east of Greenwich, in seconds, of zones without summer time.
struct Zone {
  const char* tz;
  int offset;
};

TEST(SdlClock, SecondsSinceMidnightFollowTheLocalTimeZone) {
  const char* saved = std::getenv("TZ");
  std::string before = saved != nullptr ? saved : "";
  for (Zone zone :
       {Zone{"UTC0", 0}, Zone{"EST5", -5 * 3600}, Zone{"NPT-5:45", 5 * 3600 + 45 * 60}}) {
    setenv("TZ", zone.tz, 1);
    tzset();
    double expected = std::fmod(static_cast<double>(std::time(nullptr)) + zone.offset, 86400.0);
    double seconds = LocalSecondsSinceMidnight();
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86400.0);
    // Apart by at most a second, also across midnight.
    double apart = std::fabs(seconds - expected);
    EXPECT_LT(std::min(apart, 86400.0 - apart), 1.0) << zone.tz;
  }
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(SdlClock, MonotonicTimeCountsNanoseconds) {
  Nanos start = MonotonicNow();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Nanos passed = MonotonicNow() - start;
  EXPECT_GE(passed, 50 * kSecond / 1000);
  EXPECT_LT(passed, kSecond);
}

}  // namespace
}  // namespace vardeks::sdl
