#include "replays/replay_folder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

#include "game/game_variant.h"
#include "game/level.h"

namespace vardeks {

namespace {

constexpr std::string_view kExtension = ".replay";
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

std::string FileDate(const std::string& date) {
  std::string digits;
  for (char c : date) {
    if (std::isdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    if (c == ' ' && !digits.empty()) digits.push_back('-');
  }
  return digits.empty() ? "undated" : digits;
}

void Note(ReplayKeeping& keeping, const std::string& failure) {
  if (keeping.failure.empty()) keeping.failure = failure;
}

// Written under a name of this process first, then renamed over the file: a reader sees the
// old file or the new one, whole.
bool WriteWhole(ReplayKeeping& keeping, const std::filesystem::path& path,
                const std::string& text) {
  std::filesystem::path temporary = path;
  temporary += ".tmp" + std::to_string(getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      Note(keeping, "cannot write " + temporary.string());
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    Note(keeping, "cannot rename " + temporary.string() + " to " + path.string());
    return false;
  }
  return true;
}

}  // namespace

int RecordTableOf(const Settings& s) {
  if (!IsPreset(LevelOf(s))) return 0;
  return RecordTableIndex(LevelOf(s), VariantOf(s).variant);
}

std::string ReplayFileName(const Replay& r) {
  std::string name;
  for (char c : r.named ? r.name : std::string()) {
    bool plain = std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128;
    name.push_back(plain ? c : '_');
  }
  if (name.empty()) name = "nameless";
  char time[16];
  std::snprintf(time, sizeof time, "%04ds", r.seconds);
  return Lower(LevelName(r.settings.level)) + "-" + VariantWord(r.settings) + "-" + time + "-" +
         name + "-" + FileDate(r.date) + std::string(kExtension);
}

// Changed: docs/decisions.md#replay-kept-while-its-time-may-return
bool ReplayLeftTable(const std::array<RecordEntry, kRecordSlots>& table, std::int16_t time,
                     const std::string& name) {
  std::array<std::uint8_t, 10> stored;
  stored.fill(' ');
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 10), stored.begin());
  for (int r = 1; r <= kLastRank; ++r) {
    if (table[r].time == time && table[r].name == stored) return false;
  }
  // A time better than the table's last could still be merged by a copy that is running.
  return table[kLastRank].time <= time;
}

void KeepReplay(ReplayKeeping& keeping, const Replay& replay, bool standsInHall) {
  if (!keeping.keep) return;
  std::error_code error;
  std::filesystem::create_directories(keeping.folder, error);
  if (error) {
    Note(keeping, "cannot make the folder " + keeping.folder.string() + ": " + error.message());
    return;
  }
  std::string text = WriteReplay(replay);
  if (!WriteWhole(keeping, keeping.folder / kLastGameName, text)) return;
  if (standsInHall) WriteWhole(keeping, keeping.folder / ReplayFileName(replay), text);
}

std::optional<std::string> ReadReplayText(const std::filesystem::path& path, std::string& error) {
  std::error_code code;
  auto size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read it: " + code.message();
    return std::nullopt;
  }
  if (size > kLongestReplay) {
    error = "line 1: the file is longer than any game's replay (" + std::to_string(size) +
            " bytes, at most " + std::to_string(kLongestReplay) + ")";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) {
    error = "cannot read it";
    return std::nullopt;
  }
  return text;
}

std::vector<KeptReplay> KeptReplays(const std::filesystem::path& folder) {
  std::vector<KeptReplay> kept;
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
    const std::filesystem::path& path = file.path();
    if (path.extension() != kExtension || path.filename() == kLastGameName) continue;
    std::string why;
    std::optional<std::string> text = ReadReplayText(path, why);
    if (!text) continue;
    try {
      kept.push_back({path, ReadReplay(*text)});
    } catch (const ReplayError&) {
      // Not a replay of this game's: not this game's to judge or remove.
    }
  }
  std::sort(kept.begin(), kept.end(),
            [](const KeptReplay& a, const KeptReplay& b) { return a.path < b.path; });
  return kept;
}

void PruneReplays(ReplayKeeping& keeping, const RecordTables& tables) {
  if (!keeping.keep) return;
  for (const KeptReplay& kept : KeptReplays(keeping.folder)) {
    int t = RecordTableOf(kept.replay.settings);
    if (t == 0 || !kept.replay.named || kept.replay.outcome != ReplayOutcome::kWon) continue;
    if (!ReplayLeftTable(tables[static_cast<std::size_t>(t)], kept.replay.seconds,
                         kept.replay.name))
      continue;
    std::error_code error;
    std::filesystem::remove(kept.path, error);
  }
}

}  // namespace vardeks
