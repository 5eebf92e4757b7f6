// The script runner: parsing, when commands run, virtual time, and what the dumps show.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/headless/script.h"
#include "platform/platform.h"

namespace vardeks {
namespace {

// Throws ScriptError on the first malformed line, so a test that expects commands fails at once on
// a bad script.
std::vector<ScriptCommand> Parse(const std::string& text) {
  std::istringstream in(text);
  return ParseScript(in);
}

// Keys with an ASCII code become Char, the others Extended with their scan code, so Center and
// scan:76 are the same key. A bad name throws std::invalid_argument here, while a whole script
// reports ScriptError with its line.
TEST(ScriptParse, KeyNames) {
  const std::pair<const char*, PcKey> cases[] = {
      {"Enter", PcKey::Char(13)},       {"Esc", PcKey::Char(27)},
      {"Space", PcKey::Char(32)},       {"Backspace", PcKey::Char(8)},
      {"Tab", PcKey::Char(9)},          {"Home", PcKey::Extended(71)},
      {"Up", PcKey::Extended(72)},      {"PgUp", PcKey::Extended(73)},
      {"Left", PcKey::Extended(75)},    {"Center", PcKey::Extended(76)},
      {"Right", PcKey::Extended(77)},   {"End", PcKey::Extended(79)},
      {"Down", PcKey::Extended(80)},    {"PgDn", PcKey::Extended(81)},
      {"Ins", PcKey::Extended(82)},     {"Del", PcKey::Extended(83)},
      {"F1", PcKey::Extended(59)},      {"F10", PcKey::Extended(68)},
      {"KPMinus", PcKey::Extended(74)}, {"KPPlus", PcKey::Extended(78)},
      {"scan:76", PcKey::Extended(76)}, {"char:2", PcKey::Char(2)},
      {"a", PcKey::Char('a')},          {"#", PcKey::Char('#')},
  };
  for (const auto& [name, key] : cases)
    EXPECT_EQ(ParseKeyName(name), key) << name;
  for (const char* bad : {"Enterr", "scan:256", "char:0", "ab", "F11"}) {
    EXPECT_THROW(ParseKeyName(bad), std::invalid_argument) << bad;
  }
}

// Comments and blank lines count too, which is why the third line is named in the second case. The
// last case gives its length of 9 because a plain literal would end at the zero byte and leave an
// acceptable "type a".
TEST(ScriptParse, MalformedLinesAreNamedByNumber) {
  const std::pair<std::string, int> cases[] = {
      {"key Enter\nfrobnicate\n", 2},
      {"# comment\n\nmouse 1\n", 3},
      {"mouse 1 2 4\n", 1},
      {"wait soon\n", 1},
      {"dump pixels 0 0 10\n", 1},
      {"dump nothing\n", 1},
      {"key\n", 1},
      {"close now\n", 1},
      {"type fine\ntype 5 \u20AC\n", 2},
      {"type \U0001F600\n", 1},
      {"type cut \xC3\n", 1},
      {"type \xAB\n", 1},
      {std::string("type a\0b\n", 9), 1},
  };
  for (const auto& [text, line] : cases) {
    try {
      Parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ScriptError& error) {
      EXPECT_EQ(error.line, line) << text;
    }
  }
}

// Exactly one blank separates the command from its text. With two blanks after the command, the
// second belongs to the text.
TEST(ScriptParse, TypeTakesTheRestOfTheLineAsTyped) {
  auto commands = Parse("type  two  blanks\necho  marked place\n");
  ASSERT_EQ(commands.size(), 2u);
  std::string typed;
  for (PcKey key : commands[0].keys)
    typed += static_cast<char>(key.code);
  EXPECT_EQ(typed, " two  blanks");
  EXPECT_EQ(commands[1].text, " marked place");
}

// Two spellings can give one key: U+263A and the raw byte 1 both type code 1. The no-break space
// becomes 0xFF, not an ordinary blank.
TEST(ScriptParse, TypeTakesUtf8AndTypesCodePage437) {
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"type Zo\u00EB", {0x5A, 0x6F, 0x89}},
      {"type \u00C7\u00A0\u03C0\u2550\u263A", {0x80, 0xFF, 0xE3, 0xCD, 0x01}},
      {"type \x01\x7F~", {0x01, 0x7F, 0x7E}},  // ASCII is its own code, controls too
  };
  for (const auto& [line, codes] : cases) {
    auto commands = Parse(line);
    ASSERT_EQ(commands.size(), 1u) << line;
    std::vector<int> typed;
    for (PcKey key : commands[0].keys) {
      EXPECT_NE(key.code, 0) << line;
      typed.push_back(key.code);
    }
    EXPECT_EQ(typed, codes) << line;
  }
  try {
    Parse("type 5 \u20AC\n");
    ADD_FAILURE() << "the euro sign was typed";
  } catch (const ScriptError& error) {
    // The message names the line, the character with its code point and the whole line as written,
    // without its line break.
    EXPECT_EQ(error.message,
              "line 1: \u20AC (U+20AC) has no code page 437 character: type 5 \u20AC");
  }
}

// A tiny program: waits for keys and echoes them on the screen until Esc.
class RunnerTest : public ::testing::Test {
 protected:
  // The script advances only from inside the program's waits, through the driver. The output then
  // ends in "done" if the loop read Esc, or in "ended" if the runner threw ScriptEnded first.
  void Run(const std::string& script, int mode = 4) {
    runner = std::make_unique<ScriptRunner>(Parse(script), platform, backend, out);
    // The driver looks up runner at each wait instead of holding one runner, so a test can put in
    // a new script without setting the driver again.
    backend.SetDriver([this](EventSink& sink) { runner->OnWait(sink); });
    platform.SetMode(mode);
    try {
      for (;;) {
        std::string key = platform.PollKey();
        if (key == "\x1b") break;
        // Only one-character keys are echoed; an empty or longer result is passed over.
        if (key.size() == 1) platform.screen.Print(key, false);
      }
      out << "done\n";
    } catch (const ScriptEnded&) {
      out << "ended\n";
    }
  }

