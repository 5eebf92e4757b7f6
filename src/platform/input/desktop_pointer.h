#pragma once
// Where the desktop's pointer stands over the window, and which of the desktop's reports of
// it are the player moving the mouse. The desktop also reports the pointer when the player
// did not touch the mouse: as it enters the window, which happens too when the window
// appears under a pointer at rest, and when the game itself moved it to the spot where the
// driver placed its pointer. Such a position is learned, so that the next report is measured
// from it, but it is no movement: the driver's pointer stays where the game put it, and a
// menu stays on its item until the player moves the mouse.

#include <optional>

#include "platform/input/mouse_driver.h"

namespace vardeks {

enum class PointerReport {
  kAt,       // a motion or a button event: the pointer is here
  kEntered,  // the pointer came into the window here
  kWarped,   // the game moved the pointer here
};

class DesktopPointer {
 public:
  // Learns the position (window coordinates); true when the report is the player moving
  // the mouse there.
  bool Report(PointerReport report, PointerPosition at);

 private:
  std::optional<PointerPosition> at_;
};

}  // namespace vardeks
