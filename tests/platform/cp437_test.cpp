/*
 * Checks the conversion between code page 437 and Unicode in both directions, and the encoding of
 * single characters as UTF-8. Chosen pairs pin the table to known values, and a round trip over
 * all 256 codes covers the rest.
 */
#include "platform/screen/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace vardeks {
namespace {

struct Pair {
  int code;
  char32_t unicode;
};

// Code 0x00 stays U+0000, while 0x01 and 0x1F stand for the symbols drawn in their place.
const Pair kKnownPairs[] = {
    {0x00, U'\u0000'}, {0x01, U'\u263A'}, {0x02, U'\u263B'}, {0x03, U'\u2665'}, {0x1F, U'\u25BC'},
    {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
    {0xB0, U'\u2591'}, {0xC5, U'\u253C'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'},
    {0xE3, U'\u03C0'}, {0xFE, U'\u25A0'}, {0xFF, U'\u00A0'},
};

TEST(Cp437Test, KnownPairsMapBothWays) {
  for (const Pair& pair : kKnownPairs) {
    EXPECT_EQ(Cp437ToUnicode(pair.code), pair.unicode) << "code " << pair.code;
    // The unary plus turns the character into an integer, which the stream can print in hex.
    EXPECT_EQ(UnicodeToCp437(pair.unicode), pair.code) << "U+" << std::hex << +pair.unicode;
  }
}

// Fails if two codes share a code point, since only one of them could come back.
TEST(Cp437Test, EveryCodeComesBackFromItsCodePoint) {
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(code)), code) << "code " << code;
  }
}

TEST(Cp437Test, CodePointsOutsideTheCodePageHaveNoCode) {
  // The control codes themselves give way to the symbols shown in their place.
  for (char32_t character :
       {U'\u0001', U'\u000D', U'\u001B', U'\u007F', U'\u00C0', U'\u20AC', U'\U0001F600'}) {
    EXPECT_EQ(UnicodeToCp437(character), std::nullopt) << "U+" << std::hex << +character;
  }
}

struct Encoding {
  char32_t character;
  // A string with its own length, because U+0000 encodes as one zero byte.
  std::string bytes;
};

// Both sides of the length limits are here, such as U+07FF with two bytes and U+0800 with three.
TEST(Utf8Test, EncodesOneToFourBytes) {
  const Encoding encodings[] = {
      {U'\u0000', std::string(1, '\0')},
      {U'A', "A"},
      {U'\u007F', "\x7F"},
      {U'\u0080', "\xC2\x80"},
      {U'\u00DF', "\xC3\x9F"},
      {U'\u07FF', "\xDF\xBF"},
      {U'\u0800', "\xE0\xA0\x80"},
      {U'\u263B', "\xE2\x98\xBB"},
      {U'\uFFFF', "\xEF\xBF\xBF"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
  };
  for (const Encoding& encoding : encodings) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << +encoding.character);
    const std::string bytes = Utf8(encoding.character);
    // Stops the test on a wrong length, so the loop below never indexes past the expected bytes.
    ASSERT_EQ(bytes.size(), encoding.bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      EXPECT_EQ(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(encoding.bytes[i]))
          << "byte offset " << i;
    }
  }
}

}  // namespace
}  // namespace vardeks
