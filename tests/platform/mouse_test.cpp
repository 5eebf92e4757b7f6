// The mouse driver's functions.

#include <gtest/gtest.h>

#include "fake_backend.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

// Drives the mouse driver through one register block, {ax, bx, cx, dx}: ax picks the function, and
// Call writes its answers back into the same block. The player's side comes in through PlayerMoved
// and PlayerButtons. The text mode and sleep tests go through a whole Platform, since the screen
// mode and the idle count are kept there.
TEST(MouseDriver, LimitsConfineEveryLaterPosition) {
  MouseDriver driver;
  driver.SetScreen(640, 480);
  MouseRegisters r{7, 0, 251, 378};
  driver.Call(r);
  r = {8, 0, 192, 383};
  driver.Call(r);
  // Each axis is confined on its own: x 0 is raised to 251, y 479 lowered to 383.
  driver.PlayerMoved(0, 479);
  EXPECT_EQ(driver.X(), 251);
  EXPECT_EQ(driver.Y(), 383);
  r = {4, 0, 600, 100};
  driver.Call(r);
  EXPECT_EQ(driver.X(), 378);
  EXPECT_EQ(driver.Y(), 192);
  r = {7, 0, 300, 200};  // given the wrong way round
  driver.Call(r);
  EXPECT_EQ(driver.MinX(), 200);
  EXPECT_EQ(driver.MaxX(), 300);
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
  // Taking the placement uses it up, so the check after the reset speaks of the reset alone.
  ASSERT_TRUE(driver.TakePlacement());
  MouseRegisters reset{0, 0, 0, 0};
  driver.Call(reset);
  EXPECT_EQ(reset.ax, -1) << "installed";
  EXPECT_EQ(reset.bx, 2) << "two buttons";
  EXPECT_EQ(driver.X(), 101);
  EXPECT_EQ(driver.Y(), 57);
  EXPECT_FALSE(driver.TakePlacement()) << "a reset places nothing the desktop must follow";
}

TEST(MouseDriver, ShowAndHideCount) {
  MouseDriver driver;
  MouseRegisters show{1, 0, 0, 0}, hide{2, 0, 0, 0}, reset{0, 0, 0, 0};
  EXPECT_FALSE(driver.Visible());
  driver.Call(show);
  EXPECT_TRUE(driver.Visible());
  driver.Call(show);
  driver.Call(hide);
  EXPECT_FALSE(driver.Visible()) << "showing a shown pointer does not count up";
  // Counting a shown pointer as 0, this goes from -1 to -2; one show gives -1, still hidden, and
  // the next gives 0.
  driver.Call(hide);
  driver.Call(show);
  EXPECT_FALSE(driver.Visible()) << "two hides need two shows";
  driver.Call(show);
  EXPECT_TRUE(driver.Visible());
  driver.Call(reset);
  EXPECT_FALSE(driver.Visible());
}

TEST(MouseDriver, TextModeCoordinatesAreTheVirtualScreen) {
  FakeBackend backend;
  Platform platform(backend);
  platform.SetMode(0);
  platform.MouseMoved(1000, 1000);
  EXPECT_EQ(platform.Mouse().X(), 639);
  EXPECT_EQ(platform.Mouse().Y(), 199);
}

TEST(MouseDriver, AClickLetGoBeforeTheReadIsReadOnceWithTheButtonDown) {
  MouseDriver driver;
  // Button bits pressed since the last read are gathered until it comes: 1 and 2 give 3.
  driver.PlayerButtons(1);
  driver.PlayerButtons(0);
  driver.PlayerButtons(2);
  driver.PlayerButtons(0);
  MouseRegisters read{3, 0, 0, 0};
  driver.Call(read);
  EXPECT_EQ(read.bx, 3) << "both clicks since the last read";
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

TEST(MouseDriver, RepeatedReadsOfAHeldButtonLetTheGameSleep) {
  FakeBackend backend;
  Platform platform(backend);
  platform.MouseButtons(1);
  MouseRegisters read{3, 0, 0, 0};
  // The first read hands over the press and sets the idle count to 0; kBusyCalls + 1 idle reads
  // follow, and the last of them sleeps.
  for (int i = 0; i <= Platform::kBusyCalls + 1; ++i) {
    read.ax = 3;
    platform.MouseInterrupt(read);
  }
  EXPECT_FALSE(backend.sleeps.empty()) << "a release wait does not spin";
}

}  // namespace
}  // namespace vardeks
