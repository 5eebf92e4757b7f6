#pragma once
// Where the picture goes in a window and how the window's pointer positions meet the mouse
// driver's coordinates. Every mode is shown in the 4:3 shape of a PC monitor, so the
// 640 x 200 and 640 x 400 pictures are stretched vertically as the monitor stretched them,
// and the field's cells keep the shape the player knew.

#include <cstddef>
#include <vector>

#include "platform/input/mouse_driver.h"
#include "platform/screen/frame.h"

namespace vardeks {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The picture's rectangle in an output of that many pixels: the largest 4:3 rectangle that
// fits, centred, the rest black. Its width is a whole multiple of the picture's width when
// that multiple fills at least five sixths of the largest one, so that every column is
// repeated as often as the next; only the vertical stretch of the modes that are not 4:3
// themselves is fractional. Empty for an empty output.
ViewRect PictureRect(Size output, Size picture);

// The picture's pixel shown at a window pixel, along one axis, for a picture of pictureSpan
// pixels drawn over span window pixels from start: the one under the window pixel's centre
// (nearest neighbour). Positions outside the span clamp to the picture's edge.
int PictureSourceAt(int windowPosition, int start, int span, int pictureSpan);

// A run of window pixels along one axis: [begin, end).
struct WindowSpan {
  int begin = 0;
  int end = 0;
  friend bool operator==(const WindowSpan&, const WindowSpan&) = default;
};

// The window pixels along one axis that show the picture's pixels [from, to), by the same
// arithmetic as PictureSourceAt: exactly those whose source lies in the range.
WindowSpan WindowSpanOf(int from, int to, int start, int span, int pictureSpan);

// The window's first size for a picture: twice its width in the 4:3 shape; once when twice
// does not fit the usable desktop; and the largest 4:3 size that fits when not even that does.
Size DefaultWindowSize(Size picture, Size usable);

// The window as the pointer sees it. The desktop reports positions in window coordinates,
// which on a HiDPI screen are fewer than the real pixels of the output.
struct PointerMapping {
  Size window;   // window coordinates
  Size output;   // real pixels
  Size picture;  // the mode's presented picture
  Size driver;   // the mouse driver's coordinate range

  // The driver position under a window position, clamped into the driver's range: a
  // pointer over the black border counts as being at the nearest edge of the picture.
  PointerPosition ToDriver(int windowX, int windowY) const;
  // The window position at the centre of a driver position, where the desktop pointer is
  // put when the game places the driver's pointer. Maps back to the same driver position
  // whenever the picture spans at least one window coordinate per driver unit.
  PointerPosition ToWindow(int driverX, int driverY) const;
};

}  // namespace vardeks
