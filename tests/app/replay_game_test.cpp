// Replays of whole games: the recorded games of tests/replays/fixtures play back to the same
// screens, a game played through the script runner leaves its replays where the records are,
// and `vardeks --verify` and `--verify-records` accept them and reject altered ones, without
// writing anything.
//
// A fixture is a script (NAME.script, played with `vardeks-script --seed 1234
// --keep-replays`), the replay it left (NAME.replay) and what `vardeks-script --replay`
// printed for it (NAME.screens).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "../packaging/program_run.h"
#include "replay_alter.h"
#include "script_run.h"

namespace vardeks {
namespace {

namespace fs = std::filesystem;
using packaging::ProgramRun;
using packaging::ReadFile;
using testing::RunScript;
using testing::SameLines;

const fs::path kFixtures = VARDEKS_FIXTURES;

// Runs the game itself in `folder`, so that relative names among the arguments, such as
// "altered.replay", are found there.
ProgramRun Game(const std::vector<std::string>& arguments, const fs::path& folder) {
  std::vector<std::string> argv{VARDEKS_GAME};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return packaging::RunProgram(argv, {}, folder);
}

TEST(ReplayFixtures, EachRecordedGamePlaysBackToTheSameScreens) {
  struct Fixture {
    const char* name;
    const char* outcome;
  };
  const Fixture fixtures[] = {
      {"won", "reproduced: won in 2 s as JOE"},
      {"lost", "reproduced: lost in 1 s"},
      {"marked", "reproduced: won in 2 s as ANN"},
      {"abandoned", "reproduced: abandoned in 3 s"},
  };
  for (const Fixture& f : fixtures) {
    fs::path replay = kFixtures / (std::string(f.name) + ".replay");
    ProgramRun run = packaging::RunProgram({VARDEKS_SCRIPT, "--replay", replay.string()});
    EXPECT_EQ(run.status, 0) << f.name << ": " << run.errors;
    EXPECT_TRUE(SameLines(ReadFile(kFixtures / (std::string(f.name) + ".screens")), run.output))
        << f.name;
    // The outcome stands here as well as in the .screens file, so a .screens file made anew from a
    // game that ended otherwise still fails.
    EXPECT_NE(run.output.find(f.outcome), std::string::npos) << f.name;
  }
}

// The fixture's replay text with one line changed.
std::string WithLine(const std::string& text, const std::regex& line, const std::string& by) {
  // Changes the first match only. `by` may use the groups of the pattern, as "$1 100\n" does, and
  // a text without a match comes back unchanged, which callers must check for.
  return std::regex_replace(text, line, by, std::regex_constants::format_first_only);
}

// Plays the won script anew before each test and holds the result, so that a test can look into
// the run's folder and write altered replays there.
class KeptReplays : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed must stay fixed: a test below looks for the exact text "start A38A75" in the replay
    // this run leaves.
    run = RunScript("--seed 1234 --keep-replays", ReadFile(kFixtures / "won.script"));
    // A fatal failure here keeps the test's body from running, so no test goes on to read a folder
    // that a failed run did not fill.
    ASSERT_EQ(run.status, 0) << run.err;
    folder = run.folder / "vardeks-replays";
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(folder))
      names.push_back(file.path().filename().string());
    // A directory is listed in no set order. Sorted, "beginner-..." comes before
    // "last-game.replay", and the tests rely on that when they take names[0] and names[1].
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::ScriptResult run;
  fs::path folder;
};

TEST_F(KeptReplays, AWonGameLeavesItsHallOfFameReplayAndTheLastGameBesideTheRecords) {
  std::vector<std::string> names = Files();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_TRUE(std::regex_match(
      names[0], std::regex(R"(beginner-trebolundavia-0002s-JOE-\d{8}-\d{6}\.replay)")))
      << names[0];
  EXPECT_EQ(names[1], "last-game.replay");
  // The won game is both the last one and one of the hall of fame, so the same text is kept under
  // two names.
  EXPECT_EQ(ReadFile(folder / names[0]), ReadFile(folder / names[1]));

  // Read before the checks run, to compare with the file after them.
  std::string records = ReadFile(run.folder / "vardeks.rec");
  ProgramRun verify = Game(
      {"--verify", "vardeks-replays/" + names[0], "vardeks-replays/last-game.replay"}, run.folder);
  EXPECT_EQ(verify.status, 0) << verify.output << verify.errors;
  EXPECT_EQ(verify.output, "vardeks-replays/" + names[0] +
                               ": reproduced: won in 2 s as JOE\n"
                               "vardeks-replays/last-game.replay: reproduced: won in 2 s as JOE\n");
  ProgramRun check = Game({"--verify-records"}, run.folder);
  EXPECT_EQ(check.status, 0) << check.output << check.errors;
  EXPECT_NE(check.output.find("Beginner, Trebolundavia, rank 1: 2 s JOE: holds (" + names[0] + ")"),
            std::string::npos)
      << check.output;
  EXPECT_EQ(ReadFile(run.folder / "vardeks.rec"), records) << "a check writes nothing";
  EXPECT_EQ(Files(), names);
}

