#pragma once
// What the board's tests play on: a game on the headless platform in one display mode with
// the cell images built as at start-up, boards written as pictures, and a rule output that
// records what the rules show in order.

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/cell_actions.h"
#include "board/drawing.h"
#include "board/new_game.h"
#include "cell_word.h"
#include "game/game.h"
#include "game/video_mode_table.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"

namespace vardeks {

// A failing look test names the look, not its bytes.
inline void PrintTo(CellLook look, std::ostream* out) {
  switch (look) {
    case CellLook::kCovered:
      *out << "covered";
      return;
    case CellLook::kPlainMark:
      *out << "plain mark";
      return;
    case CellLook::kCrossedOut:
      *out << "crossed out";
      return;
    case CellLook::kLayeredMark:
      *out << "layered mark";
      return;
    case CellLook::kBomb:
      *out << "bomb";
      return;
    case CellLook::kNumber:
      *out << "number";
      return;
    case CellLook::kUnfinishedNumber:
      *out << "unfinished number";
      return;
    case CellLook::kNoise:
      *out << "noise";
      return;
  }
  *out << "CellLook " << static_cast<int>(look);
}

}  // namespace vardeks

namespace vardeks::testing {

inline const VideoModeRow& ModeNumbered(int number) {
  for (const VideoModeRow& row : VideoModeTable)
    if (row.screenMode == number) return row;
  throw std::invalid_argument("no such mode");
}

// A game on a platform over the backend `B`.
template <typename B>
struct BasicWorld {
  explicit BasicWorld(int mode = 11, bool mouse = true)
      : platform(backend, PlatformOptions{0.5, mouse}), g(platform) {
    platform.Randomize(0);
    TakeModeRow(g, ModeNumbered(mode));
    platform.SetMode(mode);
    for (CellImage* image : {&g.hatchImage, &g.blankImage, &g.solidImage, &g.noiseImage}) {
      Word(*image, 1) = static_cast<std::int16_t>(g.cellWidth - 3);
      Word(*image, 2) = static_cast<std::int16_t>(g.cellHeight - 2 + g.shortRows);
    }
    for (int word = 3; word <= 20; ++word) {
      Word(g.hatchImage, word) = static_cast<std::int16_t>(0xAAAA);
      Word(g.solidImage, word) = -1;
      Word(g.noiseImage, word) = static_cast<std::int16_t>(word * 0x1357 + 0x2468);
    }
    g.fieldWidth = 8;
    g.fieldHeight = 8;
    g.bombCount = 10;
    g.computerCounts = -1;
  }

  // A new game whose bombs are where the picture has '*' (rows top to bottom, one character a
  // cell), with the field sized to the picture; the placement, counts, puzzle and drawing are
  // those of a real new game.
  void Play(const std::vector<std::string>& picture, std::int16_t layerVariant = 0,
            std::int16_t computerCounts = -1) {
    g.fieldHeight = static_cast<std::int16_t>(picture.size());
    g.fieldWidth = static_cast<std::int16_t>(picture[0].size());
    g.layerVariant = layerVariant;
    g.computerCounts = computerCounts;
    std::int16_t bombs = 0;
    for (const std::string& line : picture)
      for (char c : line)
        bombs = static_cast<std::int16_t>(bombs + (c == '*'));
    g.bombCount = bombs;
    NewGame(g);
    // Lay the pictured bombs in place of the drawn ones and redo what follows the laying.
    g.board.fill(0);
    for (int y = 1; y <= g.fieldHeight; ++y)
      for (int x = 1; x <= g.fieldWidth; ++x)
        if (picture[y - 1][x - 1] == '*') BoardAt(g.board, x, y) = bombBit;
    CountBombs(g.board, g);
    g.satisfiedCells = static_cast<std::int16_t>(g.fieldWidth * g.fieldHeight);
    if (layerVariant)
      g.satisfiedCells = BuildLayeredPuzzle(g.board, g, [this] { return this->platform.Rnd(); });
    for (std::int16_t y = 1; y <= g.fieldHeight; ++y)
      for (std::int16_t x = 1; x <= g.fieldWidth; ++x)
        DrawCell(g, x, y);
  }

  std::int16_t& At(int x, int y) { return BoardAt(g.board, x, y); }
  CellWord WordAt(int x, int y) const { return BoardAt(g.board, x, y); }

  B backend;
  Platform platform;
  Game g;
};

using BoardWorld = BasicWorld<HeadlessBackend>;

// Records what the rules show, in order: "x,y" for a cell, "counter", "clock".
struct RecordingOutput final : RuleOutput {
  void Cell(std::int16_t column, std::int16_t row) override {
    shown.push_back(std::to_string(column) + "," + std::to_string(row));
  }
  void BombCounter() override { shown.push_back("counter"); }
  void ClockStarted() override { shown.push_back("clock"); }
  std::vector<std::string> shown;
};

}  // namespace vardeks::testing
