#pragma once
// Which replays a run keeps: the last game played and every time that stands in the hall of
// fame, under names of their own, the ones whose times left every table removed at the exit.
// Where they are kept is a shelf: the folder beside the records file on a desktop
// (replay_folder.h), the browser's storage in the web page.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/record_tables.h"
#include "replays/replay_file.h"

namespace vardeks {

inline constexpr std::string_view kLastGameName = "last-game.replay";
inline constexpr std::string_view kReplayExtension = ".replay";

// Where a run's replays are kept, each a whole file under its name.
class ReplayShelf {
 public:
  virtual ~ReplayShelf() = default;
  // Keeps the text whole under the name, in place of any file of that name: "" when it is
  // kept, otherwise why not.
  virtual std::string Keep(const std::string& name, const std::string& text) = 0;
  // The names of the files kept, every one.
  virtual std::vector<std::string> Names() = 0;
  // The file's text, or nothing (and why) when it cannot be read.
  virtual std::optional<std::string> Read(const std::string& name, std::string& error) = 0;
  virtual void Remove(const std::string& name) = 0;
};

// What one run keeps and what went wrong; the game says once that replays are not kept.
struct ReplayKeeping {
  // Where they go; nothing is kept without one.
  ReplayShelf* shelf = nullptr;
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

// Keeps the last game's replay, and when its time stands in the hall of fame, the replay
// under its own name. A failure is noted in `keeping`, never thrown.
void KeepReplay(ReplayKeeping& keeping, const Replay& replay, bool standsInHall);

// Removes the kept replays whose times have left every table (after the exit's merge).
void PruneReplays(ReplayKeeping& keeping, const RecordTables& tables);

// The replays kept for times of the hall of fame, read, in the order of their names; files
// that are no replay are skipped.
struct KeptReplay {
  std::string name;
  Replay replay;
};
std::vector<KeptReplay> KeptReplays(ReplayShelf& shelf);

}  // namespace vardeks
