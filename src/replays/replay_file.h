#pragma once
// A replay: one game as a small text file, with everything it received from outside, so that
// it can be played again and checked. docs/replay-format.md describes the format for other
// programs; WriteReplay and ReadReplay are its one writer and reader.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/board.h"
#include "game/record_tables.h"
#include "game/settings.h"
#include "platform/input_tape.h"

namespace vardeks {

inline constexpr int kReplayVersion = 3;
// No game comes near this: a file this long is refused before it is read.
inline constexpr std::size_t kLongestReplay = 16 * 1024 * 1024;

enum class ReplayOutcome { kWon, kLost, kAbandoned, kQuit };

struct Replay {
  // When the game ended, local time, as the player reads it ("2027-01-02 07:16:25").
  std::string date;
  Settings settings;
  std::int16_t screenMode = 11;
  bool mouseInstalled = true;
  // What the game held at its set-up from the games before it in the same run: the random
  // source's state, the colour of the next cell cursor and the explosion's noise.
  std::uint32_t randomState = 0;
  std::int16_t cursorColour = 0;
  std::array<std::int16_t, 18> noise{};
  // The table a time of this level and variant enters, ranks 1 to 10, as the player saw it
  // before the game; only ranks that hold a time. Empty for a custom field.
  std::vector<RecordEntry> ranks;
  ReplayOutcome outcome = ReplayOutcome::kWon;
  std::int16_t seconds = 0;
  // The name stored with the time, trailing blanks dropped; `named` when one was entered.
  bool named = false;
  std::string name;
  // The board's cell words when the game ended.
  std::uint64_t board = 0;
  Tape tape;
  // Where each entry of the tape, and the `end` line, stood in the file it was read from; not
  // part of the game, so that two replays of the same game are equal however they were laid out.
  struct Lines {
    std::vector<int> ofEntry;
    friend bool operator==(const Lines&, const Lines&) { return true; }
  } lines;
  friend bool operator==(const Replay&, const Replay&) = default;
};

// A file that is not a replay this game can play: the line (from 1) and what is wrong.
// Not an std::exception, so that nothing in the game takes it for an error of its own.
struct ReplayError {
  int line = 0;
  std::string what;
  std::string Message() const { return "line " + std::to_string(line) + ": " + what; }
};

std::string WriteReplay(const Replay& replay);
// Throws ReplayError.
Replay ReadReplay(std::string_view text);

// The line of the file on which the tape's entry stands (entries.size() for the `end` line).
int LineOfEntry(const Replay& replay, std::size_t entry);

// The fingerprint of a field's cell words: FNV-1a over each word, low byte first, row by row.
std::uint64_t BoardFingerprint(const Board& board, std::int16_t fieldWidth,
                               std::int16_t fieldHeight);

// The words players read: "won", "lost", "abandoned", "quit".
const char* OutcomeWord(ReplayOutcome outcome);
// "Beginner" to "Professional", "Custom" for level 0.
const char* LevelName(std::int16_t level);
// The variant's menu item (1 to 4) and its menu text.
std::int16_t VariantItemOf(const Settings& settings);
const char* VariantName(std::int16_t item);

}  // namespace vardeks
