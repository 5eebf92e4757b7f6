// The game-variant menu: its four lines, the keys and the mouse, and the two flags it sets.

#include "menus/variant_menu.h"

#include <gtest/gtest.h>

#include "menu_run.h"

namespace vardeks {
namespace {

using testing::MenuRun;
using testing::SameScreen;
using testing::Section;

// The '7' given here only fills the field: ExpectedMenu sets every colour again from the selected
// item.
std::vector<std::string> VariantScreen(int selected) {
  return testing::ExpectedMenu({{10, 34, "Trebolundavia", '7'},
                                {12, 19, "Trebolundavia without counting by computer", '7'},
                                {14, 35, "Trebolmasky", '7'},
                                {16, 20, "Trebolmasky without counting by computer", '7'}},
                               selected);
}

const std::string kShowScreen = testing::ShowScreen("screen");

struct Flags {
  std::int16_t computerCounts, layerVariant;
  friend bool operator==(const Flags&, const Flags&) = default;
};

void PrintTo(const Flags& f, std::ostream* out) {
  *out << "computerCounts " << f.computerCounts << ", layerVariant " << f.layerVariant;
}

// Indexed by item number less one. Items 1 and 2 differ from 3 and 4 in layerVariant, and the
// items without counting have computerCounts 0.
const Flags kFlagsOfItem[] = {{-1, 0}, {0, 0}, {-1, -1}, {0, -1}};

// One run of the menu on fresh state with the flags of `start`, other settings set apart.
struct VariantRun {
  // start must be 1 to 4, since it indexes kFlagsOfItem without a check.
  explicit VariantRun(std::int16_t start, PlatformOptions options = {},
                      bool pointerPlaceable = true)
      : run(options, pointerPlaceable) {
    // Values the menu has no business changing; the first test reads some of them back after the
    // run.
    run.g.fieldWidth = 30;
    run.g.fieldHeight = 16;
    run.g.bombCount = 99;
    run.g.level = 3;
    run.g.computerCounts = kFlagsOfItem[start - 1].computerCounts;
    run.g.layerVariant = kFlagsOfItem[start - 1].layerVariant;
    // Worked out from the flags just stored rather than copied from start, so the first test can
    // check that the two agree. It has to follow the flag assignments.
    choice = VariantItem(VariantOf(run.g).variant);
  }
  bool Run(const std::string& script) {
    // The menu works on the member choice, where the tests then read the item it ended on.
    return run.Run(script, [this] { VariantMenu(run.g, choice); });
  }
  Flags FlagsNow() const { return {run.g.computerCounts, run.g.layerVariant}; }

