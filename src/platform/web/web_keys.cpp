#include "platform/web/web_keys.h"

#include <array>

#include "platform/screen/cp437.h"

namespace vardeks::web {

namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};

constexpr std::uint8_t kShiftTab = 15;

// The keys the browser names, the keypad's included: with NumLock off the keypad's keys are
// named like the cursor block's ("Clear" is the keypad's 5), with it on they are digits.
constexpr std::array<NamedKey, 17> kNamedKeys{{
    {"ArrowUp", PcKey::Extended(scan::kUp)},
    {"ArrowDown", PcKey::Extended(scan::kDown)},
    {"ArrowLeft", PcKey::Extended(scan::kLeft)},
    {"ArrowRight", PcKey::Extended(scan::kRight)},
    {"Home", PcKey::Extended(scan::kHome)},
    {"End", PcKey::Extended(scan::kEnd)},
    {"PageUp", PcKey::Extended(scan::kPgUp)},
    {"PageDown", PcKey::Extended(scan::kPgDn)},
    {"Insert", PcKey::Extended(scan::kIns)},
    {"Delete", PcKey::Extended(scan::kDel)},
    {"Clear", PcKey::Extended(scan::kCenter)},
    {"Enter", PcKey::Char(key::kEnter)},
    {"Escape", PcKey::Char(key::kEsc)},
    {"Esc", PcKey::Char(key::kEsc)},
    {"Backspace", PcKey::Char(key::kBackspace)},
    {"Tab", PcKey::Char(key::kTab)},
    {"Spacebar", PcKey::Char(key::kSpace)},
}};

std::optional<PcKey> FunctionKey(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
  int number = 0;
  for (char digit : name.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (number < 1 || number > 10) return std::nullopt;
  return PcKey::Extended(static_cast<std::uint8_t>(scan::kF1 + number - 1));
}

// A letter key by its position: "KeyA" to "KeyZ".
std::optional<int> LetterPosition(std::string_view code) {
  if (code.size() != 4 || code.substr(0, 3) != "Key" || code[3] < 'A' || code[3] > 'Z') {
    return std::nullopt;
  }
  return code[3] - 'A';
}

}  // namespace

// Changed: docs/decisions.md#web-browser-keeps-keys
std::optional<PcKey> TranslateWebKey(const WebKeyEvent& event, bool lineInput) {
  // The keypad's grey keys have no name of their own: they are told by their place.
  if (!lineInput && !event.ctrl && !event.alt && !event.meta) {
    if (event.code == "NumpadSubtract") return PcKey::Extended(scan::kKeypadMinus);
    if (event.code == "NumpadAdd") return PcKey::Extended(scan::kKeypadPlus);
  }
  if (event.character == 0) {
    if (event.meta) return std::nullopt;
    for (const NamedKey& named : kNamedKeys) {
      if (named.name != event.key) continue;
      if (named.key == PcKey::Char(key::kTab) && event.shift) return PcKey::Extended(kShiftTab);
      return named.key;
    }
    return FunctionKey(event.key);
  }
  // Characters. With Ctrl (and not AltGr, which some systems report as Ctrl+Alt) the letters
  // give the control codes 1 to 26, as on a PC; Alt and the system key give nothing, so
  // that the browser's and the desktop's shortcuts stay theirs.
  if (event.meta) return std::nullopt;
  bool altGr = event.ctrl && event.alt;
  if (event.ctrl && !altGr) {
    if (lineInput) return std::nullopt;
    if (auto letter = LetterPosition(event.code)) {
      return PcKey::Char(static_cast<std::uint8_t>(*letter + 1));
    }
    return std::nullopt;
  }
  if (event.alt && !altGr && !lineInput) return std::nullopt;
  if (event.character < key::kSpace || event.character == 127) return std::nullopt;
  std::optional<std::uint8_t> code = UnicodeToCp437(event.character);
  if (!code || *code == 0) return std::nullopt;
  return PcKey::Char(*code);
}

bool IsWebFullscreenToggle(const WebKeyEvent& event) {
  return event.key == "Enter" && event.alt && !event.ctrl && !event.meta;
}

}  // namespace vardeks::web
