// The level menu in the real window under an X server of its own: it opens at the text
// mode's size, and the desktop pointer, moved by xdotool, selects relative to the item's
// spot, where the menu puts it back after each change.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "x_display.h"

namespace vardeks {
namespace {

using namespace xdisplay;
using namespace std::chrono_literals;

constexpr Size kDesktop{1600, 1200};
constexpr milliseconds kPatience = 5s;
constexpr std::uint32_t kBright = 0xFFFFFF;  // colour 15
constexpr std::uint32_t kGrey = 0xAAAAAA;    // colour 7

std::string Hex(std::uint32_t pixel) {
  std::ostringstream out;
  out << std::hex << pixel;
  return out.str();
}

// Text rows of the seven items.
constexpr int kItemRow[] = {0, 7, 9, 11, 13, 15, 17, 19};

class MenuWindow : public ::testing::Test {
 protected:
  // The pointer rests there, on the desktop, as the window opens. By default off the window,
  // which opens in the middle of the desktop: the pointer comes in only when a test moves it
  // there.
  explicit MenuWindow(int restX = 5, int restY = 5)
      : server_(kDesktop), restX_(restX), restY_(restY) {}

  void SetUp() override {
    ASSERT_EQ(RunCommand({"xset", "r", "off"}, server_.Env()).status, 0);
    ASSERT_NO_FATAL_FAILURE(Xdotool({"mousemove", std::to_string(restX_), std::to_string(restY_)}));
    menu_ = std::make_unique<Process>(std::vector<std::string>{VARDEKS_MENU_PROBE, "1"},
                                      Process::Options{server_.Env(), true});
    std::optional<WindowId> window = server_.FindWindow("vardeks", kPatience);
    ASSERT_TRUE(window.has_value()) << menu_->ErrorOutput();
    window_ = *window;
  }

  void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    ASSERT_EQ(RunCommand(args, server_.Env()).status, 0);
  }

  // The colours other than black inside the text row (25 rows over the window's height).
  std::set<std::uint32_t> RowColours(const Frame& shot, int row) const {
    std::set<std::uint32_t> colours;
    int top = (row - 1) * shot.height / 25 + 1;
    int bottom = row * shot.height / 25 - 1;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        std::uint32_t pixel = shot.pixels[static_cast<std::size_t>(y) * shot.width + x];
        if (pixel != 0) colours.insert(pixel);
      }
    }
    return colours;
  }

  // Empty once the window shows that item alone bright and every other item grey; else what
  // was last seen.
  std::string AwaitHighlight(int item) {
    std::string seen;
    Clock::time_point end = Clock::now() + kPatience;
    do {
      Frame shot = server_.Grab(server_.Geometry(window_));
      seen.clear();
      for (int k = 1; k <= 7 && !shot.pixels.empty(); ++k) {
        std::set<std::uint32_t> wanted{k == item ? kBright : kGrey};
        if (RowColours(shot, kItemRow[k]) != wanted) {
          seen += "item " + std::to_string(k) + " shows";
          for (std::uint32_t colour : RowColours(shot, kItemRow[k]))
            seen += " " + Hex(colour);
          seen += "; ";
        }
      }
      if (shot.pixels.empty()) seen = "the window could not be read";
      if (seen.empty()) return "";
      std::this_thread::sleep_for(20ms);
    } while (Clock::now() < end);
    return seen;
  }

  // The desktop pointer's y inside the window.
  int PointerY() {
    RunResult location = RunCommand({"xdotool", "getmouselocation"}, server_.Env());
    std::istringstream words(location.output);
    std::string x, y;
    words >> x >> y;
    return std::stoi(y.substr(2)) - server_.Geometry(window_).y;
  }

  // Waits until the pointer is within 2 pixels of the window y; gives where it is.
  int AwaitPointerNear(int y) {
    int at = PointerY();
    Clock::time_point end = Clock::now() + kPatience;
    while (std::abs(at - y) > 2 && Clock::now() < end) {
      std::this_thread::sleep_for(20ms);
      at = PointerY();
    }
    return at;
  }

  XServer server_;
  int restX_;
  int restY_;
  std::unique_ptr<Process> menu_;
  WindowId window_ = 0;
};

