#pragma once
// The exit statuses of the script runner beside the game's own 0 and 1, so that a test that
// expects one names it as the runner does.

namespace vardeks {

inline constexpr int kStatusUsage = 2;        // a bad option or a malformed script line
inline constexpr int kStatusScriptEnded = 3;  // the script ended while the game still ran
inline constexpr int kStatusRunaway = 4;      // 10 s of real time without waiting for input

}  // namespace vardeks
