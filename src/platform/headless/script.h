#pragma once
// Test scripts: what the player does (keys, mouse, time passing, closing the window) and what
// a test must see (the screen's text, colours and pixels, the mouse driver, and whatever the
// game adds). A command runs when the game has read what the one before it delivered and
// waits for input again.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/headless/screen_text.h"
#include "platform/input/pc_key.h"
#include "platform/platform.h"

namespace vardeks {

struct ScriptCommand {
  enum class Kind { kKeys, kMouse, kWait, kSleep, kClose, kEcho, kDump };
  int line = 0;
  Kind kind = Kind::kEcho;
  std::vector<PcKey> keys;   // kKeys
  std::vector<int> numbers;  // kMouse: x, y, buttons; kDump pixels: x, y, w, h
  double seconds = 0;        // kWait, kSleep
  std::string text;          // kEcho: the text; kDump: what to dump
  std::string file;          // kDump screen
};

// A line that is no command, or a command that cannot be carried out; `line` counts from 1.
// Not an std::exception, so that nothing in the game mistakes it for an error of its own.
struct ScriptError {
  ScriptError(int line, const std::string& message)
      : line(line), message("line " + std::to_string(line) + ": " + message) {}
  const char* what() const { return message.c_str(); }
  int line;
  std::string message;
};

// Thrown out of the game when the script has no command left while the game waits.
struct ScriptEnded {};

std::vector<ScriptCommand> ParseScript(std::istream& in);
// One key name of the `key` command: a character, a name such as Enter or PgUp, scan:N, char:N.
PcKey ParseKeyName(const std::string& name);

class ScriptRunner {
 public:
  ScriptRunner(std::vector<ScriptCommand> commands, Platform& platform, HeadlessBackend& backend,
               std::ostream& out);

  // Adds a `dump NAME` that the game provides (its state, its board).
  void AddDump(const std::string& name, std::function<void(std::ostream&)> dump);

  // The backend's driver: runs commands until one acts for the player or lets time pass.
  void OnWait(EventSink& sink);

  // Called around real sleeps and at every wait, for a watchdog.
  std::function<void()> onProgress;

 private:
  void Dump(const ScriptCommand& command);
  void DumpText();
  void DumpColors(const ScriptCommand& command);
  void DumpPixels(const ScriptCommand& command);
  void DumpScreen(const ScriptCommand& command);
  void DumpMouse();

  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  Platform& platform_;
  HeadlessBackend& backend_;
  std::ostream& out_;
  std::map<std::string, std::function<void(std::ostream&)>> dumps_;
};

}  // namespace vardeks
