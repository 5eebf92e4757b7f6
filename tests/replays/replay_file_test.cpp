// The replay file: what the writer puts on each line, that the reader gives back the same
// replay, and that every kind of bad file is refused with the line and what is wrong.

#include "replays/replay_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vardeks {
namespace {

// A replay with something in every part of the file, its values chosen so that each has a
// recognisable written form. The tests below compare its lines literally or by number, so a change
// here moves the expected text, the line numbers and the table of bad files with it.
Replay Sample() {
  Replay r;
  r.date = "2027-01-02 07:16:25";
  r.settings = {8, 8, 10, 1, -1, 0};
  r.screenMode = 11;
  r.randomState = 0xA38A75;
  r.cursorColour = 1;
  // Runs through negative and positive words, keeping the low 16 bits: i = 0 gives -30000, written
  // 8AD0, i = 7 gives 583, written 0247, and i = 17 wraps to ACF1.
  for (std::size_t i = 0; i < r.noise.size(); ++i)
    r.noise[i] = static_cast<std::int16_t>(0x1111 * i - 30000);
  RecordEntry rank;
  // A space, a percent sign and a byte above 127 all need escaping, and the four spaces of padding
  // at the end are left out of the file: ANN%20%25%E9.
  rank.name = {'A', 'N', 'N', ' ', '%', 0xE9, ' ', ' ', ' ', ' '};
  rank.time = 17;
  r.ranks = {rank};
  r.outcome = ReplayOutcome::kWon;
  r.seconds = 42;
  r.named = true;
  r.name = "JOE 2";
  // The leading zero shows that the fingerprint is written with all of its 16 digits.
  r.board = 0x0123456789ABCDEFULL;
  // Four entries, one for each form of line: a mouse read, a key, a clock call and a quit. Elapsed
  // time is in nanoseconds here and in milliseconds in the file, so 1'500'000'000 is written as
  // 1500; a time that is not a whole millisecond would not come back equal.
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
  // More than 16 bits hold, so a narrower count would fail the round trip.
  clock.quiet = 70000;
  // The same time as the key before it: time may stand still between entries but not go back.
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

// Gives the lines without their '\n'. The text is expected to end with a line end, as
// WriteReplay's does, since the search steps from one line end to the next.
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
      "vardeks-replay 3",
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
  // Goes on to the longer of the two lists, so a missing or an extra line is reported by its
  // number and does not cut the comparison short.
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
  // Covers both values of each flag, and custom fields (level 0) at both extremes: a single cell
  // without bombs, and 39 by 22 cells with 857 bombs, one fewer than the 858 cells.
  const Settings fields[] = {{16, 16, 40, 2, 0, 0},
                             {30, 16, 100, 3, -1, -1},
                             {39, 22, 200, 4, 0, -1},
                             {1, 1, 0, 0, -1, 0},
                             {39, 22, 857, 0, 0, 0}};
  for (const Settings& s : fields) {
    Replay r = Sample();
    r.settings = s;
    // A custom field is tried without any ranks, so the file has no rank line in this case.
    if (s.level == 0) r.ranks.clear();
    r.named = false;
    r.name.clear();
    r.outcome = ReplayOutcome::kAbandoned;
    // Takes the `keyboard` form of the display line. The tape still holds a mouse read, which has
    // to survive the round trip all the same.
    r.mouseInstalled = false;
    r.screenMode = 2;
    EXPECT_EQ(ReadReplay(WriteReplay(r)), r) << s.fieldWidth << "x" << s.fieldHeight;
  }
}

// A player's motion is written into the line of the read it moves on from, packed into bits
// six to a character: for each item its kind (a read, with ticks, with other buttons, or a
// keyboard poll that only ran ticks), its timing (one of the last three, or new) and for a
// read how its move differs from the move before. It goes on to lines of its own, 120 items
// a line; a keyboard poll that found a key ends it.
TEST(ReplayFile, MotionGoesIntoTheLineOfTheReadBeforeItAndReadsBackAsReads) {
  Replay r = Sample();
  // Builds a mouse read from milliseconds, the unit of the file, so the numbers below can be
  // compared with the written lines.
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
  // A keyboard poll that found no key and only ran a tick. It stays inside the motion, while the
  // key below ends it.
  TapeEntry tick;
  tick.elapsed = 266'000'000;
  tick.quiet = 1;
  tick.ticks = 1;
  TapeEntry key = r.tape.entries[1];
  key.elapsed = 480'000'000;
  // The first moves are all one right and one up, so they repeat. Later reads jump to x 0 and 719
  // and y 0 and 479, the outermost positions the reader takes.
  r.tape.entries = {read(100, 0, 0, 300, 200),
                    read(133, 65, 0, 301, 199),
                    read(166, 130, 0, 302, 198),
                    read(200, 195, 0, 303, 197),
                    read(233, 196, 0, 303, 197, 1),
                    tick,
                    read(300, 3, 1, 310, 190),
                    read(334, 68, 1, 0, 479),
                    read(367, 133, 0, 719, 0, 2),
                    read(400, 65, 0, 719, 1),
                    read(433, 196, 0, 719, 2),
                    read(466, 196, 0, 719, 3),
                    key};
  // One read every millisecond, entries 13 to 142. The first is spelled out and the other 129 are
  // packed: 120 on its line and 9 on the next.
  for (int i = 0; i < 130; ++i)
    r.tape.entries.push_back(read(500 + i, 2, 0, static_cast<std::int16_t>(i), 5));
  std::vector<std::string> lines = LinesOf(WriteReplay(r));
  // Eleven lines before the input, one for the first motion, one for the key, two for the long
  // motion, and the end line.
  ASSERT_EQ(lines.size(), 16u);
  // The first read's timing and move are new; the next two keep the move; a tick where the
  // mouse stood; the poll that ran one; a press with its jump; a release with two ticks;
  // then the eighth timing kept, the sixth, and the first.
  EXPECT_EQ(lines[11],
            "100 0 m 0 300 200 ~cpAhNOUgIPcqAYneUgMVP_KVnlRB45yoCKAJ6AEo8LlICGABAWAGAGUALPADwWPM");
  EXPECT_EQ(lines[12], "480 0 k 0 72 +1");
  EXPECT_EQ(lines[13].substr(0, 15), "500 2 m 0 0 5 ~") << "after a key, a motion of its own";
  EXPECT_EQ(lines[14].substr(0, 1), "~") << "the motion's 121st item on a line of its own";
  // The count is of input lines, not of entries: 143 entries fit on 4 lines.
  EXPECT_EQ(lines[10], "input 4");
  Replay back = ReadReplay(WriteReplay(r));
  EXPECT_EQ(back, r);
  // Entries on either side of each line change: 11 is the last of the first motion and 12 the key,
  // 133 is the 120th packed item and 134 the 121st. 143 is one past the last entry, so it gives
  // the end line.
  const std::pair<std::size_t, int> lineOf[] = {{0, 12},   {11, 12},  {12, 13},  {13, 14},
                                                {133, 14}, {134, 15}, {142, 15}, {143, 16}};
  for (auto [entry, line] : lineOf) {
    EXPECT_EQ(LineOfEntry(r, entry), line) << "entry " << entry << " as written";
    EXPECT_EQ(LineOfEntry(back, entry), line) << "entry " << entry << " as read";
  }
}

// A good file with one line replaced (0 keeps all), or cut after `cut` bytes.
std::string Altered(int line, const std::string& with) {
  // Lines are numbered from 1, as in ReplayError, so a case can use the same number for the line
  // it replaces and the line it expects to be blamed.
  std::vector<std::string> lines = LinesOf(WriteReplay(Sample()));
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i)
    text += (static_cast<int>(i) + 1 == line ? with : lines[i]) + "\n";
  return text;
}

