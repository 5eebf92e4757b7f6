// The mouse driver's functions, and how often the player's pointer reaches them.

#include <gtest/gtest.h>

#include <optional>

#include "fake_backend.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

// Function 7 takes the horizontal limits in cx and dx, function 8 the vertical ones, and function
// 4 a position. Both the player's moves and the program's placements are clamped: (0, 479) becomes
// (251, 383), and (600, 100) becomes (378, 192).
TEST(MouseDriver, LimitsConfineEveryLaterPosition) {
  MouseDriver driver;
  driver.SetScreen(640, 480);
  MouseRegisters r{7, 0, 251, 378};
  driver.Call(r);
  r = {8, 0, 192, 383};
  driver.Call(r);
  driver.PlayerMoved(0, 479);
  EXPECT_EQ(driver.X(), 251);
  EXPECT_EQ(driver.Y(), 383);
  r = {4, 0, 600, 100};
  driver.Call(r);
  EXPECT_EQ(driver.X(), 378);
  EXPECT_EQ(driver.Y(), 192);
  r = {7, 0, 300, 200};  // given the wrong way round
  driver.Call(r);
  // The smaller value becomes the minimum whichever register held it, so the range is 200 to 300
  // and not an empty one.
  EXPECT_EQ(driver.MinX(), 200);
  EXPECT_EQ(driver.MaxX(), 300);
  // Function 0 puts the limits back to the whole screen given to SetScreen, so 480 rows end at
  // 479.
  r = {0, 0, 0, 0};
  driver.Call(r);
  EXPECT_EQ(driver.MinX(), 0);
  EXPECT_EQ(driver.MaxY(), 479) << "a reset lifts the limits";
}

// Every caller places the pointer right after a reset: centring it would move the desktop's
// pointer for nothing.
TEST(MouseDriver, ResetKeepsThePointerWhereItIs) {
  MouseDriver driver;
  driver.SetScreen(640, 480);
  MouseRegisters place{4, 0, 101, 57};
  driver.Call(place);
  // Taking the placement also clears it. Without this step the last check would find the one made
  // by function 4 and say nothing about the reset.
  ASSERT_TRUE(driver.TakePlacement());
  MouseRegisters reset{0, 0, 0, 0};
  driver.Call(reset);
  EXPECT_EQ(reset.ax, -1) << "installed";
  EXPECT_EQ(reset.bx, 2) << "two buttons";
  EXPECT_EQ(driver.X(), 101);
  EXPECT_EQ(driver.Y(), 57);
  EXPECT_FALSE(driver.TakePlacement()) << "a reset places nothing the desktop must follow";
}

// The count behaves as if it began at -1, with the pointer visible at 0 and 0 as its ceiling. The
// calls here take it through 0, 0, -1, -2, -1, 0, and the reset puts it back to hidden.
TEST(MouseDriver, ShowAndHideCount) {
  MouseDriver driver;
  MouseRegisters show{1, 0, 0, 0}, hide{2, 0, 0, 0}, reset{0, 0, 0, 0};
  EXPECT_FALSE(driver.Visible());
  driver.Call(show);
  EXPECT_TRUE(driver.Visible());
  driver.Call(show);
  driver.Call(hide);
  EXPECT_FALSE(driver.Visible()) << "showing a shown pointer does not count up";
  driver.Call(hide);
  driver.Call(show);
  EXPECT_FALSE(driver.Visible()) << "two hides need two shows";
  driver.Call(show);
  EXPECT_TRUE(driver.Visible());
  driver.Call(reset);
  EXPECT_FALSE(driver.Visible());
}

// Mouse positions in text mode are on a grid of 640 by 200, not in character cells, so a move far
// outside stops at (639, 199).
TEST(MouseDriver, TextModeCoordinatesAreTheVirtualScreen) {
  FakeBackend backend;
  Platform platform(backend);
  platform.SetMode(0);
  platform.MouseMoved(1000, 1000);
  EXPECT_EQ(platform.Mouse().X(), 639);
  EXPECT_EQ(platform.Mouse().Y(), 199);
}

// PlayerButtons is given the whole button state as bits, and a press stays noted until a read
// reports it. Presses of 1 and 2 that are both released before the read therefore give 1 | 2 = 3.
// The read uses up the noted presses, while a button that is still down goes on being reported.
TEST(MouseDriver, AClickLetGoBeforeTheReadIsReadOnceWithTheButtonDown) {
  MouseDriver driver;
  driver.PlayerButtons(1);
  driver.PlayerButtons(0);
  driver.PlayerButtons(2);
  driver.PlayerButtons(0);
  MouseRegisters read{3, 0, 0, 0};
  driver.Call(read);
  EXPECT_EQ(read.bx, 3) << "both clicks since the last read";
  // Call writes its answers into the registers it is given, so the request is built afresh before
  // it is made again.
  read = {3, 0, 0, 0};
  driver.Call(read);
  EXPECT_EQ(read.bx, 0) << "then the buttons as they are";
  driver.PlayerButtons(1);
  for (int i = 0; i < 2; ++i) {
    read = {3, 0, 0, 0};
    driver.Call(read);
    EXPECT_EQ(read.bx, 1) << "a held button, read " << i + 1;
  }
}

