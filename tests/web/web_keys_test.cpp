// The browser's key events as PC keys: names, the keypad with and without NumLock, characters
// from the layout, Ctrl's control codes and the shortcuts that stay the browser's.

#include "platform/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vardeks::web {
namespace {

// One row of the table: an event, the mode it arrives in and the key it must become. The same
// event may appear with both values of lineInput, as the keypad minus does, and an expected
// nullopt means that no PC key may come out.
struct KeyCase {
  const char* what;
  WebKeyEvent event;
  bool lineInput;
  std::optional<PcKey> expected;
};

// Turns a result into text so that a failed comparison prints readably. A non-zero code wins and
// the scan code is then left out, so Ctrl+C shows as "char 3" and a key with code 0 shows by its
// scan code.
std::string Show(const std::optional<PcKey>& key) {
  if (!key) return "nothing";
  return key->code != 0 ? "char " + std::to_string(key->code) : "scan " + std::to_string(key->scan);
}

WebKeyEvent Named(const char* code, const char* key) {
  return {code, key, 0};
}
// The place of the key and the character it gives are set apart, so a row can make them disagree:
// "KeyQ" with 'a' is a layout that has A where Q usually sits.
WebKeyEvent Typed(const char* code, char32_t character) {
  return {code, "", character};
}
// Works on its own copy of the event and sets all four flags, in the order shift, ctrl, alt, meta.
WebKeyEvent With(WebKeyEvent event, bool shift, bool ctrl, bool alt, bool meta) {
  event.shift = shift;
  event.ctrl = ctrl;
  event.alt = alt;
  event.meta = meta;
  return event;
}

TEST(WebKeysTest, TranslatesEveryKindOfKey) {
  // Many rows matter as pairs. Numpad8 must follow the character, not the place: with '8' it is a
  // digit, without one an arrow. Ctrl+C is 3 because C is the third letter, yet the same event
  // gives nothing at the name prompt. AltGr arrives as Ctrl and Alt together, so its '@' must not
  // be dropped there as a shortcut.
  const KeyCase cases[] = {
      {"arrow", Named("ArrowUp", "ArrowUp"), false, PcKey::Extended(scan::kUp)},
      {"keypad 8, NumLock off", Named("Numpad8", "ArrowUp"), false, PcKey::Extended(scan::kUp)},
      {"keypad 8, NumLock on", Typed("Numpad8", '8'), false, PcKey::Char('8')},
      {"keypad 5, NumLock off", Named("Numpad5", "Clear"), false, PcKey::Extended(scan::kCenter)},
      {"keypad 7, NumLock off", Named("Numpad7", "Home"), false, PcKey::Extended(scan::kHome)},
      {"keypad 3, NumLock off", Named("Numpad3", "PageDown"), false, PcKey::Extended(scan::kPgDn)},
      {"keypad minus", Typed("NumpadSubtract", '-'), false, PcKey::Extended(scan::kKeypadMinus)},
      {"keypad plus", Typed("NumpadAdd", '+'), false, PcKey::Extended(scan::kKeypadPlus)},
      {"keypad minus at the name prompt", Typed("NumpadSubtract", '-'), true, PcKey::Char('-')},
      {"keypad Enter", Named("NumpadEnter", "Enter"), false, PcKey::Char(key::kEnter)},
      {"Enter", Named("Enter", "Enter"), false, PcKey::Char(key::kEnter)},
      {"Esc", Named("Escape", "Escape"), false, PcKey::Char(key::kEsc)},
      {"Backspace", Named("Backspace", "Backspace"), true, PcKey::Char(key::kBackspace)},
      {"Shift+Tab", With(Named("Tab", "Tab"), true, false, false, false), false,
       PcKey::Extended(15)},
      {"F1", Named("F1", "F1"), false, PcKey::Extended(scan::kF1)},
      {"F10", Named("F10", "F10"), false, PcKey::Extended(scan::kF10)},
      {"F12 has no PC key", Named("F12", "F12"), false, std::nullopt},
      {"a modifier alone", Named("ShiftLeft", "Shift"), false, std::nullopt},
      {"a letter", Typed("KeyA", 'a'), false, PcKey::Char('a')},
      {"Shift gives the capital", With(Typed("KeyA", 'A'), true, false, false, false), false,
       PcKey::Char('A')},
      {"the layout's letter, not the place's", Typed("KeyQ", 'a'), false, PcKey::Char('a')},
      {"Space", Typed("Space", ' '), false, PcKey::Char(key::kSpace)},
      {"a Latin-1 letter in code page 437", Typed("Quote", U'\u00e4'), true, PcKey::Char(0x84)},
      {"a character the code page lacks", Typed("KeyE", U'\u20ac'), true, std::nullopt},
      {"Ctrl+C", With(Typed("KeyC", 'c'), false, true, false, false), false, PcKey::Char(3)},
      {"Ctrl+digit", With(Typed("Digit1", '1'), false, true, false, false), false, std::nullopt},
      {"Ctrl+letter at the name prompt", With(Typed("KeyC", 'c'), false, true, false, false), true,
       std::nullopt},
      {"Alt+letter stays the browser's", With(Typed("KeyF", 'f'), false, false, true, false), false,
       std::nullopt},
      {"AltGr's character at the name prompt", With(Typed("KeyQ", '@'), false, true, true, false),
       true, PcKey::Char('@')},
      {"the system key's shortcut", With(Typed("KeyR", 'r'), false, false, false, true), false,
       std::nullopt},
      {"the system key with an arrow",
       With(Named("ArrowLeft", "ArrowLeft"), false, false, false, true), false, std::nullopt},
  };
  for (const KeyCase& c : cases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing row by its
    // description.
    EXPECT_EQ(Show(TranslateWebKey(c.event, c.lineInput)), Show(c.expected)) << c.what;
  }
}

TEST(WebKeysTest, AltEnterTogglesTheFullScreen) {
  EXPECT_TRUE(IsWebFullscreenToggle(With(Named("Enter", "Enter"), false, false, true, false)));
  EXPECT_FALSE(IsWebFullscreenToggle(Named("Enter", "Enter")));
  // Alt alone must be held: Ctrl+Alt+Enter does not toggle.
  EXPECT_FALSE(IsWebFullscreenToggle(With(Named("Enter", "Enter"), false, true, true, false)));
}

}  // namespace
}  // namespace vardeks::web
