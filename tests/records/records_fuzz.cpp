/*
 * Takes one byte string through a load, a hall of fame and a save in a game whose files live in
 * memory, and returns the first failed check as text. Each run builds its own Copy, which ties a
 * game to its own backend and file service. The table, the time and the name come from the same
 * bytes as the file. The seed maker uses Copy too, so that the game's own code writes the files
 * the fuzzing starts from.
 */
#include "records_fuzz.h"

#include <memory>

#include "game/game.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "records/hall_of_fame.h"
#include "records/record_layout.h"
#include "records/records_file.h"

namespace vardeks::testing {

namespace {

// The order of the members matters: platform is built from backend and the address of files, and g
// from platform, so destruction runs backwards, the game first.
struct Copy {
  explicit Copy(std::vector<std::uint8_t> file, bool exists) {
    // Without this step there is no entry at all, a different input from a file of zero bytes.
    if (exists) files.files[std::string(kRecordsFileName)].bytes = std::move(file);
    PlatformOptions options;
    options.files = &files;
    platform = std::make_unique<Platform>(backend, options);
    g = std::make_unique<Game>(*platform);
  }
  std::vector<std::uint8_t>& File() { return files.files[std::string(kRecordsFileName)].bytes; }

  HeadlessBackend backend;
  MemoryFileService files;
  std::unique_ptr<Platform> platform;
  std::unique_ptr<Game> g;
};

std::string SettingsOutOfRange(const Settings& s) {
  // 0 and -1 are the two values a flag may have; 1 is reported like any other number.
  auto flag = [](std::int16_t v) { return v == 0 || v == -1; };
  if (s.fieldWidth < 1 || s.fieldWidth > 39) return "fieldWidth " + std::to_string(s.fieldWidth);
  if (s.fieldHeight < 1 || s.fieldHeight > 22) {
    return "fieldHeight " + std::to_string(s.fieldHeight);
  }
  if (s.bombCount < 0) return "bombCount " + std::to_string(s.bombCount);
  if (s.level < -1 || s.level > 4) return "level " + std::to_string(s.level);
  if (!flag(s.computerCounts)) return "computerCounts " + std::to_string(s.computerCounts);
  if (!flag(s.layerVariant)) return "layerVariant " + std::to_string(s.layerVariant);
  return "";
}

}  // namespace

std::string FuzzRecordsFile(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> bytes(data, data + size);
  // The first byte decides whether there is a file at all; the last ones pick the game.
  Copy copy(bytes, size == 0 || data[0] != 0xA5);
  // Picks wrap round the size, so a short file still answers every index: with 12 bytes at(1) is
  // data[11], as 7919 % 12 is 11.
  auto at = [&](std::size_t i) -> std::uint8_t { return size == 0 ? 0 : data[(i * 7919) % size]; };
  std::int16_t t = static_cast<std::int16_t>(at(1) % 16 + 1);
  // Two bytes give 0 to 65535, brought down to 0 to 10000; 0xFFFF becomes 5529.
  std::int16_t seconds = static_cast<std::int16_t>((at(2) | at(3) << 8) % 10001);
  bool won = (at(4) & 1) != 0;
  std::string name;
  // At most 15 characters. Setting 0x20 keeps control codes out, so the name cannot end the prompt
  // early: a carriage return, 0x0D, becomes 0x2D, a hyphen.
  for (std::size_t i = 0; i < at(5) % 16; ++i)
    name.push_back(static_cast<char>(at(6 + i) | 0x20));

  // The player typed ahead: keys of the game (thrown away before the prompt), the name and
  // Enter, more keys (thrown away before the wait), and the key that ends it. Typed ahead,
  // they spare the platform presenting the screen at every wait; should anything wait
  // longer, any key ends it.
  auto type = [&](const std::string& keys) {
    for (char c : keys)
      copy.platform->KeyTyped(PcKey::Char(static_cast<std::uint8_t>(c)));
  };
  copy.backend.SetDriver([&](EventSink& sink) {
    sink.KeyTyped(PcKey::Char('\r'));
    // Time moves on too, so that a timed wait ends as well as a wait for a key.
    copy.backend.AllowTime(kSecond / 10);
  });

  Game& g = *copy.g;
  LoadRecordsFile(g);
  if (std::string bad = SettingsOutOfRange(g); !bad.empty()) return "loaded " + bad;
  if (copy.files.OpenNow() != 0) return "a file stayed open after the load";
  g.gameState = won ? 0 : -1;
  type(std::string(20, 'q') + name + "\r" + std::string(20, 'q') + "x");
  HallOfFame(g, t, seconds);
  for (int table = 1; table <= kRecordTableCount; ++table) {
    if (g.fileRecords[table][0].time != 0) return "a sentinel moved";
  }
  SaveRecordsFile(g);
  if (copy.files.OpenNow() != 0) return "a file stayed open after the save";
  if (copy.File().size() < static_cast<std::size_t>(kRecordsFileSize)) {
    return "the saved file is short";
  }
  return "";
}

std::vector<std::vector<std::uint8_t>> RecordsSeedFiles() {
  // With no file present the load leaves a new one behind, which becomes the first seed.
  Copy fresh({}, false);
  LoadRecordsFile(*fresh.g);
  std::vector<std::uint8_t> made = fresh.File();
  std::vector<std::uint8_t> twelve(made.begin(), made.begin() + 12);

  Copy full(made, true);
  Game& g = *full.g;
  LoadRecordsFile(g);
  for (int t = 1; t <= kRecordTableCount; ++t) {
    for (int r = 1; r <= 10; ++r) {
      std::string name = "P" + std::to_string(t) + "-" + std::to_string(r);
      NameEntry(g, t, EnterTime(g, t, static_cast<std::int16_t>(37 * r + t)), name);
    }
  }
  // The largest sides and level that SettingsOutOfRange accepts, so a small mutation lands just
  // past a limit.
  g.fieldWidth = 39;
  g.fieldHeight = 22;
  g.bombCount = 200;
  g.level = 4;
  g.layerVariant = -1;
  SaveRecordsFile(g);
  return {made, twelve, full.File()};
}

}  // namespace vardeks::testing
