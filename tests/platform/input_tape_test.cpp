// The tape of the game's calls: what is folded into a count and what is kept, how a tape
// answers the same calls again, and where it stops fitting when the calls differ.

#include "platform/input_tape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_backend.h"
#include "platform/errors.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

TapeEntry Call(TapeCall call) {
  TapeEntry e;
  e.call = call;
  return e;
}
TapeEntry Key(std::optional<PcKey> key, int ticks = 0) {
  TapeEntry e = Call(TapeCall::kKey);
  e.key = key;
  e.ticks = ticks;
  return e;
}
TapeEntry Read(std::int16_t buttons, std::int16_t x, std::int16_t y) {
  TapeEntry e = Call(TapeCall::kMouse);
  e.buttons = buttons;
  e.x = x;
  e.y = y;
  return e;
}

TEST(TapeRecorder, KeepsOnlyCallsThatHandedSomethingNewWithTheQuietCountBefore) {
  struct Case {
    const char* name;
    std::vector<TapeEntry> calls;
    std::vector<std::uint32_t> quietBefore;  // of each entry kept, in order
    std::uint32_t quietAtEnd;
  };
  TapeEntry tick = Call(TapeCall::kClock);
  tick.ticks = 1;
  TapeEntry quit = Key(std::nullopt);
  quit.quit = true;
  TapeEntry timer = Call(TapeCall::kTimer);
  timer.hundredths = 4512;
  const Case cases[] = {
      {"empty polls fold", {Key({}), Key({}), Key(PcKey::Char('a')), Key({})}, {2}, 1},
      {"the first read is new, the same read again is not",
       {Read(0, 10, 10), Read(0, 10, 10), Read(0, 11, 10), Read(1, 11, 10)},
       {0, 1, 0},
       0},
      {"a read compares with the last read, not with the last call",
       {Read(0, 10, 10), Key({}), Read(0, 10, 10)},
       {0},
       2},
      {"ticks are news on any call", {Call(TapeCall::kClock), tick, Key({}, 2)}, {1, 0}, 0},
      {"pauses and clock switches without ticks fold",
       {Call(TapeCall::kPause), Call(TapeCall::kClock)},
       {},
       2},
      {"a quit and a clock reading are always kept", {Key({}), quit, timer, timer}, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    TapeRecorder recorder(100);
    Nanos now = 100;
    for (const TapeEntry& call : c.calls)
      recorder.Note(call, now += kSecond);
    Tape tape = recorder.Finish();
    ASSERT_EQ(tape.entries.size(), c.quietBefore.size()) << c.name;
    for (std::size_t i = 0; i < c.quietBefore.size(); ++i)
      EXPECT_EQ(tape.entries[i].quiet, c.quietBefore[i]) << c.name << ", entry " << i;
    EXPECT_EQ(tape.quietAtEnd, c.quietAtEnd) << c.name;
  }
}

TEST(TapeRecorder, EntriesCarryTheirTimeSinceTheStart) {
  TapeRecorder recorder(5 * kSecond);
  recorder.Note(Key({}), 6 * kSecond);
  recorder.Note(Key(PcKey::Char('x')), 7 * kSecond + 250'000'000);
  Tape tape = recorder.Finish();
  ASSERT_EQ(tape.entries.size(), 1u);
  EXPECT_EQ(tape.entries[0].elapsed, 2 * kSecond + 250'000'000);
}

TEST(TapePlayer, AnswersQuietCallsThenTheEntryAndSaysWhereCallsStopFitting) {
  Tape tape;
  TapeEntry read = Read(1, 40, 50);
  read.quiet = 2;
  tape.entries = {read, Key(PcKey::Char('q'))};
  tape.quietAtEnd = 1;

  TapePlayer player(tape);
  EXPECT_EQ(player.Due(), nullptr);
  TapeEntry quiet = player.Next(TapeCall::kMouse);
  EXPECT_EQ(quiet.buttons, 0);
  EXPECT_EQ(player.Next(TapeCall::kKey).key, std::nullopt);
  ASSERT_NE(player.Due(), nullptr);
  EXPECT_EQ(player.Next(TapeCall::kMouse).x, 40);
  EXPECT_EQ(player.Next(TapeCall::kKey).key, PcKey::Char('q'));
  TapeEntry again = player.Next(TapeCall::kMouse);
  EXPECT_EQ(again.buttons, 1) << "a quiet read repeats the last read";
  EXPECT_EQ(again.y, 50);
  player.CheckFinished();
  try {
    player.Next(TapeCall::kKey);
    ADD_FAILURE() << "a call past the tape's end";
  } catch (const TapeDeparture& departure) {
    EXPECT_EQ(departure.entry, 2u);
  }

  TapePlayer wrong(tape);
  wrong.Next(TapeCall::kKey);
  wrong.Next(TapeCall::kKey);
  try {
    wrong.Next(TapeCall::kKey);
    ADD_FAILURE() << "a poll where the tape has a read";
  } catch (const TapeDeparture& departure) {
    EXPECT_EQ(departure.entry, 0u);
    EXPECT_NE(departure.what.find("a mouse read"), std::string::npos) << departure.what;
  }

  TapePlayer early(tape);
  early.Next(TapeCall::kKey);
  EXPECT_THROW(early.CheckFinished(), TapeDeparture);
}

// A stretch of calls as a game makes them: polls, reads, a clock that ticks while time
// passes, a pause. What they answered while recorded they answer again when played back,
// and the clock ticks at the same calls.
class TapedPlatform : public ::testing::Test {
 protected:
  struct Answers {
    std::vector<std::string> keys;
    std::vector<std::int16_t> reads;
    std::vector<int> ticksAt;
  };

  static Answers Calls(Platform& platform, FakeBackend* backend) {
    Answers answers;
    int call = 0;
    platform.DefineClockEvent([&] { answers.ticksAt.push_back(call); });
    auto step = [&](auto&& events) {
      if (backend != nullptr) backend->pending.push_back(events);
      ++call;
    };
    MouseRegisters reset{0, 0, 0, 0};
    platform.MouseInterrupt(reset);
    platform.ClockOn();
    for (int i = 0; i < 12; ++i) {
      step([i](EventSink& sink) {
        if (i == 3) sink.KeyTyped(PcKey::Char('a'));
        if (i == 5) sink.MouseMoved(30, 40);
        if (i == 6) sink.MouseButtons(1);
        if (i == 7) sink.MouseButtons(0);
      });
      if (backend != nullptr && i % 4 == 2) backend->now += kSecond * 6 / 10;
      answers.keys.push_back(platform.PollKey());
      MouseRegisters read{3, 0, 0, 0};
      platform.MouseInterrupt(read);
      answers.reads.insert(answers.reads.end(), {read.bx, read.cx, read.dx});
      platform.ClockSuspend();
      platform.ClockOn();
    }
    platform.Pause(0.5);
    platform.ClockOff();
    return answers;
  }
};

TEST_F(TapedPlatform, PlaysBackTheSameAnswersAndTicks) {
  FakeBackend recording;
  Platform recorder(recording);
  recorder.StartTape();
  Answers recorded = Calls(recorder, &recording);
  Tape tape = recorder.TakeTape();
  ASSERT_FALSE(recorded.ticksAt.empty()) << "the stretch must see the clock tick";

  FakeBackend playing;
  Platform player(playing);
  TapePlayer source(tape);
  player.PlayTape(&source, false);
  // The player's own keys and mouse steer a playback and never reach the game.
  playing.pending.push_back([](EventSink& sink) {
    sink.KeyTyped(PcKey::Char('z'));
    sink.MouseMoved(300, 100);
  });
  Answers played = Calls(player, nullptr);
  source.CheckFinished();
  EXPECT_EQ(played.keys, recorded.keys);
  EXPECT_EQ(played.reads, recorded.reads);
  EXPECT_EQ(played.ticksAt, recorded.ticksAt);
}

TEST_F(TapedPlatform, TheClockTicksOnlyWhereTheTapeSaysAndCallsInAnotherOrderDepart) {
  FakeBackend recording;
  Platform recorder(recording);
  recorder.StartTape();
  Answers recorded = Calls(recorder, &recording);
  Tape tape = recorder.TakeTape();

  Tape untimed = tape;
  for (TapeEntry& e : untimed.entries)
    e.ticks = 0;
  FakeBackend playing;
  playing.now = 100 * kSecond;  // the playback's own clock is never asked
  Platform player(playing);
  TapePlayer source(untimed);
  player.PlayTape(&source, false);
  Answers played = Calls(player, nullptr);
  EXPECT_TRUE(played.ticksAt.empty());
  EXPECT_EQ(played.keys, recorded.keys);

  FakeBackend other;
  Platform second(other);
  TapePlayer again(tape);
  second.PlayTape(&again, false);
  second.DefineClockEvent([] {});
  EXPECT_THROW(
      {
        for (int i = 0; i < 100; ++i)
          second.PollKey();
      },
      TapeDeparture);
}

TEST_F(TapedPlatform, AQuitRequestIsTapedAndRaisedAgainWhereItCame) {
  FakeBackend recording;
  Platform recorder(recording);
  recorder.StartTape();
  recorder.PollKey();
  recording.pending.push_back([](EventSink& sink) { sink.QuitRequested(); });
  EXPECT_THROW(recorder.PollKey(), QuitRequest);
  Tape tape = recorder.TakeTape();
  ASSERT_EQ(tape.entries.size(), 1u);
  EXPECT_TRUE(tape.entries[0].quit);
  EXPECT_EQ(tape.entries[0].quiet, 1u);

  FakeBackend playing;
  Platform player(playing);
  TapePlayer source(tape);
  player.PlayTape(&source, false);
  EXPECT_EQ(player.PollKey(), "");
  EXPECT_THROW(player.PollKey(), QuitRequest);
  source.CheckFinished();
}

// A tape may hold readings closer together than a frame, as a recording made before the
// pointer was handed once a frame does: each one is handed as it is, at its own pace or at
// once, and the watcher's own mouse moves nothing.
TEST(TapedReadings, ReadingsCloserThanAFramePlayBackEachAsRecorded) {
  Tape tape;
  const TapeEntry readings[] = {Read(0, 10, 10), Read(0, 11, 10), Read(0, 13, 12),
                                Read(kLeftButton, 13, 12), Read(0, 14, 12)};
  Nanos elapsed = 0;
  for (TapeEntry e : readings) {
    e.elapsed = elapsed += kSecond / 1000;
    tape.entries.push_back(e);
  }
  for (bool paced : {false, true}) {
    FakeBackend backend;
    Platform platform(backend);
    platform.SetMode(11);
    platform.MouseMoved(300, 200);  // the watcher's pointer, before and during the playback
    platform.MouseMoved(301, 200);
    TapePlayer player(tape);
    platform.PlayTape(&player, paced);
    backend.onWait = [](EventSink& sink) {
      sink.MouseMoved(302, 201);
      return false;
    };
    for (std::size_t i = 0; i < tape.entries.size(); ++i) {
      MouseRegisters read{3, 0, 0, 0};
      platform.MouseInterrupt(read);
      const TapeEntry& e = tape.entries[i];
      EXPECT_EQ(read.bx, e.buttons) << "reading " << i << (paced ? ", paced" : "");
      EXPECT_EQ(read.cx, e.x) << "reading " << i << (paced ? ", paced" : "");
      EXPECT_EQ(read.dx, e.y) << "reading " << i << (paced ? ", paced" : "");
    }
    EXPECT_NO_THROW(player.CheckFinished()) << (paced ? "paced" : "at once");
  }
}

// Watching: the tape's next input comes when its time has come at the playback's speed; +
// and - double and halve the speed, Space holds the playback until it is typed again, and
// Esc leaves as closing the window does.
TEST(TapePace, TheNextInputComesAtItsTimeAtTheSpeedTheWatcherChose) {
  Tape tape;
  TapeEntry key;
  key.elapsed = 2 * kSecond;
  key.key = PcKey::Char('a');
  tape.entries = {key};
  struct Case {
    const char* what;
    std::vector<PcKey> typed;
    Nanos expected;
  };
  const Case cases[] = {
      {"at its own pace", {}, 2 * kSecond},
      {"twice as fast", {PcKey::Char('+')}, kSecond},
      {"four times as fast, from the keypad too",
       {PcKey::Char('+'), PcKey::Extended(scan::kKeypadPlus)},
       kSecond / 2},
      {"half as fast", {PcKey::Char('-')}, 4 * kSecond},
  };
  for (const Case& c : cases) {
    FakeBackend backend;
    Platform platform(backend);
    TapePlayer player(tape);
    platform.PlayTape(&player, true);
    backend.pending.push_back([&c](EventSink& sink) {
      for (PcKey k : c.typed)
        sink.KeyTyped(k);
    });
    EXPECT_EQ(platform.PollKey(), "a") << c.what;
    EXPECT_NEAR(static_cast<double>(backend.now), static_cast<double>(c.expected), 1e6) << c.what;
  }

  // Space holds it for as long as it is held, the time on the tape standing still.
  FakeBackend backend;
  Platform platform(backend);
  TapePlayer player(tape);
  platform.PlayTape(&player, true);
  backend.pending.push_back([](EventSink& sink) { sink.KeyTyped(PcKey::Char(' ')); });
  int sleeps = 0;
  backend.onWait = [&sleeps](EventSink& sink) {
    if (++sleeps == 10) sink.KeyTyped(PcKey::Char(' '));
    return false;
  };
  EXPECT_EQ(platform.PollKey(), "a");
  EXPECT_GE(backend.now, 10 * kSecond) << "held for the ten sleeps of a second, then played on";
  EXPECT_LE(backend.now, 12 * kSecond + 1'000'000);

  FakeBackend leaving;
  Platform left(leaving);
  TapePlayer again(tape);
  left.PlayTape(&again, true);
  leaving.onWait = [](EventSink& sink) {
    sink.KeyTyped(PcKey::Char(key::kEsc));
    return true;
  };
  EXPECT_THROW(left.PollKey(), QuitRequest);
}

}  // namespace
}  // namespace vardeks
