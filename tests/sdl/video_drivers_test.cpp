// Which video drivers SDL is let try: Wayland only where a Wayland display is set.

#include "platform/sdl/video_drivers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vardeks::sdl {
namespace {

// One row of the table: the drivers built into SDL in its own order, the Wayland display's name,
// and the comma-separated list that should come back.
struct DriverCase {
  const char* what;
  std::vector<std::string> compiled;
  const char* waylandDisplay;
  const char* expected;
};

TEST(VideoDrivers, WaylandIsTriedOnlyWithAWaylandDisplay) {
  const std::vector<std::string> debian = {"x11",       "wayland", "KMSDRM",
                                           "offscreen", "dummy",   "evdev"};
  // Where Wayland is left out the others must keep their order. Leaving it out of a list of its
  // own would give the same answer as the rows where SDL chooses for itself, so dummy is expected
  // there.
  const DriverCase cases[] = {
      {"no Wayland display: the rest in SDL's order", debian, "",
       "x11,KMSDRM,offscreen,dummy,evdev"},
      {"a Wayland display: SDL chooses as ever", debian, "wayland-0", ""},
      {"no Wayland driver built in: nothing to leave out", {"x11", "offscreen", "dummy"}, "", ""},
      {"Wayland first in the list", {"wayland", "x11"}, "", "x11"},
      {"Wayland alone: the driver that shows nothing", {"wayland"}, "", "dummy"},
      {"no drivers at all", {}, "", ""},
  };
  for (const DriverCase& c : cases)
    EXPECT_EQ(VideoDriversToTry(c.compiled, c.waylandDisplay), c.expected) << c.what;
}

TEST(VideoDrivers, OnlyDriversWithoutAWindowFramebufferTakeTheAcceleratedOne) {
  // Both spellings of KMSDRM are listed, so the answer must not hang on the case of that name.
  const std::pair<const char*, bool> cases[] = {
      {"x11", false},       {"wayland", true}, {"KMSDRM", true}, {"kmsdrm", true},
      {"offscreen", false}, {"dummy", false},  {"", false},
  };
  // The quotes keep an empty driver name visible in a failure message.
  for (auto [driver, accelerated] : cases)
    EXPECT_EQ(LacksSoftwareFramebuffer(driver), accelerated) << "driver \"" << driver << "\"";
}

}  // namespace
}  // namespace vardeks::sdl
