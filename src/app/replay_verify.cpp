#include "app/replay_verify.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <vector>

#include "app/replay_game.h"
#include "game/game.h"
#include "game/level.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "records/record_layout.h"
#include "replays/replay_folder.h"

namespace vardeks {

namespace {

std::string Trimmed(const std::array<std::uint8_t, 10>& name) {
  std::string text(name.begin(), name.end());
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

}  // namespace

std::optional<Replay> LoadReplayFile(const std::filesystem::path& path, std::string& error) {
  std::optional<std::string> text = ReadReplayText(path, error);
  if (!text) return std::nullopt;
  try {
    return ReadReplay(*text);
  } catch (const ReplayError& refused) {
    error = refused.Message();
    return std::nullopt;
  }
}

Verdict VerifyReplay(const Replay& replay) {
  HeadlessBackend backend;
  // Whatever the game would do with files stays in memory.
  MemoryFileService files;
  PlatformOptions options;
  options.mouseInstalled = replay.mouseInstalled;
  options.files = &files;
  Platform platform(backend, options);
  auto game = std::make_unique<Game>(platform);
  return JudgeReplay(replay, PlayBack(*game, replay, false));
}

int VerifyReplayFiles(std::span<const std::string> files, std::ostream& out) {
  int status = kReplaysHold;
  for (const std::string& file : files) {
    std::string error;
    std::optional<Replay> replay = LoadReplayFile(file, error);
    if (!replay) {
      out << file << ": refused: " << error << '\n';
      status = kReplayRefused;
      continue;
    }
    Verdict verdict = VerifyReplay(*replay);
    out << file << ": " << (verdict.holds ? "reproduced: " : "FAILED: ") << verdict.line << '\n';
    if (!verdict.holds && status == kReplaysHold) status = kReplayFails;
  }
  return status;
}

int VerifyRecords(const std::filesystem::path& records, const std::filesystem::path& folder,
                  std::ostream& out) {
  std::ifstream in(records, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (!in.is_open()) {
    out << "vardeks: no records file " << records.string() << " here\n";
    return kReplayRefused;
  }
  std::vector<KeptReplay> kept = KeptReplays(folder);
  int status = kReplaysHold;
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int rank = 1; rank <= kRanks; ++rank) {
      std::int64_t at = EntryOffset(t, rank);
      if (at + 12 > static_cast<std::int64_t>(bytes.size())) continue;
      EntryBytes entryBytes;
      std::copy_n(bytes.begin() + at, entryBytes.size(), entryBytes.begin());
      RecordEntry entry = DecodeEntry(entryBytes);
      if (entry.time >= kEmptyTime) continue;
      std::string name = Trimmed(entry.name);
      const KeptReplay* found = nullptr;
      for (const KeptReplay& k : kept) {
        if (RecordTableOf(k.replay.settings) == t && k.replay.named && k.replay.name == name &&
            k.replay.seconds == entry.time && k.replay.outcome == ReplayOutcome::kWon) {
          found = &k;
        }
      }
      // Each variant's tables follow the last one's, one for each level in its order.
      auto level = static_cast<std::int16_t>((t - 1) % kPresetLevelCount + 1);
      auto item = static_cast<std::int16_t>((t - 1) / kPresetLevelCount + 1);
      out << LevelName(level) << ", " << VariantName(item) << ", rank " << rank << ": "
          << entry.time << " s " << name << ": ";
      if (found == nullptr) {
        out << "no replay\n";
        continue;
      }
      Verdict verdict = VerifyReplay(found->replay);
      out << (verdict.holds ? "holds" : "FAILS, " + verdict.line) << " ("
          << found->path.filename().string() << ")\n";
      if (!verdict.holds) status = kReplayFails;
    }
  }
  return status;
}

}  // namespace vardeks
