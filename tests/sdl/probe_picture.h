#pragma once
// The known picture the probe shows: a frame round the screen, a line of text, and a marker
// that changes with every key, so that a test can find the picture on the desktop and tell
// when a key's effect has been presented.

#include "platform/screen/screen.h"
#include "platform/screen/viewport.h"

namespace vardeks::probe {

void DrawPicture(Screen& screen);
// The marker lit or dark.
void DrawMarker(Screen& screen, bool lit);
// A point inside the marker, in the picture's pixels.
PointerPosition MarkerPoint(const DisplayMode& mode);

}  // namespace vardeks::probe
