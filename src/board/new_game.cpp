// New game set-up: placement, bombs, counts, the layered puzzle, the mode re-entry, the frame,
// the mouse, the counters and the drawing of every cell and of the status line.

#include "board/new_game.h"

#include <algorithm>
#include <cmath>

#include "board/drawing.h"
#include "board/knight_orders.h"
#include "game/game.h"
#include "mouse/mouse_call.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

constexpr std::int16_t kBareBomb = -32768;

std::int16_t Word16(int value) {
  return static_cast<std::int16_t>(value);
}

// Draws until the cell that comes up holds `wanted`, then gives it `value`.
void DrawCellHolding(Board& board, const Settings& s,
                     const std::function<std::int16_t(std::int16_t)>& randomInt,
                     std::int16_t wanted, std::int16_t value) {
  for (;;) {
    std::int16_t x = randomInt(s.fieldWidth);
    std::int16_t y = randomInt(s.fieldHeight);
    if (BoardAt(board, x, y) == wanted) {
      BoardAt(board, x, y) = value;
      return;
    }
  }
}

void ForEachFieldCell(const Settings& s, auto visit) {
  for (int y = 1; y <= s.fieldHeight; ++y)
    for (int x = 1; x <= s.fieldWidth; ++x)
      visit(x, y);
}

}  // namespace

std::int16_t RandomIntFrom(double r, std::int16_t n) {
  return Word16(static_cast<int>(std::floor(r * n)) + 1);
}

std::int16_t RandomInt(Game& g, std::int16_t n) {
  return RandomIntFrom(g.platform.Rnd(), n);
}

FieldPlacement PlaceField(const DisplayGeometry& d, const Settings& s) {
  FieldPlacement p;
  p.originCol = Word16((d.screenWidth / d.charWidth - 2 * s.fieldWidth + 2) / 2);
  p.originRow = Word16((d.screenHeight / d.charHeight - s.fieldHeight + 1) / 2);
  p.cellCols = Word16(d.cellWidth / d.charWidth);
  p.cellRows = Word16(d.cellHeight / d.charHeight);
  // The row computed first is the status line's; a gap of rows follows it.
  p.originRow = Word16(p.originRow + p.cellRows + 1);
  p.originX = Word16(d.charWidth * p.originCol - (d.cellWidth + d.charWidth - 1) / 2);
  p.originY =
      Word16(d.charHeight * p.originRow - (d.cellHeight + d.charHeight - 1) / 2 - d.shortRows);
  return p;
}

void LayBombs(Board& board, const Settings& s,
              const std::function<std::int16_t(std::int16_t)>& randomInt) {
  int cells = s.fieldWidth * s.fieldHeight;
  // Each branch draws only while the cells it looks for are at least half the field, so the
  // draws always end.
  if (cells / 2 >= s.bombCount) {
    for (int i = 0; i < s.bombCount; ++i)
      DrawCellHolding(board, s, randomInt, 0, kBareBomb);
    return;
  }
  for (int x = 1; x <= s.fieldWidth; ++x)
    for (int y = 1; y <= s.fieldHeight; ++y)
      BoardAt(board, x, y) = kBareBomb;
  for (int i = 0; i < cells - s.bombCount; ++i)
    DrawCellHolding(board, s, randomInt, kBareBomb, 0);
}

void CountBombs(Board& board, const Settings& s) {
  const KnightOrder& order = NeighbourOrdersOf(s).count;
  // Cells already counted hold 0 to 8, so they never count as bombs.
  ForEachFieldCell(s, [&](int x, int y) {
    std::int16_t& cell = BoardAt(board, x, y);
    if (cell == kBareBomb) return;
    cell = CountNeighbours(board, order, x, y,
                           [](int, int, std::int16_t word) { return word == kBareBomb; });
  });
}

std::int16_t BuildLayeredPuzzle(Board& board, const Settings& s,
                                const std::function<double()>& rnd) {
  int cells = s.fieldWidth * s.fieldHeight;
  // Each decoy draw adds 1 with the field's share of bombs as its chance. A count of bombs
  // above the field's cells would make that share more than 1 and add 2 or more per draw,
  // running the number into the mark and open bits; a chance is at most 1.
  // Changed: docs/decisions.md#decoy-adds-at-most-one
  double share = std::min(1.0, static_cast<double>(s.bombCount) / cells);
  std::int16_t satisfied = 0;
  const KnightOrder& order = NeighbourOrdersOf(s).mirrored;
  ForEachFieldCell(s, [&](int x, int y) {
    std::int16_t& cell = BoardAt(board, x, y);
    if (cell == kBareBomb) {
      std::int16_t word = 0;
      for (KnightOffset o : order)
        if (InField(s.fieldWidth, s.fieldHeight, x + o.dx, y + o.dy))
          word = Word16(word + static_cast<int>(std::floor(rnd() + share)));
      cell = word;
    }
    if (cell == 0) {
      cell = tickBit | satisfiedBit;
      ++satisfied;
    }
    cell |= openBit;
  });
  return satisfied;
}

void NewGame(Game& g) {
  static_cast<FieldPlacement&>(g) = PlaceField(g, g);
  g.board.fill(0);
  LayBombs(g.board, g, [&g](std::int16_t n) { return RandomInt(g, n); });

  g.platform.SetMode(g.screenMode);
  g.platform.screen.Clear();
  // Kept: docs/decisions.md#frame-below-screen
  g.platform.screen.Line(g.originX - 3, g.originY - 2, g.originX + g.cellWidth * g.fieldWidth - 1,
                         g.originY + g.cellHeight * g.fieldHeight + g.shortRows - 1, 1,
                         LineShape::kBox);

  // The reset hides the pointer; the pointer then starts at the screen's centre and is kept
  // on the field.
  g.mousePresent = MouseFunction(g, MouseFunctionNumber::kReset);
  MouseFunction(g, MouseFunctionNumber::kPlace, Word16(g.screenWidth / 2),
                Word16(g.screenHeight / 2));
  MouseFunction(g, MouseFunctionNumber::kLimitX, Word16(g.originX - 2),
                Word16(g.originX + g.cellWidth * g.fieldWidth - 3));
  MouseFunction(g, MouseFunctionNumber::kLimitY, Word16(g.originY - 1),
                Word16(g.originY + g.cellHeight * g.fieldHeight - 2));

  CountBombs(g.board, g);
  int cells = g.fieldWidth * g.fieldHeight;
  if (VariantOf(g).layered)
    g.satisfiedCells = BuildLayeredPuzzle(g.board, g, [&g] { return g.platform.Rnd(); });
  else
    g.satisfiedCells = Word16(cells);

  ForEachFieldCell(g, [&g](int x, int y) { DrawCell(g, Word16(x), Word16(y)); });

  g.cellsToUncover = Word16(cells - g.bombCount);
  g.bombsLeft = g.bombCount;
  g.clockSeconds = 0;
  g.clockRunning = 0;
  g.gameState = kGamePlaying;
  DrawBombCounter(g);
  DrawClock(g);
}

}  // namespace vardeks
