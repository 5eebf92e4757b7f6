#pragma once
// The display modes the game can ask for: the 80 x 25 colour text mode and four two-colour
// graphics modes.

namespace vardeks {

struct DisplayMode {
  int number;  // 0 for the text mode, else 11, 4, 3 or 2
  int width;   // pixels as presented (the text mode is drawn 720 x 400)
  int height;
  int columns;  // text grid
  int rows;
  int charWidth;  // character cell in pixels
  int charHeight;
  int mouseWidth;  // the mouse driver's coordinate range: 0..mouseWidth-1
  int mouseHeight;

  bool Graphics() const { return number != 0; }
};

inline constexpr int kTextMode = 0;

// The mode with that number, or nullptr for a number that is no mode of the game.
const DisplayMode* FindDisplayMode(int number);

}  // namespace vardeks
