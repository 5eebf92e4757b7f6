// The type-ahead buffer: the order keys come out in, and how much it holds.

#include <gtest/gtest.h>

#include "platform/input/keyboard.h"

namespace vardeks {
namespace {

// A fast typist or a script loses no key in 256; a key held during a long operation stops
// there instead of filling memory.
TEST(Keyboard, HoldsTwoHundredAndFiftySixKeysInTheirOrderAndDropsWhatComesAfter) {
  Keyboard keys;
  for (int i = 0; i < 300; ++i)
    keys.Push(PcKey::Char(static_cast<std::uint8_t>(i % 255 + 1)));
  EXPECT_EQ(keys.Size(), 256u);
  for (int i = 0; i < 256; ++i) {
    std::optional<PcKey> key = keys.Take();
    ASSERT_TRUE(key) << "key " << i;
    EXPECT_EQ(key->code, i % 255 + 1) << "key " << i;
  }
  EXPECT_FALSE(keys.Take()) << "the keys after the 256th were dropped";
  keys.Push(PcKey::Extended(scan::kUp));
  EXPECT_EQ(keys.Take(), PcKey::Extended(scan::kUp)) << "an emptied buffer takes keys again";
}

// The poll hands a key on as text; the game reads it back as the same key, extended keys and
// the character 255 included.
TEST(Keyboard, KeyTextReadsBackAsItsKey) {
  for (int code = 1; code <= 255; ++code) {
    PcKey key = PcKey::Char(static_cast<std::uint8_t>(code));
    EXPECT_EQ(KeyOfText(KeyText(key)), key) << "code " << code;
  }
  for (int s = 0; s <= 255; ++s) {
    PcKey key = PcKey::Extended(static_cast<std::uint8_t>(s));
    EXPECT_EQ(KeyOfText(KeyText(key)), key) << "scan " << s;
  }
  EXPECT_EQ(KeyOfText(""), std::nullopt) << "no key waiting";
}

}  // namespace
}  // namespace vardeks
