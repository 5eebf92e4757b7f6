// The level menu: its screen, the keys and the mouse that move its selection, the choice and
// the preset field sizes it stores.

#include "menus/level_menu.h"

#include <gtest/gtest.h>

#include "menu_run.h"
#include "menus/menu_frame.h"
#include "platform/errors.h"

namespace vardeks {
namespace {

using testing::Field;
using testing::FieldOf;
using testing::MenuRun;
using testing::SameScreen;
using testing::Section;

// The seven items, each centred on its row, the selected one bright.
std::vector<std::string> LevelScreen(int selected) {
  // The items stand on rows 5 + 2 times their number, and each column is (80 - length) / 2 + 1, so
  // "Beginner" with 8 letters starts at 37. They are listed in the normal colour; the selected
  // number tells ExpectedMenu which one to brighten.
  return testing::ExpectedMenu({{7, 37, "Beginner", '7'},
                                {9, 35, "Intermediate", '7'},
                                {11, 38, "Expert", '7'},
                                {13, 35, "Professional", '7'},
                                {15, 38, "Custom", '7'},
                                {17, 36, "Options...", '7'},
                                {19, 39, "Exit", '7'}},
                               selected);
}

// The screens here are recorded under one name, which the tests read back as the section
// "--screen".
const std::string kShowScreen = testing::ShowScreen("screen");

// Runs the menu on a field that matches no preset. The choice goes in as the item to open on and
// comes back as the item chosen.
class LevelMenuTest : public ::testing::Test {
 protected:
  explicit LevelMenuTest(PlatformOptions options = {}, bool pointerPlaceable = true)
      : run(options, pointerPlaceable) {
    // A custom field, so that a preset visibly overwrites it.
    testing::SetField(run.g, {12, 7, 33});
    // Prints the choice next to the field, so a dump during the menu shows a selection that has
    // moved while the field is not stored yet.
    run.state = [this](std::ostream& out) {
      out << "choice " << choice << " field " << run.g.fieldWidth << " " << run.g.fieldHeight << " "
          << run.g.bombCount << "\n";
    };
  }

  // The menu gets the fixture's own choice by reference, the same variable the state dump reads.
  // As in the dialog tests, true means that the menu returned before the script ran out.
  bool Run(const std::string& script) {
    return run.Run(script, [this] { LevelMenu(run.g, choice); });
  }

