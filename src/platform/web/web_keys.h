#pragma once
// The browser's keyboard as a PC's. A key event tells where the key is (`code`, the same on
// every layout) and what it means on the player's layout (`key`: a name such as "ArrowUp",
// or the character typed). The cursor keys, the keypad and the function keys come from
// their names, so the keypad follows NumLock as the browser reports it; characters come from
// the layout, Shift and all, during line input and outside it alike.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/input/pc_key.h"

namespace vardeks::web {

struct WebKeyEvent {
  std::string_view code;   // KeyboardEvent.code, e.g. "Numpad8", "KeyA"
  std::string_view key;    // KeyboardEvent.key when it names a key, e.g. "ArrowUp", "Enter"
  char32_t character = 0;  // the character when `key` is a single character, else 0
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
};

// The PC key for a key press, or nothing when the press gives no key to the game (a modifier,
// a browser shortcut, a character the code page has not).
std::optional<PcKey> TranslateWebKey(const WebKeyEvent& event, bool lineInput);

// Alt+Enter switches the page between the window and the full screen, as in the desktop
// game; F11 is the browser's own and does the same.
bool IsWebFullscreenToggle(const WebKeyEvent& event);

}  // namespace vardeks::web