// A button that stays down is news at the first read alone. If every read of it counted as news, a
// loop waiting for the release would never use up its idle calls and would keep the processor
// busy.
TEST(MouseDriver, RepeatedReadsOfAHeldButtonLetTheGameSleep) {
  FakeBackend backend;
  Platform platform(backend);
  platform.MouseButtons(1);
  MouseRegisters read{3, 0, 0, 0};
  // This makes kBusyCalls + 2 reads: one that finds the press, kBusyCalls idle ones that return at
  // once, and one that has to sleep.
  for (int i = 0; i <= Platform::kBusyCalls + 1; ++i) {
    read.ax = 3;
    platform.MouseInterrupt(read);
  }
  EXPECT_FALSE(backend.sleeps.empty()) << "a release wait does not spin";
}

// HoldMove keeps a position apart from the one that reads report, and a later call replaces it.
// HandHeldMove makes it the current position and tells whether there was one. The order matters: a
// placement made after the hold wins, because handing the older move later would pull the pointer
// away from where the program put it.
TEST(MouseDriver, AHeldMoveIsReadOnlyOnceHandedAndAPlacementDropsIt) {
  MouseDriver driver;
  driver.SetScreen(640, 480);
  driver.PlayerMoved(10, 10);
  driver.HoldMove(20, 20);
  driver.HoldMove(30, 25);
  MouseRegisters read{3, 0, 0, 0};
  driver.Call(read);
  EXPECT_EQ(read.cx, 10) << "a held move is not read";
  ASSERT_TRUE(driver.HandHeldMove());
  read = {3, 0, 0, 0};
  driver.Call(read);
  EXPECT_EQ(read.cx, 30) << "only the latest held position";
  EXPECT_EQ(read.dx, 25);
  EXPECT_FALSE(driver.HandHeldMove()) << "nothing is held twice";

  driver.HoldMove(40, 40);
  MouseRegisters place{4, 0, 100, 90};
  driver.Call(place);
  EXPECT_FALSE(driver.HandHeldMove()) << "the placement is newer than the held move";
  EXPECT_EQ(driver.X(), 100);

  // A switch of screen brings a held move in first, confined to the new screen as every
  // position from before the switch is.
  driver.HoldMove(600, 450);
  // The held (600, 450) fits the width of 640 but not the height of 200, so it arrives as (600,
  // 199) and nothing stays held.
  driver.SetScreen(640, 200);
  EXPECT_FALSE(driver.MoveHeld());
  EXPECT_EQ(driver.X(), 600);
  EXPECT_EQ(driver.Y(), 199);
}

// HandPointer decides from its three arguments alone, so exact nanoseconds can be tried without a
// platform or a clock. It answers either that the move is to be handed now, with no wake time, or
// that it must wait, with the time at which it falls due. With no move held it gives neither.
TEST(PointerHanding, AMoveIsHandedAtOnceAfterAStillFrameAndOtherwiseHeldToTheFramesEnd) {
  constexpr Nanos kFrame = Platform::kFrameTime;
  constexpr Nanos kLast = 10 * kSecond;
  struct Case {
    const char* what;
    std::optional<Nanos> lastHanded;
    Nanos now;
    bool moveHeld;
    PointerHanding expected;
  };
  // The expected wake time is one frame after the last handing. In the last case the clock reads 9
  // s although the last handing was at 10 s, so the wait ends a frame after 9 s. Counting from 10
  // s would freeze the pointer for over a second.
  const Case cases[] = {
      {"no move held", kLast, kLast + 1, false, {}},
      {"no move held and none handed yet", std::nullopt, kLast, false, {}},
      {"the first move of all", std::nullopt, kLast, true, {true, std::nullopt}},
      {"after the pointer stood still", kLast, kLast + kSecond, true, {true, std::nullopt}},
      {"a frame after the last, to the nanosecond",
       kLast,
       kLast + kFrame,
       true,
       {true, std::nullopt}},
      {"a nanosecond short of the frame", kLast, kLast + kFrame - 1, true, {false, kLast + kFrame}},
      {"in the moment of the last", kLast, kLast, true, {false, kLast + kFrame}},
      {"a clock gone back waits a frame, not until it catches up",
       kLast,
       kLast - kSecond,
       true,
       {false, kLast - kSecond + kFrame}},
  };
  for (const Case& c : cases) {
    PointerHanding got = Platform::HandPointer(c.lastHanded, c.now, c.moveHeld);
    EXPECT_EQ(got.handNow, c.expected.handNow) << c.what;
    EXPECT_EQ(got.wakeBy, c.expected.wakeBy) << c.what;
  }
}