  MenuRun run;
  std::int16_t choice = 1;
};

TEST_F(LevelMenuTest, OpensWithTheStartItemHighlightedAndEnterChoosesIt) {
  for (std::int16_t start = 1; start <= 7; ++start) {
    SCOPED_TRACE("start item " + std::to_string(start));
    MenuRun fresh;
    testing::SetField(fresh.g, {12, 7, 33});
    // The menu changes this variable, so it is set again before each run, although the rest of the
    // run is new.
    choice = start;
    ASSERT_TRUE(fresh.Run(kShowScreen + "key Enter\n", [&] { LevelMenu(fresh.g, choice); }));
    EXPECT_TRUE(SameScreen(LevelScreen(start), Section(fresh.Lines(), "--screen")));
    EXPECT_EQ(choice, start);
    EXPECT_EQ(fresh.platform.screen.Mode().number, 0);
    EXPECT_EQ(fresh.platform.screen.Foreground(), 7);
    EXPECT_EQ(fresh.platform.screen.Background(), 0);
    EXPECT_EQ(ScreenText(fresh.platform.screen), std::vector<std::string>(25))
        << "the screen is left clear";
  }
}

TEST_F(LevelMenuTest, OpensInTextModeFromAGraphicsScreen) {
  // The menu is entered from mode 11 with text already on the screen. Comparing the full screen
  // proves that the mode was changed and that nothing of the old picture remains.
  run.platform.SetMode(11);
  run.platform.screen.Print("left over", false);
  choice = 5;
  ASSERT_TRUE(Run(kShowScreen + "key Enter\n"));
  EXPECT_TRUE(SameScreen(LevelScreen(5), Section(run.Lines(), "--screen")));
}

TEST_F(LevelMenuTest, PresetsStoreTheirFieldAndTheOtherItemsLeaveItAlone) {
  // Items 1 to 4 store a preset; Custom, Options... and Exit must return the field of 12 x 7 with
  // 33 bombs as it was.
  const std::pair<std::int16_t, Field> cases[] = {
      {1, {8, 8, 10}},  {2, {16, 16, 40}}, {3, {30, 16, 100}}, {4, {39, 22, 200}},
      {5, {12, 7, 33}}, {6, {12, 7, 33}},  {7, {12, 7, 33}},
  };
  for (const auto& [item, field] : cases) {
    SCOPED_TRACE("item " + std::to_string(item));
    testing::SetField(run.g, {12, 7, 33});
    // The level and the two settings after it get values that the checks below expect back, which
    // shows that a choice writes the field and leaves these alone.
    run.g.level = 3;
    run.g.computerCounts = 0;
    run.g.layerVariant = -1;
    choice = item;
    ASSERT_TRUE(Run("key Enter\n"));
    EXPECT_EQ(choice, item);
    EXPECT_EQ(FieldOf(run.g), field);
    EXPECT_EQ(run.g.level, 3);
    EXPECT_EQ(run.g.computerCounts, 0);
    EXPECT_EQ(run.g.layerVariant, -1);
  }
}

TEST_F(LevelMenuTest, UpAndDownMoveTheHighlightAndWrapAtBothEnds) {
  struct Case {
    std::int16_t start;
    const char* keys;
    std::int16_t selected;
  };
  // Past either end the highlight goes on at the other: three Downs from 6 visit 7, 1 and 2. Seven
  // Ups from 5 make a full circle and end on 5 again.
  const Case cases[] = {
      {1, "Up", 7},        {7, "Down", 1},
      {3, "Down Down", 5}, {4, "Up Up Up", 1},
      {2, "Up Up", 7},     {6, "Down Down Down", 2},
      {1, "Down Up", 1},   {5, "Up Up Up Up Up Up Up", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " then " + c.keys);
    MenuRun fresh;
    choice = c.start;
    ASSERT_TRUE(fresh.Run(std::string("key ") + c.keys + "\n" + kShowScreen + "key Enter\n",
                          [&] { LevelMenu(fresh.g, choice); }));
    EXPECT_TRUE(SameScreen(LevelScreen(c.selected), Section(fresh.Lines(), "--screen")))
        << "exactly one item highlighted";
    EXPECT_EQ(choice, c.selected);
  }
}

TEST_F(LevelMenuTest, KeysWithoutAMeaningDoNothing) {
  choice = 3;
  // The digit 5 must not jump to the fifth item, nor Esc leave the menu. The Enter at the end
  // shows that item 3 is still selected, as it stores 30 x 16 with 100 bombs.
  ASSERT_TRUE(
      Run("key Left Right PgUp PgDn Home End Esc a Z 5 Space Backspace Tab F1 F10 "
          "Center Ins Del KPPlus char:2\n" +
          kShowScreen + "key Enter\n"));
  EXPECT_TRUE(SameScreen(LevelScreen(3), Section(run.Lines(), "--screen")));
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(FieldOf(run.g), (Field{30, 16, 100}));
}

// From the spot of item 4 (y 96) the pointer goes to y; the item it selects, and where the
// pointer is put back (unchanged when the selection stays).
TEST_F(LevelMenuTest, PointerYSelectsByBandsWrapsBeyondBothEndsAndIsPutBack) {
  struct Case {
    int y;
    std::int16_t selected;
    int pointerY;
  };
  // The item is (y + 12) / 24 rounded down, and its spot is 24 times the item. So y 35 gives 1 and
  // y 36 gives 2, while y 11 gives 0, which wraps to 7, and y 180 gives 8, which wraps to 1.
  const Case cases[] = {
      {0, 7, 168},   {11, 7, 168},  {12, 1, 24},   {35, 1, 24},   {36, 2, 48},   {59, 2, 48},
      {60, 3, 72},   {83, 3, 72},   {84, 4, 84},   {107, 4, 107}, {108, 5, 120}, {131, 5, 120},
      {132, 6, 144}, {156, 7, 168}, {179, 7, 168}, {180, 1, 24},  {199, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.y));
    MenuRun fresh;
    choice = 4;
    ASSERT_TRUE(
        fresh.Run("mouse 320 " + std::to_string(c.y) + "\necho --mouse\ndump mouse\nkey Enter\n",
                  [&] { LevelMenu(fresh.g, choice); }));
    EXPECT_EQ(choice, c.selected);
    EXPECT_EQ(Section(fresh.Lines(), "--mouse"),
              std::vector<std::string>{"320 " + std::to_string(c.pointerY) + " 0 0 0 639 0 199"});
    // The remembered y changes when the menu places the pointer, not when the player moves it. At
    // y 84 and 107 item 4 stays selected, so the value is still the 96 from the opening.
    EXPECT_EQ(fresh.g.mouse.lastPointerY, c.pointerY == c.y ? 96 : c.pointerY);
  }
}

TEST_F(LevelMenuTest, MouseActsAsARelativeSelectorAndIgnoresSideways) {
  // From each item's spot a move of 12 down or 13 up is one item; sideways is nothing.
  choice = 1;
  // After each change of item the pointer is back at x 320 on the new spot, and the next move
  // counts from there. Rounding down makes the two directions differ: from 72, y 60 still gives
  // (60 + 12) / 24 = 3, and y 59 gives 2.
  ASSERT_TRUE(
      Run("mouse 0 35\necho --a\ndump state\n"    // 11 down from 24: still item 1
          "mouse 639 36\necho --b\ndump state\n"  // 12 down: item 2, put at 48
          "mouse 320 60\necho --c\ndump state\n"  // 12 down from 48: item 3, at 72
          "mouse 320 60\necho --d\ndump state\n"  // 12 up from 72: still item 3
          "mouse 320 59\necho --e\ndump mouse\n"  // 13 up: item 2, back at 48
          "key Enter\n"));
  auto lines = run.Lines();
  EXPECT_EQ(Section(lines, "--a"), std::vector<std::string>{"choice 1 field 12 7 33"});
  EXPECT_EQ(Section(lines, "--b"), std::vector<std::string>{"choice 2 field 12 7 33"});
  EXPECT_EQ(Section(lines, "--c"), std::vector<std::string>{"choice 3 field 12 7 33"});
  EXPECT_EQ(Section(lines, "--d"), std::vector<std::string>{"choice 3 field 12 7 33"});
  EXPECT_EQ(Section(lines, "--e"), std::vector<std::string>{"320 48 0 0 0 639 0 199"});
  EXPECT_EQ(choice, 2);
}

TEST_F(LevelMenuTest, ClickChoosesTheItemUnderItAndReturnsOnlyAfterTheRelease) {
  choice = 1;
  // One event brings both the move to item 3 and the button, so selecting and choosing happen
  // together. The release has to be in the script, or the menu would not return.
  ASSERT_TRUE(Run("mouse 320 72 1\necho --held\ndump state\n" + kShowScreen + "mouse 320 72 0\n"));
  auto lines = run.Lines();
  EXPECT_EQ(Section(lines, "--held"), std::vector<std::string>{"choice 3 field 12 7 33"})
      << "chosen, but the field is stored only after the button is up";
  EXPECT_TRUE(SameScreen(LevelScreen(3), Section(lines, "--screen")))
      << "the menu stays on the screen while the button is held";
  EXPECT_EQ(choice, 3);
  EXPECT_EQ(FieldOf(run.g), (Field{30, 16, 100}));
}

TEST_F(LevelMenuTest, LeftButtonHeldAtOpeningChoosesTheStartItem) {
  // The button is down before the menu opens. Choosing item 6 depends on the pointer being put on
  // that item's spot before the mouse is first read. The release at y 0, in the band that wraps to
  // 7, comes too late to change the choice.
  run.platform.MouseButtons(1);
  choice = 6;
  ASSERT_TRUE(Run("echo --held\ndump state\nmouse 0 0 0\n"));
  EXPECT_EQ(Section(run.Lines(), "--held"), std::vector<std::string>{"choice 6 field 12 7 33"});
  EXPECT_EQ(choice, 6) << "the pointer was placed on the start item's spot";
}

TEST_F(LevelMenuTest, RightButtonNeverChoosesButIsWaitedForOnLeaving) {
  choice = 2;
  // The value 2 is the right button alone, and y 48 is the spot of item 2, so the selection has no
  // reason to move. After Enter the preset is held back until this button is up as well.
  ASSERT_TRUE(
      Run("mouse 320 48 2\necho --right\ndump state\nkey Enter\n"
          "echo --after-enter\ndump state\nmouse 320 48 0\n"));
  auto lines = run.Lines();
  EXPECT_EQ(Section(lines, "--right"), std::vector<std::string>{"choice 2 field 12 7 33"});
  EXPECT_EQ(Section(lines, "--after-enter"), std::vector<std::string>{"choice 2 field 12 7 33"})
      << "Enter chose, and the menu waits for the right button";
  EXPECT_EQ(FieldOf(run.g), (Field{16, 16, 40}));
}

TEST_F(LevelMenuTest, EnterTypedWhileThePointerMovedChoosesTheItemPointedTo) {
  choice = 1;
  // Both arrive before the same pass: the pass reads the key, then the mouse.
  bool delivered = false;
  // A driver of its own replaces the script here, because both events must arrive in one delivery.
  // A second call means that the menu did not finish in that pass, and the exception then fails
  // the test.
  run.backend.SetDriver([&](EventSink& sink) {
    if (delivered) throw ScriptEnded{};
    delivered = true;
    // With y 96 the pointer is on item 4. The key is read first, yet the preset stored must be
    // that of the item the mouse selects later in the same pass.
    sink.MouseMoved(320, 96);
    sink.KeyTyped(PcKey::Char(13));
  });
  ASSERT_NO_THROW(LevelMenu(run.g, choice)) << "chosen in the pass that saw both";
  EXPECT_EQ(choice, 4);
  EXPECT_EQ(FieldOf(run.g), (Field{39, 22, 200}));
}

TEST_F(LevelMenuTest, ClosingTheWindowLeavesTheMenuThroughTheQuitRequest) {
  choice = 2;
  // Down has already moved the selection to item 3 when the window closes. The exception must
  // leave before the preset is written, so the field is still the custom one.
  EXPECT_THROW(Run("key Down\nclose\n"), QuitRequest);
  EXPECT_EQ(FieldOf(run.g), (Field{12, 7, 33})) << "nothing is stored";
}

class LevelMenuWithoutMouse : public LevelMenuTest {
 protected:
  LevelMenuWithoutMouse() : LevelMenuTest(PlatformOptions{.seed = {}, .mouseInstalled = false}) {}
};

TEST_F(LevelMenuWithoutMouse, KeyboardAloneMovesAndChoosesAndTheMouseDoesNothing) {
  choice = 1;
  // With a mouse, y 180 and the left button would choose item 1 at once. Here the two Downs go
  // from 1 to 3, and Up then leaves item 2 for Enter.
  ASSERT_TRUE(
      Run("mouse 320 180 1\nkey Down Down\nmouse 320 0 1\n" + kShowScreen + "key Up Enter\n"));
  EXPECT_TRUE(SameScreen(LevelScreen(3), Section(run.Lines(), "--screen")));
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(FieldOf(run.g), (Field{16, 16, 40}));
}

// Where the game cannot place the player's pointer, as in a terminal or a web page.
class LevelMenuPointed : public LevelMenuTest {
 protected:
  LevelMenuPointed() : LevelMenuTest({}, false) {}
};

TEST_F(LevelMenuPointed, AClickAnywhereOnAWordsRowChoosesThatWord) {
  struct Case {
    int row, first, last;
    std::int16_t item;
    Field field;
  };
  // Each case names a row, the first and last column of its word, the item and the field expected
  // afterwards. Items 5 to 7 expect the field set before the click.
  const Case cases[] = {
      {7, 37, 44, 1, {8, 8, 10}},     {9, 35, 46, 2, {16, 16, 40}}, {11, 38, 43, 3, {30, 16, 100}},
      {13, 35, 46, 4, {39, 22, 200}}, {15, 38, 43, 5, {12, 7, 33}}, {17, 36, 45, 6, {12, 7, 33}},
      {19, 39, 42, 7, {12, 7, 33}},
  };
  for (const Case& c : cases) {
    // Columns 1 and 80 lie outside the word, so the row alone decides the item.
    for (int column : {c.first, c.last, 1, 80}) {
      SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(column));
      MenuRun fresh({}, false);
      testing::SetField(fresh.g, {12, 7, 33});
      // The menu opens on another item than the one clicked, so a click that did nothing could not
      // pass as a choice.
      std::int16_t chosen = c.item == 4 ? 1 : 4;
      ASSERT_TRUE(fresh.Run(testing::ClickAt(c.row, column), [&] { LevelMenu(fresh.g, chosen); }));
      EXPECT_EQ(chosen, c.item);
      EXPECT_EQ(FieldOf(fresh.g), c.field);
    }
  }
}

