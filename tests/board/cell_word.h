#pragma once
// A cell word as a failing test shows it: by its parts, and where it stands.

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include "game/board.h"

namespace vardeks::testing {

// A cell word as a test compares it: a failure prints it by its parts, "bomb|open|mark|3",
// instead of as -32720. Masking with a bit keeps it a cell word, so a masked comparison
// prints by parts too.
struct CellWord {
  constexpr CellWord(int w) : word(static_cast<std::int16_t>(w)) {}  // from a word or bits
  friend constexpr bool operator==(CellWord, CellWord) = default;
  friend constexpr CellWord operator&(CellWord c, int mask) { return CellWord(c.word & mask); }
  constexpr explicit operator bool() const { return word != 0; }
  std::int16_t word;
};

// The set bits by name, then the count: "0" for an empty word, "bomb|0", "tick|open|2"; bits
// the game never sets show as a hexadecimal rest, "open|0x0200|1".
inline std::string CellWordParts(std::int16_t word) {
  std::string parts;
  auto unsignedWord = static_cast<std::uint16_t>(word);
  std::uint16_t named = 0;
  for (auto [bit, name] : {std::pair{bombBit, "bomb"},
                           {tickBit, "tick"},
                           {satisfiedBit, "satisfied"},
                           {openBit, "open"},
                           {markBit, "mark"}}) {
    auto unsignedBit = static_cast<std::uint16_t>(bit);
    named = static_cast<std::uint16_t>(named | unsignedBit);
    if (unsignedWord & unsignedBit) parts += std::string(name) + "|";
  }
  named = static_cast<std::uint16_t>(named | countMask);
  if (auto rest = static_cast<std::uint16_t>(unsignedWord & ~named)) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X|", rest);
    parts += hex;
  }
  return parts + std::to_string(word & countMask);
}

inline void PrintTo(CellWord c, std::ostream* out) {
  *out << CellWordParts(c.word);
}

// Where a loop over cells failed: "at (3, 4)".
inline std::string CellAt(int x, int y) {
  return "at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace vardeks::testing
