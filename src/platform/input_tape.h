#pragma once
// A stretch of the game's calls to the platform as a tape: what each call handed the game
// (a key, a mouse reading, the clock's ticks and readings), so that the same calls can be
// answered again, in the same order, and the game comes out exactly as it did. Calls that
// handed nothing new are folded into a count before the next one that did.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/input/mouse_driver.h"
#include "platform/input/pc_key.h"

namespace vardeks {

// The calls that hand the game something from outside.
enum class TapeCall : std::uint8_t {
  kKey,    // a keyboard poll: a key or nothing
  kMouse,  // a mouse read: the buttons and the position
  kPause,  // a pause or a wait for a key or a time: only ticks
  kClock,  // the clock event switched on or suspended: ticks may run there
  kTimer,  // the seconds since midnight
};

// One call that handed the game something new, after `quiet` calls that did not. The
// members stand widest first, so that no padding comes between them: a game's tape holds
// one of these for every change of the mouse, thousands in a long game.
struct TapeEntry {
  // Since the tape began, for watching it at its own pace.
  Nanos elapsed = 0;
  std::uint32_t quiet = 0;
  // Clock ticks that ran during the call.
  std::int32_t ticks = 0;
  std::int32_t hundredths = 0;  // kTimer
  // kMouse: the buttons (bx) and the position (cx, dx) read.
  std::int16_t buttons = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::optional<PcKey> key;  // kKey
  TapeCall call = TapeCall::kKey;
  // The call raised a quit request (the window was closed) instead of answering.
  bool quit = false;
  friend bool operator==(const TapeEntry&, const TapeEntry&) = default;
};
static_assert(sizeof(TapeEntry) == 32, "a member was put where it leaves a gap");

struct Tape {
  std::vector<TapeEntry> entries;
  // Calls after the last entry that handed nothing new.
  std::uint32_t quietAtEnd = 0;
  friend bool operator==(const Tape&, const Tape&) = default;
};

// Where a replayed game left its tape: entry `entry` (entries.size() for the end) did not
// fit the call the game made. Not an std::exception, so that nothing in the game takes it
// for an error of its own.
struct TapeDeparture {
  std::size_t entry = 0;
  std::string what;
};

const char* TapeCallName(TapeCall call);

// Folds calls into a tape as they are made.
class TapeRecorder {
 public:
  explicit TapeRecorder(Nanos start) : start_(start) {}
  // One call and what it handed: `entry.quiet` and `elapsed` are filled in here. A mouse
  // read is new when it differs from the read before it on the tape.
  void Note(TapeEntry entry, Nanos now);
  Tape Finish();

 private:
  bool IsNew(const TapeEntry& entry) const;

  Nanos start_;
  Tape tape_;
  std::uint32_t quiet_ = 0;
  std::optional<TapeEntry> lastRead_;
};

// Hands out a tape's answers to the calls of a replayed game, and says where the calls stop
// fitting it.
class TapePlayer {
 public:
  explicit TapePlayer(Tape tape) : tape_(std::move(tape)) {}
  // The answer to the next call: the entry when it is the next one's turn, else a quiet
  // answer (no key, no ticks, the mouse as last read). Throws TapeDeparture when the tape
  // has ended or its next entry is for another kind of call.
  TapeEntry Next(TapeCall call);
  // The entry that answers the next call, when its quiet calls are all made: for pacing.
  const TapeEntry* Due() const;
  // The entry on whose line the last answer stands: the one it was, or the one whose quiet
  // calls it was one of.
  std::size_t Position() const { return lastEntry_; }
  // Throws TapeDeparture unless every call of the tape was made.
  void CheckFinished() const;

 private:
  Tape tape_;
  std::size_t next_ = 0;
  std::uint32_t quietTaken_ = 0;
  std::size_t lastEntry_ = 0;
  TapeEntry lastRead_;
};

}  // namespace vardeks
