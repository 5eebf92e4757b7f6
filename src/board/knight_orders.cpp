// The board model: what is shared by every rule that looks at a cell's knight neighbours.

#include "board/knight_orders.h"

namespace vardeks {

std::int16_t MarkedNeighbours(const Board& board, const KnightOrder& order, int x, int y) {
  return CountNeighbours(board, order, x, y,
                         [](int, int, std::int16_t word) { return (word & markBit) != 0; });
}

}  // namespace vardeks