TEST_F(LevelMenuPointed, AClickOnARowWithoutAWordChangesNothing) {
  choice = 2;
  // The words stand on the odd rows from 7 to 19, so rows 1, 8, 20 and 25 are above, between and
  // below them. The clicks must neither choose nor move the highlight, and Enter then takes item
  // 2.
  ASSERT_TRUE(Run(testing::ClickAt(1, 40) + testing::ClickAt(8, 40) + testing::ClickAt(20, 39) +
                  testing::ClickAt(25, 1) + kShowScreen + "key Enter\n"));
  EXPECT_TRUE(SameScreen(LevelScreen(2), Section(run.Lines(), "--screen")));
  EXPECT_EQ(choice, 2);
  EXPECT_EQ(FieldOf(run.g), (Field{16, 16, 40}));
}

TEST_F(LevelMenuPointed, APointerMovedOntoARowSelectsItAndAPointerAtRestLeavesTheKeysAlone) {
  choice = 1;
  // With rows of 8 pixels, y 84 is row 11 and y 60 is row 8. The pointer selects when it moves,
  // not while it rests, otherwise it would pull the highlight back to item 3 after Down.
  ASSERT_TRUE(
      Run("mouse 100 84\necho --moved\ndump state\n"        // onto row 11: Expert
          "key Down\necho --key\ndump state\ndump mouse\n"  // the pointer rests there
          "mouse 100 60\necho --empty\ndump state\n"        // onto row 8: nothing
          "key Enter\n"));
  auto lines = run.Lines();
  EXPECT_EQ(Section(lines, "--moved"), std::vector<std::string>{"choice 3 field 12 7 33"});
  EXPECT_EQ(Section(lines, "--key"),
            (std::vector<std::string>{"choice 4 field 12 7 33", "100 84 0 0 0 639 0 199"}))
      << "the pointer is not placed on the new item";
  EXPECT_EQ(Section(lines, "--empty"), std::vector<std::string>{"choice 4 field 12 7 33"});
  EXPECT_EQ(choice, 4);
}

TEST(VerticalMenu, CandidateFromThePointerAndTheWrap) {
  // The candidate is taken before wrapping, so 0 and 8 stand for a pointer beyond the first or
  // last of seven items.
  const std::pair<std::int16_t, std::int16_t> candidates[] = {
      {0, 0}, {11, 0}, {12, 1}, {35, 1}, {36, 2}, {179, 7}, {180, 8}, {199, 8},
  };
  for (const auto& [y, candidate] : candidates)
    EXPECT_EQ(VerticalCandidate(y), candidate) << "y " << y;
  struct Wrap {
    std::int16_t selection, n, wrapped;
  };
  // A selection below 1 goes to the last item and one above n to the first, however far it is
  // outside. So -3 of 4 gives 4, where counting round in a circle would give 1.
  const Wrap wraps[] = {
      {0, 7, 7}, {8, 7, 1}, {1, 7, 1}, {7, 7, 7}, {0, 4, 4}, {5, 4, 1}, {-3, 4, 4}, {9, 4, 1},
  };
  for (const Wrap& w : wraps)
    EXPECT_EQ(WrapSelection(w.selection, w.n), w.wrapped) << w.selection << " of " << w.n;
}

}  // namespace
}  // namespace vardeks
