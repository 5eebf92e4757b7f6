/*
 * Reads a replay's text into its tape, lets a function alter the first entry that suits it, and
 * writes the whole replay out again.
 */
#include "replay_alter.h"

#include "replays/replay_file.h"

namespace vardeks::testing {

namespace {

template <typename Change>
std::string WithFirst(const std::string& text, Change change) {
  Replay replay = ReadReplay(text);
  // `change` returns true once it has altered an entry, which ends the walk; when none suits, the
  // tape stays as read.
  for (TapeEntry& e : replay.tape.entries)
    if (change(e)) break;
  return WriteReplay(replay);
}

}  // namespace

std::string WithOtherButtonsAtFirstPress(const std::string& text) {
  return WithFirst(text, [](TapeEntry& e) {
    if (e.call != TapeCall::kMouse || e.buttons != 1) return false;
    e.buttons = 2;
    return true;
  });
}

std::string WithFirstTickTakenAway(const std::string& text) {
  return WithFirst(text, [](TapeEntry& e) {
    if (e.ticks != 1) return false;
    e.ticks = 0;
    return true;
  });
}

}  // namespace vardeks::testing
