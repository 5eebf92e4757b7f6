#pragma once
// A menu run on the headless platform under a script, and the text screen a test expects.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/headless/headless_backend.h"
#include "platform/headless/screen_text.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace vardeks::testing {

class MenuRun {
 public:
  // pointerPlaceable false plays as a terminal or a web page do, where the game cannot move
  // the player's pointer.
  explicit MenuRun(PlatformOptions options = {}, bool pointerPlaceable = true);

  // Runs the menu while the script plays the player; true when the menu returned, false when
  // the script ran out while the menu was still waiting.
  bool Run(const std::string& script, const std::function<void()>& menu);

  // What the script's dumps and echoes printed, line by line.
  std::vector<std::string> Lines() const;

  // Printed by `dump state` while the menu waits.
  std::function<void(std::ostream&)> state;

  HeadlessBackend backend;
  Platform platform;
  Game g;

 private:
  std::ostringstream out_;
  std::unique_ptr<ScriptRunner> runner_;
};

// The field size the settings hold.
struct Field {
  std::int16_t width, height, bombs;
  friend bool operator==(const Field&, const Field&) = default;
};
void PrintTo(const Field& f, std::ostream* out);
inline Field FieldOf(const Settings& s) {
  return {s.fieldWidth, s.fieldHeight, s.bombCount};
}
inline void SetField(Settings& s, Field f) {
  s.fieldWidth = f.width;
  s.fieldHeight = f.height;
  s.bombCount = f.bombs;
}

// A text on the screen: where it begins (from 1), and its colour as `dump colors` shows it.
struct ShownText {
  int row;
  int column;
  std::string text;
  char colour;
};

// What `dump text` then `dump colors` print for a text screen cleared in 7 on 0 with these
// texts on it: 25 text lines, trailing blanks cut, then 25 lines of 80 colour digits.
std::vector<std::string> ExpectedScreen(const std::vector<ShownText>& texts);

// A menu's items, all plain but the selected one (counted from 1), which is bright.
std::vector<std::string> ExpectedMenu(std::vector<ShownText> items, int selected);

// The script lines of a click (press, then release) on a character cell of the text screen,
// at the cell's middle in the driver's units, as a terminal reports it.
std::string ClickAt(int row, int column);

// The script lines that dump the screen's text and colours after an echo of `--name`.
std::string ShowScreen(const std::string& name);

// Compares dumped screens line by line; a difference names the text or colour row.
::testing::AssertionResult SameScreen(const std::vector<std::string>& expected,
                                      const std::vector<std::string>& actual);

// Lines that the script's echo and dumps printed, from the line `marker` on: the lines after
// it up to the next echo marker line (a line starting with "--").
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& marker);

}  // namespace vardeks::testing
