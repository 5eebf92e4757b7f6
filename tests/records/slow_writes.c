// Preloaded into a copy of the game by the tests that kill it while it writes: every write to
// a regular file sleeps first for VARDEKS_SLOW_WRITE_MS milliseconds (2 when unset), so that
// a kill at a random instant can land between two writes, or before the one. Writes to pipes
// and terminals go on at once.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

static void SleepBeforeWriting(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
  const char* ms = getenv("VARDEKS_SLOW_WRITE_MS");
  long millis = ms != NULL ? atol(ms) : 2;
  struct timespec pause = {millis / 1000, (millis % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0) {
  }
}

ssize_t write(int fd, const void* bytes, size_t count) {
  static ssize_t (*real)(int, const void*, size_t) = NULL;
  if (real == NULL) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  SleepBeforeWriting(fd);
  return real(fd, bytes, count);
}

ssize_t pwrite(int fd, const void* bytes, size_t count, off_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off_t) = NULL;
  if (real == NULL) real = (ssize_t(*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  SleepBeforeWriting(fd);
  return real(fd, bytes, count, offset);
}

ssize_t pwrite64(int fd, const void* bytes, size_t count, off64_t offset) {
  static ssize_t (*real)(int, const void*, size_t, off64_t) = NULL;
  if (real == NULL) {
    real = (ssize_t(*)(int, const void*, size_t, off64_t))dlsym(RTLD_NEXT, "pwrite64");
  }
  SleepBeforeWriting(fd);
  return real(fd, bytes, count, offset);
}
