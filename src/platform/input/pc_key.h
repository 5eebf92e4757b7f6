#pragma once
// A key as a PC keyboard delivers it: a character code, or the code 0 followed by the
// key's scan code for the cursor and function keys.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vardeks {

struct PcKey {
  std::uint8_t code = 0;  // 1-255 for a character, 0 for an extended key
  std::uint8_t scan = 0;  // the scan code of an extended key

  static constexpr PcKey Char(std::uint8_t c) { return {c, 0}; }
  static constexpr PcKey Extended(std::uint8_t s) { return {0, s}; }
  constexpr bool IsExtended() const { return code == 0; }
  friend constexpr bool operator==(PcKey, PcKey) = default;
};

// The key that a keyboard poll's text stands for: one character, or the code 0 followed by
// the scan code; none for the empty text of no key waiting.
constexpr std::optional<PcKey> KeyOfText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto code = static_cast<std::uint8_t>(text[0]);
  if (code != 0) return PcKey::Char(code);
  return PcKey::Extended(text.size() > 1 ? static_cast<std::uint8_t>(text[1]) : 0);
}

namespace scan {
inline constexpr std::uint8_t kF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr std::uint8_t kF10 = 68;
inline constexpr std::uint8_t kHome = 71;
inline constexpr std::uint8_t kUp = 72;
inline constexpr std::uint8_t kPgUp = 73;
inline constexpr std::uint8_t kKeypadMinus = 74;
inline constexpr std::uint8_t kLeft = 75;
inline constexpr std::uint8_t kCenter = 76;  // keypad 5 with NumLock off
inline constexpr std::uint8_t kRight = 77;
inline constexpr std::uint8_t kKeypadPlus = 78;
inline constexpr std::uint8_t kEnd = 79;
inline constexpr std::uint8_t kDown = 80;
inline constexpr std::uint8_t kPgDn = 81;
inline constexpr std::uint8_t kIns = 82;
inline constexpr std::uint8_t kDel = 83;
}  // namespace scan

namespace key {
inline constexpr std::uint8_t kBackspace = 8;
inline constexpr std::uint8_t kTab = 9;
inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;
inline constexpr std::uint8_t kSpace = 32;
}  // namespace key

}  // namespace vardeks
