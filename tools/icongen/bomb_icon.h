#pragma once
// The game's icon: the board's uncovered bomb cell as the game draws it, scaled up with sharp
// pixels to the sizes of the desktop's icon theme.

#include <string>

#include "platform/screen/frame.h"

namespace vardeks::icon {

// The sizes of the hicolor theme the icon is made in, in pixels.
inline constexpr int kSizes[] = {16, 32, 48, 64, 128, 256};

// One field cell holding an uncovered bomb, drawn by the board on a headless 640 x 480
// screen (mode 11) after the game's own start-up, and presented as a player sees it: the
// cell's whole square, from the gap before its image to the end of the gap after it.
Frame BombCell();

// The picture scaled to width x height, each pixel taken from the source pixel it falls on,
// so that no colour is blended and the edges stay sharp.
Frame ScaleSharp(const Frame& picture, int width, int height);

// Writes the picture as an 8-bit RGB PNG; throws std::runtime_error when it cannot.
void WritePng(const Frame& picture, const std::string& path);

}  // namespace vardeks::icon