TEST_F(KeptReplays, ReplaysAlteredInOneInputOneTickOrTheSeedFailSayingWhere) {
  std::string good = ReadFile(folder / "last-game.replay");
  // `line` finds the text to change, `by` replaces it, and `says` is how the message after
  // "FAILED: " must begin.
  struct Alteration {
    const char* what;
    std::regex line;
    const char* by;
    const char* says;
  };
  // The first two rows change what is played, and the line where the playback departs is left
  // open. The last two change only what the file claims: the game still plays back as won in 2 s,
  // and the message must name the line of the claim, 8 or 9.
  const Alteration alterations[] = {
      {"a key", std::regex(R"(( \d+ k) 97\n)"), "$1 100\n", "departed at line"},
      {"the seed", std::regex(R"(start A38A75)"), "start A38A76", "departed at line"},
      {"the time claimed", std::regex(R"(outcome won 2 JOE)"), "outcome won 1 JOE",
       "line 8: the replay says won in 1 s as JOE, the game played back won in 2 s as JOE"},
      {"the board", std::regex(R"(board [0-9A-F]{16})"), "board 0000000000000000",
       "line 9: the board played back is not the one recorded"},
  };
  // Inside a motion, where the items are bits, through the file's own reader and writer.
  const std::pair<std::string, const char*> inMotion[] = {
      {testing::WithOtherButtonsAtFirstPress(good), "a mouse button"},
      {testing::WithFirstTickTakenAway(good), "a clock tick taken away"}};
  for (const auto& [altered, what] : inMotion) {
    // An alteration that found nothing to change would leave a replay that verifies; stopping here
    // says so, rather than blaming the check.
    ASSERT_NE(altered, good) << what;
    // The unnamed stream closes at the end of the statement, so the file is written out before the
    // game reads it.
    std::ofstream(run.folder / "altered.replay") << altered;
    ProgramRun verify = Game({"--verify", "altered.replay"}, run.folder);
    EXPECT_EQ(verify.status, 1) << what << ": " << verify.output;
    EXPECT_NE(verify.output.find("altered.replay: FAILED: "), std::string::npos)
        << what << ": " << verify.output;
  }
  for (const Alteration& a : alterations) {
    std::string altered = WithLine(good, a.line, a.by);
    // A pattern that no longer matches the file's format is caught here, before the unaltered
    // replay is verified.
    ASSERT_NE(altered, good) << a.what;
    std::ofstream(run.folder / "altered.replay") << altered;
    ProgramRun verify = Game({"--verify", "altered.replay"}, run.folder);
    EXPECT_EQ(verify.status, 1) << a.what << ": " << verify.output;
    EXPECT_NE(verify.output.find(std::string("altered.replay: FAILED: ") + a.says),
              std::string::npos)
        << a.what << ": " << verify.output;
  }
}

