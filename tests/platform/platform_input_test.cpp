// The platform's input calls: the type-ahead buffer, line input, the timed wait, when clock
// ticks run, and when the platform decides that the game is waiting.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_backend.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

// Runs a Platform on a fake backend whose clock is a plain number, so that waits of seconds take
// no real time and can be checked exactly. Events reach the platform in three ways: directly
// through its own calls, from backend.pending when an input call collects them, or from
// backend.onWait while the platform sleeps. An onWait hook returns false to let the wait go on and
// true once it has delivered something. The tests then look at what the input calls return and at
// the sleeps and presents the backend recorded.
class PlatformTest : public ::testing::Test {
 protected:
  // The keys go into the buffer before any input call runs; "\r" in the text is the Enter that
  // ends a ReadLine.
  void Type(const std::string& text) {
    for (char c : text)
      platform.KeyTyped(PcKey::Char(static_cast<std::uint8_t>(c)));
  }
  // Rows and columns count from 1. On a blank row find_last_not_of gives npos, and npos + 1 wraps
  // to 0, so the result is the empty string.
  std::string Row(int row) {
    std::string line;
    for (int c = 1; c <= 80; ++c)
      line += static_cast<char>(platform.screen.CharAt(row, c));
    return line.substr(0, line.find_last_not_of(' ') + 1);
  }

  // Must stay declared before platform, which is built with a reference to it: members are
  // constructed in order of declaration.
  FakeBackend backend;
  Platform platform{backend};
};

TEST_F(PlatformTest, ExtendedKeyComesWholeInOnePoll) {
  platform.KeyTyped(PcKey::Extended(scan::kUp));
  platform.KeyTyped(PcKey::Char('a'));
  // The length 2 is needed: without it the string would end at the leading zero byte and be empty.
  EXPECT_EQ(platform.PollKey(), std::string("\0H", 2));
  EXPECT_EQ(platform.PollKey(), "a");
  EXPECT_EQ(platform.PollKey(), "");
}

TEST_F(PlatformTest, KeysTypedWhileBusyArriveInOrderAtTheNextPoll) {
  backend.pending.push_back([](EventSink& sink) {
    sink.KeyTyped(PcKey::Char('1'));
    sink.KeyTyped(PcKey::Char('2'));
  });
  // The poll that collects the two keys already returns the first of them.
  EXPECT_EQ(platform.PollKey(), "1");
  EXPECT_EQ(platform.PollKey(), "2");
}

TEST_F(PlatformTest, ReadLineEchoesEditsAndEndsOnTheNextRow) {
  platform.screen.Locate(13, 1);
  platform.screen.Print("What is your name? ", false);
  Type("jox");
  platform.KeyTyped(PcKey::Char(key::kBackspace));
  platform.KeyTyped(PcKey::Extended(scan::kLeft));  // not an editing key here: ignored
  Type("e\r");
  // "jox", a backspace and "e" leave "joe"; the row below shows that the x was wiped from the
  // screen as well.
  EXPECT_EQ(platform.ReadLine(), "joe");
  EXPECT_EQ(Row(13), "What is your name? joe");
  EXPECT_EQ(platform.screen.CursorRow(), 14);
  EXPECT_EQ(platform.screen.CursorColumn(), 1);
  EXPECT_FALSE(platform.screen.CursorShown());
  EXPECT_FALSE(backend.lineInput);
}

TEST_F(PlatformTest, ReadLineEscClearsAndBackspaceOnEmptyLineDoesNothing) {
  platform.screen.Locate(5, 10);
  // Comes while the line is still empty, so it must not move the cursor left of column 10, where
  // the input began.
  platform.KeyTyped(PcKey::Char(key::kBackspace));
  Type("abc");
  platform.KeyTyped(PcKey::Char(key::kEsc));
  Type("xy\r");
  EXPECT_EQ(platform.ReadLine(), "xy");
  EXPECT_EQ(Row(5), std::string(9, ' ') + "xy");
}

