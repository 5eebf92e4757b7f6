/*
 * Folds a game's platform calls into tape entries and plays them back in the same order.
 * TapeRecorder counts the calls that brought nothing new and stores the count with the next entry
 * that did; TapePlayer spends that count on quiet answers before it gives the entry itself. Both
 * remember the last mouse reading, so that an unchanged one needs no entry.
 */
#include "platform/input_tape.h"

#include <utility>

namespace vardeks {

const char* TapeCallName(TapeCall call) {
  switch (call) {
    case TapeCall::kKey:
      return "a keyboard poll";
    case TapeCall::kMouse:
      return "a mouse read";
    case TapeCall::kPause:
      return "a pause";
    case TapeCall::kClock:
      return "a switch of the clock";
    case TapeCall::kTimer:
      return "a clock reading";
  }
  return "a call";
}

bool TapeRecorder::IsNew(const TapeEntry& entry) const {
  // Ticks or a quit make even an empty poll worth an entry.
  if (entry.ticks != 0 || entry.quit) return true;
  switch (entry.call) {
    case TapeCall::kKey:
      return entry.key.has_value();
    case TapeCall::kMouse:
      return !lastRead_ || lastRead_->buttons != entry.buttons || lastRead_->x != entry.x ||
             lastRead_->y != entry.y;
    case TapeCall::kTimer:
      return true;
    case TapeCall::kPause:
    case TapeCall::kClock:
      return false;
  }
  return true;
}

void TapeRecorder::Note(TapeEntry entry, Nanos now) {
  // Asked before lastRead_ takes this entry, or a moved mouse would be compared with itself.
  bool fresh = IsNew(entry);
  if (entry.call == TapeCall::kMouse && !entry.quit) lastRead_ = entry;
  if (!fresh) {
    ++quiet_;
    return;
  }
  // Three empty polls and then a key give one entry with quiet 3.
  entry.quiet = std::exchange(quiet_, 0);
  entry.elapsed = now - start_;
  tape_.entries.push_back(entry);
}

Tape TapeRecorder::Finish() {
  tape_.quietAtEnd = std::exchange(quiet_, 0);
  return std::exchange(tape_, Tape{});
}

const TapeEntry* TapePlayer::Due() const {
  if (next_ >= tape_.entries.size() || quietTaken_ < tape_.entries[next_].quiet) return nullptr;
  return &tape_.entries[next_];
}

TapeEntry TapePlayer::Next(TapeCall call) {
  std::uint32_t quiet =
      next_ < tape_.entries.size() ? tape_.entries[next_].quiet : tape_.quietAtEnd;
  if (quietTaken_ < quiet) {
    ++quietTaken_;
    // next_ stays on the entry these quiet calls lead up to, or on entries.size() after the last.
    lastEntry_ = next_;
    TapeEntry answer;
    answer.call = call;
    if (call == TapeCall::kMouse) {
      answer.buttons = lastRead_.buttons;
      answer.x = lastRead_.x;
      answer.y = lastRead_.y;
    }
    return answer;
  }
  if (next_ >= tape_.entries.size()) {
    throw TapeDeparture{next_, "the game went on with " + std::string(TapeCallName(call)) +
                                   " after the replay's last input"};
  }
  const TapeEntry& entry = tape_.entries[next_];
  if (entry.call != call) {
    throw TapeDeparture{next_, "the game made " + std::string(TapeCallName(call)) +
                                   " where the replay has " + TapeCallName(entry.call)};
  }
  lastEntry_ = next_++;
  quietTaken_ = 0;
  if (call == TapeCall::kMouse && !entry.quit) lastRead_ = entry;
  return entry;
}

void TapePlayer::CheckFinished() const {
  std::uint32_t quiet =
      next_ < tape_.entries.size() ? tape_.entries[next_].quiet : tape_.quietAtEnd;
  // Quiet calls count too: with quietAtEnd 2 and only one made, the game ended early.
  if (next_ < tape_.entries.size() || quietTaken_ != quiet) {
    throw TapeDeparture{next_, "the game ended before the replay's input did"};
  }
}

}  // namespace vardeks
