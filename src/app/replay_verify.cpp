/*
 * Plays recorded games back without a display and compares each result with what was recorded.
 * Replay text is parsed into a Replay, VerifyReplay plays it on a throwaway platform with an idle
 * backend and in-memory files, and JudgeReplay turns the result into a verdict. Both batch checks
 * go through that step: one takes replay files, the other takes the times in a records file and
 * looks for the kept replay behind each.
 */
#include "app/replay_verify.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "app/replay_game.h"
#include "game/game.h"
#include "game/level.h"
#include "platform/files/memory_file_service.h"
#include "platform/platform.h"
#include "records/record_layout.h"
#include "replays/replay_folder.h"

namespace vardeks {

namespace {

// Strips the padding at the end only: "ALICE" and five spaces become "ALICE", and a name of ten
// spaces becomes empty.
std::string Trimmed(const std::array<std::uint8_t, 10>& name) {
  std::string text(name.begin(), name.end());
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

// Where a replay is checked: no picture, no events, and a clock that never moves, since the
// tape alone drives the game.
class NoDisplay final : public Backend {
 public:
  // Accepts every mode, because PlayBack throws ReplayError for a mode the display cannot show and
  // VerifyReplay does not catch it.
  bool CanShow(const DisplayMode&) override { return true; }
  void ModeChanged(const DisplayMode&) override {}
  void Present(const PaletteFrame&, std::span<const ViewRect>) override {}
  void Pump(EventSink&) override {}
  void Wait(EventSink&, Nanos) override {}
  Nanos Now() override { return 0; }
  double SecondsSinceMidnight() override { return 0; }
  void PointerPlaced(int, int) override {}
  bool CanPlacePointer() const override { return true; }
  void LineInput(bool) override {}
  void ConsoleLine(std::string_view) override {}
  void ReportFatal(std::string_view) override {}
};

}  // namespace

std::optional<Replay> LoadReplayFile(const std::string& path, std::string& error) {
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
  // The order of these locals matters: they are destroyed in reverse, so the game goes before the
  // platform it runs on, and the platform before its backend and files.
  NoDisplay backend;
  // Whatever the game would do with files stays in memory.
  MemoryFileService files;
  PlatformOptions options;
  options.mouseInstalled = replay.mouseInstalled;
  options.files = &files;
  Platform platform(backend, options);
  auto game = std::make_unique<Game>(platform);
  return JudgeReplay(replay, PlayBack(*game, replay, false));
}

int VerifyReplayFiles(std::span<const std::string> files, std::string& out) {
  int status = kReplaysHold;
  for (const std::string& file : files) {
    std::string error;
    std::optional<Replay> replay = LoadReplayFile(file, error);
    if (!replay) {
      out += file + ": refused: " + error + "\n";
      status = kReplayRefused;
      continue;
    }
    Verdict verdict = VerifyReplay(*replay);
    out += file + ": " + (verdict.holds ? "reproduced: " : "FAILED: ") + verdict.line + "\n";
    // A refusal outranks a failure whatever the order of the files: refused then failed stays 2,
    // failed then refused becomes 2. An empty list gives 0.
    if (!verdict.holds && status == kReplaysHold) status = kReplayFails;
  }
  return status;
}

int VerifyRecords(const std::string& records, const std::string& folder, std::string& out) {
  std::FILE* in = std::fopen(records.c_str(), "rb");
  if (in == nullptr) {
    out += "vardeks: no records file " + records + " here\n";
    return kReplayRefused;
  }
  std::vector<std::uint8_t> bytes(kRecordsFileSize);
  // Cut to what was really read, so that a short file's missing entries are skipped by the size
  // test below instead of being read as zeros.
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), in));
  std::fclose(in);
  ReplayFolder shelf(folder);
  std::vector<KeptReplay> kept = KeptReplays(shelf);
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
      // A replay matches on table, name, time and a win together. When several match, the last one
      // in the list is the one checked.
      for (const KeptReplay& k : kept) {
        if (RecordTableOf(k.replay.settings) == t && k.replay.named && k.replay.name == name &&
            k.replay.seconds == entry.time && k.replay.outcome == ReplayOutcome::kWon) {
          found = &k;
        }
      }
      // Each variant's tables follow the last one's, one for each level in its order.
      auto level = static_cast<std::int16_t>((t - 1) % kPresetLevelCount + 1);
      // With three levels, for instance, table 5 would be level 4 % 3 + 1 = 2 of variant 4 / 3 + 1
      // = 2.
      auto item = static_cast<std::int16_t>((t - 1) / kPresetLevelCount + 1);
      out += std::string(LevelName(level)) + ", " + VariantName(item) + ", rank " +
             std::to_string(rank) + ": " + std::to_string(entry.time) + " s " + NameText(name) +
             ": ";
      if (found == nullptr) {
        // A time without a replay is reported but leaves the status alone; only a replay that does
        // not reproduce changes it.
        out += "no replay\n";
        continue;
      }
      Verdict verdict = VerifyReplay(found->replay);
      out += (verdict.holds ? std::string("holds") : "FAILS, " + verdict.line) + " (" +
             found->name + ")\n";
      if (!verdict.holds) status = kReplayFails;
    }
  }
  return status;
}

}  // namespace vardeks
