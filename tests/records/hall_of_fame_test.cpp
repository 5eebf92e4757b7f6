// The hall of fame on the headless platform: how a time climbs into its table, the name it
// gets, what is shown and when, how the wait ends, what a quit during the prompt keeps; and
// the exit's merge of this run's times.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/headless/script.h"
#include "records/hall_of_fame.h"
#include "rig.h"

namespace vardeks {
namespace {

using testing::Rig;

// Returns all ten bytes with their trailing blanks, so whatever is compared with it has to go
// through Padded.
std::string NameOf(const RecordEntry& entry) {
  return std::string(entry.name.begin(), entry.name.end());
}

std::string Padded(std::string name) {
  name.resize(10, ' ');
  return name;
}

// Ranks 1 to 10 of a table as name/time pairs, the empty ones left out.
using Ranks = std::vector<std::pair<std::string, int>>;

// Reads ranks 1 to 10 only. Slot 11, where a newcomer starts its climb, is left out and has to be
// checked directly.
Ranks RanksOf(const RecordTable& table) {
  Ranks ranks;
  for (int r = 1; r <= 10; ++r) {
    if (table[r].time != kEmptyTime) ranks.emplace_back(NameOf(table[r]), table[r].time);
  }
  return ranks;
}

// Pads the names itself, so callers pass short ones. Ranks beyond the given ones become empty,
// which wipes what an earlier call left there.
void Fill(RecordTable& table, const Ranks& ranks) {
  for (int r = 1; r <= 10; ++r) {
    RecordEntry entry;
    entry.time = kEmptyTime;
    if (r <= static_cast<int>(ranks.size())) {
      std::string name = Padded(ranks[r - 1].first);
      std::copy(name.begin(), name.end(), entry.name.begin());
      entry.time = static_cast<std::int16_t>(ranks[r - 1].second);
    }
    table[r] = entry;
  }
}

// Clears both sets of tables: those read from the file and those that gather this run's times. The
// tests compare the two separately.
void EmptyAll(Rig& rig) {
  for (int t = 1; t <= 16; ++t) {
    Fill(rig.g.fileRecords[t], {});
    Fill(rig.g.newRecords[t], {});
  }
}

// Names the entries E1, E2 and so on in order, so that entries with equal times can still be told
// apart.
Ranks Times(std::initializer_list<int> times) {
  Ranks ranks;
  int i = 0;
  for (int time : times)
    ranks.emplace_back("E" + std::to_string(++i), time);
  return ranks;
}

// Builds an expected table: the place counts from 0, so 3 means rank 4, and an eleventh entry
// drops off the end. Only the new name is padded here; the ranks passed in must be padded already.
Ranks With(Ranks ranks, std::size_t at, const std::string& name, int time) {
  ranks.insert(ranks.begin() + static_cast<std::ptrdiff_t>(at), {Padded(name), time});
  if (ranks.size() > 10) ranks.pop_back();
  return ranks;
}

Ranks Padded(Ranks ranks) {
  for (auto& rank : ranks)
    rank.first = Padded(rank.first);
  return ranks;
}

// Wraps the name in an entry so that NameOf can turn it into a string. The time is not used.
RecordEntry NameFromAnswerEntry(const char* answer) {
  RecordEntry entry;
  entry.name = NameFromAnswer(answer);
  return entry;
}

struct RankCase {
  const char* what;
  // Short names will do here, as Fill pads them, but the expected ranks are compared as they stand
  // and need padding.
  Ranks before;
  std::int16_t seconds;
  // In these cases 0 lets the time compete, while -1 and -2 keep it out and only show the table.
  std::int16_t gameState;
  // The line typed at the prompt; nullptr when no prompt may come.
  const char* typed;
  Ranks after;
  // The row shown in colour 15, 0 for none.
  int highlighted;
  // False when the table is still empty after the attempt: nothing is drawn, the mode stays and
  // there is no wait.
  bool shown;
};

// A time climbs past larger ones only. With 50, 50, 50 and 70 in the table, a new 50 stops at rank
// 4, on row 12, and an equal time at rank 10 keeps a newcomer out altogether. Enter alone still
// highlights row 12 for a 60, although the entry is gone from the table afterwards.
TEST(HallOfFame, TimesClimbToTheirRankAndTakeTheNameAsTyped) {
  const Ranks full = Times({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  const Ranks fifties = Times({50, 50, 50, 70});
  const RankCase cases[] = {
      {"first time of an empty table", {}, 42, 0, "joe", {{Padded("JOE"), 42}}, 9, true},
      {"equal to rank 10 of a full table", full, 100, 0, nullptr, Padded(full), 0, true},
      {"one below rank 10", full, 99, 0, "x", With(Padded(full), 9, "X", 99), 18, true},
      {"below three equal times", fifties, 50, 0, "new", With(Padded(fifties), 3, "NEW", 50), 12,
       true},
      {"best of all", full, 0, 0, "ace", With(Padded(full), 0, "ACE", 0), 9, true},
      {"10000 never enters", {}, 10000, 0, nullptr, {}, 0, false},
      {"lost game, empty table", {}, 5, -1, nullptr, {}, 0, false},
      {"lost game shows the table", fifties, 5, -1, nullptr, Padded(fifties), 0, true},
      {"finish request enters nothing", fifties, 5, -2, nullptr, Padded(fifties), 0, true},
      {"long name cut to 10", {}, 7, 0, "abcdefghijklmno", {{"ABCDEFGHIJ", 7}}, 9, true},
      {"only a to z change", {}, 7, 0, "Zo\x89 1-x!", {{Padded("ZO\x89 1-X!"), 7}}, 9, true},
      {"Enter alone takes it out", fifties, 60, 0, "", Padded(fifties), 12, true},
      {"blanks are a name", fifties, 60, 0, "   ", With(Padded(fifties), 3, "", 60), 12, true},
  };
  for (const RankCase& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    EmptyAll(rig);
    Fill(rig.g.fileRecords[3], c.before);
    // Starting in mode 11 makes the drawing visible to the test: the hall of fame switches to mode
    // 0 only when it shows something.
    rig.platform.SetMode(11);
    rig.g.gameState = c.gameState;
    std::string prompt;
    if (c.typed != nullptr) {
      // The step reads the screen before it sends a key, so it catches the prompt as the player
      // first sees it. The rows of ScreenText count from 0, which makes this row 13.
      rig.player.push_back([&](EventSink& sink) {
        prompt = ScreenText(rig.platform.screen)[12];
        for (const char* p = c.typed; *p != 0; ++p)
          sink.KeyTyped(PcKey::Char(static_cast<std::uint8_t>(*p)));
        sink.KeyTyped(PcKey::Char('\r'));
      });
    }
    // The key that ends the wait is queued only where a wait is due. Otherwise it would be left
    // over and fail the check below.
    if (c.shown) rig.Type(" ");
    HallOfFame(rig.g, 3, c.seconds);

    EXPECT_TRUE(rig.player.empty()) << "the hall of fame did not wait for everything";
    if (c.typed != nullptr) {
      EXPECT_EQ(prompt, "What is your name?");
    }
    EXPECT_EQ(RanksOf(rig.g.fileRecords[3]), c.after);
    // This run's table holds the won time only when it entered the file's table, with its
    // name: nothing when it missed the table or when Enter alone took it out again.
    Ranks fresh;
    // Three blanks are not an empty line, so they count as a name and the time is kept in this
    // run's table too.
    if (c.typed != nullptr && *c.typed != 0)
      fresh = {{NameOf(NameFromAnswerEntry(c.typed)), c.seconds}};
    EXPECT_EQ(RanksOf(rig.g.newRecords[3]), fresh);
    EXPECT_EQ(rig.platform.screen.Mode().number, c.shown ? 0 : 11);
    if (!c.shown) {
      EXPECT_EQ(rig.waits, 0) << "nothing shown, nothing waited for";
      continue;
    }
    EXPECT_EQ(ScreenText(rig.platform.screen)[6], std::string(28, ' ') + "RECORDS AT EXPERT LEVEL");
    for (int row = 9; row <= 18; ++row) {
      // The low four bits are the foreground colour. AttributeAt counts from 1, so column 33 is
      // the first letter of the name.
      int colour = rig.platform.screen.AttributeAt(row, 33) & 15;
      EXPECT_EQ(colour, row == c.highlighted ? 15 : 7) << "row " << row;
    }
    // The highlight must not leak into what is printed next, so the colours have to be back at
    // grey on black.
    EXPECT_EQ(rig.platform.screen.Foreground(), 7);
    EXPECT_EQ(rig.platform.screen.Background(), 0);
  }
}

// Keys are discarded at two points, before the prompt and after the name. Without the first the
// name would begin with leftover letters; without the second a surplus z would close the table
// unseen.
TEST(HallOfFame, KeysOfTheGameAreThrownAwayBeforeThePromptAndTheWait) {
  Rig rig;
  EmptyAll(rig);
  rig.g.gameState = 0;
  // Typed during the game, more than the 20 reads take: never part of the name, never the
  // end of the wait.
  for (char c : std::string("abcdefghijklmnopqrstuvwxy"))
    rig.platform.KeyTyped(PcKey::Char(static_cast<std::uint8_t>(c)));
  // Keys typed on after Enter are thrown away too, however many: only the later x ends the
  // wait.
  rig.Type("ann\r" + std::string(30, 'z'));
  // Queued as a step of its own, so it arrives only after the surplus keys have been thrown away.
  rig.Type("x");
  HallOfFame(rig.g, 1, 30);
  EXPECT_EQ(NameOf(rig.g.fileRecords[1][1]), Padded("ANN"));
  EXPECT_TRUE(rig.player.empty()) << "the wait ended before the x";
  EXPECT_EQ(rig.platform.PollKey(), "") << "the key that ended the wait is consumed";
}

// Pressing and moving must both leave the wait running. If the press ended it, the last two steps
// would remain in the queue and released would stay false.
TEST(HallOfFame, ClickEndsTheWaitOnlyWhenTheButtonIsLetGo) {
  Rig rig;
  EmptyAll(rig);
  Fill(rig.g.fileRecords[2], Times({5}));
  // A lost game brings no prompt, so the first wait is the one on the table.
  rig.g.gameState = -1;
  bool released = false;
  rig.player.push_back([](EventSink& sink) { sink.MouseButtons(2); });
  rig.player.push_back([](EventSink& sink) { sink.MouseMoved(10, 10); });
  rig.player.push_back([&](EventSink& sink) {
    released = true;
    sink.MouseButtons(0);
  });
  HallOfFame(rig.g, 2, 0);
  EXPECT_TRUE(released);
  EXPECT_TRUE(rig.player.empty());
}

// The 30 takes rank 2 between 20 and 40 and gets the name JO although Enter never came. Both
// tables have to be complete before QuitRequest leaves the function, as nothing after the throw
// would fill them in.
TEST(HallOfFame, QuitAtThePromptKeepsTheLineTypedSoFarAndWaitsNoMore) {
  Rig rig;
  EmptyAll(rig);
  Fill(rig.g.fileRecords[1], Times({20, 40}));
  rig.g.gameState = 0;
  rig.Type("jo");
  rig.Close();
  EXPECT_THROW(HallOfFame(rig.g, 1, 30), QuitRequest);
  EXPECT_EQ(RanksOf(rig.g.fileRecords[1]), With(Padded(Times({20, 40})), 1, "JO", 30));
  EXPECT_EQ(RanksOf(rig.g.newRecords[1]), (Ranks{{Padded("JO"), 30}}));
  // Index 9 is row 10, the row of rank 2.
  EXPECT_EQ(ScreenText(rig.platform.screen)[9], std::string(32, ' ') + "JO            30")
      << "the table was drawn";
}

// A quit with nothing typed counts like Enter alone: the 30 leaves the table again and never
// enters this run's.
TEST(HallOfFame, QuitBeforeAnyNameTakesTheEntryOut) {
  for (bool beforeThePrompt : {true, false}) {
    SCOPED_TRACE(beforeThePrompt ? "quit pending from the game" : "quit at the empty prompt");
    Rig rig;
    EmptyAll(rig);
    Fill(rig.g.fileRecords[1], Times({20, 40}));
    rig.g.gameState = 0;
    // A quit already pending is met before the prompt can read a key, while Close is queued as a
    // step and takes effect during the read.
    if (beforeThePrompt) {
      rig.platform.QuitRequested();
    } else {
      rig.Close();
    }
    EXPECT_THROW(HallOfFame(rig.g, 1, 30), QuitRequest);
    EXPECT_EQ(RanksOf(rig.g.fileRecords[1]), Padded(Times({20, 40})));
    EXPECT_EQ(RanksOf(rig.g.newRecords[1]), Ranks{});
    // RanksOf does not cover slot 11, so it is read here directly.
    EXPECT_EQ(rig.g.fileRecords[1][11].time, 30) << "the newcomer slot keeps what left";
  }
}

struct MergeCase {
  const char* what;
  Ranks file;   // what the file holds at the exit
  Ranks fresh;  // this run's times
  Ranks merged;
};

// Merging follows the same rule as a single new time: below equal ones, and only if better than
// rank 10. In the interleaved case 15 pushes out the 100, 35 pushes out the 90, and 200 finds no
// place, which leaves 80 at rank 10.
TEST(MergeTable, ThisRunsTimesGoInBelowEqualOnesAndOnlyTheTenBestStay) {
  const Ranks full = Times({10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
  const MergeCase cases[] = {
      {"nothing this run", Times({30, 40}), {}, Padded(Times({30, 40}))},
      {"the two copies",
       {{"ANN", 30}, {"AL", 40}},
       {{"BOB", 35}},
       Padded({{"ANN", 30}, {"BOB", 35}, {"AL", 40}})},
      {"into an empty table", {}, {{"A", 5}, {"B", 9}}, Padded({{"A", 5}, {"B", 9}})},
      {"below equal times",
       Times({50, 50}),
       {{"N", 50}},
       Padded({{"E1", 50}, {"E2", 50}, {"N", 50}})},
      {"equal to rank 10 stays out", full, {{"N", 100}}, Padded(full)},
      {"below rank 10 pushes it out", full, {{"N", 99}}, With(Padded(full), 9, "N", 99)},
      {"several, interleaved",
       full,
       {{"A", 15}, {"B", 35}, {"C", 200}},
       Padded({{"E1", 10},
               {"A", 15},
               {"E2", 20},
               {"E3", 30},
               {"B", 35},
               {"E4", 40},
               {"E5", 50},
               {"E6", 60},
               {"E7", 70},
               {"E8", 80}})},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    EmptyAll(rig);
    Fill(rig.g.fileRecords[6], c.file);
    Fill(rig.g.newRecords[6], c.fresh);
    MergeTable(rig.g, 6);
    EXPECT_EQ(RanksOf(rig.g.fileRecords[6]), c.merged);
    // Padding is the only difference allowed between what was filled in and what is read back.
    EXPECT_EQ(RanksOf(rig.g.newRecords[6]), Padded(c.fresh)) << "this run's table is only read";
  }
}

// The levels repeat every four tables: 13 - 1 = 12 leaves 0 when divided by 4, as table 1 does, so
// both are headed BEGINNERS. Tables 6, 11 and 16 leave 1, 2 and 3.
TEST(HallOfFame, HeadingNamesTheLevelOfEachTable) {
  const std::pair<int, HallHeading> cases[] = {
      {1, {28, "RECORDS AT BEGINNERS LEVEL"}},  {6, {27, "RECORDS AT INTERMEDIATE LEVEL"}},
      {11, {29, "RECORDS AT EXPERT LEVEL"}},    {16, {26, "RECORDS AT PROFESSIONAL LEVEL"}},
      {13, {28, "RECORDS AT BEGINNERS LEVEL"}},
  };
  for (const auto& [t, heading] : cases) {
    // The column counts from 1. For BEGINNERS, 27 columns before the text plus half of its 26
    // letters give exactly 40; the headings of odd length miss it by a half.
    EXPECT_EQ(HeadingOfTable(t).column, heading.column) << t;
    EXPECT_EQ(HeadingOfTable(t).text, heading.text) << t;
    // Centred on the 80 columns, as far as an odd length allows.
    EXPECT_NEAR(heading.column - 1 + heading.text.size() / 2.0, 40, 1) << t;
  }
}

}  // namespace
}  // namespace vardeks
