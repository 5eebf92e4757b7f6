// The current cell in words, as the web page says it to a screen reader: what the field
// shows of the cell in each variant, never the bomb it hides, and nothing off the field.

#include "app/cell_words.h"

#include <gtest/gtest.h>

#include <string>

#include "../board/board_world.h"

namespace vardeks {
namespace {

TEST(CellWords, SayWhatTheFieldShowsOfTheCurrentCell) {
  testing::BoardWorld w;
  Game& g = w.g;
  g.cursorColumn = 3;
  g.cursorRow = 2;
  struct Case {
    const char* what;
    std::int16_t word;
    std::int16_t layerVariant;
    std::int16_t computerCounts;
    std::string said;
  };
  const std::int16_t four = openBit | 4;
  const Case cases[] = {
      {"covered", 0, 0, -1, "covered"},
      {"a hidden bomb is covered", bombBit | 3, 0, -1, "covered"},
      {"a number", openBit | 2, 0, -1, "2"},
      {"an uncovered cell without one", openBit, 0, -1, "empty"},
      {"a mark", markBit, 0, -1, "marked"},
      {"a mark on no bomb, at the end", markBit | openBit, 0, -1, "marked, crossed out"},
      {"the bomb uncovered", bombBit | openBit, 0, -1, "bomb"},
      {"a layered number not yet satisfied", four, -1, -1, "4, unfinished"},
      {"a layered number satisfied", four | satisfiedBit, -1, -1, "4"},
      {"ticked, without counting by computer", four | tickBit, -1, 0, "4"},
      {"a layered mark", four | markBit, -1, -1, "marked"},
  };
  for (const Case& c : cases) {
    BoardAt(g.board, 3, 2) = c.word;
    g.layerVariant = c.layerVariant;
    g.computerCounts = c.computerCounts;
    EXPECT_EQ(CurrentCellWords(g), "Column 3, row 2: " + c.said) << c.what;
  }
  g.cursorColumn = 9;
  EXPECT_EQ(CurrentCellWords(g), "") << "a cursor off the field";
  g.cursorColumn = 3;
  w.platform.SetMode(0);
  EXPECT_EQ(CurrentCellWords(g), "") << "no field on a text screen";
}

}  // namespace
}  // namespace vardeks
