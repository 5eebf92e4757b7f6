// Cell actions: uncovering with the flood, marking with the layered variants' satisfaction,
// and uncovering around a number. They change the board and the counters and show every
// change through a RuleOutput in the order they make it.

#include "board/cell_actions.h"

#include "board/drawing.h"
#include "board/knight_orders.h"
#include "game/game.h"
#include "platform/platform.h"

namespace vardeks::rules {

namespace {

// Depth first in the flood order. The open test comes before the field test and may read a
// border cell, which is always 0; the depth is at most the field's cells plus one.
void Flood(BoardState& b, const Settings& s, RuleOutput& out, int x, int y) {
  std::int16_t& cell = BoardAt(b.board, x, y);
  if (cell & openBit) return;
  if (!InField(s.fieldWidth, s.fieldHeight, x, y)) return;
  cell |= openBit;
  auto column = static_cast<std::int16_t>(x);
  auto row = static_cast<std::int16_t>(y);
  if (cell & markBit) {
    // A mark is crossed out, not removed, when the flood reaches it.
    out.Cell(column, row);
    return;
  }
  --b.cellsToUncover;
  out.Cell(column, row);
  if (cell & bombBit) {
    b.gameState = kGameOver;
    return;
  }
  if ((cell & countMask) != 0) return;
  for (KnightOffset o : NeighbourOrdersOf(s).flood)
    Flood(b, s, out, x + o.dx, y + o.dy);
}

void ToggleMark(BoardState& b, std::int16_t& cell) {
  if (cell & markBit) {
    cell &= ~markBit;
    ++b.bombsLeft;
  } else {
    cell |= markBit;
    --b.bombsLeft;
  }
}

// Re-evaluates every cell that a mark at (x, y) changes: the cell itself, then its knight
// neighbours. A marked cell is always satisfied; an unmarked one when its number equals its
// marked neighbours. Ticking, each of them takes the tick of (x, y)'s mark.
void UpdateSatisfaction(BoardState& b, const Settings& s, RuleOutput& out, int x, int y,
                        MarkPurpose purpose) {
  bool markedHere = (BoardAt(b.board, x, y) & markBit) != 0;
  const NeighbourOrders& orders = NeighbourOrdersOf(s);
  for (KnightOffset o : orders.selfFirst) {
    int nx = x + o.dx;
    int ny = y + o.dy;
    if (!InField(s.fieldWidth, s.fieldHeight, nx, ny)) continue;
    std::int16_t& cell = BoardAt(b.board, nx, ny);
    if (purpose == MarkPurpose::kTick) {
      if (markedHere)
        cell |= tickBit;
      else
        cell &= ~tickBit;
    }
    if (cell & satisfiedBit) {
      cell &= ~satisfiedBit;
      --b.satisfiedCells;
    }
    if ((cell & markBit) || MarkedNeighbours(b.board, orders.count, nx, ny) == (cell & countMask)) {
      cell |= satisfiedBit;
      ++b.satisfiedCells;
    }
    out.Cell(static_cast<std::int16_t>(nx), static_cast<std::int16_t>(ny));
  }
}

}  // namespace

void UncoverCell(BoardState& b, const Settings& s, RuleOutput& out, std::int16_t column,
                 std::int16_t row) {
  std::int16_t& cell = BoardAt(b.board, column, row);
  if (VariantOf(s).layered) {
    if (cell & markBit) {
      // Without counting by computer this ticks the mark and its neighbours and keeps the
      // mark; with counting it takes the mark away.
      cell &= ~tickBit;
      MarkCell(b, s, out, column, row,
               s.computerCounts == 0 ? MarkPurpose::kTick : MarkPurpose::kMark);
    } else {
      cell ^= tickBit;
      out.Cell(column, row);
    }
  } else if ((cell & openBit) && (cell & markBit)) {
    // A crossed-out mark goes, and the cell is uncovered below.
    cell &= ~markBit;
    ++b.bombsLeft;
    out.BombCounter();
    cell &= ~openBit;
  }
  if (b.clockRunning != -1) {
    b.clockRunning = -1;
    out.ClockStarted();
  }
  Flood(b, s, out, column, row);
}

void MarkCell(BoardState& b, const Settings& s, RuleOutput& out, std::int16_t column,
              std::int16_t row, MarkPurpose purpose) {
  std::int16_t& cell = BoardAt(b.board, column, row);
  bool layered = VariantOf(s).layered;
  if (!((cell & markBit) || !(cell & openBit) || layered)) return;
  if (!layered) cell &= ~openBit;
  if (purpose == MarkPurpose::kMark && s.computerCounts <= 0) {
    ToggleMark(b, cell);
    out.BombCounter();
  }
  if (layered)
    UpdateSatisfaction(b, s, out, column, row, purpose);
  else
    out.Cell(column, row);
}

void UncoverAround(BoardState& b, const Settings& s, RuleOutput& out, std::int16_t column,
                   std::int16_t row) {
  std::int16_t cell = BoardAt(b.board, column, row);
  const VariantTraits& variant = VariantOf(s);
  if (variant.layered || !(cell & openBit) || (cell & markBit)) return;
  const KnightOrder& order = NeighbourOrdersOf(variant.neighbourhood).count;
  // Plain marks only: a crossed-out mark is known to be wrong.
  std::int16_t marks = CountNeighbours(
      b.board, order, column, row,
      [](int, int, std::int16_t word) { return (word & markBit) && !(word & openBit); });
  if (marks != (cell & countMask) && variant.computerCounts) return;
  for (KnightOffset o : order) {
    auto nx = static_cast<std::int16_t>(column + o.dx);
    auto ny = static_cast<std::int16_t>(row + o.dy);
    // Tested when its turn comes: an earlier neighbour's flood may have reached it.
    // Kept: docs/decisions.md#around-uncovers-crossed-out-mark
    std::int16_t neighbour = BoardAt(b.board, nx, ny);
    if ((neighbour & openBit) || !(neighbour & markBit)) UncoverCell(b, s, out, nx, ny);
  }
}

}  // namespace vardeks::rules

namespace vardeks {

namespace {

class ScreenOutput final : public RuleOutput {
 public:
  explicit ScreenOutput(Game& g) : g_(g) {}
  void Cell(std::int16_t column, std::int16_t row) override { DrawCell(g_, column, row); }
  void BombCounter() override { DrawBombCounter(g_); }
  void ClockStarted() override { g_.platform.ClockOn(); }

 private:
  Game& g_;
};

}  // namespace

void UncoverCell(Game& g, std::int16_t column, std::int16_t row) {
  ScreenOutput out(g);
  rules::UncoverCell(g, g, out, column, row);
}

void MarkCell(Game& g, std::int16_t column, std::int16_t row) {
  ScreenOutput out(g);
  rules::MarkCell(g, g, out, column, row, MarkPurpose::kMark);
}

void UncoverAround(Game& g, std::int16_t column, std::int16_t row) {
  ScreenOutput out(g);
  rules::UncoverAround(g, g, out, column, row);
}

}  // namespace vardeks
