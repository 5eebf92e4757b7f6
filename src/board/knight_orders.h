#pragma once
// The board model's neighbourhood: the eight cells a knight's move away, in the four fixed
// orders the rules visit them in, and the test for a cell of the current field. The orders
// decide the sequence in which cells are counted, uncovered and redrawn, so they are exact.
// The rules take the orders of the variant's neighbourhood (NeighbourOrdersOf).

#include <array>
#include <cstdint>

#include "game/board.h"
#include "game/game_variant.h"
#include "game/settings.h"

namespace vardeks {

struct KnightOffset {
  std::int8_t dx;
  std::int8_t dy;
};

using KnightOrder = std::array<KnightOffset, 8>;

// Bomb counts, the marks around a number, the neighbours a mark changes.
inline constexpr KnightOrder kKnightOrder{
    {{-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}}};
// The layered puzzle's count of neighbours inside the field.
inline constexpr KnightOrder kMirroredKnightOrder{
    {{2, -1}, {1, -2}, {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}, {1, 2}, {2, 1}}};
// The flood over cells whose number is 0.
inline constexpr KnightOrder kFloodOrder{
    {{-2, -1}, {-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}}};
// A mark's cell first, then the cells whose satisfaction it changes.
inline constexpr std::array<KnightOffset, 9> kSelfFirstKnightOrder{
    {{0, 0}, {-2, 1}, {-1, 2}, {1, 2}, {2, 1}, {2, -1}, {1, -2}, {-1, -2}, {-2, -1}}};

// A neighbourhood's orders, by the rules that visit in them.
struct NeighbourOrders {
  const KnightOrder& count;                      // counts, uncovering around a number
  const KnightOrder& mirrored;                   // the layered puzzle's in-field count
  const KnightOrder& flood;                      // the flood over cells whose number is 0
  const std::array<KnightOffset, 9>& selfFirst;  // a mark's cell, then those it changes
};

inline constexpr NeighbourOrders kKnightOrders{kKnightOrder, kMirroredKnightOrder, kFloodOrder,
                                               kSelfFirstKnightOrder};

constexpr const NeighbourOrders& NeighbourOrdersOf(Neighbourhood neighbourhood) {
  switch (neighbourhood) {
    case Neighbourhood::kKnight:
      break;
  }
  return kKnightOrders;
}
// The orders of the variant the settings hold.
constexpr const NeighbourOrders& NeighbourOrdersOf(const Settings& s) {
  return NeighbourOrdersOf(VariantOf(s).neighbourhood);
}

inline bool InField(std::int16_t fieldWidth, std::int16_t fieldHeight, int x, int y) {
  return x >= 1 && y >= 1 && x <= fieldWidth && y <= fieldHeight;
}

// The knight neighbours of (x, y) in `order` that satisfy `test`; neighbours outside the
// field read border cells, which are 0.
template <typename Test>
std::int16_t CountNeighbours(const Board& board, const KnightOrder& order, int x, int y,
                             Test test) {
  std::int16_t count = 0;
  for (KnightOffset o : order)
    if (test(x + o.dx, y + o.dy, BoardAt(board, x + o.dx, y + o.dy))) ++count;
  return count;
}

// The marked neighbours of (x, y) in the count order: what a number is checked against.
std::int16_t MarkedNeighbours(const Board& board, const KnightOrder& order, int x, int y);

}  // namespace vardeks
