#pragma once
// What the game believes of what a terminal says: the numbers of its control sequences and
// the size of its window. Anything on the terminal's line may send any bytes, and any program
// on it may set any window size, so every value is bounded where it is read, before it
// reaches the picture's or the mouse's arithmetic.
// Changed: docs/decisions.md#terminal-input-bounded

#include <string_view>
#include <vector>

#include "platform/terminal/picture.h"

namespace vardeks::terminal {

// A number longer than any terminal means stays at this, beyond every range below.
inline constexpr int kParameterCeiling = 1'000'000;
// The kernel keeps a window's size in 16-bit words: no cell lies beyond this.
inline constexpr int kLargestCellNumber = 65535;
// The grid the game uses at most; a larger window shows the game in this much of it.
inline constexpr int kMaxGridCells = 2048;
// A character cell's size in pixels, each way, that is believed.
inline constexpr int kMaxCellPixels = 256;
// The pixels the grid spans at most each way: an 8K display's width fits, and a picture of
// the whole grid stays a few hundred megabytes at worst.
inline constexpr int kMaxGridPixels = 8192;

// The numbers of a control sequence's parameters, separated by ';', an empty one 0; other
// characters are skipped. None exceeds kParameterCeiling.
std::vector<int> ParameterNumbers(std::string_view text);

// The window's size as the kernel gives it: cells, and pixels where the terminal tells them
// (0 where it does not).
struct WindowSize {
  int columns = 0;
  int rows = 0;
  int pixelWidth = 0;
  int pixelHeight = 0;
};

// The grid for that window, or the fallback's when the window has no cells: at most
// kMaxGridCells each way; the cell size from the pixels when they are told and believable, else the
// fallback's. A cell size whose grid would span more than kMaxGridPixels is scaled down,
// both ways alike, so the cells keep their shape.
CellGrid GridOfWindow(WindowSize window, CellGrid fallback);

// Whether a cell size told by the terminal is believed.
bool SaneCellSize(int width, int height);

}  // namespace vardeks::terminal