TEST_F(PlatformTest, ReadLineNeverRunsPastTheRowOrTheLimit) {
  platform.screen.Locate(1, 75);
  Type("abcdefghij\r");
  // From column 75 five characters fit, in columns 75 to 79; the last column stays free. The keys
  // f to j are used up and dropped, or they would turn up in the second ReadLine below.
  EXPECT_EQ(platform.ReadLine(), "abcde");
  EXPECT_EQ(platform.screen.CursorRow(), 2);
  platform.screen.Locate(3, 1);
  Type("abcdefghij\r");
  EXPECT_EQ(platform.ReadLine(3), "abc");
}

TEST_F(PlatformTest, ReadLineSwitchesTextInputOnWhileTyping) {
  // Text input is off again once ReadLine returns, so its state has to be sampled from inside the
  // wait. The same hook supplies the Enter that lets the call finish.
  bool activeWhileWaiting = false;
  backend.onWait = [&](EventSink& sink) {
    activeWhileWaiting = backend.lineInput;
    sink.KeyTyped(PcKey::Char('\r'));
    return true;
  };
  EXPECT_EQ(platform.ReadLine(), "");
  EXPECT_TRUE(activeWhileWaiting);
  EXPECT_FALSE(backend.lineInput);
}

TEST_F(PlatformTest, TimedWaitEndsAtAKeyWhichStaysInTheBuffer) {
  backend.onWait = [&](EventSink& sink) {
    // The hook is asked repeatedly as the fake clock advances; the key comes at two seconds of the
    // five.
    if (backend.now < 2 * kSecond) return false;
    sink.KeyTyped(PcKey::Char('k'));
    return true;
  };
  platform.WaitKeyOrTime(5);
  EXPECT_LT(backend.now, 3 * kSecond);
  ASSERT_FALSE(backend.sleeps.empty());
  EXPECT_EQ(backend.sleeps.front().at, 0) << "a timed wait sleeps at once";
  EXPECT_EQ(platform.PollKey(), "k");
}

