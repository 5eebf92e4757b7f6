#pragma once
// Long seeded random play on the rules alone, for the invariants test and the benchmark: new
// fields of random size and bomb count, random actions at random cells, and after each action
// a check of what must always hold.

#include <cstdint>
#include <random>
#include <string>

#include "board/cell_actions.h"
#include "board/end_of_game.h"
#include "board/knight_orders.h"
#include "board/new_game.h"
#include "cell_word.h"

namespace vardeks::testing {

struct NullOutput final : RuleOutput {
  void Cell(std::int16_t, std::int16_t) override { ++cells; }
  void BombCounter() override {}
  void ClockStarted() override {}
  long cells = 0;
};

// Every bit a cell word may hold.
inline constexpr int kCellBits = bombBit | tickBit | satisfiedBit | openBit | markBit | countMask;

class RandomPlay {
 public:
  RandomPlay(std::int16_t layerVariant, std::int16_t computerCounts, unsigned seed) : rng_(seed) {
    s_.layerVariant = layerVariant;
    s_.computerCounts = computerCounts;
    NewField();
  }

  // One action at a random cell; a game that is over is finished as the end of a game
  // finishes it and a new one starts.
  void Step() {
    auto column = static_cast<std::int16_t>(Uniform(1, s_.fieldWidth));
    auto row = static_cast<std::int16_t>(Uniform(1, s_.fieldHeight));
    int action = Uniform(0, 9);
    if (action < 4)
      rules::UncoverCell(b_, s_, out_, column, row);
    else if (action < 8)
      rules::MarkCell(b_, s_, out_, column, row, MarkPurpose::kMark);
    else
      rules::UncoverAround(b_, s_, out_, column, row);
    ++actions;
    // A game that random play will not finish is abandoned, as with Esc.
    if (++actionsInGame > 400) {
      ++abandoned;
      NewField();
      return;
    }
    if (s_.layerVariant) b_.cellsToUncover = b_.bombsLeft;
    bool won = b_.cellsToUncover == 0 && b_.satisfiedCells == Cells();
    if (b_.gameState != 0 || won) {
      won ? ++wins : ++losses;
      if (won) b_.bombsLeft = -32768;
      ForEachFinalChange(b_.board, s_, static_cast<std::int16_t>(won ? 0 : -1),
                         [](int, int, auto change) { change(); });
      finalFault = Broken(true);
      NewField();
    }
  }

  // What no action may break; empty while everything holds.
  std::string Broken(bool over = false) const {
    int marks = 0, satisfied = 0, uncovered = 0;
    for (int y = -1; y <= 24; ++y)
      for (int x = -1; x <= 41; ++x) {
        std::int16_t cell = BoardAt(b_.board, x, y);
        auto at = [x, y, cell] { return " " + CellAt(x, y) + ": " + CellWordParts(cell); };
        if (!InField(s_.fieldWidth, s_.fieldHeight, x, y)) {
          if (cell != 0) return "border cell not 0" + at();
          continue;
        }
        if (cell & ~kCellBits) return "bit outside the table" + at();
        if ((cell & countMask) > 8) return "number above 8" + at();
        if (s_.layerVariant ? (cell & bombBit) != 0 : (cell & (tickBit | satisfiedBit)) != 0)
          return "bit of the other family" + at();
        if (s_.layerVariant && !(cell & openBit)) return "covered layered cell" + at();
        marks += (cell & markBit) != 0;
        satisfied += (cell & satisfiedBit) != 0;
        uncovered += (cell & openBit) && !(cell & markBit);
      }
    int expectedSatisfied = s_.layerVariant ? satisfied : Cells();
    if (b_.satisfiedCells != expectedSatisfied)
      return "satisfiedCells " + std::to_string(b_.satisfiedCells) + ", expected " +
             std::to_string(expectedSatisfied);
    if (over) return "";
    if (b_.bombsLeft != s_.bombCount - marks)
      return "bombsLeft " + std::to_string(b_.bombsLeft) + " with " + std::to_string(marks) +
             " marks";
    if (!s_.layerVariant && b_.cellsToUncover != Cells() - s_.bombCount - uncovered)
      return "cellsToUncover " + std::to_string(b_.cellsToUncover) + " with " +
             std::to_string(uncovered) + " uncovered";
    return "";
  }

  long actions = 0;
  long wins = 0;
  long losses = 0;
  long abandoned = 0;
  std::string finalFault;

 private:
  int Cells() const { return s_.fieldWidth * s_.fieldHeight; }
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  // The board part of a new game, with small fields often so that games are also won.
  void NewField() {
    actionsInGame = 0;
    bool small = Uniform(0, 1) == 0;
    s_.fieldWidth = static_cast<std::int16_t>(Uniform(1, small ? 5 : 39));
    s_.fieldHeight = static_cast<std::int16_t>(Uniform(1, small ? 5 : 22));
    int cells = Cells();
    s_.bombCount = static_cast<std::int16_t>(Uniform(0, 20) == 0 ? Uniform(cells, cells + 9)
                                                                 : Uniform(0, cells / 4));
    b_ = BoardState{};
    LayBombs(b_.board, s_, [this](std::int16_t n) {
      return RandomIntFrom(std::generate_canonical<double, 24>(rng_), n);
    });
    CountBombs(b_.board, s_);
    b_.satisfiedCells = static_cast<std::int16_t>(cells);
    if (s_.layerVariant)
      b_.satisfiedCells = BuildLayeredPuzzle(
          b_.board, s_, [this] { return std::generate_canonical<double, 24>(rng_); });
    b_.cellsToUncover = static_cast<std::int16_t>(cells - s_.bombCount);
    b_.bombsLeft = s_.bombCount;
    b_.clockRunning = static_cast<std::int16_t>(s_.layerVariant ? -1 : 0);
  }

  int actionsInGame = 0;
  std::mt19937 rng_;
  BoardState b_;
  Settings s_;
  NullOutput out_;
};

}  // namespace vardeks::testing
