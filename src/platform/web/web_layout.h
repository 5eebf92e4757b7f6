#pragma once
// The one size of the game's picture in the page: the text screens and the graphics screens
// fill the same 4:3 area, as on a monitor.
// Changed: docs/decisions.md#web-one-picture-size

#include "platform/screen/viewport.h"

namespace vardeks::web {

// The picture's width in an area of that many device pixels: a whole multiple of 640 when
// one fills five sixths of the largest 4:3 width that fits, else a multiple of 80, so that
// every character cell, of 8 pixels in the graphics modes and of 9 in the text mode, spans as
// many device pixels as the next and the field's hatch repeats evenly; the largest width
// when it is too small for either.
int PictureWidth(Size area);

// The picture's rectangle: PictureWidth wide, 4:3, centred. As a picture of its own size, it
// is also what PictureRect and the pointer's mapping make of the area.
Size PictureSize(Size area);

}  // namespace vardeks::web
