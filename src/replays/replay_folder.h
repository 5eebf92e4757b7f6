#pragma once
// Where replays are kept: the folder vardeks-replays beside the records file, a file for
// every time that stands in the hall of fame and one for the last game played. Files are
// written whole, under a temporary name first, so that copies of the game sharing the folder
// never read half a file. Paths are strings and the files POSIX ones: the game's program
// carries no file-system or stream library for them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/record_tables.h"
#include "replays/replay_file.h"

namespace vardeks {

inline constexpr std::string_view kReplayFolderName = "vardeks-replays";
inline constexpr std::string_view kLastGameName = "last-game.replay";

// What one run keeps and what went wrong; the game says once that replays are not kept.
struct ReplayKeeping {
  std::string folder{kReplayFolderName};
  bool keep = true;
  // Why replays could not be kept, the first time; empty while all went well.
  std::string failure;
  bool failureTold = false;
};

// The record table (1 to 16) of a preset level's replay; 0 for a custom field.
int RecordTableOf(const Settings& settings);

// "beginner-trebolundavia-0042s-ALICE-20270102-071625.replay": level, variant, time, name
// and date, with anything but letters and digits in the name as '_'.
std::string ReplayFileName(const Replay& replay);

// Whether a kept replay of a time in table `t` may go: its time is no longer in the table,
// and no longer could be (the table is full of times as good or better), so that a time
// another running copy has yet to merge is never taken for one that left.
bool ReplayLeftTable(const std::array<RecordEntry, kRecordSlots>& table, std::int16_t time,
                     const std::string& name);

// Writes the last game's replay, and when its time stands in the hall of fame, the replay
// under its own name. A failure is noted in `keeping`, never thrown.
void KeepReplay(ReplayKeeping& keeping, const Replay& replay, bool standsInHall);

// Removes the kept replays whose times have left every table (after the exit's merge).
void PruneReplays(ReplayKeeping& keeping, const RecordTables& tables);

// The replays kept in the folder for times of the hall of fame, read; files that are no
// replay are skipped.
struct KeptReplay {
  std::string path;  // the folder and the file name
  Replay replay;
};
std::vector<KeptReplay> KeptReplays(const std::string& folder);

// The whole file, or nothing when it cannot be read; refuses a file longer than any replay.
std::optional<std::string> ReadReplayText(const std::string& path, std::string& error);

// The last part of a path.
std::string FileNameOf(const std::string& path);

}  // namespace vardeks
