#pragma once
// The in-memory screen: in the text mode a grid of character and colour cells, in a graphics
// mode a two-colour pixel plane, one bit a pixel, with a text grid laid over it. Only the
// current mode's storage is held: the 640 x 480 plane is 38 kB, and none of it while the
// menus are shown. Every service the game uses to
// draw works here, without any window; a backend only presents the result.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/screen/damage.h"
#include "platform/screen/display_mode.h"
#include "platform/screen/screen_pictures.h"

namespace vardeks {

enum class LineShape { kLine, kBox, kFilledBox };
enum class PutForm { kCopy, kInverted };

class Screen {
 public:
  Screen();

  // Switches to the mode, clears it, homes the cursor and sets the mode's default colours
  // (7 on 0 in the text mode, 1 on 0 in the graphics modes). The caller has checked that
  // the number is a mode (FindDisplayMode).
  void SetMode(int number);
  const DisplayMode& Mode() const { return *mode_; }

  // Every pixel or character cell to background 0; the cursor to row 1, column 1.
  void Clear();

  // Text, with rows and columns counted from 1.
  void Locate(int row, int column);
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  void SetColors(int foreground, int background);  // text mode only
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }
  void Print(std::string_view text, bool lineEnd);
  // The number right-aligned in as many positions as the picture has '#'; "%" and the
  // whole number when it does not fit.
  void PrintUsing(std::int16_t value, std::string_view picture, bool lineEnd);
  // A blank or "-", the digits and one trailing blank.
  void PrintNumber(std::int16_t value);
  // Shown as a blinking cursor while a line is typed.
  void ShowCursor(bool shown);
  bool CursorShown() const { return cursorShown_; }

  // Text mode: the character and the colour attribute (foreground | background << 4).
  std::uint8_t CharAt(int row, int column) const;
  std::uint8_t AttributeAt(int row, int column) const;

  // Graphics. Points off the screen are not drawn; Point gives 0 for them.
  int Point(int x, int y) const;
  void Pset(int x, int y, int colour = 1);
  void Line(int x1, int y1, int x2, int y2, int colour = 1, LineShape shape = LineShape::kLine);
  // The second point relative to the first.
  void LineStep(int x1, int y1, int dx, int dy, int colour = 1, LineShape shape = LineShape::kLine);
  // From the last point drawn (by Pset or the end of a line).
  void LineFromLast(int x2, int y2, int colour = 1, LineShape shape = LineShape::kLine);
  void LineFromLastStep(int dx, int dy, int colour = 1, LineShape shape = LineShape::kLine);
  // Image buffers: word 0 the width, word 1 the height, then the rows, each a whole number
  // of bytes, the leftmost pixel in the most significant bit of the first byte, bytes stored
  // low byte first in the words. Throws FatalError when the buffer is too small.
  void GetImage(int x1, int y1, int x2, int y2, std::span<std::int16_t> buffer);
  void PutImage(int x, int y, std::span<const std::int16_t> buffer, PutForm form);
  // Outline in colour 1. With aspect <= 1 the horizontal half-axis is the radius and the
  // vertical radius x aspect; above 1 the vertical half-axis is the radius and the
  // horizontal radius / aspect. The radius is first rounded to a whole pixel, halves to even.
  void Ellipse(int centreX, int centreY, double radius, double aspect);
  // Colour 1 over the region around (x, y) that is bounded by colour 1.
  void Fill(int x, int y);

  // One row of the pixel plane, packed: the leftmost pixel in the most significant bit of
  // the first byte, as in the image buffers; empty for a row off the screen.
  std::span<const std::uint8_t> PlaneRow(int y) const;
  // The whole plane, its rows one after another, PlaneStride() bytes each; empty in the
  // text mode.
  std::span<const std::uint8_t> Plane() const { return pixels_; }
  std::size_t PlaneStride() const { return stride_; }
  // Up to 16 pixels of row y from x on, as a pattern whose leftmost pixel is bit 15, as the
  // fonts keep their rows. The pixels must be on the screen.
  std::uint16_t RowBits(int x, int y, int count) const;
  // The whole plane as one value (0 or 1) a pixel, rows top to bottom: a copy, for tests and
  // pictures that compare screens.
  std::vector<std::uint8_t> UnpackedPixels() const;
  // The cell pictures put on the pixel plane and what became of them.
  const CellPictures& Pictures() const { return pictures_; }

  // Goes up with every change, so a presenter can tell whether to draw again.
  std::uint64_t Version() const { return version_; }
  // What was drawn into since the presenter last took it: in pixels in a graphics mode, in
  // character cells in the text mode. After a mode change all of it.
  const Damage& Damaged() const { return damage_; }
  void ClearDamage() { damage_.Clear(); }

 private:
  void Changed() { ++version_; }
  void PlotClipped(int x, int y, int colour);
  void DrawSegment(int x1, int y1, int x2, int y2, int colour);
  void DrawShape(int x1, int y1, int x2, int y2, int colour, LineShape shape);
  void PutChar(std::uint8_t code);
  void NewLine();
  void ScrollUp();
  void PaintCell(int row, int column, std::uint8_t code);
  // A text cell with the code in the colours now set; a cleared cell is a blank in them.
  std::uint16_t TextCell(std::uint8_t code) const;
  std::uint16_t BlankCell() const { return TextCell(' '); }

  // Up to 16 pixels of row y from x on, given as a pattern whose leftmost pixel is bit 15;
  // the caller keeps them on the screen. Marks the pixels that changed.
  void WriteRowBits(int x, int y, std::uint16_t bits, int count);
  // A run of pixels of row y, the 16-pixel pattern repeated along it.
  void SpanRow(int x, int y, int count, std::uint16_t bits);

  const DisplayMode* mode_;
  std::size_t stride_ = 0;            // bytes a row of the plane
  std::vector<std::uint8_t> pixels_;  // graphics modes, packed rows
  std::vector<std::uint16_t> cells_;  // text mode: code | attribute << 8
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  int lastX_ = 0;
  int lastY_ = 0;
  bool cursorShown_ = false;
  std::uint64_t version_ = 0;
  Damage damage_;
  CellPictures pictures_;
};

// The text of a number through a picture of '#' characters, and in the plain number format.
std::string FormatPicture(std::int16_t value, std::string_view picture);
std::string FormatNumber(std::int16_t value);

}  // namespace vardeks
