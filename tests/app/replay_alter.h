#pragma once
// A replay's text with one input changed inside a motion, through the file's own reader and
// writer, since a motion's items are bits.

#include <string>

namespace vardeks::testing {

// The first press of the left button becomes one of the right.
std::string WithOtherButtonsAtFirstPress(const std::string& text);
// The first call that ran one clock tick runs none.
std::string WithFirstTickTakenAway(const std::string& text);

}  // namespace vardeks::testing
