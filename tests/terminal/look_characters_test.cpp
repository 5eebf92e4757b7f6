// The characters a field cell is shown as in a text terminal: each in code page 437, which
// every console font has, and one terminal cell wide, so that a field cell keeps its two
// columns and the field its frame.

#include <gtest/gtest.h>
#include <wchar.h>

#include <clocale>

#include "platform/screen/cp437.h"
#include "platform/terminal/cell_characters.h"
#include "platform/terminal/text_picture.h"

namespace vardeks::terminal {
namespace {

TEST(LookCharacters, AreSingleWidthCodePage437) {
  if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
    GTEST_SKIP() << "no C.UTF-8 locale to measure the characters' widths in";
  }
  const CellLook looks[] = {
      CellLook::kCovered,   CellLook::kNumber,     CellLook::kUnfinishedNumber,
      CellLook::kPlainMark, CellLook::kCrossedOut, CellLook::kLayeredMark,
      CellLook::kBomb,      CellLook::kNoise};
  for (CellLook look : looks) {
    // A knight's move reaches at most eight cells.
    for (char32_t digit = U'1'; digit <= U'8'; ++digit) {
      std::u32string shown = LookCharacters(look, digit);
      ASSERT_EQ(shown.size(), 2u) << "look " << static_cast<int>(look);
      for (std::size_t side = 0; side < shown.size(); ++side) {
        char32_t c = shown[side];
        SCOPED_TRACE(::testing::Message()
                     << "look " << static_cast<int>(look) << ", digit " << static_cast<char>(digit)
                     << ", character " << side << " U+" << std::hex << static_cast<unsigned>(c));
        EXPECT_TRUE(UnicodeToCp437(c).has_value()) << "not in code page 437";
        EXPECT_EQ(::wcwidth(static_cast<wchar_t>(c)), 1) << "not one terminal cell wide";
        // Without UTF-8 the terminal is sent one printable ASCII character for it.
        EXPECT_GE(AsciiFor(c), ' ');
        EXPECT_LT(AsciiFor(c), '\x7f');
      }
    }
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace vardeks::terminal
