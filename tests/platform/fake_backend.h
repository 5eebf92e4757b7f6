#pragma once
// A backend for platform tests: a clock the test moves, events the test queues, and a record
// of every sleep the platform asked for.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/screen/render.h"

namespace vardeks::testing {

class FakeBackend final : public Backend {
 public:
  struct Sleep {
    Nanos at;
    Nanos deadline;
  };

  bool CanShow(const DisplayMode& mode) override { return mode.number != refusedMode; }
  void ModeChanged(const DisplayMode&) override {}
  void Present(const PaletteFrame& frame, std::span<const ViewRect> parts) override {
    ++presents;
    previousFrame = lastFrame;
    lastFrame = ToRgb(frame);
    changed.assign(parts.begin(), parts.end());
  }
  void Pump(EventSink& sink) override {
    for (auto& event : pending)
      event(sink);
    pending.clear();
  }
  void Wait(EventSink& sink, Nanos deadline) override {
    sleeps.push_back({now, deadline});
    if (onWait && onWait(sink)) return;
    // A sleep that nothing interrupts lasts to its deadline.
    if (deadline > now && deadline - now < 3600 * kSecond) now = deadline;
  }
  Nanos Now() override { return now; }
  double SecondsSinceMidnight() override { return 43200.0 + static_cast<double>(now) / kSecond; }
  void PointerPlaced(int x, int y) override { placements.push_back({x, y}); }
  bool CanPlacePointer() const override { return true; }
  void LineInput(bool active) override { lineInput = active; }
  void ConsoleLine(std::string_view line) override { console.emplace_back(line); }
  void ReportFatal(std::string_view message) override { fatal.emplace_back(message); }

  Nanos now = 0;
  int refusedMode = -1;
  int presents = 0;
  Frame lastFrame;
  Frame previousFrame;
  std::vector<ViewRect> changed;  // the parts the last present said were new
  bool lineInput = false;
  std::vector<Sleep> sleeps;
  std::vector<std::pair<int, int>> placements;
  std::vector<std::string> console;
  std::vector<std::string> fatal;
  // Events handed over at the next Pump.
  std::vector<std::function<void(EventSink&)>> pending;
  // Runs at each sleep, like a player acting while the game waits; true when it delivered
  // something, which ends the sleep at once.
  std::function<bool(EventSink&)> onWait;
};

}  // namespace vardeks::testing
