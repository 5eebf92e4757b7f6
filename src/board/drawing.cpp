// Board drawing and status: cell pictures by cell word, the cursor outline, the bomb counter
// and the clock. Every cell is a prepared image put on the screen, but for the marks of the
// layered variants and the first bomb of a run, which are drawn as a filled ellipse.

#include "board/drawing.h"

#include <algorithm>
#include <string>

#include "board/cell_geometry.h"
#include "game/game.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

// The clock's tick prints on the status line; while a cell or the counter is drawn it waits,
// so it never prints between the placing of the text cursor and the number.
class ClockHeld {
 public:
  explicit ClockHeld(Game& g) : g_(g), held_(g.clockRunning != 0) {
    if (held_) g_.platform.ClockSuspend();
  }
  ~ClockHeld() {
    if (held_) g_.platform.ClockOn();
  }
  ClockHeld(const ClockHeld&) = delete;
  ClockHeld& operator=(const ClockHeld&) = delete;

 private:
  Game& g_;
  bool held_;
};

// The far corner of a cell's image, from its top-left corner.
PixelPoint ImageEnd(const Game& g, PixelPoint corner) {
  return {static_cast<std::int16_t>(corner.x + g.cellWidth - 4),
          static_cast<std::int16_t>(corner.y + g.cellHeight + g.shortRows - 3)};
}

void Put(Game& g, PixelPoint at, const CellImage& image, PutForm form = PutForm::kCopy) {
  g.platform.screen.PutImage(at.x, at.y, image, form);
}

void DrawDisc(Game& g, PixelPoint at) {
  int rx = g.cellWidth / 2 - 2;
  int ry = g.cellHeight / 2 - 1;
  Screen& screen = g.platform.screen;
  screen.Ellipse(at.x + rx, at.y + ry, 0.8 * rx, static_cast<double>(ry) / rx);
  screen.Fill(at.x + rx, at.y + ry);
}

void DrawBoxWithCross(Game& g, PixelPoint at) {
  PixelPoint end = ImageEnd(g, at);
  Screen& screen = g.platform.screen;
  screen.Line(at.x, at.y, end.x, end.y, 1, LineShape::kBox);
  screen.Line(at.x, at.y, end.x, end.y);
  screen.Line(end.x, at.y, at.x, end.y);
}

void DrawBomb(Game& g, PixelPoint at) {
  if (g.bombImageCaptured) {
    Put(g, at, g.bombImage);
    return;
  }
  // The ellipse and fill are drawn once a run; every later bomb is a copy of this one.
  Put(g, at, g.blankImage);
  DrawDisc(g, at);
  PixelPoint end = ImageEnd(g, at);
  g.platform.screen.GetImage(at.x, at.y, end.x, end.y, g.bombImage);
  g.bombImageCaptured = -1;
}

}  // namespace

CellLook LookOf(std::int16_t word, bool layered, bool computerCounts) {
  bool marked = (word & markBit) != 0;
  bool open = (word & openBit) != 0;
  if (marked && open) return layered ? CellLook::kLayeredMark : CellLook::kCrossedOut;
  if (marked) return CellLook::kPlainMark;
  if (!open) return CellLook::kCovered;
  if (word & bombBit) return CellLook::kBomb;
  if (!layered) return CellLook::kNumber;
  // The computer's verdict decides with counting by computer, the player's ticks without.
  std::int16_t finished = computerCounts ? satisfiedBit : tickBit;
  return (word & finished) ? CellLook::kNumber : CellLook::kUnfinishedNumber;
}

void DrawCell(Game& g, std::int16_t column, std::int16_t row) {
  ClockHeld held(g);
  PixelPoint at = CellImageCorner(g, g, column, row);
  std::int16_t word = BoardAt(g.board, column, row);
  const VariantTraits& variant = VariantOf(g);
  CellLook look = LookOf(word, variant.layered, variant.computerCounts);
  switch (look) {
    case CellLook::kLayeredMark:
      Put(g, at, g.blankImage);
      DrawDisc(g, at);
      return;
    case CellLook::kCrossedOut:
      Put(g, at, g.blankImage);
      DrawBoxWithCross(g, at);
      return;
    case CellLook::kPlainMark:
      Put(g, at, g.solidImage);
      return;
    case CellLook::kCovered:
      Put(g, at, g.hatchImage);
      return;
    case CellLook::kBomb:
    case CellLook::kNumber:
    case CellLook::kUnfinishedNumber:
    case CellLook::kNoise:
      break;
  }
  // An uncovered cell stands on a blank image; where the picture that follows covers the
  // whole image, the blank is not put first, since the screen ends the same and nothing is
  // shown in between.
  TextPosition text = CellTextPosition(g, column, row);
  g.platform.screen.Locate(text.row, text.column);
  if (look == CellLook::kBomb) {
    DrawBomb(g, at);
    return;
  }
  Put(g, at, look == CellLook::kUnfinishedNumber ? g.hatchImage : g.blankImage,
      look == CellLook::kUnfinishedNumber ? PutForm::kInverted : PutForm::kCopy);
  std::int16_t number = word & countMask;
  if (number != 0)
    g.platform.screen.PrintUsing(number, "#", false);
  else
    g.platform.screen.Print(" ", false);  // Kept: docs/decisions.md#blank-box-in-unsatisfied-zero
}

void ToggleCellCursor(Game& g, std::int16_t column, std::int16_t row) {
  g.cursorColour ^= 1;
  PixelPoint at = CellImageCorner(g, g, column, row);
  Screen& screen = g.platform.screen;
  // The outline lies in the gap around the image; its corner is set first and then drawn over
  // in the outline's colour like the rest.
  screen.Pset(at.x - 1, at.y - 1, 1);
  screen.LineFromLast(at.x + g.cellWidth - 3, at.y + g.cellHeight + g.shortRows - 2, g.cursorColour,
                      LineShape::kBox);
}

void DrawBombCounter(Game& g) {
  ClockHeld held(g);
  int column = std::min<int>(g.originCol, (g.screenWidth / g.charWidth) / 2 - 5);
  Screen& screen = g.platform.screen;
  screen.Locate(StatusRow(g), column - 1);
  if (g.bombsLeft < 0) screen.Print(" ", false);
  if (g.bombsLeft == -32768) {
    screen.Print(std::string("\x02    "), false);
    return;
  }
  // The second trailing blank wipes the last digit of a value one position longer.
  screen.PrintNumber(g.bombsLeft);
  screen.Print(" ", false);
}

void DrawClock(Game& g) {
  // Never left of the screen's centre, so the clock keeps apart from the counter on a
  // narrow field.
  int column =
      std::max(g.cellCols * g.fieldWidth + g.originCol - 6, (g.screenWidth / g.charWidth) / 2 + 1);
  g.platform.screen.Locate(StatusRow(g), column);
  g.platform.screen.PrintUsing(g.clockSeconds, "#####", false);
}

}  // namespace vardeks