// 200 driver rows over 1080 pixels: 5.4 pixels a unit, one item (24 units) 129.6 pixels;
// the spot of item k is at y 24 k, the centre of that unit 24 k x 5.4 + 2.7.
int Spot(int item) {
  return (24 * item * 54 + 27) / 10;
}

TEST_F(MenuWindow, OpensAtTheTextModesSizeAndThePointerStepsOneItemAtATime) {
  ViewRect geometry = server_.Geometry(window_);
  EXPECT_EQ(geometry.width, 1440);
  EXPECT_EQ(geometry.height, 1080) << "the 4:3 window of the text mode";
  ASSERT_EQ(AwaitHighlight(1), "");

  Xdotool({"mousemove", "--window", std::to_string(window_), "721", std::to_string(Spot(1))});
  EXPECT_EQ(AwaitHighlight(1), "") << "on item 1's spot nothing changes";

  Xdotool({"mousemove_relative", "--", "0", "130"});
  EXPECT_EQ(AwaitHighlight(2), "") << "one item's height down selects the next item";
  EXPECT_NEAR(AwaitPointerNear(Spot(2)), Spot(2), 2) << "and the pointer is put on its spot";

  // A short move changes nothing and leaves the pointer where it went, so that a second
  // short move adds to it: 70 pixels in all are 13 units, past the next item's band.
  Xdotool({"mousemove_relative", "--", "0", "40"});
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(AwaitHighlight(2), "");
  EXPECT_NEAR(PointerY(), Spot(2) + 40, 2);
  Xdotool({"mousemove_relative", "--", "0", "30"});
  EXPECT_EQ(AwaitHighlight(3), "") << "the two short moves together";
  EXPECT_NEAR(AwaitPointerNear(Spot(3)), Spot(3), 2);

  // A click as a hand makes it, the button down for a moment.
  Xdotool({"mousedown", "1"});
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(menu_->ReadLine(0ms).has_value()) << "nothing is chosen while the button is down";
  Xdotool({"mouseup", "1"});
  std::optional<std::string> line = menu_->ReadLine(kPatience);
  ASSERT_TRUE(line.has_value()) << menu_->ErrorOutput();
  EXPECT_EQ(*line, "chose 3 field 30 16 100");
  EXPECT_EQ(menu_->Wait(kPatience), 0) << menu_->ErrorOutput();
}

TEST_F(MenuWindow, KeysMoveTheSelectionAndEnterChooses) {
  ASSERT_EQ(AwaitHighlight(1), "");
  Xdotool({"mousemove", "--window", std::to_string(window_), "721", "132"});
  Xdotool({"key", "--delay", "30", "Up"});
  EXPECT_EQ(AwaitHighlight(7), "") << "Up on the first item wraps to the last";
  Xdotool({"key", "--delay", "30", "Down", "Down", "Left", "Escape", "Return"});
  std::optional<std::string> line = menu_->ReadLine(kPatience);
  ASSERT_TRUE(line.has_value()) << menu_->ErrorOutput();
  EXPECT_EQ(*line, "chose 2 field 16 16 40");
  EXPECT_EQ(menu_->Wait(kPatience), 0) << menu_->ErrorOutput();
}

// The window opens over the pointer at rest in the middle of the desktop.
class MenuUnderPointer : public MenuWindow {
 protected:
  MenuUnderPointer() : MenuWindow(800, 600) {}
};

TEST_F(MenuUnderPointer, OpensOnItsStartItemAndFollowsOnlyARealMove) {
  // Window y 540 is driver y 100, in the band of item 4.
  ASSERT_EQ(server_.Geometry(window_), (ViewRect{80, 60, 1440, 1080}));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(AwaitHighlight(1), "") << "a window appearing under the pointer is no movement";

  Xdotool({"mousemove_relative", "--", "0", "-130"});
  EXPECT_EQ(AwaitHighlight(3), "") << "the first real move selects the item under the pointer";
  EXPECT_NEAR(AwaitPointerNear(Spot(3)), Spot(3), 2) << "and the pointer is put on its spot";
  Xdotool({"click", "1"});
  std::optional<std::string> line = menu_->ReadLine(kPatience);
  ASSERT_TRUE(line.has_value()) << menu_->ErrorOutput();
  EXPECT_EQ(*line, "chose 3 field 30 16 100");
  EXPECT_EQ(menu_->Wait(kPatience), 0) << menu_->ErrorOutput();
}

}  // namespace
}  // namespace vardeks
