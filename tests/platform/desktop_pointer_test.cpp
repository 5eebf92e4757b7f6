// Which of the desktop's reports of its pointer are the player moving the mouse, for the
// orders in which a window system reports them.

#include "platform/input/desktop_pointer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardeks {
namespace {

using enum PointerReport;

struct Step {
  PointerReport report;
  PointerPosition at;
  bool moved;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

class DesktopPointerReports : public ::testing::TestWithParam<Case> {};

TEST_P(DesktopPointerReports, OnlyThePlayerMovingItIsAMove) {
  DesktopPointer pointer;
  const std::vector<Step>& steps = GetParam().steps;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    EXPECT_EQ(pointer.Report(step.report, step.at), step.moved)
        << "step " << i << " at (" << step.at.x << ", " << step.at.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, DesktopPointerReports,
    ::testing::Values(
        // The window appears under a pointer at rest: the enter's own motion, a button
        // pressed without moving, then the first real movement.
        Case{"WindowAppearsUnderARestingPointer",
             {{kEntered, {720, 540}, false},
              {kAt, {720, 540}, false},
              {kAt, {720, 540}, false},
              {kAt, {720, 541}, true}}},
        // In from outside: the crossing point is learned, the next position is a move.
        Case{"PointerComesInFromOutside",
             {{kAt, {300, 300}, true},
              {kAt, {0, 0}, true},
              {kEntered, {220, 240}, false},
              {kAt, {230, 240}, true}}},
        // The game moves the pointer: its motion arrives at the target and is no news; the
        // player moves on from there, and back to the same spot is a move again.
        Case{"TheGameMovesThePointer",
             {{kAt, {600, 600}, true},
              {kWarped, {201, 101}, false},
              {kAt, {201, 101}, false},
              {kAt, {211, 81}, true},
              {kAt, {201, 101}, true}}},
        Case{"TheFirstReportIsAMove", {{kAt, {0, 0}, true}, {kAt, {0, 0}, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardeks
