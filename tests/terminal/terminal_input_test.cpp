// What the terminal sends, bounded where it is read: numbers too long for any terminal, cell
// sizes and window sizes no display has, and mouse reports that say more than a report can.
// The seeded loop feeds the same path the libFuzzer target takes; under the sanitizer build an
// overflow anywhere on it is a failure.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/terminal/detect.h"
#include "platform/terminal/key_input.h"
#include "platform/terminal/terminal_limits.h"
#include "terminal_fuzz.h"

namespace vardeks::terminal {

// GoogleTest finds PrintTo through the namespace of its argument's type, so these two stand in
// vardeks::terminal and not in the unnamed namespace below.
void PrintTo(const KeyBytes& keys, std::ostream* out) {
  *out << ::testing::PrintToString(keys.ready) << ", " << keys.taken << " taken, cut after "
       << keys.cutIntroducer;
}

void PrintTo(const MouseScan& scan, std::ostream* out) {
  // Indexed by the value of Kind, so the order has to follow the enumerators.
  static constexpr const char* kKinds[] = {"report", "incomplete", "none"};
  const MouseReport& r = scan.report;
  *out << kKinds[static_cast<int>(scan.kind)] << " of " << scan.length << " bytes: " << r.code
       << ";" << r.column << ";" << r.row << (r.release ? " m" : " M");
}

namespace {

// Escapes the control bytes, so that a failure message does not drive the terminal it is printed
// on.
std::string Printed(std::string_view bytes) {
  return ::testing::PrintToString(std::string(bytes));
}

TEST(TerminalLimits, ParameterNumbersStopAtTheCeiling) {
  struct Case {
    const char* text;
    std::vector<int> numbers;
  };
  // Each separator adds a number and an empty place reads as 0, so ";;" gives three zeros and
  // empty text gives one. 2147483648 is one more than a 32-bit int holds. Just under the ceiling
  // 999999 is kept as it is, while 1000001 becomes the ceiling. A leading '?' is passed over.
  const Case cases[] = {
      {"", {0}},
      {"6;20;10", {6, 20, 10}},
      {";;", {0, 0, 0}},
      {"6;99999999999;8", {6, kParameterCeiling, 8}},
      {"2147483648", {kParameterCeiling}},
      {"999999", {999999}},
      {"1000001", {kParameterCeiling}},
      {"?62;4", {62, 4}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParameterNumbers(c.text), c.numbers) << Printed(c.text);
}

TEST(TerminalLimits, OnlyACellSizeACellCanHaveIsAnAnswer) {
  struct Case {
    const char* answer;
    int cellWidth;
    int cellHeight;
  };
  // The answer names the height before the width: 6;20;10 is a cell 10 wide and 20 high. One bad
  // or absent side refuses both, so a caller never gets half a size. 256 is still accepted, 257 is
  // not.
  const Case cases[] = {
      {"\x1b[6;20;10t", 10, 20},       {"\x1b[6;99999999999;8t", 0, 0},
      {"\x1b[6;8;99999999999t", 0, 0}, {"\x1b[6;20;2147483648t", 0, 0},
      {"\x1b[6;256;256t", 256, 256},   {"\x1b[6;257;10t", 0, 0},
      {"\x1b[6;0;10t", 0, 0},          {"\x1b[6;20t", 0, 0},
  };
  for (const Case& c : cases) {
    std::string rest;
    TerminalReplies replies = ParseReplies(c.answer, rest);
    EXPECT_EQ(replies.cellWidth, c.cellWidth) << Printed(c.answer);
    EXPECT_EQ(replies.cellHeight, c.cellHeight) << Printed(c.answer);
    // A refused answer is still taken out of the input; otherwise its bytes would pass for typed
    // keys.
    EXPECT_EQ(rest, "") << Printed(c.answer);
  }
  // A number too long in the device attributes spoils none of the others.
  std::string rest;
  EXPECT_TRUE(ParseReplies("\x1b[?62;99999999999;4c", rest).sixel);
}

TEST(TerminalLimits, WindowSizesBecomeGridsTheGameCanDraw) {
  struct Case {
    const char* what;
    WindowSize window;
    CellGrid fallback;
    CellGrid grid;
  };
  const CellGrid usual{80, 24, 8, 16};
  // A window is columns, rows, then width and height in pixels, and the cell is pixels divided by
  // cells: 1000 / 100 by 600 / 30 is 10 x 20. A quotient of 0 (50 / 100) or one too large (65535 /
  // 10 = 6553) gives way to the fallback's cell. A grid too large in pixels keeps its cell count
  // up to 2048 and gets smaller cells: 210 x 20 becomes 70 x 6, a third of each side rounded down,
  // and 16 x 16 becomes 8 x 8.
  const Case cases[] = {
      {"no cells", {0, 0, 0, 0}, usual, usual},
      {"no pixels", {100, 30, 0, 0}, usual, {100, 30, 8, 16}},
      {"pixels", {100, 30, 1000, 600}, usual, {100, 30, 10, 20}},
      {"fewer pixels than cells", {100, 30, 50, 20}, usual, {100, 30, 8, 16}},
      {"a 4K screen", {480, 135, 3840, 2160}, usual, {480, 135, 8, 16}},
      {"cells of 6553 pixels", {10, 10, 65535, 65535}, usual, {10, 10, 8, 16}},
      {"the fallback's cell told", {100, 30, 0, 0}, {80, 24, 10, 20}, {100, 30, 10, 20}},
      {"a fallback no cell has", {100, 30, 0, 0}, {80, 24, 0, 0}, {100, 30, 8, 16}},
      {"no cells, and cells told too wide for the fallback",
       {0, 0, 0, 0},
       {80, 24, 210, 20},
       {80, 24, 70, 6}},
      {"16000 pixels wide", {1000, 500, 16000, 8000}, usual, {1000, 500, 8, 8}},
      {"the largest window", {65535, 65535, 0, 0}, usual, {2048, 2048, 2, 4}},
      {"the largest window, in pixels", {65535, 65535, 65535, 65535}, usual, {2048, 2048, 1, 1}},
  };
  for (const Case& c : cases) {
    CellGrid grid = GridOfWindow(c.window, c.fallback);
    EXPECT_EQ(grid, c.grid) << c.what << ": " << grid.columns << " x " << grid.rows << " cells of "
                            << grid.cellWidth << " x " << grid.cellHeight;
  }
}

TEST(TerminalMouse, ReportsAreScannedAndImpossibleOnesAreNone) {
  using K = MouseScan::Kind;
  struct Case {
    const char* afterPrefix;
    MouseScan scan;
  };
  const std::string digits(40, '1');
  // The length counts the bytes taken, the final letter included, so the q after "0;12;3m" is
  // left. A malformed report that has its final letter is none but is taken whole, so its digits
  // do not turn into keys. None with length 0 means the bytes are no report and stay for other
  // readers. Forty digits without an end are none and not incomplete, or the reader would go on
  // waiting for them.
  const Case cases[] = {
      {"0;11;3M", {K::kReport, 7, {0, 11, 3, false}}},
      {"0;12;3mq", {K::kReport, 7, {0, 12, 3, true}}},
      {"35;1;200M", {K::kReport, 9, {35, 1, 200, false}}},
      {";;M", {K::kReport, 3, {0, 0, 0, false}}},
      {"255;65535;65535M", {K::kReport, 16, {255, 65535, 65535, false}}},
      {"0;99999999999;5M", {K::kNone, 16, {}}},
      {"0;5;99999999999m", {K::kNone, 16, {}}},
      {"99999999999;1;1M", {K::kNone, 16, {}}},
      {"256;1;1M", {K::kNone, 8, {}}},
      {"0;65536;1M", {K::kNone, 10, {}}},
      {"0;1;65536M", {K::kNone, 10, {}}},
      {"M", {K::kNone, 1, {}}},
      {"0;1M", {K::kNone, 4, {}}},
      {"0;1;2;3M", {K::kNone, 8, {}}},
      {"0;11;3xM", {K::kNone, 8, {}}},
      {"0;11x", {K::kNone, 0, {}}},
      {"", {K::kIncomplete, 0, {}}},
      {"0;11", {K::kIncomplete, 0, {}}},
      {"0;99999999999;5", {K::kIncomplete, 0, {}}},
      {digits.c_str(), {K::kNone, 0, {}}},
  };
  for (const Case& c : cases) {
    MouseScan scan = ScanMouseReport(c.afterPrefix);
    EXPECT_EQ(scan, c.scan) << Printed(c.afterPrefix);
  }
}

TEST(TerminalKeyBytes, SequencesLibtermkeyCannotReadAreDefusedAndCutOnesWait) {
  struct Case {
    const char* what;
    std::string bytes;
    KeyBytes keys;
  };
  // The expected values are the bytes ready for libtermkey, the count of input bytes used up, and
  // the introducer's length when the end is cut. Defusing turns the last letter into '@' and keeps
  // the length: "\x1b[#Aq" gives "\x1b[#@q", 5 taken. Dropping makes ready shorter than taken:
  // "\x9dx\x9cq" gives "q", 4 taken. In "a\x1b[M !" only the a is taken; the rest waits, behind an
  // introducer of 2 bytes.
  const Case cases[] = {
      {"keys", "ab\x1b[A\x1bOP\r", {"ab\x1b[A\x1bOP\r", 9, 0}},
      {"an intermediate and a capital", "\x1b[#Aq", {"\x1b[#@q", 5, 0}},
      {"the same with parameters", "\x1b[1;2$Z", {"\x1b[1;2$@", 7, 0}},
      {"an intermediate and a small letter", "\x1b[#x", {"\x1b[#x", 4, 0}},
      {"a question mark first",
       "\x1b[?A\x1b[?63;1Z\x1b[1?A",
       {"\x1b[?@\x1b[?63;1@\x1b[1?A", 17, 0}},
      {"the old mouse encoding's bytes are no sequence", "\x1b[M\x1b[#A", {"\x1b[M\x1b[#A", 7, 0}},
      {"'<' first is no old mouse report", "\x9b<M\x1b[ D", {"\x9b<M\x1b[ @", 7, 0}},
      {"an 8-bit CSI", "x\x9b#A", {"x\x9b#@", 4, 0}},
      {"0x9B inside a character", "\xc3\x9b#A", {"\xc3\x9b#A", 4, 0}},
      {"0x9B after a character", "\xc3\xa9\x9b#A", {"\xc3\xa9\x9b#@", 5, 0}},
      {"an Esc before it", "\x1b\x1b[#A", {"\x1b\x1b[#@", 5, 0}},
      {"u with no number", "\x1b[;u\x1b[u\x1b[97;5u", {"\x1b[;@\x1b[@\x1b[97;5u", 14, 0}},
      {"the old mouse encoding takes three bytes",
       "\x1b[M\x1b[3\x1b[#A",
       {"\x1b[M\x1b[3\x1b[#@", 10, 0}},
      {"three parameters are no old mouse report",
       "\x1b[1;2;3M\x1b[#A",
       {"\x1b[1;2;3M\x1b[#@", 12, 0}},
      {"an old mouse report cut", "a\x1b[M !", {"a", 1, 2}},
      {"a control string is dropped", "\x1b]0;\x1b[M\x1b\\\x1b[#Aq", {"\x1b[#@q", 14, 0}},
      {"an 8-bit one", "\x9dx\x9cq", {"q", 4, 0}},
      {"a string cut", "q\x1bPab", {"q", 1, 2}},
      {"a sequence longer than a key's", "\x1b[" + std::string(40, '1') + "Aq", {"q", 44, 0}},
      {"a number longer than libtermkey reads",
       "\x9b"
       "1111111111111111111111uq\x1b[1;999999Aq",
       {"q\x1b[1;999999Aq", 37, 0}},
      {"a character broken off by a dropped sequence",
       "q\xcb\x1b]x\x1b\\\x9b\x1b[*D",
       {"q\x9b\x1b[*D", 12, 0}},
      {"a character broken off by a cut sequence", "q\xcb\x1b[6;", {"q", 1, 1}},
      {"an Esc last", "q\x1b", {"q", 1, 1}},
      {"two Escs last", "q\x1b\x1b", {"q", 1, 1}},
      {"an Esc before a cut sequence", "q\x1b\x1b[1", {"q", 1, 1}},
      {"an Esc before a cut character", "q\x1b\xe2\x98", {"q", 1, 1}},
      {"an Esc before a dropped string", "q\x1b\x1b]0;x\x1b\\[?A", {"q[?A", 12, 0}},
      {"an Esc before a key", "\x1bq\x1b\x1b[A", {"\x1bq\x1b\x1b[A", 6, 0}},
      {"a sequence cut", "q\x1b[1;", {"q", 1, 2}},
      {"an 8-bit one cut", "q\x9b", {"q", 1, 1}},
      {"a character cut", "q\xe2\x98", {"q", 1, 1}},
      {"a character cut before 0x9B", "q\xcb", {"q", 1, 1}},
      {"a character whole", "q\xcb\x9b\x1b[*D", {"q\xcb\x9b\x1b[*@", 7, 0}},
      {"a sequence ended by a bracket", "\x1b[<\xff\x1b[(A", {"\x1b[<\xff\x1b[(A", 8, 0}},
  };
  for (const Case& c : cases) {
    KeyBytes keys = PrepareKeys(c.bytes);
    EXPECT_EQ(keys, c.keys) << c.what << ": " << Printed(c.bytes);
  }
}

using Bytes = std::string;

Bytes Mutated(const Bytes& seed, const std::vector<Bytes>& seeds, std::mt19937& random) {
  Bytes input = seed;
  // An index below n, or 0 for an empty range, where the remainder would divide by zero.
  // Insertions pass size + 1 so that the end is a place too.
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
  int changes = std::uniform_int_distribution<int>(1, 6)(random);
  for (int i = 0; i < changes; ++i) {
    switch (random() % 5) {
      case 0:  // a byte anywhere
        if (!input.empty()) input[pick(input.size())] = static_cast<char>(random());
        break;
      case 1:  // a run of digits, as long as no terminal sends
        // One digit repeated 1 to 24 times, enough to pass the range of a 64-bit number.
        input.insert(pick(input.size() + 1), std::string(1 + random() % 24, '0' + random() % 10));
        break;
      case 2:  // cut
        // Takes out 0 to 7 bytes; erase stops at the end of the string and accepts a position
        // equal to its size.
        input.erase(pick(input.size() + 1), random() % 8);
        break;
      case 3:  // another seed spliced in
        input.insert(pick(input.size() + 1), seeds[pick(seeds.size())]);
        break;
      default: {  // the parts a sequence is made of
        static constexpr const char* kParts[] = {"\x1b[<", "\x1b[", ";",      "M",     "m",
                                                 "t",      "c",     "\x1b_G", "\x1b\\"};
        input.insert(pick(input.size() + 1), kParts[random() % std::size(kParts)]);
      } break;
    }
  }
  return input;
}

TEST(TerminalFuzz, TwoThousandInputsReadCleanly) {
  std::vector<Bytes> seeds = test::TerminalSeedInputs();
  ASSERT_FALSE(seeds.empty());
  // A fixed start value, so a failing input comes again on the next run of the same build.
  std::mt19937 random(1515);
  int failures = 0;
  // The seeds go first, unchanged; after them every fourth input is up to 63 random bytes and the
  // others are mutated seeds. Five failures end the loop, to keep a broken reader's output short.
  for (int i = 0; i < 2000 && failures < 5; ++i) {
    Bytes input;
    if (i < static_cast<int>(seeds.size())) {
      input = seeds[static_cast<std::size_t>(i)];
    } else if (i % 4 != 0) {
      input = Mutated(seeds[random() % seeds.size()], seeds, random);
    } else {
      input.resize(random() % 64);
      for (char& b : input)
        b = static_cast<char>(random());
    }
    std::string fault =
        test::FuzzTerminalInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    if (!fault.empty()) {
      ++failures;
      ADD_FAILURE() << "input " << i << " " << Printed(input) << ": " << fault;
    }
  }
}

}  // namespace
}  // namespace vardeks::terminal
