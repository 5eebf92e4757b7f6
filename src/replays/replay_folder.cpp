#include "replays/replay_folder.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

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
bool WriteWhole(ReplayKeeping& keeping, const std::string& path, const std::string& text) {
  std::string temporary = path + ".tmp" + std::to_string(getpid());
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (out != nullptr && std::fclose(out) != 0) written = false;
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    unlink(temporary.c_str());
    Note(keeping, "cannot write " + path + ": " + why);
    return false;
  }
  return true;
}

std::string Joined(const std::string& folder, std::string_view name) {
  return folder + "/" + std::string(name);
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
  struct stat status {};
  if (mkdir(keeping.folder.c_str(), 0777) != 0 &&
      (errno != EEXIST || stat(keeping.folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))) {
    int why = errno == EEXIST ? ENOTDIR : errno;
    Note(keeping, "cannot make the folder " + keeping.folder + ": " + std::strerror(why));
    return;
  }
  std::string text = WriteReplay(replay);
  if (!WriteWhole(keeping, Joined(keeping.folder, kLastGameName), text)) return;
  if (standsInHall) WriteWhole(keeping, Joined(keeping.folder, ReplayFileName(replay)), text);
}

std::string FileNameOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<std::string> ReadReplayText(const std::string& path, std::string& error) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    error = std::string("cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  // One byte more than any replay may have tells a file that is too long.
  std::string text(kLongestReplay + 1, '\0');
  std::size_t read = std::fread(text.data(), 1, text.size(), in);
  bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) {
    error = "cannot read it";
    return std::nullopt;
  }
  if (read > kLongestReplay) {
    error = "line 1: the file is longer than any game's replay (at most " +
            std::to_string(kLongestReplay) + " bytes)";
    return std::nullopt;
  }
  text.resize(read);
  return text;
}

std::vector<KeptReplay> KeptReplays(const std::string& folder) {
  std::vector<KeptReplay> kept;
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return kept;
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.size() > kExtension.size() &&
        name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0 &&
        name != kLastGameName)
      names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string path = Joined(folder, name);
    std::string why;
    std::optional<std::string> text = ReadReplayText(path, why);
    if (!text) continue;
    try {
      kept.push_back({path, ReadReplay(*text)});
    } catch (const ReplayError&) {
      // Not a replay of this game's: not this game's to judge or remove.
    }
  }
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
    unlink(kept.path.c_str());
  }
}

}  // namespace vardeks
