// A mouse that reports far more often than the screen is shown, played through the real
// platform on the headless backend for a second of its virtual time: what a loop that reads
// the mouse is handed, and what the stream costs it.

#include <gtest/gtest.h>

#include <time.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

struct Reading {
  std::int16_t buttons;
  std::int16_t x;
  std::int16_t y;
  friend bool operator==(const Reading&, const Reading&) = default;
};

void PrintTo(const Reading& r, std::ostream* os) {
  *os << "(" << r.x << ", " << r.y << ") buttons " << r.buttons;
}

// Where the pointer is at the stream's report `i`: a new position every time.
Reading PathAt(int i, std::int16_t buttons) {
  return {buttons, static_cast<std::int16_t>(20 + i % 600),
          static_cast<std::int16_t>(100 + i / 600)};
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct StreamSeen {
  // Each reading that differed from the one before it, and when it was read.
  std::vector<Reading> handed;
  std::vector<Nanos> handedAt;
  // The reading of the read after the one during which the press arrived.
  std::optional<Reading> afterPress;
  Reading pressedAt{};
  Reading last{};
  Nanos lastReportAt = 0;
  int reads = 0;   // over the stream's second, up to its last report
  int sleeps = 0;  // the backend's waits over that second
  double cpu = 0;  // seconds of CPU over that second
};

// One second of reports `reportsPerSecond` apart; the left button goes down at the middle one
// and stays down. The loop reads the mouse until a while after the last report.
StreamSeen PlayStream(int reportsPerSecond) {
  HeadlessBackend backend;
  Platform platform(backend);
  platform.SetMode(11);
  const Nanos interval = kSecond / reportsPerSecond;
  const int reports = reportsPerSecond;
  const int press = reports / 2;
  StreamSeen seen;
  int sent = 0;
  int reads = 0;                 // the reads made so far
  std::optional<int> pressRead;  // the read during which the press arrived
  int sleeps = 0;
  backend.SetDriver([&](EventSink& sink) {
    ++sleeps;
    if (sent < reports) {
      std::int16_t buttons = sent >= press ? kLeftButton : 0;
      Reading at = PathAt(sent, buttons);
      sink.MouseMoved(at.x, at.y);
      if (sent == press) {
        sink.MouseButtons(kLeftButton);
        pressRead = reads;
        seen.pressedAt = at;
      }
      seen.last = at;
      seen.lastReportAt = backend.Now();
      ++sent;
    }
    backend.AllowTime(interval);
  });

  double cpuBefore = CpuSeconds();
  std::optional<Reading> previous;
  while (backend.Now() < kSecond + kSecond / 4) {
    // A read gives what it found as it began, before any sleep in it.
    Nanos readAt = backend.Now();
    MouseRegisters read{3, 0, 0, 0};
    platform.MouseInterrupt(read);
    Reading r{read.bx, read.cx, read.dx};
    if (pressRead && reads == *pressRead + 1) seen.afterPress = r;
    ++reads;
    if (sent < reports) {
      seen.reads = reads;
      seen.sleeps = sleeps;
      seen.cpu = CpuSeconds() - cpuBefore;
    }
    // The first read finds the pointer where it stood before the stream.
    if (previous && previous != r) {
      seen.handed.push_back(r);
      seen.handedAt.push_back(readAt);
    }
    previous = r;
  }
  return seen;
}

class PointerStream : public ::testing::TestWithParam<int> {};

TEST_P(PointerStream, TheGameIsHandedAPositionAFrameTheLastOneAndThePressAtItsNextRead) {
  const int rate = GetParam();
  StreamSeen seen = PlayStream(rate);
  std::printf("%d reports a second: %zu positions handed, %d reads, %d waits, %.2f ms CPU\n", rate,
              seen.handed.size(), seen.reads, seen.sleeps, seen.cpu * 1e3);

  // A second holds 61 frame starts, 0 and 1 s included; the press hands one more between.
  EXPECT_LE(seen.handed.size(), 62u);
  EXPECT_GE(seen.handed.size(), 55u) << "the pointer follows the mouse at the frame rate";
  ASSERT_FALSE(seen.handed.empty());
  EXPECT_EQ(seen.handed.back(), seen.last) << "the last position of the motion is handed";
  EXPECT_LE(seen.handedAt.back(), seen.lastReportAt + Platform::kFrameTime)
      << "within a frame after the mouse stopped";
  ASSERT_TRUE(seen.afterPress) << "no read after the press";
  EXPECT_EQ(*seen.afterPress, seen.pressedAt) << "the press, where the pointer was, at once";

  // What the game does for each position handed or press: a read that finds it, the idle
  // calls after it and the read that sleeps. The held reports add no calls of their own.
  const std::size_t news = seen.handed.size() + 1;
  EXPECT_LE(static_cast<std::size_t>(seen.reads), news * (Platform::kBusyCalls + 2))
      << "held moves kept the game busy";
}

INSTANTIATE_TEST_SUITE_P(ReportRates, PointerStream, ::testing::Values(1000, 125),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::to_string(info.param) + "Hz";
                         });

}  // namespace
}  // namespace vardeks