TEST(ReplayFile, RefusesABadFileNamingTheLineAndWhatIsWrong) {
  // `says` needs to be only a part of the message, so the wording around it may change without
  // touching the table.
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
      {Altered(1, "vardeks-replay 2"), 1, "version 2, this game reads version 3"},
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
      {Altered(12, "1500 3 m 1 251 192 ~_"), 12, "ends inside an item"},
      {Altered(12, "1500 3 m 1 251 192 ~fb*"), 12, "no digit"},
      {Altered(12, "1500 3 m 1 251 192 ~A"), 12, "a timing it has not had"},
      {Altered(12, "1500 3 m 1 251 192 ~fbgA"), 12, "ends inside an item"},
      {Altered(12, "1500 3 m 1 251 192 ~eAAAAACAAAAA4"), 12, "quiet calls are out of range"},
      {Altered(12, "1500 3 m 1 251 192 ~gAAw1C"), 12, "ticks are out of range"},
      {Altered(12, "1500 3 m 1 251 192 ~fYAfRg"), 12, "outside the screen"},
      {Altered(12, "1500 3 m 1 251 192 ~cAAAAAAgAAAAAI4"), 12, "milliseconds are out of range"},
      {Altered(12, "1500 3 m 1 251 192 ~cAAAAAAAA"), 12, "too long"},
      {Altered(14, "~fbg"), 14, "a motion's line after no motion"},
      {Altered(13, "2000 0 k 0 72 +1 ~AAAA"), 13, "motion after no mouse read"},
  };
  for (const Case& c : cases) {
    try {
      ReadReplay(c.text);
      // Reached only when the bad file was accepted without an exception.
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
  // Cells count from 1, so these are two opposite corners of the field and a cell inside it.
  for (auto [x, y] : {std::pair{1, 1}, {8, 8}, {3, 5}}) {
    Board changed{};
    BoardAt(changed, x, y) = openBit;
    EXPECT_NE(BoardFingerprint(changed, 8, 8), empty) << x << "," << y;
    // The same bit moved to the upper half of the 16-bit cell, so a fingerprint taking only low
    // bytes would fail here.
    BoardAt(changed, x, y) = static_cast<std::int16_t>(openBit << 8);
    EXPECT_NE(BoardFingerprint(changed, 8, 8), empty) << "high byte at " << x << "," << y;
  }
  Board outside{};
  // Column 9 is the first one beyond a field 8 wide; the array has room for it, but the
  // fingerprint must stop at the field's edge.
  BoardAt(outside, 9, 1) = bombBit;
  EXPECT_EQ(BoardFingerprint(outside, 8, 8), empty);
  // The same value in two mirrored cells: the fingerprint has to depend on where a value stands,
  // not only on which values occur.
  Board swapped{};
  BoardAt(swapped, 1, 2) = 1;
  Board other{};
  BoardAt(other, 2, 1) = 1;
  EXPECT_NE(BoardFingerprint(swapped, 8, 8), BoardFingerprint(other, 8, 8));
}

}  // namespace
}  // namespace vardeks
