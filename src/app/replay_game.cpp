/*
 * Records games as replays and plays replays back to check them. RecordGame copies the state
 * before a game, runs the platform's tape during it and stores the outcome and a fingerprint of
 * the board. PlayBack restores that state, feeds the tape to the same PlayGame and collects the
 * same facts, which JudgeReplay compares with the recorded ones. Both ways go through
 * PlayAndJudge, so an outcome is worked out by one rule. The state has to be copied or restored
 * before PlayGame starts, because the game changes it.
 */
#include "app/replay_game.h"

#include <ctime>
#include <utility>

#include "app/main_loop.h"
#include "app/startup.h"
#include "game/game.h"
#include "game/video_mode_table.h"
#include "platform/errors.h"
#include "platform/platform.h"
#include "platform/screen/cp437.h"
#include "replays/replay_keeping.h"

namespace vardeks {

namespace {

std::string LocalDate() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// Everything the game holds at a set-up that the games before it left, and the table its time
// would enter.
Replay ReplayAtSetUp(const Game& g) {
  Replay r;
  // Takes only the Settings part of the game; SetUpAsRecorded writes the same part back.
  r.settings = g;
  r.screenMode = g.screenMode;
  r.mouseInstalled = g.platform.Options().mouseInstalled;
  r.randomState = g.platform.RandomState();
  r.cursorColour = g.cursorColour;
  // The noise words start at index 3 of the image, here and in SetUpAsRecorded; the two offsets
  // must agree.
  for (std::size_t i = 0; i < r.noise.size(); ++i)
    r.noise[i] = Word(g.noiseImage, static_cast<int>(i) + 3);
  // Table 0 stands for no table. Otherwise the filled ranks are listed from the first on, and
  // empty ones are left out.
  if (int t = RecordTableOf(g)) {
    for (int rank = 1; rank <= 10; ++rank) {
      const RecordEntry& entry = g.fileRecords[static_cast<std::size_t>(t)][rank];
      if (entry.time < kEmptyTime) r.ranks.push_back(entry);
    }
  }
  return r;
}

// How the game came out, once PlayGame has returned or a quit request has left it.
struct Outcome {
  ReplayOutcome outcome = ReplayOutcome::kWon;
  bool named = false;
  std::string name;
};

Outcome OutcomeOf(Game& g, bool quit, const RecordTables& newBefore) {
  Outcome o;
  if (g.gameState == kGameOver) o.outcome = ReplayOutcome::kLost;
  if (g.gameState == kGameAbandoned) o.outcome = ReplayOutcome::kAbandoned;
  // A quit counts only while the end test is unmet. Once the field is complete, a quit leaves the
  // outcome at kWon, the value it starts with.
  if (g.gameState == kGamePlaying && quit && !GameOver(g)) o.outcome = ReplayOutcome::kQuit;
  // The name stands where this run's times first differ from what they were before.
  if (int t = RecordTableOf(g)) {
    const auto& before = newBefore[static_cast<std::size_t>(t)];
    const auto& after = g.newRecords[static_cast<std::size_t>(t)];
    // If the times were 30 and 50 and are now 30, 40 and 50, slot 2 is the first to differ, and it
    // is this game's if the clock says 40. Later slots differ only by having moved down, so the
    // search stops here either way.
    for (int slot = 1; slot <= 10; ++slot) {
      if (after[slot].time == before[slot].time && after[slot].name == before[slot].name) continue;
      if (after[slot].time != g.clockSeconds) break;
      o.named = true;
      o.name.assign(after[slot].name.begin(), after[slot].name.end());
      // Names are padded with spaces. A name of spaces alone becomes empty, but named stays true.
      while (!o.name.empty() && o.name.back() == ' ')
        o.name.pop_back();
      break;
    }
  }
  return o;
}

// The replay's game, up to its end or a quit request: the outcome it came to.
Outcome PlayAndJudge(Game& g, bool& quit) {
  // Copied before the game, which may add its time to newRecords; OutcomeOf needs both states.
  RecordTables newBefore = g.newRecords;
  quit = false;
  try {
    PlayGame(g);
  } catch (const QuitRequest&) {
    // Held back rather than passed on, so that a game cut short is judged too; the caller decides
    // what the quit means.
    quit = true;
  }
  return OutcomeOf(g, quit, newBefore);
}

void SetUpAsRecorded(Game& g, const Replay& r) {
  const VideoModeRow* row = nullptr;
  for (const VideoModeRow& candidate : VideoModeTable)
    if (candidate.screenMode == r.screenMode) row = &candidate;
  TakeModeRow(g, *row);
  try {
    g.platform.SetMode(g.screenMode);
  } catch (const DisplayError&) {
    throw ReplayError{6, "this display cannot show mode " + std::to_string(r.screenMode)};
  }
  g.platform.DefineClockEvent([&g] { clockTick(g); });
  BuildCellImages(g);
  // Written after BuildCellImages, so that the recorded noise is what stands in the image.
  for (std::size_t i = 0; i < r.noise.size(); ++i)
    Word(g.noiseImage, static_cast<int>(i) + 3) = r.noise[i];
  g.cursorColour = r.cursorColour;
  static_cast<Settings&>(g) = r.settings;
  // Both tables are emptied first, so that the player's own times cannot change how the replayed
  // game ends.
  for (auto* tables : {&g.fileRecords, &g.newRecords}) {
    for (auto& table : *tables) {
      for (RecordEntry& entry : table) {
        entry.time = kEmptyTime;
        entry.name.fill(' ');
      }
      table[0].time = 0;
    }
  }
  if (int t = RecordTableOf(r.settings)) {
    // The list counts from 0 and the table from 1: ranks[0] goes to rank 1.
    for (std::size_t rank = 0; rank < r.ranks.size(); ++rank)
      g.fileRecords[static_cast<std::size_t>(t)][rank + 1] = r.ranks[rank];
  }
  // Last of all, so that nothing in the set-up can use up random numbers the game should get.
  g.platform.RestoreRandomState(r.randomState);
}

}  // namespace

void RecordGame(Game& g) {
  if (g.replays == nullptr || !g.replays->keep) {
    PlayGame(g);
    return;
  }
  Replay r = ReplayAtSetUp(g);
  g.platform.StartTape();
  bool quit = false;
  Outcome o;
  try {
    o = PlayAndJudge(g, quit);
  } catch (...) {
    // Ends the recording before the error goes on; the tape itself is thrown away.
    g.platform.TakeTape();
    throw;
  }
  r.tape = g.platform.TakeTape();
  r.date = LocalDate();
  r.outcome = o.outcome;
  r.seconds = g.clockSeconds;
  r.named = o.named;
  r.name = o.name;
  r.board = BoardFingerprint(g.board, g.fieldWidth, g.fieldHeight);
  KeepReplay(*g.replays, r, r.named);
  // Passed on only now, so that a game left by a quit is kept as well.
  if (quit) throw QuitRequest{};
}

// Changed: docs/decisions.md#replays-not-kept-said-at-exit
void FinishReplays(Game& g) {
  if (g.replays == nullptr) return;
  // SaveOnExit calls this after the records are saved. The pruning also runs when this run keeps
  // no replays.
  PruneReplays(*g.replays, g.fileRecords);
  if (!g.replays->failure.empty() && !g.replays->failureTold) {
    g.replays->failureTold = true;
    g.platform.ErrorLine("vardeks: replays are not kept: " + g.replays->failure);
  }
}

PlayedBack PlayBack(Game& g, const Replay& r, bool paced, std::function<void()> beforeEntry) {
  SetUpAsRecorded(g, r);
  TapePlayer player(r.tape);
  g.platform.PlayTape(&player, paced, std::move(beforeEntry));
  PlayedBack played;
  bool quit = false;
  try {
    Outcome o = PlayAndJudge(g, quit);
    // A quit that is not on the tape is the watcher leaving.
    if (quit &&
        (player.Position() >= r.tape.entries.size() || !r.tape.entries[player.Position()].quit)) {
      played.departure = kLeftEarly;
    } else {
      // The game ended by itself or by a quit on the tape, so the tape must be used up as well.
      player.CheckFinished();
    }
    played.outcome = o.outcome;
    played.named = o.named;
    played.name = o.name;
  } catch (const TapeDeparture& departure) {
    played.departure =
        "line " + std::to_string(LineOfEntry(r, departure.entry)) + ": " + departure.what;
  }
  // One found at a switch of the clock came first.
  if (const auto& first = g.platform.PendingDeparture()) {
    played.departure = "line " + std::to_string(LineOfEntry(r, first->entry)) + ": " + first->what;
  }
  // The player is a local object, so the platform has to let go of it before the return.
  g.platform.PlayTape(nullptr, false);
  played.seconds = g.clockSeconds;
  played.board = BoardFingerprint(g.board, g.fieldWidth, g.fieldHeight);
  return played;
}

// Returns 0 when the replay holds or the watcher leaves, 1 when it does not hold or another error
// stops it, and 2 when it is refused; a ProgramEnd brings its own status.
int WatchReplay(Game& g, const Replay& r) {
  try {
    PlayedBack played = PlayBack(g, r, true);
    if (played.departure == kLeftEarly) return 0;
    Verdict verdict = JudgeReplay(r, played);
    // The last screen stays until the watcher has seen it.
    while (g.platform.PollKey().empty()) {
    }
    if (verdict.holds) return 0;
    g.platform.ErrorLine("vardeks: the replay " + verdict.line);
    return 1;
  } catch (const ReplayError& refused) {
    g.platform.ReportFatal(refused.Message());
    return 2;
  } catch (const QuitRequest&) {
    return 0;
  } catch (const ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& error) {
    g.platform.ReportFatal(error.what());
    return 1;
  }
}

std::string NameText(const std::string& name) {
  std::string text;
  // The cast keeps bytes above 127 from turning negative where char is signed: byte 129 is ü,
  // which takes two bytes in UTF-8.
  for (char c : name)
    text += Utf8(Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  return text;
}

std::string OutcomeText(ReplayOutcome outcome, std::int16_t seconds, bool named,
                        const std::string& name) {
  std::string text = std::string(OutcomeWord(outcome)) + " in " + std::to_string(seconds) + " s";
  // An empty name is shown as one space, so a named result still differs from one without a name.
  if (named) text += " as " + NameText(name.empty() ? std::string(" ") : name);
  return text;
}

Verdict JudgeReplay(const Replay& r, const PlayedBack& played) {
  if (!played.departure.empty()) return {false, "departed at " + played.departure};
  int outcomeLine = LineOfEntry(r, 0) - 3;
  std::string recorded = OutcomeText(r.outcome, r.seconds, r.named, r.name);
  std::string reproduced = OutcomeText(played.outcome, played.seconds, played.named, played.name);
  // Comparing the finished texts checks outcome, seconds and name at once. The board comes last,
  // so the first difference in the file's order is the one reported.
  if (recorded != reproduced) {
    return {false, "line " + std::to_string(outcomeLine) + ": the replay says " + recorded +
                       ", the game played back " + reproduced};
  }
  if (r.board != played.board) {
    return {false, "line " + std::to_string(outcomeLine + 1) +
                       ": the board played back is not the one recorded"};
  }
  return {true, reproduced};
}

}  // namespace vardeks
