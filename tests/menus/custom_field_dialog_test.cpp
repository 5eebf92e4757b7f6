// The custom field dialog: its row of items, the value keys and their limits, the mouse bands,
// the ways out and the bomb count it keeps below the number of cells.

#include "menus/custom_field_dialog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "menu_run.h"
#include "platform/errors.h"
#include "platform/input/pc_key.h"

namespace vardeks {
namespace {

using testing::ExpectedScreen;
using testing::Field;
using testing::FieldOf;
using testing::MenuRun;
using testing::SameScreen;
using testing::Section;
using testing::ShownText;
using testing::ShowScreen;

// Right-aligns the number with spaces, so Picture(8, 2) gives " 8". A value wider than its column
// would be printed in full rather than cut, and the 16 bytes hold a 32-bit int at the widths of 2
// and 3 used here.
std::string Picture(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// Row 13 with the labels (the selected one bright) and the numbers (always bright).
std::vector<std::string> DialogScreen(int selected, int width, int height, int bombs) {
  auto label = [selected](int item) { return item == selected ? 'F' : '7'; };
  // Each number starts where its label ends: "Width: " has 7 characters from column 22, so the
  // number stands at 29. A label of another length would move the number after it. "Heigth" is
  // spelled as the dialog draws it, and the literal row in the first test expects the same
  // letters.
  return ExpectedScreen({
      {13, 9, "Main menu", label(1)},
      {13, 22, "Width: ", label(2)},
      {13, 29, Picture(width, 2), 'F'},
      {13, 33, "Heigth: ", label(3)},
      {13, 41, Picture(height, 2), 'F'},
      {13, 47, "Number of bombs: ", label(4)},
      {13, 64, Picture(bombs, 3), 'F'},
      {13, 71, "Play", label(5)},
  });
}

// Holds one scripted run of the dialog. A test sets the field and the level, hands a script to
// Run, then checks the screens and state lines the script recorded and the values the dialog left
// behind.
class DialogTest : public ::testing::Test {
 protected:
  explicit DialogTest(PlatformOptions options = {}, bool pointerPlaceable = true)
      : run(options, pointerPlaceable) {
    SetField({16, 16, 40}, -1);
    // Supplies the lines a script gets from "dump state". The values are read at the moment of the
    // dump, so a test can see them while the dialog is still open.
    run.state = [this](std::ostream& out) {
      out << "field " << run.g.fieldWidth << " " << run.g.fieldHeight << " " << run.g.bombCount
          << "\n";
    };
  }

  // This member hides the helper of the same name inside the class, so the call below must stay
  // qualified; without the namespace it would look up this function, whose parameters differ.
  void SetField(Field f, std::int16_t level) {
    testing::SetField(run.g, f);
    run.g.level = level;
  }

  Field FieldNow() const { return FieldOf(run.g); }

  // The result is true when the dialog returned by itself and false when the script ran out with
  // the dialog still open. Tests that stay inside the dialog therefore assert false.
  bool Run(const std::string& script) {
    return run.Run(script, [this] { CustomFieldDialog(run.g); });
  }

  // Picks out what was recorded under the marker line "--name", the marker that ShowScreen or an
  // echo in the script leaves.
  std::vector<std::string> Shown(const std::string& name) {
    return Section(run.Lines(), "--" + name);
  }

  MenuRun run;
};

// Level 0 opens on Play, item 5; the other levels tried, -1, 1 and 3, open on Main menu, item 1.
// Enter pressed straight away shows which item had the selection.
TEST_F(DialogTest, OpensOnMainMenuUnlessTheLevelIsTheCustomOne) {
  // The whole row once as the player sees it.
  ASSERT_TRUE(Run(ShowScreen("open") + "key Enter\n"));
  // Screen rows count from 1 and the vector from 0, so index 12 is row 13.
  EXPECT_EQ(Shown("open").at(12),
            "        Main menu    Width: 16  Heigth: 16    Number of bombs:  40    Play");

  const std::pair<std::int16_t, int> cases[] = {{-1, 1}, {3, 1}, {1, 1}, {0, 5}};
  for (const auto& [level, selected] : cases) {
    SCOPED_TRACE("level " + std::to_string(level));
    // A new run for each level keeps the screen, pointer and settings of one case from reaching
    // the next.
    MenuRun fresh;
    testing::SetField(fresh.g, {8, 9, 7});
    fresh.g.level = level;
    ASSERT_TRUE(fresh.Run(ShowScreen("open") + "key Enter\n", [&] { CustomFieldDialog(fresh.g); }));
    EXPECT_TRUE(SameScreen(DialogScreen(selected, 8, 9, 7), Section(fresh.Lines(), "--open")));
    // The way out overwrites the level whatever it was: opened with level 3, the dialog leaves -1
    // through Main menu. Play leaves 0.
    EXPECT_EQ(fresh.g.level, selected == 1 ? -1 : 0) << "Enter at once takes the way out";
    EXPECT_EQ(FieldOf(fresh.g), (Field{8, 9, 7}));
    EXPECT_EQ(fresh.platform.screen.Mode().number, 0);
    EXPECT_EQ(fresh.platform.screen.Foreground(), 7);
    EXPECT_EQ(fresh.platform.screen.Background(), 0);
    // On return the screen has to be back in mode 0 with colours 7 on 0, and its 25 rows have to
    // read as empty strings.
    EXPECT_EQ(ScreenText(fresh.platform.screen), std::vector<std::string>(25));
  }
}

TEST_F(DialogTest, LeftAndRightMoveWithoutWrapAndUpDownNeverMove) {
  struct Case {
    std::int16_t level;
    const char* keys;
    int selected;
  };
  // Levels -1 and 0 serve to start at either end of the row. Six Rights from item 1 stop at 5
  // instead of coming round to 1, and "Left Right Left" from item 5 goes 4, 5, 4.
  const Case cases[] = {
      {-1, "Left", 1},
      {0, "Right", 5},
      {-1, "Right Right", 3},
      {-1, "Right Right Right Right Right Right", 5},
      {0, "Left Left Left Left Left", 1},
      {0, "Left Right Left", 4},
      {-1, "Up Down PgUp PgDn Home End", 1},
      {0, "Down Up End Home", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + " then " + c.keys);
    MenuRun fresh;
    testing::SetField(fresh.g, {30, 16, 99});
    fresh.g.level = c.level;
    // None of these keys leaves the dialog, so the script has to run out while it is open.
    ASSERT_FALSE(fresh.Run(std::string("key ") + c.keys + "\n" + ShowScreen("moved"),
                           [&] { CustomFieldDialog(fresh.g); }));
    EXPECT_TRUE(
        SameScreen(DialogScreen(c.selected, 30, 16, 99), Section(fresh.Lines(), "--moved")));
  }
}

// One call of ApplyDialogKey: the field and selected item before the key, then the field and the
// proposed item after it. The proposal is not yet limited to the row, so 0 and 6 are valid
// results.
struct KeyCase {
  Field before;
  std::int16_t selection;
  std::uint8_t scan;
  Field after;
  std::int16_t candidate;
};

TEST(DialogKeys, ValueKeysStepWithinTheirLimits) {
  using namespace scan;
  // Width stays within 1 to 39, height within 1 to 22, and the bombs within 0 to width times
  // height less one. Up and Down step by 1; a page step is 5 for the width and 10 for the bombs,
  // cut off at the limit, so 37 goes to 39 and 60 bombs on 8 x 8 go to 63. On 1 x 1 the upper
  // limit is 0 and the count cannot move.
  const KeyCase cases[] = {
      // Width.
      {{37, 5, 3}, 2, kPgDn, {39, 5, 3}, 2},
      {{34, 5, 3}, 2, kPgDn, {39, 5, 3}, 2},
      {{20, 5, 3}, 2, kPgDn, {25, 5, 3}, 2},
      {{39, 5, 3}, 2, kDown, {39, 5, 3}, 2},
      {{12, 5, 3}, 2, kDown, {13, 5, 3}, 2},
      {{1, 5, 3}, 2, kUp, {1, 5, 3}, 2},
      {{3, 5, 3}, 2, kPgUp, {1, 5, 3}, 2},
      {{10, 5, 3}, 2, kPgUp, {5, 5, 3}, 2},
      {{20, 5, 3}, 2, kHome, {1, 5, 3}, 2},
      {{5, 5, 3}, 2, kEnd, {39, 5, 3}, 2},
      // Height.
      {{5, 3, 3}, 3, kPgUp, {5, 1, 3}, 3},
      {{5, 2, 3}, 3, kUp, {5, 1, 3}, 3},
      {{5, 20, 3}, 3, kPgDn, {5, 22, 3}, 3},
      {{5, 22, 3}, 3, kDown, {5, 22, 3}, 3},
      {{5, 9, 3}, 3, kHome, {5, 1, 3}, 3},
      {{5, 5, 3}, 3, kEnd, {5, 22, 3}, 3},
      // Bombs.
      {{8, 8, 5}, 4, kPgUp, {8, 8, 0}, 4},
      {{8, 8, 15}, 4, kPgUp, {8, 8, 5}, 4},
      {{8, 8, 0}, 4, kUp, {8, 8, 0}, 4},
      {{8, 8, 62}, 4, kDown, {8, 8, 63}, 4},
      {{8, 8, 63}, 4, kDown, {8, 8, 63}, 4},
      {{8, 8, 60}, 4, kPgDn, {8, 8, 63}, 4},
      {{8, 8, 10}, 4, kPgDn, {8, 8, 20}, 4},
      {{8, 8, 10}, 4, kHome, {8, 8, 0}, 4},
      {{39, 22, 200}, 4, kEnd, {39, 22, 857}, 4},
      {{1, 1, 0}, 4, kEnd, {1, 1, 0}, 4},
      {{1, 1, 0}, 4, kDown, {1, 1, 0}, 4},
      {{1, 1, 0}, 4, kPgDn, {1, 1, 0}, 4},
      // Lowering the field leaves the count alone.
      {{8, 8, 63}, 2, kHome, {1, 8, 63}, 2},
      {{8, 8, 63}, 3, kUp, {8, 7, 63}, 3},
      // The ends of the row change nothing.
      {{8, 8, 10}, 1, kEnd, {8, 8, 10}, 1},
      {{8, 8, 10}, 5, kHome, {8, 8, 10}, 5},
      {{8, 8, 10}, 5, kDown, {8, 8, 10}, 5},
      // Left and Right propose the next item, past the ends too; no value changes.
      {{8, 8, 10}, 1, kLeft, {8, 8, 10}, 0},
      {{8, 8, 10}, 5, kRight, {8, 8, 10}, 6},
      {{8, 8, 10}, 3, kLeft, {8, 8, 10}, 2},
      {{8, 8, 10}, 4, kRight, {8, 8, 10}, 5},
      // Codes without a meaning.
      {{8, 8, 10}, 2, kCenter, {8, 8, 10}, 2},
      {{8, 8, 10}, 4, kIns, {8, 8, 10}, 4},
      {{8, 8, 10}, 3, kF1, {8, 8, 10}, 3},
  };
  for (const KeyCase& c : cases) {
    Settings s;
    testing::SetField(s, c.before);
    // The proposal starts as the current item, because keys other than Left and Right leave it
    // untouched and the cases expect it back unchanged.
    std::int16_t candidate = c.selection;
    ApplyDialogKey(s, c.selection, c.scan, candidate);
    SCOPED_TRACE("scan " + std::to_string(c.scan) + " on item " + std::to_string(c.selection) +
                 " with " + std::to_string(c.before.width) + " x " +
                 std::to_string(c.before.height) + ", " + std::to_string(c.before.bombs));
    EXPECT_EQ(FieldOf(s), c.after);
    EXPECT_EQ(candidate, c.candidate);
  }
}

TEST_F(DialogTest, ValuesAreRedrawnInPlaceAsTheyChange) {
  // Each page step here overshoots a limit: 37 + 5 is cut to 39, height 3 goes to 1 and 5 bombs go
  // to 0. Comparing whole screens also shows that no digit of an old value remains.
  SetField({37, 3, 5}, -1);
  ASSERT_FALSE(Run("key Right PgDn\n" + ShowScreen("width") + "key Right PgUp\n" +
                   ShowScreen("height") + "key Right PgUp\n" + ShowScreen("bombs") +
                   "key Left Left Down Down Down Down Down Down Down Down\n" + ShowScreen("low")));
  EXPECT_TRUE(SameScreen(DialogScreen(2, 39, 3, 5), Shown("width")));
  EXPECT_TRUE(SameScreen(DialogScreen(3, 39, 1, 5), Shown("height")));
  EXPECT_TRUE(SameScreen(DialogScreen(4, 39, 1, 0), Shown("bombs")));
  EXPECT_TRUE(SameScreen(DialogScreen(2, 39, 1, 0), Shown("low")))
      << "Down at the widest field stays at 39";
}

TEST_F(DialogTest, EndOnTheBombsOfTheLargestFieldGives857) {
  // The upper limit follows from the field: 39 x 22 is 858 cells, and one must stay free, which
  // leaves 857.
  SetField({39, 22, 200}, -1);
  ASSERT_FALSE(Run("key Right Right Right End\n" + ShowScreen("end")));
  EXPECT_TRUE(SameScreen(DialogScreen(4, 39, 22, 857), Shown("end")));
}

TEST_F(DialogTest, BombCountComesIntoRangeOnlyWhenItsItemIsReached) {
  SetField({39, 22, 200}, -1);
  // Home shrinks the field to 1 x 22 while the count still says 200. It stays so on the width and
  // on the height, and drops to 22 - 1 = 21 when Right reaches item 4. Three Lefts then lead back
  // to Main menu, where Enter leaves.
  ASSERT_TRUE(Run("key Right Home\n" + ShowScreen("narrow") + "key Right\n" + ShowScreen("height") +
                  "key Right\n" + ShowScreen("bombs") + "key Left Left Left Enter\n"));
  EXPECT_TRUE(SameScreen(DialogScreen(2, 1, 22, 200), Shown("narrow")));
  EXPECT_TRUE(SameScreen(DialogScreen(3, 1, 22, 200), Shown("height")));
  EXPECT_TRUE(SameScreen(DialogScreen(4, 1, 22, 21), Shown("bombs")));
  EXPECT_EQ(run.g.level, -1);
  EXPECT_EQ(FieldNow(), (Field{1, 22, 21})) << "the edits stay after Main menu";
}

TEST_F(DialogTest, EnterOnlyLeavesFromTheEndsAndOtherKeysDoNothing) {
  // Enter is tried on items 2, 3 and 4 and must neither leave nor move the selection. The 7 must
  // not be taken as typed input for the bomb count either.
  ASSERT_FALSE(Run("key Right Enter Right Enter Right Enter Esc a Z 7 Backspace Space Tab\n" +
                   ShowScreen("stay")));
  EXPECT_TRUE(SameScreen(DialogScreen(4, 16, 16, 40), Shown("stay")));

  // Both scripts push past an end of the row, so they arrive at the same item from either opening
  // position. Four Lefts reach Main menu from item 5 and stay there from item 1; the field and
  // level are set again before each run because the previous one changed them.
  for (std::int16_t level : {std::int16_t{-1}, std::int16_t{0}}) {
    SCOPED_TRACE("opened with level " + std::to_string(level));
    SetField({16, 16, 40}, level);
    ASSERT_TRUE(Run("key Right Right Right Right Right Enter\n"));
    EXPECT_EQ(run.g.level, 0) << "Play";
    SetField({16, 16, 40}, level);
    ASSERT_TRUE(Run("key Left Left Left Left Right PgDn Left Enter\n"));
    EXPECT_EQ(run.g.level, -1) << "Main menu";
    EXPECT_EQ(FieldNow(), (Field{21, 16, 40})) << "the new width stays";
  }
}

// One call of ReadDialogMouse: the selected item, the buttons and the pointer, then the key it
// stands for, the proposed item and where the pointer should be put. The last two numbers count
// only when place is true.
struct MouseCase {
  std::int16_t selection, buttons, x, y;
  const char* key;  // "" none, "Up", "Down", "Center", "Enter"
  std::int16_t candidate;
  bool place;
  std::int16_t placeX, placeY;
};

// Turns a key into a word for the table. A key outside the expected ones gives "?", so it fails a
// case instead of passing as "no key".
std::string KeyName(std::optional<PcKey> key) {
  if (!key) return "";
  if (key == PcKey::Char(key::kEnter)) return "Enter";
  if (key->IsExtended()) {
    switch (key->scan) {
      case scan::kUp:
        return "Up";
      case scan::kDown:
        return "Down";
      case scan::kCenter:
        return "Center";
    }
  }
  return "?";
}

TEST(DialogMouseBands, XPicksTheItemInTheBandAndYStepsAboveAndBelow) {
  // In the band, y 84 to 108, the item is (x + 48) / 96 rounded down: x 143 gives 1 and x 144
  // gives 2. "Center" is reported when that differs from the selection and "" when it does not.
  // The result is not limited to the row, so x 0 gives 0 and x 639 gives 7. Above and below the
  // band the pointer goes to x = 96 times the item.
  const MouseCase cases[] = {
      {1, 0, 96, 96, "", 1, false, 0, 0},
      {1, 0, 47, 96, "Center", 0, false, 0, 0},
      {1, 0, 0, 96, "Center", 0, false, 0, 0},
      {2, 0, 48, 84, "Center", 1, false, 0, 0},
      {2, 0, 143, 108, "Center", 1, false, 0, 0},
      {1, 0, 144, 96, "Center", 2, false, 0, 0},
      {1, 0, 239, 96, "Center", 2, false, 0, 0},
      {1, 0, 240, 96, "Center", 3, false, 0, 0},
      {3, 0, 335, 96, "", 3, false, 0, 0},
      {1, 0, 336, 96, "Center", 4, false, 0, 0},
      {1, 0, 431, 96, "Center", 4, false, 0, 0},
      {1, 0, 432, 96, "Center", 5, false, 0, 0},
      {5, 0, 527, 96, "", 5, false, 0, 0},
      {5, 0, 528, 96, "Center", 6, false, 0, 0},
      {5, 0, 639, 96, "Center", 7, false, 0, 0},
      // Above and below the band: Up and Down, the pointer walked 16 back, x ignored.
      {2, 0, 192, 83, "Up", 2, true, 192, 99},
      {3, 0, 0, 0, "Up", 3, true, 288, 16},
      {2, 0, 600, 109, "Down", 2, true, 192, 93},
      {4, 0, 384, 199, "Down", 4, true, 384, 183},
      // The left button is Enter in the band only, and there it moves nothing.
      {2, 1, 192, 96, "Enter", 2, false, 0, 0},
      {2, 1, 300, 96, "Enter", 3, false, 0, 0},
      {3, 1, 288, 50, "Up", 3, true, 288, 66},
      {3, 3, 288, 150, "Down", 3, true, 288, 134},
      {3, 2, 288, 96, "", 3, false, 0, 0},
  };
  for (const MouseCase& c : cases) {
    SCOPED_TRACE("item " + std::to_string(c.selection) + ", buttons " + std::to_string(c.buttons) +
                 " at (" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")");
    DialogMouse mouse = ReadDialogMouse(c.selection, c.buttons, c.x, c.y);
    EXPECT_EQ(KeyName(mouse.key), c.key);
    EXPECT_EQ(mouse.candidate, c.candidate);
    EXPECT_EQ(mouse.placePointer, c.place);
    // The position has no meaning when no placing is asked for, so it is compared just in the
    // other case.
    if (c.place) {
      EXPECT_EQ(mouse.placeX, c.placeX);
      EXPECT_EQ(mouse.placeY, c.placeY);
    }
  }
}

TEST_F(DialogTest, PointerMovedSidewaysInTheBandSelectsAndIsPutOnTheItemsSpot) {
  // The spots are 96 pixels apart at y 96. At x 10 the band formula gives item 0, which the dialog
  // limits to 1, spot 96; x 600 gives 6, limited to 5, spot 480.
  ASSERT_FALSE(Run("mouse 200 100\necho --a\ndump mouse\n" + ShowScreen("second") +
                   "mouse 10 90\necho --b\ndump mouse\n"
                   "mouse 600 96\necho --c\ndump mouse\n" +
                   ShowScreen("last")));
  EXPECT_EQ(Shown("a"), std::vector<std::string>{"192 96 0 0 0 639 0 199"});
  EXPECT_TRUE(SameScreen(DialogScreen(2, 16, 16, 40), Shown("second")));
  EXPECT_EQ(Shown("b"), std::vector<std::string>{"96 96 0 0 0 639 0 199"});
  EXPECT_EQ(Shown("c"), std::vector<std::string>{"480 96 0 0 0 639 0 199"});
  EXPECT_TRUE(SameScreen(DialogScreen(5, 16, 16, 40), Shown("last")))
      << "from the first item straight to the last, no further";
}

TEST_F(DialogTest, PointerAboveOrBelowTheBandStepsTheValueUntilWalkedBack) {
  // The height starts at its maximum of 22, so the six steps up from the top edge show in full.
  SetField({10, 22, 40}, -1);
  ASSERT_FALSE(
      Run("key Right\nmouse 192 60\necho --up\ndump state\ndump mouse\n"
          "mouse 192 140\necho --down\ndump state\ndump mouse\n"
          "key Right\nmouse 300 0\necho --far\ndump state\ndump mouse\n"));
  // 60 -> 76 -> 92: two steps down of the width; 140 -> 124 -> 108: two up.
  EXPECT_EQ(Shown("up"), (std::vector<std::string>{"field 8 22 40", "192 92 0 0 0 639 0 199"}));
  // The walk ends at the first y inside the band, not at the spot's y of 96: 108 is the last row
  // of pixels that counts as inside.
  EXPECT_EQ(Shown("down"), (std::vector<std::string>{"field 10 22 40", "192 108 0 0 0 639 0 199"}));
  // From the top edge: six passes of 16 back to the band, six steps of the height.
  EXPECT_EQ(Shown("far"), (std::vector<std::string>{"field 10 16 40", "288 96 0 0 0 639 0 199"}));
}

TEST_F(DialogTest, LeftButtonChoosesOnlyTheWaysOutAndHoldsTheSelection) {
  SetField({16, 16, 40}, 0);
  // ReadDialogMouse proposes the item under the pointer even with Enter, as x 300 on item 2 gives
  // 3. The dialog must not follow that proposal while the button is down, or a drag from the bombs
  // to Play would start the game.
  ASSERT_TRUE(
      Run("key Left\n"                               // on the bombs
          "mouse 384 96 1\n"                         // a click on the count does nothing
          "mouse 480 96 1\n"                         // dragged onto Play, held: the selection stays
          + ShowScreen("held") + "mouse 480 96 0\n"  // let go: now Play is selected
          + ShowScreen("play") + "mouse 480 96 1\n"  // and a click plays
          + ShowScreen("waiting") + "mouse 480 96 0\n"));
  EXPECT_TRUE(SameScreen(DialogScreen(4, 16, 16, 40), Shown("held")));
  EXPECT_TRUE(SameScreen(DialogScreen(5, 16, 16, 40), Shown("play")));
  EXPECT_TRUE(SameScreen(DialogScreen(5, 16, 16, 40), Shown("waiting")))
      << "the dialog stays until the button is up";
  EXPECT_EQ(run.g.level, 0);
}

TEST_F(DialogTest, ClickOnMainMenuLeavesWithTheLevelMinusOne) {
  SetField({16, 16, 40}, 0);
  // Level 0 opens on Play, so the first move has to select Main menu before the button goes down:
  // x 90 falls in the band of item 1. The release at the end lets the dialog return.
  ASSERT_TRUE(Run("mouse 90 100\nmouse 90 100 1\nmouse 90 100 0\n"));
  EXPECT_EQ(run.g.level, -1);
}

TEST_F(DialogTest, MouseSweepPastTheBombsLowersTheCountBeforePlay) {
  SetField({39, 22, 200}, -1);
  // From the width, x 500 gives item 5 directly, so item 4 is never reached and the count of 200
  // is still shown on a field of 22 cells. Enter on Play has to bring it to 21 before leaving.
  ASSERT_TRUE(Run("key Right Home\nmouse 500 96\n" + ShowScreen("swept") + "key Enter\n"));
  EXPECT_TRUE(SameScreen(DialogScreen(5, 1, 22, 200), Shown("swept")))
      << "the sweep jumped over the bombs";
  EXPECT_EQ(run.g.level, 0);
  EXPECT_EQ(FieldNow(), (Field{1, 22, 21})) << "never a field without a free cell";

  SetField({39, 22, 200}, -1);
  ASSERT_TRUE(Run("key Right Home\nmouse 100 96\nkey Enter\n"));
  EXPECT_EQ(run.g.level, -1);
  EXPECT_EQ(FieldNow(), (Field{1, 22, 200})) << "Main menu keeps the count as it stands";
}

TEST_F(DialogTest, ClosingTheWindowLeavesThroughTheQuitRequest) {
  // The request passes through Run as an exception instead of ending as a false result. The width
  // of 17 survives because each key writes to the settings at once, without waiting for a way out.
  EXPECT_THROW(Run("key Right Down\nclose\n"), QuitRequest);
  EXPECT_EQ(FieldNow(), (Field{17, 16, 40}));
  EXPECT_EQ(run.g.level, -1) << "no way out was taken";
}

class DialogWithoutMouse : public DialogTest {
 protected:
  // The platform is told that no mouse is installed, while the pointer keeps the default of being
  // placeable.
  DialogWithoutMouse() : DialogTest(PlatformOptions{.seed = {}, .mouseInstalled = false}) {}
};

TEST_F(DialogWithoutMouse, KeyboardAloneSetsTheFieldAndPlays) {
  ASSERT_TRUE(
      Run("mouse 0 0 1\nkey Right End Right End\nmouse 600 199 1\n"
          "key Right End\n" +
          ShowScreen("set") + "key Right Enter\n"));
  EXPECT_TRUE(SameScreen(DialogScreen(4, 39, 22, 857), Shown("set")));
  EXPECT_EQ(run.g.level, 0);
  EXPECT_EQ(FieldNow(), (Field{39, 22, 857}));
}

// Where the game cannot place the player's pointer, as in a terminal or a web page.
class DialogPointed : public DialogTest {
 protected:
  DialogPointed() : DialogTest({}, false) {}
};

TEST_F(DialogPointed, AClickOnAWordSelectsItAndOnTheWaysOutChoosesIt) {
  // Each item's text, value included, and the places between them, which go to the nearest.
  const std::pair<int, std::int16_t> clicks[] = {
      {1, 1},  {9, 1},  {17, 1}, {19, 1}, {20, 2}, {22, 2}, {30, 2}, {31, 2}, {32, 3}, {33, 3},
      {42, 3}, {44, 3}, {45, 4}, {47, 4}, {66, 4}, {68, 4}, {69, 5}, {71, 5}, {74, 5}, {80, 5},
  };
  // What Down then does on the item the click selected: the value it steps, if any.
  const Field afterDown[] = {{16, 16, 40}, {17, 16, 40}, {16, 17, 40}, {16, 16, 41}, {16, 16, 40}};
  // A gap is split in the middle between its neighbours. Main menu ends at column 17 and "Width: "
  // starts at 22, so 18 and 19 belong to item 1, 20 and 21 to item 2.
  for (const auto& [column, item] : clicks) {
    SCOPED_TRACE("column " + std::to_string(column));
    MenuRun fresh({}, false);
    testing::SetField(fresh.g, {16, 16, 40});
    // The dialog opens at the end of the row away from the way out being clicked, so both the
    // selection and the level have to change for the case to pass.
    fresh.g.level = item == kDialogMainMenu ? 0 : -1;
    bool wayOut = item == kDialogMainMenu || item == kDialogPlay;
    // The Down after the click is reached just when the dialog is still open, which is why a way
    // out has to return true and a value false.
    bool returned = fresh.Run(testing::ClickAt(13, column) + ShowScreen("clicked") + "key Down\n",
                              [&] { CustomFieldDialog(fresh.g); });
    EXPECT_EQ(returned, wayOut);
    if (wayOut) {
      EXPECT_EQ(fresh.g.level, item == kDialogPlay ? 0 : -1);
      // After a way out the screen was never dumped and no value stepped, so the checks below do
      // not apply.
      continue;
    }
    EXPECT_TRUE(SameScreen(DialogScreen(item, 16, 16, 40), Section(fresh.Lines(), "--clicked")));
    EXPECT_EQ(FieldOf(fresh.g), afterDown[item - 1]);
    EXPECT_EQ(fresh.g.level, -1);
  }
}

TEST_F(DialogPointed, EachClickJustAboveOrBelowAValueStepsItOnce) {
  SetField({16, 16, 40}, -1);
  // Rows 12 and 14 lie directly above and below the values on row 13. Two clicks above the width
  // take 16 to 14, and one below the height takes 16 to 17. With cells of 8 x 8 pixels, (508, 108)
  // is column 64 of row 14, under the first place of the count.
  ASSERT_FALSE(Run(testing::ClickAt(12, 29) + testing::ClickAt(12, 30) +
                   "echo --width\ndump state\n" + testing::ClickAt(14, 41) + ShowScreen("height") +
                   "mouse 508 108 1\nkey Center\nmouse 508 108 1\n"  // held below the count
                   "echo --held\ndump state\nmouse 508 108 0\n" +
                   testing::ClickAt(12, 22) + testing::ClickAt(14, 72) + testing::ClickAt(11, 29) +
                   "echo --beside\ndump state\n"));
  EXPECT_EQ(Shown("width"), std::vector<std::string>{"field 14 16 40"});
  EXPECT_TRUE(SameScreen(DialogScreen(3, 14, 17, 40), Shown("height")))
      << "the value clicked at is selected and stepped";
  EXPECT_EQ(Shown("held"), std::vector<std::string>{"field 14 17 41"})
      << "a held button is one click";
  EXPECT_EQ(Shown("beside"), std::vector<std::string>{"field 14 17 41"})
      << "above a label, below a way out, two rows off: nothing";
}

TEST_F(DialogPointed, APointerMerelyMovedStepsNothingAndIsNeverPlaced) {
  SetField({16, 16, 40}, -1);
  // The first position, (232, 92), is column 30 of row 12, right above the width, where a click
  // would lower it. Without a button nothing steps, the selection stays on Main menu and the
  // pointer stays where the player left it.
  ASSERT_FALSE(
      Run("mouse 232 92\nmouse 232 0\nmouse 512 199\necho --off\ndump state\ndump mouse\n" +
          ShowScreen("offscreen") + "mouse 580 100\n" + ShowScreen("onto")));
  EXPECT_EQ(Shown("off"), (std::vector<std::string>{"field 16 16 40", "512 199 0 0 0 639 0 199"}));
  EXPECT_TRUE(SameScreen(DialogScreen(1, 16, 16, 40), Shown("offscreen")));
  EXPECT_TRUE(SameScreen(DialogScreen(5, 16, 16, 40), Shown("onto")))
      << "moved onto the row, the pointer selects without choosing";
}

}  // namespace
}  // namespace vardeks
