// The machine's clocks, as the real backends read them.

#include "platform/clock/system_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

namespace vardeks {
namespace {

// The zone offsets east of Greenwich, in seconds, of zones without summer time.
struct Zone {
  const char* tz;
  int offset;
};

TEST(SystemClock, SecondsSinceMidnightFollowTheLocalTimeZone) {
  const char* saved = std::getenv("TZ");
  std::string before = saved != nullptr ? saved : "";
  for (Zone zone :
       {Zone{"UTC0", 0}, Zone{"EST5", -5 * 3600}, Zone{"NPT-5:45", 5 * 3600 + 45 * 60}}) {
    setenv("TZ", zone.tz, 1);
    tzset();
    std::time_t before = std::time(nullptr);
    double seconds = LocalSecondsSinceMidnight();
    std::time_t after = std::time(nullptr);
    EXPECT_GE(seconds, 0.0);
    EXPECT_LT(seconds, 86400.0);
    // Between the whole seconds read before and after it, fractions included, also across
    // midnight: the clock may tick over between the readings. time() reads the kernel's
    // coarse clock, which may lag the precise one by a few milliseconds.
    double from = std::fmod(static_cast<double>(before) + zone.offset, 86400.0);
    double late = std::fmod(seconds - from + 86400.0, 86400.0);
    EXPECT_LT(late, static_cast<double>(after - before) + 1.05) << zone.tz;
  }
  if (saved != nullptr) {
    setenv("TZ", before.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

TEST(SystemClock, MonotonicTimeCountsNanoseconds) {
  Nanos start = MonotonicNow();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  Nanos passed = MonotonicNow() - start;
  EXPECT_GE(passed, 50 * kSecond / 1000);
  EXPECT_LT(passed, kSecond);
}

}  // namespace
}  // namespace vardeks
