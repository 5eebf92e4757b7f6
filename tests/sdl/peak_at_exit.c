// Preloaded into a program the bench measures over its whole run: the peak of its resident
// memory (VmHWM, in kB) as it stands when the program starts to let go of its window, after
// all it did for its player (the game's exit has saved its files by then), is written at
// its exit to the file that VARDEKS_PEAK_FILE names. Nothing is written for a program that
// ends any other way than through exit(), so that a run cut short has no figure.
//
// Why not later: once the window's memory is given back, the kernel's high-water mark is
// only its approximate count of the pages, which reads a few hundred kB low; once the
// process has gone, its peak can be had only from its parent's wait, and that takes in the
// memory of the parent that started it.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static char peakFile[PATH_MAX];
static pid_t measured = -1;
static char peak[64];

// Only this process is measured: the programs it starts get neither the library nor the
// file, and a child forked from it writes nothing.
__attribute__((constructor)) static void TakeFile(void) {
  const char* path = getenv("VARDEKS_PEAK_FILE");
  if (path != NULL && strlen(path) < sizeof peakFile) {
    strcpy(peakFile, path);
    measured = getpid();
  }
  unsetenv("VARDEKS_PEAK_FILE");
  unsetenv("LD_PRELOAD");
}

static void TakePeak(void) {
  if (measured != getpid() || peak[0] != '\0') return;
  int status = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (status < 0) return;
  char text[4096];
  ssize_t got = read(status, text, sizeof text - 1);
  close(status);
  if (got <= 0) return;
  text[got] = '\0';
  const char* line = strstr(text, "\nVmHWM:");
  if (line == NULL) return;
  line += strlen("\nVmHWM:");
  size_t length = strcspn(line, "\n");
  if (length < sizeof peak) memcpy(peak, line, length);
}

static void* Next(const char* name) {
  TakePeak();
  return dlsym(RTLD_NEXT, name);
}

// The ways a program lets go of its window, whichever comes first.
void SDL_DestroyRenderer(void* renderer) {
  ((void (*)(void*))Next("SDL_DestroyRenderer"))(renderer);
}

void SDL_DestroyWindow(void* window) {
  ((void (*)(void*))Next("SDL_DestroyWindow"))(window);
}

void SDL_Quit(void) {
  ((void (*)(void))Next("SDL_Quit"))();
}

__attribute__((destructor)) static void WritePeak(void) {
  if (measured != getpid() || peak[0] == '\0') return;
  int out = open(peakFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) return;
  // A short write leaves a figure the bench cannot read, which it reports as missing.
  ssize_t wrote = write(out, peak, strlen(peak));
  (void)wrote;
  close(out);
}
