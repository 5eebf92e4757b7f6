#pragma once
// Turns the in-memory screen into the picture a player sees: the text mode in the 16-colour
// palette with the VGA character cells, a graphics mode in white on black, with the mouse
// driver's pointer and the blinking text cursor drawn over it. Nothing here changes the
// screen, so the game's own captures never see the pointer.

#include <span>
#include <vector>

#include "platform/input/mouse_driver.h"
#include "platform/screen/damage.h"
#include "platform/screen/frame.h"
#include "platform/screen/screen.h"
#include "platform/screen/viewport.h"

namespace vardeks {

struct Overlay {
  bool pointerVisible = false;
  int pointerX = 0;  // mouse driver coordinates
  int pointerY = 0;
  bool cursorOn = false;  // the blinking text cursor in its lit phase
  friend bool operator==(const Overlay&, const Overlay&) = default;
};

void RenderFrame(const Screen& screen, const Overlay& overlay, PaletteFrame& frame);
// Draws only those parts of the frame again, which already holds the screen's picture for
// this mode; every pixel outside them is left as it is.
void RenderParts(const Screen& screen, const Overlay& overlay, PaletteFrame& frame,
                 std::span<const ViewRect> parts);
// The picture in RGB, for screenshots and for displays that want it so.
void RenderFrame(const Screen& screen, const Overlay& overlay, Frame& frame);
Frame ToRgb(const PaletteFrame& frame);

// The frame's size for the screen's mode.
Size FrameSize(const Screen& screen);
// The parts of the frame the overlay draws over.
std::vector<ViewRect> OverlayRects(const Screen& screen, const Overlay& overlay);
// Marks in `frame` the pixels that show the screen's damaged parts.
void MarkScreenDamage(const Screen& screen, Damage& frame);

// The 16 colours of the PC palette as 0x00RRGGBB.
std::uint32_t PaletteColour(int index);

}  // namespace vardeks