  // The order matters: platform is built on backend, and runner, built from all the others, is
  // declared last so that it is destroyed first.
  HeadlessBackend backend;
  Platform platform{backend};
  std::ostringstream out;
  std::unique_ptr<ScriptRunner> runner;
};

// Each mode gets a backend, platform and runner of its own, so nothing drawn in one mode can show
// in the next. The raw byte 1 in the script must come back as U+263A.
TEST_F(RunnerTest, DumpTextReadsGlyphsBackInEveryGraphicsMode) {
  for (int mode : {11, 4, 3, 2}) {
    HeadlessBackend modeBackend;
    Platform modePlatform{modeBackend};
    std::ostringstream modeOut;
    ScriptRunner modeRunner(Parse("type Hi \x01!\ndump text\nkey Esc\n"), modePlatform, modeBackend,
                            modeOut);
    modeBackend.SetDriver([&](EventSink& sink) { modeRunner.OnWait(sink); });
    modePlatform.SetMode(mode);
    // Drawn before the first poll and so before the dump. It lies below the first text row, which
    // must still read back exactly.
    modePlatform.screen.Line(0, 100, 50, 100);
    for (std::string key; (key = modePlatform.PollKey()) != "\x1b";) {
      if (key.size() == 1) modePlatform.screen.Print(key, false);
    }
    std::istringstream lines(modeOut.str());
    std::string first;
    std::getline(lines, first);
    EXPECT_EQ(first, "Hi \u263A!") << "mode " << mode;
    // Starts at 1 because the first row has already been read.
    int rows = 1;
    bool sawUnknown = false;
    for (std::string line; std::getline(lines, line);) {
      ++rows;
      if (line.find('?') != std::string::npos) sawUnknown = true;
    }
    EXPECT_EQ(rows, mode == 11 ? 30 : 25) << "mode " << mode;
    EXPECT_TRUE(sawUnknown) << "mode " << mode << ": a line through a cell is no character";
  }
}

// The dump shows "ab", so the program had taken and printed both keys before the later command
// ran. Mode 4 has 25 rows: the one with the text and 24 empty ones.
TEST_F(RunnerTest, CommandsRunOnlyWhenTheProgramWaits) {
  Run("echo first\nkey a b\necho second\ndump text\nkey Esc\n");
  EXPECT_EQ(out.str(), "first\nsecond\nab\n" + std::string(24, '\n') + "done\n");
}

// The script never types Esc, so the loop can only be left by the exception.
TEST_F(RunnerTest, ScriptEndingFirstLeavesTheProgramRunning) {
  Run("key x\n");
  EXPECT_EQ(out.str(), "ended\n");
}

// A wait of 2.5 seconds gives ticks at 1 and 2 seconds; the last half second gives none. Each tick
// reads its own second from the clock, so the wait moves in steps and does not jump to its end.
TEST_F(RunnerTest, WaitMovesTheVirtualClockTickByTick) {
  int ticks = 0;
  std::vector<Nanos> at;
  platform.DefineClockEvent([&] {
    ++ticks;
    at.push_back(backend.Now());
  });
  platform.ClockOn();
  Run("wait 2.5\necho waited\nkey Esc\n");
  EXPECT_EQ(ticks, 2);
  EXPECT_EQ(at, (std::vector<Nanos>{kSecond, 2 * kSecond}));
  EXPECT_EQ(backend.Now(), 2 * kSecond + kSecond / 2);
}

TEST_F(RunnerTest, MousePositionIsConfinedByTheDriversLimits) {
  // Function 7 of the mouse driver sets the horizontal limits, here 100 to 200. The x of 50 is
  // therefore raised to 100, while the y of 60 lies within 0 to 399 and stays.
  MouseRegisters limit{7, 0, 100, 200};
  platform.SetMode(4);
  platform.MouseInterrupt(limit);
  runner = std::make_unique<ScriptRunner>(Parse("mouse 50 60 2\ndump mouse\nkey Esc\n"), platform,
                                          backend, out);
  backend.SetDriver([this](EventSink& sink) { runner->OnWait(sink); });
  while (platform.PollKey() != "\x1b") {
  }
  EXPECT_EQ(out.str(), "100 60 2 0 100 200 0 399\n");
}

TEST_F(RunnerTest, DumpColorsAndPixels) {
  platform.SetMode(0);
  platform.screen.SetColors(15, 0);
  platform.screen.Print("A", false);
  runner = std::make_unique<ScriptRunner>(Parse("dump colors\nkey Esc\n"), platform, backend, out);
  backend.SetDriver([this](EventSink& sink) { runner->OnWait(sink); });
  while (platform.PollKey() != "\x1b") {
  }
  // One row is 80 colour digits and a line break. The printed A has colour 15, shown as F, and the
  // 79 cells never printed on show 7.
  std::string first = out.str().substr(0, 81);
  EXPECT_EQ(first, "F" + std::string(79, '7') + "\n");

  // Empties the output so that the second dump is compared alone.
  out.str("");
  platform.SetMode(2);
  // Both end points are drawn, so x from 1 to 3 gives three pixels.
  platform.screen.Line(1, 1, 3, 1);
  runner = std::make_unique<ScriptRunner>(Parse("dump pixels 0 0 5 2\nkey Esc\n"), platform,
                                          backend, out);
  while (platform.PollKey() != "\x1b") {
  }
  EXPECT_EQ(out.str(), ".....\n.###.\n");
}

}  // namespace
}  // namespace vardeks
