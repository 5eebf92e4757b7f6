#pragma once
// The board of cell words: 43 columns by 26 rows, x from -1 to 41 and y from -1 to 24, so the
// knight neighbours of every field cell are elements of the array and read without a bounds
// check. Everything outside the current field stays 0 for the whole game.

#include <array>
#include <cstdint>

namespace vardeks {

inline constexpr int kBoardColumns = 43;
inline constexpr int kBoardRows = 26;
using Board = std::array<std::int16_t, kBoardColumns * kBoardRows>;

// The parts of a cell word, under the names the game has always given them.
inline constexpr std::int16_t bombBit = static_cast<std::int16_t>(0x8000);
inline constexpr std::int16_t tickBit = 0x0100;
inline constexpr std::int16_t satisfiedBit = 0x0080;
inline constexpr std::int16_t openBit = 0x0020;
inline constexpr std::int16_t markBit = 0x0010;
inline constexpr std::int16_t countMask = 0x000F;

// What a game's gameState says: still playing; over (a bomb uncovered, or a layered game
// finished by the player); abandoned with Esc.
inline constexpr std::int16_t kGamePlaying = 0;
inline constexpr std::int16_t kGameOver = -1;
inline constexpr std::int16_t kGameAbandoned = -2;

// The game counters, reset by every new game; the main loop's end test reads them.
struct BoardState {
  Board board{};
  std::int16_t cellsToUncover = 0;
  std::int16_t bombsLeft = 0;
  std::int16_t satisfiedCells = 0;
  std::int16_t gameState = 0;
  std::int16_t clockSeconds = 0;
  std::int16_t clockRunning = 0;
};

inline std::int16_t& BoardAt(Board& board, int x, int y) {
  return board[(x + 1) + kBoardColumns * (y + 1)];
}
inline std::int16_t BoardAt(const Board& board, int x, int y) {
  return board[(x + 1) + kBoardColumns * (y + 1)];
}

}  // namespace vardeks
