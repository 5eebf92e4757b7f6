// The replay file: what the writer puts on each line, that the reader gives back the same
// replay, and that every kind of bad file is refused with the line and what is wrong.

#include "replays/replay_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardeks {
namespace {

Replay Sample() {
  Replay r;
  r.date = "2027-01-02 07:16:25";
  r.settings = {8, 8, 10, 1, -1, 0};
  r.screenMode = 11;
  r.randomState = 0xA38A75;
  r.cursorColour = 1;
  for (std::size_t i = 0; i < r.noise.size(); ++i)
    r.noise[i] = static_cast<std::int16_t>(0x1111 * i - 30000);
  RecordEntry rank;
  rank.name = {'A', 'N', 'N', ' ', '%', 0xE9, ' ', ' ', ' ', ' '};
  rank.time = 17;
  r.ranks = {rank};
  r.outcome = ReplayOutcome::kWon;
  r.seconds = 42;
  r.named = true;
  r.name = "JOE 2";
  r.board = 0x0123456789ABCDEFULL;
  TapeEntry read;
  read.quiet = 3;
  read.elapsed = 1'500'000'000;
  read.call = TapeCall::kMouse;
  read.buttons = 1;
  read.x = 251;
  read.y = 192;
  TapeEntry key;
  key.elapsed = 2'000'000'000;
  key.key = PcKey::Extended(72);
  key.ticks = 1;
  TapeEntry clock;
  clock.quiet = 70000;
  clock.elapsed = 2'000'000'000;
  clock.call = TapeCall::kClock;
  clock.ticks = 2;
  TapeEntry quit;
  quit.elapsed = 3'000'000'000;
  quit.quit = true;
  r.tape.entries = {read, key, clock, quit};
  r.tape.quietAtEnd = 5;
  return r;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

TEST(ReplayFile, WritesOneFactALineAndReadsBackTheSameReplay) {
  Replay r = Sample();
  std::string text = WriteReplay(r);
  const std::vector<std::string> expected = {
      "vardeks-replay 2",
      "date 2027-01-02 07:16:25",
      "level 1 Beginner",
      "variant 1 Trebolundavia",
      "field 8 8 10",
      "display 11 mouse",
      "start A38A75 1 8AD09BE1ACF2BE03CF14E025F136024713582469357A468B579C68AD79BE8ACF9BE0ACF1",
      "rank 17 ANN%20%25%E9",
      "outcome won 42 JOE%202",
      "board 0123456789ABCDEF",
      "input 4",
      "1500 3 m 1 251 192",
      "2000 0 k 0 72 +1",
      "2000 70000 c +2",
      "3000 0 k q",
      "end 5",
  };
  std::vector<std::string> lines = LinesOf(text);
  for (std::size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
    EXPECT_EQ(i < lines.size() ? lines[i] : "(none)", i < expected.size() ? expected[i] : "(none)")
        << "line " << i + 1;
  }
  EXPECT_EQ(ReadReplay(text), r);
  std::string crlf;
  for (const std::string& line : lines)
    crlf += line + "\r\n";
  EXPECT_EQ(ReadReplay(crlf), r) << "line ends of another system";
  EXPECT_EQ(LineOfEntry(r, 0), 12);
  EXPECT_EQ(LineOfEntry(r, r.tape.entries.size()), 16) << "the end line";
}

TEST(ReplayFile, EveryVariantAndLevelAndACustomFieldRoundTrip) {
  const Settings fields[] = {{16, 16, 40, 2, 0, 0},
                             {30, 16, 100, 3, -1, -1},
                             {39, 22, 200, 4, 0, -1},
                             {1, 1, 0, 0, -1, 0},
                             {39, 22, 857, 0, 0, 0}};
  for (const Settings& s : fields) {
    Replay r = Sample();
    r.settings = s;
    if (s.level == 0) r.ranks.clear();
    r.named = false;
    r.name.clear();
    r.outcome = ReplayOutcome::kAbandoned;
    r.mouseInstalled = false;
    r.screenMode = 2;
    EXPECT_EQ(ReadReplay(WriteReplay(r)), r) << s.fieldWidth << "x" << s.fieldHeight;
  }
}

// A player's motion is written into the line of the read it moves on from: each read as its
// ticks if any ran, its moves in x and y, and its milliseconds and the change in its quiet
// calls unless it keeps the timing of the read before, in digits of five bits. A press or a
// release of a button starts a line of its own.
TEST(ReplayFile, MotionGoesIntoTheLineOfTheReadBeforeItAndReadsBackAsReads) {
  Replay r = Sample();
  auto read = [](Nanos ms, std::uint32_t quiet, std::int16_t buttons, std::int16_t x,
                 std::int16_t y, std::int32_t ticks = 0) {
    TapeEntry e;
    e.call = TapeCall::kMouse;
    e.elapsed = ms * 1'000'000;
    e.quiet = quiet;
    e.buttons = buttons;
    e.x = x;
    e.y = y;
    e.ticks = ticks;
    return e;
  };
  r.tape.entries = {read(100, 0, 0, 300, 200),     read(133, 65, 0, 301, 199),
                    read(166, 31, 0, 301, 215),    read(200, 32, 0, 0, 479),
                    read(233, 66, 1, 0, 479),      read(266, 66, 1, 719, 0, 1),
                    read(300, 1000000, 1, 700, 5), read(334, 1000000, 1, 701, 5)};
  std::vector<std::string> lines = LinesOf(WriteReplay(r));
  const std::vector<std::string> expected = {
      "input 2",
      // +1, -1, 33 ms, 65 quiet more; 0, +16, 33, 34 fewer; -301, +264, 34, 1 more
      "100 0 m 0 300 200 ~FBhBiEBgBhBjCzlBwQiBC",
      // a tick, +719, -479, 33 ms, as many quiet; -19, +5, 34, 999934 more; +1, 0 in the
      // same timing
      "233 66 m 1 0 479 ~+B95C9dhBArCKiB8_g9BEA",
      "end 5",
  };
  ASSERT_EQ(lines.size(), 14u);
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(lines[10 + i], expected[i]) << "line " << i + 11;
  Replay back = ReadReplay(WriteReplay(r));
  EXPECT_EQ(back, r);
  const int lineOf[] = {12, 12, 12, 12, 13, 13, 13, 13, 14};
  for (std::size_t i = 0; i < std::size(lineOf); ++i) {
    EXPECT_EQ(LineOfEntry(r, i), lineOf[i]) << "entry " << i << " as written";
    EXPECT_EQ(LineOfEntry(back, i), lineOf[i]) << "entry " << i << " as read";
  }
}

// A good file with one line replaced (0 keeps all), or cut after `cut` bytes.
std::string Altered(int line, const std::string& with) {
  std::vector<std::string> lines = LinesOf(WriteReplay(Sample()));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text += (static_cast<int>(i) + 1 == line ? with : lines[i]) + "\n";
  return text;
}

TEST(ReplayFile, RefusesABadFileNamingTheLineAndWhatIsWrong) {
  struct Case {
    std::string text;
    int line;
    const char* says;
  };
  std::string good = WriteReplay(Sample());
  const Case cases[] = {
      {"", 1, "ends here"},
      {good.substr(0, good.size() - 1), 16, "no line end"},
      {good.substr(0, good.find("2000 0 k")), 13, "ends here"},
      {Altered(1, "vardeks-replay 1"), 1, "version 1, this game reads version 2"},
      {Altered(1, "minefield 1"), 1, "not a vardeks replay"},
      {Altered(3, "level 5 Huge"), 3, "out of range"},
      {Altered(3, "level 2 Beginner"), 3, "not the name"},
      {Altered(4, "variant 3 Trebolundavia"), 4, "not the name"},
      {Altered(5, "field 40 8 10"), 5, "columns 40 is out of range"},
      {Altered(5, "field 8 8 64"), 5, "bombs 64 is out of range"},
      {Altered(5, "field 9 9 10"), 5, "not the field of level Beginner"},
      {Altered(6, "display 12 mouse"), 6, "not one of"},
      {Altered(6, "display 11 trackball"), 6, "`mouse` or `keyboard`"},
      {Altered(7, "start 1000000 0 00"), 7, "out of range"},
      {Altered(7, "start A38A75 0 00"), 7, "18 words"},
      {Altered(8, "rank 10000 ANN"), 8, "out of range"},
      {Altered(9, "outcome drawn 42"), 9, "unknown outcome"},
      {Altered(9, "outcome won 42 ABCDEFGHIJK"), 9, "longer than 10"},
      {Altered(9, "outcome won 42 A%G1"), 9, "bad %XX"},
      {Altered(10, "board 12"), 10, "16 hex digits"},
      {Altered(11, "input 5"), 16, "`end` is not a number"},
      {Altered(12, "1500 3 m 4 251 192"), 12, "buttons 4 is out of range"},
      {Altered(12, "1500 3 m 1 720 192"), 12, "x 720 is out of range"},
      {Altered(12, "1500 3 m 1 251 480"), 12, "y 480 is out of range"},
      {Altered(13, "1000 0 k 0 72 +1"), 13, "the time goes back"},
      {Altered(13, "2000 0 k 0 0"), 13, "scan code 0 is out of range"},
      {Altered(13, "2000 0 k 256"), 13, "key code 256 is out of range"},
      {Altered(13, "2000 0 x"), 13, "unknown call"},
      {Altered(13, "2000 0 k 0 72 +0"), 13, "ticks 0 is out of range"},
      {Altered(13, "2000 -1 k"), 13, "out of range"},
      {Altered(13, "2000\t0 k"), 13, "a tab"},
      {good + "more\n", 17, "more after"},
      {Altered(12, "1500 3 m 1 251 192 ~"), 12, "an empty motion"},
      {Altered(12, "1500 3 m 1 251 192 ~hBh"), 12, "ends inside"},
      {Altered(12, "1500 3 m 1 251 192 ~hBCC*B"), 12, "no digit"},
      {Altered(12, "1500 3 m 1 251 192 ~BAAH"), 12, "quiet calls are out of range"},
      {Altered(12, "1500 3 m 1 251 192 ~+AhBCCB"), 12, "ticks are 0"},
      {Altered(12, "1500 3 m 1 251 192 ~+hBCCB"), 12, "ends inside"},
      {Altered(12, "1500 3 m 1 251 192 ~AAw-BA"), 12, "outside the screen"},
      {Altered(12, "1500 3 m 1 251 192 ~BA________B"), 12, "milliseconds is out of range"},
      {Altered(12, "1500 3 m 1 251 192 ~__________B"), 12, "too long"},
      {Altered(13, "2000 0 k 0 72 +1 ~AAAA"), 13, "motion after no mouse read"},
  };
  for (const Case& c : cases) {
    try {
      ReadReplay(c.text);
      ADD_FAILURE() << "taken: " << c.says;
    } catch (const ReplayError& error) {
      EXPECT_EQ(error.line, c.line) << c.says << ": " << error.Message();
      EXPECT_NE(error.what.find(c.says), std::string::npos) << error.Message();
    }
  }
}

TEST(ReplayFile, RefusesAFileLongerThanAnyGameBeforeReadingIt) {
  std::string huge(kLongestReplay + 1, 'x');
  try {
    ReadReplay(huge);
    ADD_FAILURE() << "a 16 MB file taken";
  } catch (const ReplayError& error) {
    EXPECT_EQ(error.line, 1);
    EXPECT_NE(error.what.find("longer than any game"), std::string::npos) << error.what;
  }
}

TEST(ReplayFile, TheBoardsFingerprintSeesEveryFieldCellAndNothingOutside) {
  Board board{};
  std::uint64_t empty = BoardFingerprint(board, 8, 8);
  for (auto [x, y] : {std::pair{1, 1}, {8, 8}, {3, 5}}) {
    Board changed{};
    BoardAt(changed, x, y) = openBit;
    EXPECT_NE(BoardFingerprint(changed, 8, 8), empty) << x << "," << y;
    BoardAt(changed, x, y) = static_cast<std::int16_t>(openBit << 8);
    EXPECT_NE(BoardFingerprint(changed, 8, 8), empty) << "high byte at " << x << "," << y;
  }
  Board outside{};
  BoardAt(outside, 9, 1) = bombBit;
  EXPECT_EQ(BoardFingerprint(outside, 8, 8), empty);
  Board swapped{};
  BoardAt(swapped, 1, 2) = 1;
  Board other{};
  BoardAt(other, 2, 1) = 1;
  EXPECT_NE(BoardFingerprint(swapped, 8, 8), BoardFingerprint(other, 8, 8));
}

}  // namespace
}  // namespace vardeks