// A key typed during one wait ends that wait only: it stays in the buffer for the next poll,
// and the waits after it run their full time again, as the retries of a locked file need.
TEST_F(PlatformTest, KeyShortensOnlyTheWaitItIsTypedIn) {
  // Lets the hook type its key once only. The first wait ends at 5 s, the second is cut at 7 s
  // after 2 s, and the remaining two run 5 s each although the key is still in the buffer.
  bool typed = false;
  backend.onWait = [&](EventSink& sink) {
    if (typed || backend.now < 7 * kSecond) return false;
    typed = true;
    sink.KeyTyped(PcKey::Char('k'));
    return true;
  };
  std::vector<double> lasted;
  for (int wait = 0; wait < 4; ++wait) {
    Nanos start = backend.now;
    platform.WaitKeyOrTime(5);
    lasted.push_back(static_cast<double>(backend.now - start) / kSecond);
  }
  const std::vector<double> expected{5, 2, 5, 5};
  ASSERT_EQ(lasted.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_NEAR(lasted[i], expected[i], 0.05) << "wait " << i + 1;
  EXPECT_EQ(platform.PollKey(), "k");
}

TEST_F(PlatformTest, KeyWaitingBeforeTheWaitDoesNotShortenIt) {
  platform.KeyTyped(PcKey::Char('x'));
  // This key is collected after the wait has been called, but it was queued before; like the x
  // already in the buffer, it must not end the wait.
  backend.pending.push_back([](EventSink& sink) { sink.KeyTyped(PcKey::Char('y')); });
  platform.WaitKeyOrTime(5);
  EXPECT_EQ(backend.now, 5 * kSecond);
  EXPECT_EQ(platform.PollKey(), "x");
  EXPECT_EQ(platform.PollKey(), "y");
}

TEST_F(PlatformTest, QuitDuringTheTimedWaitGoesOut) {
  backend.onWait = [&](EventSink& sink) {
    if (backend.now < kSecond) return false;
    sink.QuitRequested();
    return true;
  };
  // The request leaves the wait as an exception and does not sit out the five seconds.
  EXPECT_THROW(platform.WaitKeyOrTime(5), QuitRequest);
  EXPECT_LT(backend.now, 2 * kSecond);
}

TEST_F(PlatformTest, QuitDuringLineInputCarriesTheLineTypedSoFar) {
  platform.screen.Locate(13, 20);
  // The keys "jo", a backspace and "e" make "je", the text the exception must carry.
  Type("jo");
  platform.KeyTyped(PcKey::Char(key::kBackspace));
  Type("e");
  // The window is closed while the game waits for the rest of the name.
  backend.onWait = [](EventSink& sink) {
    sink.QuitRequested();
    return true;
  };
  try {
    platform.ReadLine();
    FAIL() << "the quit request did not come out of the line input";
  } catch (const QuitRequest& quit) {
    EXPECT_EQ(quit.typedLine, "je");
  }
  // The cursor and text input must be switched off on the way out by exception too, not just after
  // Enter.
  EXPECT_FALSE(platform.screen.CursorShown());
  EXPECT_FALSE(backend.lineInput);
}

TEST_F(PlatformTest, TimedWaitRunsItsTimeWithoutAKey) {
  platform.WaitKeyOrTime(5);
  EXPECT_EQ(backend.now, 5 * kSecond);
}

TEST_F(PlatformTest, TicksRunOnlyInsideInputCalls) {
  int ticks = 0;
  platform.DefineClockEvent([&] { ++ticks; });
  platform.ClockOn();
  // One and a half seconds: the tick due at 1 s has passed, the one at 2 s has not.
  backend.now = 1500 * (kSecond / 1000);
  platform.screen.Print("busy", false);  // drawing is no input call
  EXPECT_EQ(ticks, 0);
  platform.PollKey();
  EXPECT_EQ(ticks, 1);
}

TEST_F(PlatformTest, HeldTickRunsAtSwitchOn) {
  int ticks = 0;
  platform.DefineClockEvent([&] { ++ticks; });
  platform.ClockOn();
  // A suspended clock holds a due tick back without losing it. ClockOn runs it at once, with no
  // input call in between.
  platform.ClockSuspend();
  backend.now = 2 * kSecond;
  platform.PollKey();
  EXPECT_EQ(ticks, 0) << "held while suspended";
  platform.ClockOn();
  EXPECT_EQ(ticks, 1);
}

TEST_F(PlatformTest, SleepsOnlyAfterSixtyFourEmptyInputCalls) {
  // Exactly kBusyCalls empty polls are still allowed without a sleep; the next one is the first to
  // sleep.
  for (int i = 0; i < Platform::kBusyCalls; ++i)
    platform.PollKey();
  EXPECT_TRUE(backend.sleeps.empty()) << "short loops never sleep";
  platform.PollKey();
  EXPECT_EQ(backend.sleeps.size(), 1u);
  platform.KeyTyped(PcKey::Char('x'));
  EXPECT_EQ(platform.PollKey(), "x");
  for (int i = 0; i < Platform::kBusyCalls; ++i)
    platform.PollKey();
  EXPECT_EQ(backend.sleeps.size(), 1u) << "a key starts the count again";
}

// CountInputCall depends on its arguments alone, so the rule can be checked without a platform: it
// takes the idle count so far and what this call saw, and gives the new count and whether to
// sleep.
TEST(IdleCount, ACallIsIdleWhenItHandsNothingNewAndNothingArrived) {
  constexpr int kBusy = Platform::kBusyCalls;
  struct Case {
    const char* what;
    int idleCalls;
    // The first flag says that the call handed the game something new, the second that an event
    // arrived; either one sets the count back to 0.
    InputCallSeen seen;
    IdleCount expected;
  };
  // The count stops at kBusy + 1, so a long wait goes on asking for sleep without the number
  // growing.
  const Case cases[] = {
      {"the first empty poll", 0, {false, false}, {1, false}},
      {"the last call of a short loop", kBusy - 1, {false, false}, {kBusy, false}},
      {"one idle call too many", kBusy, {false, false}, {kBusy + 1, true}},
      {"waiting on", kBusy + 1, {false, false}, {kBusy + 1, true}},
      {"a key taken", kBusy + 1, {true, true}, {0, false}},
      {"a new mouse reading", kBusy + 1, {true, false}, {0, false}},
      {"an event the call did not hand over", kBusy + 1, {false, true}, {0, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Platform::CountInputCall(c.idleCalls, c.seen), c.expected) << c.what;
  }
}

TEST_F(PlatformTest, AKeyThatWaitsDoesNotKeepAMouseLoopBusy) {
  platform.KeyTyped(PcKey::Char('a'));
  MouseRegisters read{3, 0, 0, 0};
  // These are kBusyCalls + 11 reads: the first is news and sets the count to 0, kBusyCalls pass
  // without sleep, and the last 10 sleep.
  for (int i = 0; i <= Platform::kBusyCalls + 10; ++i)
    platform.MouseInterrupt(read);
  EXPECT_EQ(backend.sleeps.size(), 10u) << "a loop that never takes the key sleeps all the same";
  EXPECT_EQ(platform.PollKey(), "a") << "the key stays for the loop that reads keys";
}

// A mouse read that sleeps gives the registers it took before the sleep: what arrives in
// the sleep must reach the next read before the platform sleeps again.
TEST_F(PlatformTest, WhatArrivesInASleepIsReadBeforeTheNextSleep) {
  MouseRegisters read{3, 0, 0, 0};
  // Uses up the news of a first reading. The polls that follow then bring the count exactly to the
  // limit, so that the next idle call is the one that sleeps.
  platform.MouseInterrupt(read);
  for (int i = 0; i < Platform::kBusyCalls; ++i)
    platform.PollKey();
  ASSERT_TRUE(backend.sleeps.empty());
  backend.onWait = [&](EventSink& sink) {
    sink.MouseMoved(100, 50);
    backend.onWait = nullptr;
    return true;
  };
  read = {3, 0, 0, 0};
  platform.MouseInterrupt(read);
  ASSERT_EQ(backend.sleeps.size(), 1u) << "the read that waited slept";
  EXPECT_EQ(read.cx, 0) << "with the registers taken before the sleep";
  // The mouse movement from the sleep must have reset the idle count, or this poll would sleep and
  // delay the read that shows the new position.
  platform.PollKey();
  EXPECT_EQ(backend.sleeps.size(), 1u) << "the poll after it did not sleep again";
  read = {3, 0, 0, 0};
  platform.MouseInterrupt(read);
  EXPECT_EQ(read.cx, 100);
  EXPECT_EQ(backend.sleeps.size(), 1u);
}

TEST_F(PlatformTest, ChangingScreenSleepsAFrameAndStillScreenSleepsLonger) {
  // The first read of the mouse is news; the later ones below are not.
  MouseRegisters first{3, 0, 0, 0};
  platform.MouseInterrupt(first);
  for (int i = 0; i <= Platform::kBusyCalls; ++i)
    platform.PollKey();
  ASSERT_EQ(backend.sleeps.size(), 1u);
  // The screen had not been shown yet, so this first sleep is kept to one frame.
  EXPECT_EQ(backend.sleeps[0].deadline - backend.sleeps[0].at, Platform::kFrameTime);
  // An animation draws between its polls: every sleep stays one frame long.
  for (int frame = 0; frame < 3; ++frame) {
    platform.screen.Pset(0, 0, frame & 1);
    platform.PollKey();
    EXPECT_EQ(backend.sleeps.back().deadline - backend.sleeps.back().at, Platform::kFrameTime);
  }
  // One that polls the keys and then reads the mouse for every frame keeps its pace too.
  for (int frame = 0; frame < 3; ++frame) {
    platform.screen.Pset(0, 0, frame & 1);
    platform.PollKey();
    MouseRegisters read{3, 0, 0, 0};
    // The poll before has already slept since the drawing, so nothing is new when this read
    // sleeps. It must still be one frame long, or the animation would lose its pace.
    platform.MouseInterrupt(read);
    EXPECT_EQ(backend.sleeps.back().deadline - backend.sleeps.back().at, Platform::kFrameTime)
        << "frame " << frame;
  }
  // Nothing drawn and nothing happened: the game stands still and may sleep long.
  platform.PollKey();
  // Stillness is not assumed at the first quiet sleep, so several polls pass and only the last
  // sleep is checked.
  platform.PollKey();
  platform.PollKey();
  EXPECT_GT(backend.sleeps.back().deadline - backend.sleeps.back().at, Platform::kFrameTime);
}

TEST_F(PlatformTest, SleepEndsAtTheNextTick) {
  int ticks = 0;
  platform.DefineClockEvent([&] { ++ticks; });
  for (int i = 0; i <= Platform::kBusyCalls + 5; ++i)
    platform.PollKey();
  platform.ClockOn();
  // The first tick is due one second after ClockOn. The sleeps have to be cut to meet that moment,
  // since the fake clock would otherwise stand past it.
  Nanos due = backend.now + kSecond;
  // The bound of 200 keeps the test from hanging if the tick never comes.
  for (int i = 0; i < 200 && ticks == 0; ++i)
    platform.PollKey();
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(backend.now, due) << "the sleep before the tick ended exactly at it";
}

TEST_F(PlatformTest, ATickThatDrawsLeavesAStillGameSleepingUntilTheNextTick) {
  platform.SetMode(11);
  int ticks = 0;
  // The low bit alternates 1, 0, 1, so each tick really changes the pixel and leaves something to
  // present.
  platform.DefineClockEvent([&] { platform.screen.Pset(0, 0, ++ticks & 1); });
  platform.ClockOn();
  for (int i = 0; i < 200 && ticks < 2; ++i)
    platform.PollKey();
  ASSERT_EQ(ticks, 2);
  // Taken right after the second tick, so the next poll has the tick's drawing still to show and a
  // full second to the following tick.
  int presents = backend.presents;
  std::size_t sleeps = backend.sleeps.size();
  platform.PollKey();
  EXPECT_EQ(backend.presents, presents + 1) << "the tick's drawing is shown before the sleep";
  ASSERT_EQ(backend.sleeps.size(), sleeps + 1);
  EXPECT_EQ(backend.sleeps.back().deadline - backend.sleeps.back().at, kSecond)
      << "one wake-up a second, not one more a frame after each tick";
}

TEST_F(PlatformTest, ScreenIsPresentedBeforeSleeping) {
  platform.screen.Print("hello", false);
  for (int i = 0; i <= Platform::kBusyCalls; ++i)
    platform.PollKey();
  EXPECT_GE(backend.presents, 1);
  int presents = backend.presents;
  // These polls go on sleeping, but with nothing drawn since the last present they must hand the
  // backend no frame.
  for (int i = 0; i < 10; ++i)
    platform.PollKey();
  EXPECT_EQ(backend.presents, presents) << "an unchanged screen is not presented again";
}

TEST_F(PlatformTest, QuitRequestReachesTheGameOnceAtItsNextInputCall) {
  backend.pending.push_back([](EventSink& sink) {
    // Both requests arrive in one collection of events, before the game could react to the first.
    sink.QuitRequested();
    sink.QuitRequested();
  });
  EXPECT_THROW(platform.PollKey(), QuitRequest);
  EXPECT_NO_THROW(platform.PollKey()) << "requests that came together count as one";
  // A second request later, say while the exit waits for a locked file, is raised again.
  backend.pending.push_back([](EventSink& sink) { sink.QuitRequested(); });
  EXPECT_THROW(platform.PollKey(), QuitRequest);
}

TEST_F(PlatformTest, RefusedModeFailsAndLeavesTheScreen) {
  backend.refusedMode = 11;
  EXPECT_THROW(platform.SetMode(11), DisplayError);
  EXPECT_THROW(platform.SetMode(5), DisplayError);
  // Both failures, the mode the backend refuses and mode 5, must leave the text mode the platform
  // started in; a valid mode can still be set afterwards.
  EXPECT_EQ(platform.screen.Mode().number, 0);
  platform.SetMode(4);
  EXPECT_EQ(platform.screen.Mode().number, 4);
}

TEST_F(PlatformTest, SeedOptionReplacesTheGamesSeed) {
  Platform seeded(backend, PlatformOptions{.seed = 42.0});
  Platform other(backend, PlatformOptions{.seed = 42.0});
  // The two seeds differ, so equal numbers below can only come from the seed in the options.
  seeded.Randomize(1.0);
  other.Randomize(2.0);
  EXPECT_EQ(seeded.Rnd(), other.Rnd());
}

}  // namespace
}  // namespace vardeks