// Drives the whole platform on a fake clock that starts at 0, so the first move is handed at 0 and
// the next is due at kFrameTime.
class HeldPointer : public ::testing::Test {
 protected:
  HeldPointer() { platform.SetMode(11); }
  // Goes through MouseInterrupt and not straight to the driver, because the platform is what hands
  // over a held move that has come due and what may put the caller to sleep.
  MouseRegisters Read() {
    MouseRegisters read{3, 0, 0, 0};
    platform.MouseInterrupt(read);
    return read;
  }

  // The backend must stay declared before the platform, which is constructed with it and is
  // destroyed first.
  FakeBackend backend;
  Platform platform{backend};
};

TEST_F(HeldPointer, AMoveWithinAFrameComesAtItsEndAndAPressBringsItAtOnce) {
  platform.MouseMoved(100, 100);
  EXPECT_EQ(Read().cx, 100) << "a pointer at rest moves at once";
  backend.now += Platform::kFrameTime / 2;
  platform.MouseMoved(110, 100);
  platform.MouseMoved(120, 105);
  EXPECT_EQ(Read().cx, 100) << "within the frame the move is held";
  // Set outright and not added to: the frame is counted from the handing at 0, not from the moves
  // made halfway through it.
  backend.now = Platform::kFrameTime;
  MouseRegisters read = Read();
  EXPECT_EQ(read.cx, 120) << "at the frame's end, the latest position";
  EXPECT_EQ(read.dx, 105);

  // One millisecond into the new frame the move to (130, 110) is held again, until the press
  // brings it in with the button.
  backend.now += kSecond / 1000;
  platform.MouseMoved(130, 110);
  EXPECT_EQ(Read().cx, 120);
  platform.MouseButtons(kLeftButton);
  read = Read();
  EXPECT_EQ(read.bx, kLeftButton) << "a press is never held";
  EXPECT_EQ(read.cx, 130) << "and comes where the pointer is";
  EXPECT_EQ(read.dx, 110);
}

// A pause ends when the player moves the mouse: a held move ends it when it is due, not when
// the pause has run out.
TEST_F(HeldPointer, APauseWakesWhenTheHeldMoveIsDue) {
  platform.MouseMoved(100, 100);
  Read();
  backend.now += kSecond / 1000;
  platform.MouseMoved(101, 100);
  platform.Pause(0.5);
  EXPECT_EQ(backend.now, Platform::kFrameTime) << "slept until the held move was due, no longer";
  EXPECT_EQ(Read().cx, 101);
}

// While the game sleeps, moves that are held end no sleep and start no busy calls: the read
// that sleeps goes on sleeping until the move is due, and the next read has it.
TEST_F(HeldPointer, AHeldMoveStartsNoBusyCallsAndEndsNoSleepBeforeItIsDue) {
  constexpr Nanos kMillisecond = kSecond / 1000;
  int reads = 0;
  std::optional<int> readOfTheFirstHeld;
  Nanos handedAt = 0;
  int wait = 0;
  // Plays the player's part whenever the platform waits. Returning true stands for a wait that an
  // event ended, false for one that lasted to its deadline.
  backend.onWait = [&](EventSink& sink) {
    ++wait;
    if (wait == 1) {  // the pointer at rest moves, and is handed
      backend.now += 5 * kMillisecond;
      handedAt = backend.now;
      sink.MouseMoved(200, 100);
      return true;
    }
    if (wait == 2 || wait == 3) {  // two more moves in the same frame, held
      // The number of finished reads is also the index of the read now sleeping, which the check
      // on the count relies on.
      if (wait == 2) readOfTheFirstHeld = reads;
      backend.now += kMillisecond;
      sink.MouseMoved(200 + wait, 100);
      return true;
    }
    return false;  // a sleep runs to its deadline
  };
  std::vector<MouseRegisters> got;
  // The limit of 1000 reads ends the loop if the platform never sleeps, so the test fails instead
  // of hanging.
  while (wait < 4 && reads < 1000) {
    got.push_back(Read());
    ++reads;
  }
  ASSERT_EQ(wait, 4);
  ASSERT_TRUE(readOfTheFirstHeld);
  // Waits 2, 3 and 4 all fall inside one read. Had a held move ended the sleep, further reads
  // would have been counted.
  EXPECT_EQ(reads, *readOfTheFirstHeld + 1) << "the held moves and the sleep on were one read";
  // The deadline is still counted from the handing, so moves that keep coming do not push it back.
  EXPECT_EQ(backend.sleeps.back().deadline, handedAt + Platform::kFrameTime);
  EXPECT_EQ(got.back().cx, 200) << "a read that sleeps gives what it found before the sleep";
  EXPECT_EQ(Read().cx, 203);
}

}  // namespace
}  // namespace vardeks
