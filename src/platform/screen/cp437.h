#pragma once
// The standard map between code page 437 and Unicode, with the graphic symbols for the
// control codes 1-31 and 127 (code 2 is the face the game prints on its status line).

#include <cstdint>
#include <optional>
#include <string>

namespace vardeks {

char32_t Cp437ToUnicode(std::uint8_t code);
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);
std::string Utf8(char32_t character);

}  // namespace vardeks