  MenuRun run;
  std::int16_t choice = 0;
};

TEST(VariantMenu, OpensOnTheItemOfTheFlagsAndStoresThemAgainOnEnter) {
  for (std::int16_t start = 1; start <= 4; ++start) {
    SCOPED_TRACE("start item " + std::to_string(start));
    VariantRun v(start);
    EXPECT_EQ(v.choice, start) << "the item computed from the flags";
    // The dump comes before Enter because the menu must still be on the screen when it is taken.
    ASSERT_TRUE(v.Run(kShowScreen + "key Enter\n"));
    EXPECT_TRUE(SameScreen(VariantScreen(start), Section(v.run.Lines(), "--screen")));
    EXPECT_EQ(v.choice, start);
    EXPECT_EQ(v.FlagsNow(), kFlagsOfItem[start - 1]);
    EXPECT_EQ(v.run.g.fieldWidth, 30);
    EXPECT_EQ(v.run.g.bombCount, 99);
    EXPECT_EQ(v.run.g.level, 3);
    EXPECT_EQ(v.run.platform.screen.Mode().number, 0);
    EXPECT_EQ(v.run.platform.screen.Foreground(), 7);
    // 25 empty strings stand for 25 blank rows: the menu has to leave a cleared screen behind.
    EXPECT_EQ(ScreenText(v.run.platform.screen), std::vector<std::string>(25));
  }
}

TEST(VariantMenu, UpAndDownWrapAndChoosingSetsBothFlags) {
  struct Case {
    std::int16_t start;
    const char* keys;
    std::int16_t chosen;
  };
  // Moves wrap at both ends: from 2, three times Up goes 1, 4, 3. The last case presses keys that
  // must not move the selection, the digit 3 among them.
  const Case cases[] = {
      {1, "Up", 4},
      {4, "Down", 1},
      {1, "Down", 2},
      {2, "Down", 3},
      {3, "Down", 4},
      {3, "Up Up", 1},
      {2, "Up Up Up", 3},
      {4, "Down Down Down Down", 4},
      {1, "Left Right Esc a Z 3 PgUp PgDn Home End Space", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " then " + c.keys);
    VariantRun v(c.start);
    ASSERT_TRUE(v.Run(std::string("key ") + c.keys + "\n" + kShowScreen + "key Enter\n"));
    EXPECT_TRUE(SameScreen(VariantScreen(c.chosen), Section(v.run.Lines(), "--screen")));
    EXPECT_EQ(v.choice, c.chosen);
    EXPECT_EQ(v.FlagsNow(), kFlagsOfItem[c.chosen - 1]);
  }
}

TEST(VariantMenu, PointerYSelectsWrapsBeyondBothEndsAndIsPutBack) {
  struct Case {
    int y;
    std::int16_t selected;
    int pointerY;  // the pointer stays where it went when the selection stays
  };
  // The expected items follow (y + 12) / 24 in whole numbers, with 0 wrapping to 4 and 5 or more
  // to 1. So 59 gives 2, 60 gives 3, 11 gives 4 and 108 gives 1. A pointer that is put back lands
  // on 24 times the item.
  const Case cases[] = {
      {0, 4, 96},  {11, 4, 96}, {12, 1, 24}, {35, 1, 24},  {36, 2, 36},  {59, 2, 59},
      {60, 3, 72}, {83, 3, 72}, {84, 4, 96}, {107, 4, 96}, {108, 1, 24}, {199, 1, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("y " + std::to_string(c.y));
    VariantRun v(2);
    ASSERT_TRUE(
        v.Run("mouse 100 " + std::to_string(c.y) + "\necho --mouse\ndump mouse\nkey Enter\n"));
    EXPECT_EQ(v.choice, c.selected);
    EXPECT_EQ(v.FlagsNow(), kFlagsOfItem[c.selected - 1]);
    // The menu opens on item 2, so only a y that selects another item moves the pointer to x 320.
    // At y 35 the dump begins "320 24", at y 59 it begins "100 59".
    std::string x = c.selected == 2 ? "100" : "320";
    EXPECT_EQ(Section(v.run.Lines(), "--mouse"),
              std::vector<std::string>{x + " " + std::to_string(c.pointerY) + " 0 0 0 639 0 199"});
  }
}

TEST(VariantMenu, ClickChoosesAfterTheReleaseAndHeldButtonChoosesTheStart) {
  VariantRun click(1);
  // y 72 selects item 3. The dump stands between press and release to show that the press alone
  // does not close the menu; no Enter follows, so the release has to.
  ASSERT_TRUE(click.Run("mouse 320 72 1\n" + kShowScreen + "mouse 320 72 0\n"));
  EXPECT_TRUE(SameScreen(VariantScreen(3), Section(click.run.Lines(), "--screen")))
      << "still shown while the button is held";
  EXPECT_EQ(click.choice, 3);
  EXPECT_EQ(click.FlagsNow(), (Flags{-1, -1}));

  VariantRun held(4);
  // The button is down before the menu opens, so the script holds only its release, which must end
  // the menu on the item it opened with.
  held.run.platform.MouseButtons(1);
  ASSERT_TRUE(held.Run("mouse 0 0 0\n"));
  EXPECT_EQ(held.choice, 4);
  EXPECT_EQ(held.FlagsNow(), (Flags{0, -1}));
}

TEST(VariantMenu, WithoutAMouseDriverTheKeyboardAloneChooses) {
  VariantRun v(1, PlatformOptions{.seed = {}, .mouseInstalled = false});
  // With a driver, y 100 would select item 4 and y 0 would too. Here only the two Down keys count,
  // from 1 to 3.
  ASSERT_TRUE(v.Run("mouse 320 100 1\nkey Down\nmouse 320 0 1\nkey Down Enter\n"));
  EXPECT_EQ(v.choice, 3);
  EXPECT_EQ(v.FlagsNow(), (Flags{-1, -1}));
}

// Where the game cannot place the player's pointer, as in a terminal or a web page.
TEST(VariantMenu, AClickOnEveryLineChoosesItAndOneBetweenThemNothing) {
  struct Case {
    int row, first, last;
    std::int16_t item;
  };
  // first and last are the columns of the text's two ends: item 1 begins at 34 and has 13 letters,
  // so it ends at 46.
  const Case cases[] = {{10, 34, 46, 1}, {12, 19, 60, 2}, {14, 35, 45, 3}, {16, 20, 59, 4}};
  for (const Case& c : cases) {
    // Columns 1 and 80 lie outside every text, so these cases require the whole row to count as
    // the item.
    for (int column : {c.first, c.last, 1, 80}) {
      SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(column));
      // Opens on an item other than the one clicked, so the result can only come from the click.
      VariantRun v(c.item == 1 ? 2 : 1, {}, false);
      ASSERT_TRUE(v.Run(testing::ClickAt(c.row, column)));
      EXPECT_EQ(v.choice, c.item);
      EXPECT_EQ(v.FlagsNow(), kFlagsOfItem[c.item - 1]);
    }
  }
  VariantRun v(3, {}, false);
  // Rows 11 and 15 are gaps between items and row 4 lies above them all. Row 11 clicks at y 84,
  // which selects item 4 where the pointer can be placed; here the selection must stay on 3 until
  // Enter.
  ASSERT_TRUE(v.Run(testing::ClickAt(11, 40) + testing::ClickAt(15, 40) + testing::ClickAt(4, 40) +
                    kShowScreen + "key Enter\n"));
  EXPECT_TRUE(SameScreen(VariantScreen(3), Section(v.run.Lines(), "--screen")));
  EXPECT_EQ(v.FlagsNow(), kFlagsOfItem[2]);
}

}  // namespace
}  // namespace vardeks
