/*
 * Turns SDL key presses, typed text, pointer positions and button changes into calls on an
 * EventSink. A key press runs through TranslateKey, which tries the fixed keys, then the keypad,
 * then the character the key carries; typed text is decoded one code point at a time. Both paths
 * look at the line-input flag, which lets an ordinary character through on just one of them, so it
 * does not arrive twice. Button state is kept between calls so that a repeated report stays
 * silent, and pointer_ decides which positions are passed on.
 */
#include "platform/sdl/input.h"

#include <array>
#include <string_view>

#include "platform/screen/cp437.h"

namespace vardeks::sdl {

namespace {

struct KeypadKey {
  SDL_Scancode scancode;
  char digit;         // with NumLock on
  std::uint8_t scan;  // with NumLock off
};

constexpr std::array<KeypadKey, 11> kKeypad{{
    {SDL_SCANCODE_KP_7, '7', scan::kHome},
    {SDL_SCANCODE_KP_8, '8', scan::kUp},
    {SDL_SCANCODE_KP_9, '9', scan::kPgUp},
    {SDL_SCANCODE_KP_4, '4', scan::kLeft},
    {SDL_SCANCODE_KP_5, '5', scan::kCenter},
    {SDL_SCANCODE_KP_6, '6', scan::kRight},
    {SDL_SCANCODE_KP_1, '1', scan::kEnd},
    {SDL_SCANCODE_KP_2, '2', scan::kDown},
    {SDL_SCANCODE_KP_3, '3', scan::kPgDn},
    {SDL_SCANCODE_KP_0, '0', scan::kIns},
    {SDL_SCANCODE_KP_PERIOD, '.', scan::kDel},
}};

constexpr std::uint8_t kShiftTab = 15;

// The grey keys and the others that have a scan code of their own whatever the layout.
std::optional<PcKey> FixedKey(SDL_Scancode scancode, bool shift) {
  switch (scancode) {
    case SDL_SCANCODE_UP:
      return PcKey::Extended(scan::kUp);
    case SDL_SCANCODE_DOWN:
      return PcKey::Extended(scan::kDown);
    case SDL_SCANCODE_LEFT:
      return PcKey::Extended(scan::kLeft);
    case SDL_SCANCODE_RIGHT:
      return PcKey::Extended(scan::kRight);
    case SDL_SCANCODE_HOME:
      return PcKey::Extended(scan::kHome);
    case SDL_SCANCODE_END:
      return PcKey::Extended(scan::kEnd);
    case SDL_SCANCODE_PAGEUP:
      return PcKey::Extended(scan::kPgUp);
    case SDL_SCANCODE_PAGEDOWN:
      return PcKey::Extended(scan::kPgDn);
    case SDL_SCANCODE_INSERT:
      return PcKey::Extended(scan::kIns);
    case SDL_SCANCODE_DELETE:
      return PcKey::Extended(scan::kDel);
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER:
      return PcKey::Char(key::kEnter);
    case SDL_SCANCODE_ESCAPE:
      return PcKey::Char(key::kEsc);
    case SDL_SCANCODE_BACKSPACE:
      return PcKey::Char(key::kBackspace);
    case SDL_SCANCODE_TAB:
      return shift ? PcKey::Extended(kShiftTab) : PcKey::Char(key::kTab);
    default:
      break;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return PcKey::Extended(static_cast<std::uint8_t>(scan::kF1 + (scancode - SDL_SCANCODE_F1)));
  }
  return std::nullopt;
}

bool IsLowerLetter(char32_t c) {
  // ASCII and the Latin-1 letters, whose capitals lie 0x20 below (except the division sign).
  return (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
}

// What a US keyboard gives for the digit and punctuation keys with Shift.
// Changed: docs/decisions.md#us-punctuation
char32_t UsShifted(char32_t c) {
  // The strings pair up by index and must keep the same length and order: '1' is at index 1, where
  // kShifted has '!'.
  constexpr std::string_view kPlain = "`1234567890-=[]\\;',./";
  constexpr std::string_view kShifted = "~!@#$%^&*()_+{}|:\"<>?";
  // Without the range test the cast would cut a larger code point down to a byte: U+0131 would
  // become 0x31 and pass for '1'.
  std::size_t at = c < 128 ? kPlain.find(static_cast<char>(c)) : std::string_view::npos;
  return at == std::string_view::npos ? c : static_cast<char32_t>(kShifted[at]);
}

}  // namespace

std::optional<PcKey> TranslateKey(const SDL_Keysym& key, bool lineInput) {
  bool shift = (key.mod & KMOD_SHIFT) != 0;
  bool ctrl = (key.mod & KMOD_CTRL) != 0;
  bool alt = (key.mod & (KMOD_ALT | KMOD_MODE)) != 0;
  // Tried first, whatever Ctrl, Alt or line input say: Enter, Backspace and the arrows type no
  // text, so they must come as keys even while a line is read.
  if (auto fixed = FixedKey(key.scancode, shift)) return fixed;

  // The keypad: digits with NumLock on, the cursor keys with it off; Shift swaps the two for
  // the moment, as on a PC. What types a character comes as text during line input.
  for (const KeypadKey& pad : kKeypad) {
    if (pad.scancode != key.scancode) continue;
    // With NumLock on and Shift held this is true != true, so keypad 7 acts as Home.
    bool digits = ((key.mod & KMOD_NUM) != 0) != shift;
    if (!digits) return PcKey::Extended(pad.scan);
    if (lineInput) return std::nullopt;
    return PcKey::Char(static_cast<std::uint8_t>(pad.digit));
  }
  switch (key.scancode) {
    case SDL_SCANCODE_KP_MINUS:
      return lineInput ? std::nullopt : std::optional(PcKey::Extended(scan::kKeypadMinus));
    case SDL_SCANCODE_KP_PLUS:
      return lineInput ? std::nullopt : std::optional(PcKey::Extended(scan::kKeypadPlus));
    case SDL_SCANCODE_KP_DIVIDE:
      return lineInput ? std::nullopt : std::optional(PcKey::Char('/'));
    case SDL_SCANCODE_KP_MULTIPLY:
      return lineInput ? std::nullopt : std::optional(PcKey::Char('*'));
    default:
      break;
  }

  // The remaining keys give characters; the rest of SDL's key codes (modifiers, F11, F12 and
  // the like) have their scancode bit set.
  SDL_Keycode sym = key.sym;
  if (sym < key::kSpace || sym == 127 || (sym & SDLK_SCANCODE_MASK) != 0) return std::nullopt;
  // AltGr can arrive as Ctrl+Alt, so Alt rules the control codes out. Ctrl+C gives 3, also during
  // line input, which is tested only further down.
  if (ctrl && !alt) {
    if (sym >= 'a' && sym <= 'z') return PcKey::Char(static_cast<std::uint8_t>(sym - 'a' + 1));
    return std::nullopt;
  }
  if (alt || ctrl || lineInput) return std::nullopt;
  auto c = static_cast<char32_t>(sym);
  if (IsLowerLetter(c)) {
    // 'a' (0x61) becomes 'A' (0x41) with Shift or CapsLock alone and stays as it is with both.
    if (shift != ((key.mod & KMOD_CAPS) != 0)) c -= 0x20;
  } else if (shift) {
    c = UsShifted(c);
  }
  std::optional<std::uint8_t> code = UnicodeToCp437(c);
  if (!code || *code == 0) return std::nullopt;
  return PcKey::Char(*code);
}

// Has to be asked before KeyDown: FixedKey ignores Alt, so Alt+Enter would otherwise be typed as a
// plain Enter.
bool IsFullscreenToggle(const SDL_Keysym& key) {
  if (key.scancode == SDL_SCANCODE_F11) return true;
  bool enter = key.scancode == SDL_SCANCODE_RETURN || key.scancode == SDL_SCANCODE_KP_ENTER;
  return enter && (key.mod & KMOD_ALT) != 0;
}

void InputTranslator::KeyDown(const SDL_Keysym& key, EventSink& sink) const {
  if (auto pcKey = TranslateKey(key, lineInput_)) sink.KeyTyped(*pcKey);
}

void InputTranslator::Text(const char* utf8, EventSink& sink) const {
  if (!lineInput_) return;
  std::string_view text(utf8);
  while (!text.empty()) {
    // The loop ends only because the call takes bytes off the front of text, which it must also do
    // when it returns nothing.
    std::optional<char32_t> c = DecodeUtf8(text);
    if (!c) continue;
    std::optional<std::uint8_t> code = UnicodeToCp437(*c);
    if (code && *code != 0) sink.KeyTyped(PcKey::Char(*code));
  }
}

void InputTranslator::PointerAt(int windowX, int windowY, PointerReport report,
                                const PointerMapping& mapping, EventSink& sink) {
  if (!pointer_.Report(report, {windowX, windowY})) return;
  PointerPosition driver = mapping.ToDriver(windowX, windowY);
  sink.MouseMoved(driver.x, driver.y);
}

void InputTranslator::Button(int sdlButton, bool down, EventSink& sink) {
  int bit = sdlButton == SDL_BUTTON_LEFT ? 1 : sdlButton == SDL_BUTTON_RIGHT ? 2 : 0;
  if (bit == 0) return;
  // The sink gets all the buttons held, not the change: with left down (1), pressing right reports
  // 3, and letting left go then reports 2.
  int buttons = down ? (buttons_ | bit) : (buttons_ & ~bit);
  if (buttons == buttons_) return;
  buttons_ = buttons;
  sink.MouseButtons(buttons_);
}

// As the state is cleared too, a release that still arrives later changes nothing and is not
// reported again.
void InputTranslator::ReleaseButtons(EventSink& sink) {
  if (buttons_ == 0) return;
  buttons_ = 0;
  sink.MouseButtons(0);
}

void InputTranslator::Warped(int windowX, int windowY) {
  // The result is ignored: this only records the position, before the motion event that the move
  // causes is handled.
  pointer_.Report(PointerReport::kWarped, {windowX, windowY});
}

}  // namespace vardeks::sdl