TEST_F(KeptReplays, ABadFileIsRefusedWithItsLineAndStatus2AndTheOthersAreStillChecked) {
  std::string good = ReadFile(folder / "last-game.replay");
  std::ofstream(run.folder / "cut.replay") << good.substr(0, good.size() / 2);
  std::ofstream(run.folder / "other.replay")
      << WithLine(good, std::regex("vardeks-replay 3"), "vardeks-replay 9");
  // One byte more than 16 MiB, 16,777,217 newlines in all: it must be refused for its length,
  // before anything is said of what its lines hold.
  std::ofstream(run.folder / "huge.replay") << std::string(16 * 1024 * 1024 + 1, '\n');
  // The good replay comes last, to show that the checking goes on after four refusals.
  ProgramRun verify = Game({"--verify", "cut.replay", "other.replay", "huge.replay",
                            "missing.replay", "vardeks-replays/last-game.replay"},
                           run.folder);
  // Status 2 means that a file was refused, and the good replay at the end does not bring it back
  // to 0. A replay that can be read but does not play back as recorded gives 1.
  EXPECT_EQ(verify.status, 2) << verify.output;
  std::vector<std::string> lines = testing::Lines(verify.output);
  // Fatal, since the lines are taken by index below.
  ASSERT_EQ(lines.size(), 5u) << verify.output;
  EXPECT_TRUE(
      std::regex_match(lines[0], std::regex(R"(cut\.replay: refused: line \d+: .*cut short\?\))")))
      << lines[0];
  EXPECT_EQ(lines[1],
            "other.replay: refused: line 1: replay format version 9, this game reads version 3");
  EXPECT_NE(lines[2].find("huge.replay: refused: line 1: the file is longer than any game"),
            std::string::npos)
      << lines[2];
  EXPECT_NE(lines[3].find("missing.replay: refused: cannot read it"), std::string::npos)
      << lines[3];
  EXPECT_EQ(lines[4], "vardeks-replays/last-game.replay: reproduced: won in 2 s as JOE");
}

// A name of any bytes the player typed survives the file and is said in UTF-8, and the file's
// name keeps letters and digits only.
TEST(ReplayKeeping, ANameOfAnyCharactersIsKeptAndSaidAsTyped) {
  std::string script = ReadFile(kFixtures / "won.script");
  // Replaces the 8 characters of "type joe". If the script no longer had them, find would return
  // npos and replace would throw.
  script.replace(script.find("type joe"), 8, "type \u00e9% a b");
  testing::ScriptResult run = RunScript("--seed 1234 --keep-replays", script);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string replay = ReadFile(run.folder / "vardeks-replays" / "last-game.replay");
  // The name is held in one byte per character, é as 82, and the bytes other than letters are
  // written as % and two hex digits: % itself as %25, a space as %20. The name thus stays one word
  // on its line. The typed "a b" has become "A B".
  EXPECT_NE(replay.find("\noutcome won 2 %82%25%20A%20B\n"), std::string::npos) << replay;
  ProgramRun check = Game({"--verify-records"}, run.folder);
  EXPECT_EQ(check.status, 0) << check.output;
  // In the file's name é, % and the space become one '_' each, hence "___A_B", while the message
  // gives the name in full.
  EXPECT_TRUE(std::regex_search(
      check.output,
      std::regex("rank 1: 2 s \u00e9% A B: holds \\(beginner-trebolundavia-0002s-___A_B-")))
      << check.output;
}

TEST(ReplayKeeping, AFolderInTheWayIsSaidOnceAtTheExitAndTheGamePlaysOn) {
  packaging::TemporaryFolder folder("vardeks");
  std::ofstream(folder.Path() / "vardeks-replays") << "a file where the folder goes";
  // Two games: the lost one, then a Beginner game left with Esc.
  std::string script = ReadFile(kFixtures / "lost.script");
  // Cuts the script before its last "key Up Enter", puts in a second game that is left with Esc,
  // and adds the same keys again to end the run. Two replays thus fail to be kept.
  script =
      script.substr(0, script.rfind("key Up Enter")) + "key Enter\nwait 1\nkey Esc\nkey Up Enter\n";
  testing::ScriptResult run =
      testing::RunScriptIn(folder.Path(), "--seed 1234 --keep-replays", script);
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<std::string> errors = testing::Lines(run.err);
  // One line for two failures: the reason is noted the first time and told once.
  ASSERT_EQ(errors.size(), 1u) << run.err;
  // With position 0, rfind matches at the start only, so this asks whether the line begins so. The
  // reason after the colon is not compared, as its words depend on the system.
  EXPECT_EQ(
      errors[0].rfind("vardeks: replays are not kept: cannot make the folder vardeks-replays: ", 0),
      0u)
      << errors[0];
  EXPECT_EQ(ReadFile(folder.Path() / "vardeks-replays"), "a file where the folder goes");
  EXPECT_TRUE(fs::exists(folder.Path() / "vardeks.rec")) << "the records are saved as ever";
}

}  // namespace
}  // namespace vardeks
