// MouseCall, the game's way to the mouse driver, with a driver and without one.

#include <gtest/gtest.h>

#include "../platform/fake_backend.h"
#include "mouse/mouse_call.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

using testing::FakeBackend;

// The four words of one call in argument order, so a test writes it as {function, bx, cx, dx} and
// reads the answers from the same fields.
struct Words {
  std::int16_t ax, bx, cx, dx;
};

// MouseCall writes its answers over the words it is given; in is a copy, so the returned Words
// holds them.
Words Call(Platform& platform, MouseCallState& state, Words in) {
  MouseCall(platform, state, in.ax, in.bx, in.cx, in.dx);
  return in;
}

TEST(MouseCall, FirstCallBuildsTheGatewayOnce) {
  FakeBackend backend;
  Platform platform(backend);
  MouseCallState state;
  EXPECT_FALSE(state.stubReady);
  Call(platform, state, {0, 0, 0, 0});
  EXPECT_TRUE(state.stubReady);
  EXPECT_EQ(state.mouseGateway.platform, &platform);
  // A second Platform with the same state: stubReady is already set, so the gateway must keep its
  // pointer to the first.
  Platform other(backend);
  Call(other, state, {2, 0, 0, 0});
  EXPECT_EQ(state.mouseGateway.platform, &platform) << "a later call builds nothing again";
}

TEST(MouseCall, WithoutADriverReadsGiveNoButtonsAndTheLastPlacedPosition) {
  FakeBackend backend;
  Platform platform(backend, PlatformOptions{.seed = std::nullopt, .mouseInstalled = false});
  MouseCallState state;
  Words reset = Call(platform, state, {0, 0, 0, 0});
  EXPECT_EQ(reset.ax, 0) << "no mouse";
  // Nothing is placed yet, so the non-zero 7, 99 and 99 must all be overwritten with 0.
  Words first = Call(platform, state, {3, 7, 99, 99});
  EXPECT_EQ(first.bx, 0);
  EXPECT_EQ(first.cx, 0);
  EXPECT_EQ(first.dx, 0);
  Call(platform, state, {4, 5, 253, 193});
  // Each of these calls carries 10 and 20, which must not replace the placed 253 and 193.
  for (std::int16_t function : {1, 2, 7, 8, 0})
    Call(platform, state, {function, 0, 10, 20});
  Words read = Call(platform, state, {3, 5, 1, 1});
  EXPECT_EQ(read.ax, 3);
  EXPECT_EQ(read.bx, 0);
  EXPECT_EQ(read.cx, 253) << "limits and reset leave the remembered position";
  EXPECT_EQ(read.dx, 193);
  EXPECT_TRUE(backend.placements.empty()) << "no desktop pointer to move";
}

TEST(MouseCall, WithADriverBxIsReplacedAndReadsComeFromTheDriver) {
  FakeBackend backend;
  Platform platform(backend);
  MouseCallState state;
  platform.SetMode(11);
  Words reset = Call(platform, state, {0, 0, 0, 0});
  EXPECT_EQ(reset.ax, -1);
  Call(platform, state, {4, 0, 320, 240});
  EXPECT_EQ(backend.placements.back(), std::make_pair(320, 240));
  // The pointer moves after the placement, so a read of 100, 50 cannot be the remembered 320, 240.
  platform.MouseMoved(100, 50);
  platform.MouseButtons(3);
  Words read = Call(platform, state, {3, 77, 0, 0});
  EXPECT_EQ(read.bx, 3);
  EXPECT_EQ(read.cx, 100);
  EXPECT_EQ(read.dx, 50);
  // Function 4 with a caller's bx: the driver sees 0 and gives nothing back in it.
  Words place = Call(platform, state, {4, 9, 10, 10});
  EXPECT_EQ(place.bx, 0);
}

}  // namespace
}  // namespace vardeks
