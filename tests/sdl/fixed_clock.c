// Preloaded into the game: the time of day stands at 00:20:34.00 UTC, so that the game's
// random source, seeded from the time of day, lays the board that the script runner lays
// with --seed 1234. Every other clock runs as ever.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <time.h>

int clock_gettime(clockid_t clock, struct timespec* now) {
  if (clock == CLOCK_REALTIME) {
    now->tv_sec = 1767225600 + 1234;  // 1 January 2026, 00:20:34 UTC
    now->tv_nsec = 0;
    return 0;
  }
  static int (*real)(clockid_t, struct timespec*) = NULL;
  if (real == NULL) real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
  return real(clock, now);
}
