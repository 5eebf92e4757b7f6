#pragma once
// The standard map between code page 437 and Unicode, with the graphic symbols for the
// control codes 1-31 and 127 (code 2 is the face the game prints on its status line).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vardeks {

char32_t Cp437ToUnicode(std::uint8_t code);
std::optional<std::uint8_t> UnicodeToCp437(char32_t character);
std::string Utf8(char32_t character);
// Takes one UTF-8 sequence off the front of a text that is not empty; nothing for a
// malformed one, of which one byte is taken.
std::optional<char32_t> DecodeUtf8(std::string_view& text);

}  // namespace vardeks
