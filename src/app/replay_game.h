#pragma once
// Replays in the game's spine: each game recorded from its set-up to the hall of fame and
// kept beside the records, and a replay's game set up again and played back from its tape,
// to be watched or checked. A replay never reads or writes the records file.

#include <functional>
#include <string>
#include <string_view>

#include "replays/replay_file.h"

namespace vardeks {

struct Game;

// PlayGame, recorded and kept when the game keeps replays (g.replays); a quit request on the
// way keeps what was played and goes on.
void RecordGame(Game& g);

// After the exit's save: removes the kept replays whose times left every table, and says
// once, on the console, when replays could not be kept in this run.
void FinishReplays(Game& g);

// What a replay's game came to when it was played back.
struct PlayedBack {
  // Where the game left the tape, "line N: what"; empty when it played to the end.
  std::string departure;
  ReplayOutcome outcome = ReplayOutcome::kWon;
  std::int16_t seconds = 0;
  bool named = false;
  std::string name;
  std::uint64_t board = 0;
};

// Sets the game up as the replay's game began (its display mode, cell images, field and
// table) and plays it from the tape, at the tape's pace when `paced`. The player's Esc (or
// closing the window) ends it early, as a departure "left". Throws ReplayError when the
// display cannot show the replay's mode.
PlayedBack PlayBack(Game& g, const Replay& replay, bool paced,
                    std::function<void()> beforeEntry = {});

// `vardeks --replay FILE`: the replay at its own pace on the game's display, then its last
// screen until a key; the status 0 when it came out as recorded or the watcher left, 1 when
// it departed (said on the console), 2 when this display cannot show it.
int WatchReplay(Game& g, const Replay& replay);

inline constexpr std::string_view kLeftEarly = "left before the end";

// Whether a replay played back reproduced what it recorded, and the line that says so or
// says where it did not ("won in 42 s as ALICE" / "line 12: ...").
struct Verdict {
  bool holds = false;
  std::string line;
};
Verdict JudgeReplay(const Replay& recorded, const PlayedBack& played);

// A stored name as the console shows it: its code page 437 bytes in UTF-8.
std::string NameText(const std::string& name);

// "won in 42 s as ALICE", "lost in 7 s".
std::string OutcomeText(ReplayOutcome outcome, std::int16_t seconds, bool named,
                        const std::string& name);

}  // namespace vardeks
