/*
 * Puts the look of the current cell into a short phrase. CurrentCellWords fetches the cell's word
 * from the board, LookOf finds the look from it and the variant, and LookWords picks the phrase by
 * that look, so the count is spoken for the two number looks only.
 */
#include "app/cell_words.h"

#include "board/drawing.h"
#include "game/game.h"
#include "platform/platform.h"

namespace vardeks {

namespace {

std::string LookWords(CellLook look, std::int16_t word) {
  std::string number = std::to_string(word & countMask);
  switch (look) {
    case CellLook::kCovered:
      return "covered";
    case CellLook::kPlainMark:
    case CellLook::kLayeredMark:
      return "marked";
    case CellLook::kCrossedOut:
      return "marked, crossed out";
    case CellLook::kBomb:
      return "bomb";
    case CellLook::kNumber:
      return (word & countMask) == 0 ? "empty" : number;
    case CellLook::kUnfinishedNumber:
      return number + ", unfinished";
    case CellLook::kNoise:
      break;
  }
  return "";
}

}  // namespace

std::string CurrentCellWords(const Game& g) {
  if (!g.platform.screen.Mode().Graphics()) return "";
  // Keeps BoardAt to cells of the field: columns and rows count from 1.
  if (g.cursorColumn < 1 || g.cursorColumn > g.fieldWidth || g.cursorRow < 1 ||
      g.cursorRow > g.fieldHeight)
    return "";
  std::int16_t word = BoardAt(g.board, g.cursorColumn, g.cursorRow);
  return "Column " + std::to_string(g.cursorColumn) + ", row " + std::to_string(g.cursorRow) +
         ": " + LookWords(LookOf(word, VariantOf(g).layered, VariantOf(g).computerCounts), word);
}

}  // namespace vardeks
