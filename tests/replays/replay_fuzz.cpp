/*
 * Turns any bytes into a verdict: a refusal must carry a reason and a plausible line, and an
 * accepted replay must survive being written and read again.
 */
#include "replay_fuzz.h"

#include <algorithm>
#include <string_view>

#include "replays/replay_file.h"

namespace vardeks::testing {

std::string FuzzReplay(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  Replay replay;
  try {
    replay = ReadReplay(text);
  } catch (const ReplayError& error) {
    if (error.line < 1 || error.line > lines + 1)
      return "refused at line " + std::to_string(error.line) + " of " + std::to_string(lines);
    if (error.what.empty()) return "refused without a reason";
    return "";
  }
  std::string written = WriteReplay(replay);
  try {
    if (!(ReadReplay(written) == replay)) return "a replay read back is another replay";
  } catch (const ReplayError& error) {
    return "a replay written is refused: " + error.Message();
  }
  return "";
}

}  // namespace vardeks::testing
