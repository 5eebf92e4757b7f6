/*
 * Draws one fixed picture through Screen's printing and line calls, in the mode the screen is
 * already in, so SetMode has to come first. DrawPicture ends with the marker dark; DrawMarker
 * afterwards repaints that patch alone, and MarkerPoint works out a point in it from the same row
 * and column.
 */
#include "probe_picture.h"

#include <string>

namespace vardeks::probe {

namespace {

// Code page 437's double-line box characters.
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kAcross = static_cast<char>(205);
constexpr char kDown = static_cast<char>(186);
constexpr char kBlock = static_cast<char>(219);

// Counted from one, in character cells; graphics modes turn the cell into pixels.
constexpr int kMarkerRow = 3;
constexpr int kMarkerColumn = 76;

std::string Title(const DisplayMode& mode) {
  return "vardeks probe: mode " + std::to_string(mode.number);
}

}  // namespace

void DrawPicture(Screen& screen) {
  const DisplayMode& mode = screen.Mode();
  if (!mode.Graphics()) {
    // The two corners take the other columns: 78 bars on an 80-column screen.
    std::string across(mode.columns - 2, kAcross);
    screen.SetColors(7, 0);
    screen.Locate(1, 1);
    screen.Print(kTopLeft + across + kTopRight, false);
    for (int row = 2; row < mode.rows; ++row) {
      screen.Locate(row, 1);
      screen.Print(std::string(1, kDown), false);
      screen.Locate(row, mode.columns);
      screen.Print(std::string(1, kDown), false);
    }
    screen.Locate(mode.rows, 1);
    screen.Print(kBottomLeft + across + kBottomRight, false);
    screen.SetColors(15, 1);
    screen.Locate(3, 4);
    screen.Print(Title(mode), false);
    screen.SetColors(14, 4);
    screen.Locate(5, 4);
    screen.Print("A knight's move away", false);
  } else {
    int right = mode.width - 1;
    int bottom = mode.height - 1;
    screen.Line(0, 0, right, bottom, 1, LineShape::kBox);
    screen.Line(8, bottom - 8, mode.width / 2, mode.height / 2);
    screen.Line(mode.width / 4, mode.height * 3 / 4, mode.width / 3, bottom - 4, 1,
                LineShape::kFilledBox);
    screen.Locate(2, 3);
    screen.Print(Title(mode), false);
  }
  DrawMarker(screen, false);
}

void DrawMarker(Screen& screen, bool lit) {
  const DisplayMode& mode = screen.Mode();
  if (!mode.Graphics()) {
    screen.SetColors(12, 0);
    screen.Locate(kMarkerRow, kMarkerColumn);
    screen.Print(lit ? std::string(1, kBlock) : " ", false);
    return;
  }
  // With characters of 8 by 16 pixels the box runs from (600, 32) to (615, 47), two cells wide.
  int left = (kMarkerColumn - 1) * mode.charWidth;
  int top = (kMarkerRow - 1) * mode.charHeight;
  int right = left + 2 * mode.charWidth - 1;
  int bottom = top + mode.charHeight - 1;
  screen.Line(left, top, right, bottom, 1, LineShape::kBox);
  // Dark fills with colour 0 instead of drawing nothing, which wipes a lit marker; the one-pixel
  // inset spares the outline.
  screen.Line(left + 1, top + 1, right - 1, bottom - 1, lit ? 1 : 0, LineShape::kFilledBox);
}

PointerPosition MarkerPoint(const DisplayMode& mode) {
  // Half a character in from the corner, so the point misses the outline: (604, 40) with 8 by 16
  // characters.
  return {(kMarkerColumn - 1) * mode.charWidth + mode.charWidth / 2,
          (kMarkerRow - 1) * mode.charHeight + mode.charHeight / 2};
}

}  // namespace vardeks::probe
