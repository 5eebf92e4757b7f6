// The stop signals: what they do to the program, and what they leave to the programs it
// starts. Each case runs in a child process of its own, as the dispositions are the process's.

#include "platform/clock/quit_signals.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/clock/system_clock.h"

extern char** environ;

namespace vardeks {
namespace {

// The bit of a signal in the masks of /proc/PID/status.
std::uint64_t Bit(int signal) {
  return std::uint64_t{1} << (signal - 1);
}

// A mask line ("SigBlk:", "SigIgn:") of a process's status.
std::uint64_t StatusMask(pid_t pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
  return ~std::uint64_t{0};
}

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGTERM};

TEST(QuitSignals, AProgramStartedMeanwhileRunsWithNoSignalBlocked) {
  QuitSignals signals;
  pid_t child = 0;
  char sleep[] = "sleep";
  char seconds[] = "10";
  char* argv[] = {sleep, seconds, nullptr};
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, argv, environ), 0);
  // Once it runs the program, its status is that of the program.
  std::string name;
  for (int i = 0; i < 200 && name != "sleep"; ++i) {
    usleep(10000);
    std::ifstream("/proc/" + std::to_string(child) + "/comm") >> name;
  }
  std::uint64_t blocked = StatusMask(child, "SigBlk:");
  std::uint64_t ignored = StatusMask(child, "SigIgn:");
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  for (int signal : kStopSignals) {
    EXPECT_EQ(blocked & Bit(signal), 0u) << "blocked in the child: " << strsignal(signal);
    EXPECT_EQ(ignored & Bit(signal), 0u) << "ignored in the child: " << strsignal(signal);
  }
  sigset_t mine;
  pthread_sigmask(SIG_BLOCK, nullptr, &mine);
  for (int signal : kStopSignals)
    EXPECT_FALSE(sigismember(&mine, signal)) << "blocked here: " << strsignal(signal);
}

// As a library's helper that forks without running another program: a stop signal sent to
// it ends it, and asks nothing of the game.
TEST(QuitSignals, AForkedHelperEndsOnTheSignalAndTheGameIsNotAsked) {
  QuitSignals signals;
  pid_t helper = fork();
  if (helper == 0) {
    for (;;)
      pause();
  }
  ASSERT_GT(helper, 0);
  kill(helper, SIGTERM);
  int status = 0;
  pid_t ended = 0;
  for (int i = 0; i < 200 && ended == 0; ++i) {
    usleep(10000);
    ended = waitpid(helper, &status, WNOHANG);
  }
  if (ended == 0) {
    kill(helper, SIGKILL);
    waitpid(helper, &status, 0);
    FAIL() << "the helper lived on after SIGTERM";
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  signals.SleepUntil(MonotonicNow() + kSecond / 5);
  EXPECT_FALSE(signals.Take());
}

// In a child: sets the signal to be ignored or not, takes the signals, raises it, and ends
// with 0 when it was taken as a request, 1 when not, 2 when it is no longer ignored.
[[noreturn]] void RaiseUnder(int signal, bool ignoredAtStart) {
  ::signal(signal, ignoredAtStart ? SIG_IGN : SIG_DFL);
  QuitSignals signals;
  raise(signal);
  signals.SleepUntil(MonotonicNow() + kSecond / 2);
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  if (ignoredAtStart && now.sa_handler != SIG_IGN) _exit(2);
  _exit(signals.Take() ? 0 : 1);
}

TEST(QuitSignalsDeathTest, ASignalIsARequestUnlessItWasIgnoredAtStart) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : kStopSignals) {
    EXPECT_EXIT(RaiseUnder(signal, false), ::testing::ExitedWithCode(0), "") << strsignal(signal);
    // nohup, and a background job's SIGINT
    EXPECT_EXIT(RaiseUnder(signal, true), ::testing::ExitedWithCode(1), "")
        << strsignal(signal) << " ignored at start";
  }
}

// A flood of signals as the program ends: none of them may end it with its default action.
[[noreturn]] void FloodWhileEnding() {
  pid_t self = getpid();
  {
    QuitSignals signals;
    for (int i = 0; i < 100; ++i)
      kill(self, SIGTERM);
  }
  for (int i = 0; i < 100; ++i) {
    kill(self, SIGTERM);
    kill(self, SIGINT);
    kill(self, SIGHUP);
  }
  _exit(7);
}

TEST(QuitSignalsDeathTest, SignalsAfterTheWatchingEndsLeaveTheProgramItsStatus) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FloodWhileEnding(), ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace vardeks
