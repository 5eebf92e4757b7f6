/*
 * Stores finished games as replay text on a shelf and later clears out those whose time has
 * dropped from the record tables. KeepReplay writes a game under the last-game name and, if it
 * stands in the hall, again under a name built from its level, variant, time, player and date.
 * PruneReplays gets the stored games back through KeptReplays, finds each one's table and asks
 * ReplayLeftTable whether it may go. Both do nothing while keeping is off or there is no shelf.
 */
#include "replays/replay_keeping.h"

#include <algorithm>
#include <cctype>

#include "game/game_variant.h"
#include "game/level.h"

namespace vardeks {

namespace {

constexpr int kLastRank = 10;

std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The variant as a file name takes it: "trebolmasky-unaided" for counting without computer.
std::string VariantWord(const Settings& s) {
  const VariantTraits& traits = VariantOf(s);
  std::string word = traits.layered ? "trebolmasky" : "trebolundavia";
  return traits.computerCounts ? word : word + "-unaided";
}

// Digits only, with a hyphen for a blank after the first digit: "2027-01-02 07:16:25" gives
// "20270102-071625".
std::string FileDate(const std::string& date) {
  std::string digits;
  for (char c : date) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    if (c == ' ' && !digits.empty()) digits.push_back('-');
  }
  return digits.empty() ? "undated" : digits;
}

// "0042s": four digits at least, as the names sort.
std::string FileTime(std::int16_t seconds) {
  std::string digits = std::to_string(seconds);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return digits + "s";
}

// Holds on to the first failure; later ones are dropped until the field is emptied elsewhere.
void Note(ReplayKeeping& keeping, const std::string& failure) {
  if (keeping.failure.empty()) keeping.failure = failure;
}

}  // namespace

// Gives 0 for a level that is not a preset, which PruneReplays takes as having no table.
int RecordTableOf(const Settings& s) {
  if (!IsPreset(LevelOf(s))) return 0;
  return RecordTableIndex(LevelOf(s), VariantOf(s).variant);
}

std::string ReplayFileName(const Replay& r) {
  std::string name;
  for (char c : r.named ? r.name : std::string()) {
    // Bytes from 128 up are replaced whatever the locale calls a letter, so a two-byte UTF-8
    // letter becomes two underscores. A slash is replaced too and cannot act as a path separator.
    bool plain = std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128;
    name.push_back(plain ? c : '_');
  }
  if (name.empty()) name = "nameless";
  return Lower(LevelName(r.settings.level)) + "-" + VariantWord(r.settings) + "-" +
         FileTime(r.seconds) + "-" + name + "-" + FileDate(r.date) + std::string(kReplayExtension);
}

// Changed: docs/decisions.md#replay-kept-while-its-time-may-return
bool ReplayLeftTable(const std::array<RecordEntry, kRecordSlots>& table, std::int16_t time,
                     const std::string& name) {
  // Replay names have lost their trailing blanks, so the name is padded to ten bytes again to
  // match the table's form.
  std::array<std::uint8_t, 10> stored;
  stored.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 10), stored.begin());
  for (int r = 1; r <= kLastRank; ++r) {
    if (table[r].time == time && table[r].name == stored) return false;
  }
  // A time better than the table's last could still be merged by a copy that is running.
  return table[kLastRank].time <= time;
}

// The hall copy is tried only after the last-game copy succeeded, so one failure at most is noted
// per game.
void KeepReplay(ReplayKeeping& keeping, const Replay& replay, bool standsInHall) {
  if (!keeping.keep || keeping.shelf == nullptr) return;
  std::string text = WriteReplay(replay);
  std::string why = keeping.shelf->Keep(std::string(kLastGameName), text);
  if (why.empty() && standsInHall) why = keeping.shelf->Keep(ReplayFileName(replay), text);
  if (!why.empty()) Note(keeping, why);
}

std::vector<KeptReplay> KeptReplays(ReplayShelf& shelf) {
  std::vector<KeptReplay> kept;
  std::vector<std::string> names;
  for (std::string& name : shelf.Names()) {
    if (name.size() > kReplayExtension.size() && name.ends_with(kReplayExtension) &&
        name != kLastGameName)
      names.push_back(std::move(name));
  }
  // The shelf promises no order, so sorting makes the result repeatable.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string why;
    std::optional<std::string> text = shelf.Read(name, why);
    if (!text) continue;
    try {
      kept.push_back({name, ReadReplay(*text)});
    } catch (const ReplayError&) {
      // Not a replay of this game's: not this game's to judge or remove.
    }
  }
  return kept;
}

void PruneReplays(ReplayKeeping& keeping, const RecordTables& tables) {
  if (!keeping.keep || keeping.shelf == nullptr) return;
  for (const KeptReplay& kept : KeptReplays(*keeping.shelf)) {
    int t = RecordTableOf(kept.replay.settings);
    // Custom, nameless and unwon games have no table entry to lose, so they stay.
    if (t == 0 || !kept.replay.named || kept.replay.outcome != ReplayOutcome::kWon) continue;
    if (!ReplayLeftTable(tables[static_cast<std::size_t>(t)], kept.replay.seconds,
                         kept.replay.name))
      continue;
    keeping.shelf->Remove(kept.name);
  }
}

}  // namespace vardeks
