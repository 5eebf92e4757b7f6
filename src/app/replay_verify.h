#pragma once
// The player's checks of replays, without a display and at full speed: `vardeks --verify
// FILE...` and `vardeks --verify-records`. Neither writes anything.

#include <optional>
#include <span>
#include <string>

#include "app/replay_game.h"
#include "replays/replay_file.h"

namespace vardeks {

// The exit statuses: every replay held; one did not reproduce; one was refused.
inline constexpr int kReplaysHold = 0;
inline constexpr int kReplayFails = 1;
inline constexpr int kReplayRefused = 2;

// The file as a replay, or nothing and why not ("line 3: ...").
std::optional<Replay> LoadReplayFile(const std::string& path, std::string& error);

// Plays the replay on a platform of its own without a display: whether it reproduced its
// outcome and board, and the line that says so.
Verdict VerifyReplay(const Replay& replay);

// One line per file added to `out`; the status is the worst of them.
int VerifyReplayFiles(std::span<const std::string> files, std::string& out);

// Each time in the records file `records` against the replays kept in `folder`: one line per
// time, whether it has a replay and whether that holds.
int VerifyRecords(const std::string& records, const std::string& folder, std::string& out);

}  // namespace vardeks
