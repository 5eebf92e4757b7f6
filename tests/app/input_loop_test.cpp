// The decisions of the in-game input loop and the main loop that need no screen: what a key
// and a press do in each variant, how the cursor moves at the edges, and the numbering of
// menu items, variants and record tables.

#include <gtest/gtest.h>

#include <string>

#include "app/input_loop.h"
#include "app/main_loop.h"
#include "game/record_tables.h"

namespace vardeks {

// A failing key test names the action, not its bytes.
void PrintTo(KeyAction action, std::ostream* out) {
  switch (action) {
    case KeyAction::kNone:
      *out << "none";
      return;
    case KeyAction::kUncover:
      *out << "uncover";
      return;
    case KeyAction::kMark:
      *out << "mark";
      return;
    case KeyAction::kUncoverAround:
      *out << "around";
      return;
    case KeyAction::kFinish:
      *out << "finish";
      return;
    case KeyAction::kAbandon:
      *out << "abandon";
      return;
    case KeyAction::kAroundAndMark:
      *out << "around+mark";
      return;
    case KeyAction::kMove:
      *out << "move";
      return;
  }
  *out << "KeyAction " << static_cast<int>(action);
}

namespace {

constexpr GameVariant kAllVariants[] = {
    GameVariant::kTrebolundavia, GameVariant::kTrebolundaviaWithoutCounting,
    GameVariant::kTrebolmasky, GameVariant::kTrebolmaskyWithoutCounting};

TEST(InputLoop, KeysActByVariant) {
  struct Case {
    PcKey key;
    // Variants 1 to 4.
    KeyAction variant[4];
  };
  using A = KeyAction;
  const Case cases[] = {
      {PcKey::Char('D'), {A::kMark, A::kMark, A::kMark, A::kMark}},
      {PcKey::Char('d'), {A::kMark, A::kMark, A::kMark, A::kMark}},
      {PcKey::Char('A'), {A::kUncover, A::kUncover, A::kMark, A::kUncover}},
      {PcKey::Char('a'), {A::kUncover, A::kUncover, A::kMark, A::kUncover}},
      {PcKey::Char('S'), {A::kUncoverAround, A::kUncoverAround, A::kFinish, A::kFinish}},
      {PcKey::Char('s'), {A::kUncoverAround, A::kUncoverAround, A::kFinish, A::kFinish}},
      {PcKey::Char(key::kEnter), {A::kUncover, A::kUncover, A::kFinish, A::kFinish}},
      {PcKey::Char(key::kEsc), {A::kAbandon, A::kAbandon, A::kAbandon, A::kAbandon}},
      {PcKey::Char(key::kSpace),
       {A::kAroundAndMark, A::kAroundAndMark, A::kAroundAndMark, A::kAroundAndMark}},
      {PcKey::Extended(scan::kUp), {A::kMove, A::kMove, A::kMove, A::kMove}},
      {PcKey::Char('x'), {A::kNone, A::kNone, A::kNone, A::kNone}},
      {PcKey::Char(key::kTab), {A::kNone, A::kNone, A::kNone, A::kNone}},
  };
  for (const Case& c : cases) {
    for (int v = 0; v < 4; ++v) {
      KeyAction got = KeyActionFor(c.key, kAllVariants[v]);
      EXPECT_EQ(got, c.variant[v]) << "key code " << static_cast<int>(c.key.code) << " scan "
                                   << static_cast<int>(c.key.scan) << " variant " << v + 1;
    }
  }
}

TEST(InputLoop, PressesActAsTheirKeys) {
  using A = KeyAction;
  const A left[4] = {A::kUncover, A::kUncover, A::kMark, A::kUncover};
  const A both[4] = {A::kUncoverAround, A::kUncoverAround, A::kFinish, A::kFinish};
  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE("variant " + std::to_string(v + 1));
    EXPECT_EQ(PressActionFor(1, kAllVariants[v]), left[v]);
    EXPECT_EQ(PressActionFor(2, kAllVariants[v]), A::kMark) << "right marks everywhere";
    EXPECT_EQ(PressActionFor(3, kAllVariants[v]), both[v]);
  }
}

TEST(InputLoop, CursorMovesWithoutWrapping) {
  struct Case {
    int scan;
    std::int16_t column, row;  // before
    bool moves;
    std::int16_t toColumn, toRow;
  };
  // An 8 x 8 field.
  const Case cases[] = {
      {71, 4, 4, true, 3, 3},   // Home: up and left
      {72, 4, 4, true, 4, 3},   // Up
      {73, 4, 4, true, 5, 3},   // PgUp: up and right
      {75, 4, 4, true, 3, 4},   // Left
      {76, 4, 4, true, 4, 4},   // keypad 5: no move, but the pointer is put back
      {77, 4, 4, true, 5, 4},   // Right
      {79, 4, 4, true, 3, 5},   // End: down and left
      {80, 4, 4, true, 4, 5},   // Down
      {81, 4, 4, true, 5, 5},   // PgDn: down and right
      {74, 4, 4, false, 4, 4},  // keypad minus
      {78, 4, 4, false, 4, 4},  // keypad plus
      {70, 4, 4, false, 4, 4}, {82, 4, 4, false, 4, 4},  // Ins
      {59, 4, 4, false, 4, 4},                           // F1
      {72, 4, 1, true, 4, 1},                            // Up in the top row
      {75, 1, 4, true, 1, 4},                            // Left in the first column
      {71, 4, 1, true, 3, 1},                            // Home in the top row: left only
      {71, 1, 1, true, 1, 1},                            // Home in the corner
      {81, 8, 8, true, 8, 8},                            // PgDn in the far corner
      {79, 1, 5, true, 1, 6},                            // End in the first column: down only
      {73, 8, 5, true, 8, 4},                            // PgUp in the last column: up only
  };
  for (const Case& c : cases) {
    std::int16_t column = c.column, row = c.row;
    EXPECT_EQ(MoveCursor(static_cast<std::uint8_t>(c.scan), 8, 8, column, row), c.moves)
        << "scan " << c.scan;
    EXPECT_EQ(column, c.toColumn) << "scan " << c.scan << " from " << c.column << "," << c.row;
    EXPECT_EQ(row, c.toRow) << "scan " << c.scan << " from " << c.column << "," << c.row;
  }
}

TEST(MainLoop, ItemsAndTablesAreNumberedAsTheMenusShowThem) {
  const std::int16_t items[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {-1, 5}};
  for (const auto& [level, item] : items) {
    EXPECT_EQ(LevelMenuItem(static_cast<Level>(level)), item) << "level " << level;
    EXPECT_EQ(static_cast<std::int16_t>(LevelOfItem(item)), level) << "item " << item;
  }
  EXPECT_EQ(RecordTableIndex(Level::kBeginner, GameVariant::kTrebolundavia), 1);
  EXPECT_EQ(RecordTableIndex(Level::kProfessional, GameVariant::kTrebolundaviaWithoutCounting), 8);
  EXPECT_EQ(RecordTableIndex(Level::kIntermediate, GameVariant::kTrebolmasky), 10);
  EXPECT_EQ(RecordTableIndex(Level::kProfessional, GameVariant::kTrebolmaskyWithoutCounting), 16);
}

TEST(MainLoop, OnlyAPresetGameThatWentOnEntersTheHallOfFame) {
  const Level levels[] = {Level::kCustom, Level::kBeginner, Level::kIntermediate, Level::kExpert,
                          Level::kProfessional};
  for (Level level : levels) {
    auto code = static_cast<int>(level);
    EXPECT_EQ(EntersHallOfFame(-1, level), code != 0) << "went on, level " << code;
    EXPECT_FALSE(EntersHallOfFame(0, level)) << "Esc or the right button, level " << code;
  }
}

}  // namespace
}  // namespace vardeks
