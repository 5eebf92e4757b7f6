#pragma once
// Turns the in-memory screen into the picture a player sees: the text mode in the 16-colour
// palette with the VGA character cells, a graphics mode in white on black, with the mouse
// driver's pointer and the blinking text cursor drawn over it. Nothing here changes the
// screen, so the game's own captures never see the pointer.

#include "platform/frame.h"
#include "platform/mouse_driver.h"
#include "platform/screen.h"

namespace vardeks {

struct Overlay {
  bool pointerVisible = false;
  int pointerX = 0;  // mouse driver coordinates
  int pointerY = 0;
  bool cursorOn = false;  // the blinking text cursor in its lit phase
};

void RenderFrame(const Screen& screen, const Overlay& overlay, Frame& frame);

// The 16 colours of the PC palette as 0x00RRGGBB.
std::uint32_t PaletteColour(int index);

}  // namespace vardeks
