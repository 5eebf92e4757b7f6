#pragma once
// A backend without a window: a virtual clock that moves only when told to, the graphics modes
// that a test allows, and a driver that is asked what the player does whenever the game
// waits for input.

#include <functional>
#include <set>
#include <string>

#include "platform/backend.h"

namespace vardeks {

class HeadlessBackend final : public Backend {
 public:
  // Called when the game waits for input, with the sink to deliver the player's actions to
  // that waits. It may deliver events, let virtual time pass with
  // AllowTime, or both.
  using Driver = std::function<void(EventSink& sink)>;

  // pointerPlaceable: whether the game moves the player's pointer, as in a window; false plays
  // as a terminal or a web page, where the pointer stays where the player points.
  explicit HeadlessBackend(std::set<int> graphicsModes = {11, 4, 3, 2},
                           bool pointerPlaceable = true);

  void SetDriver(Driver driver) { driver_ = std::move(driver); }
  // Lets this much virtual time pass over the next sleeps of the game.
  void AllowTime(Nanos span) { allowance_ += span; }
  void SetWallClockStart(double secondsSinceMidnight) { wallStart_ = secondsSinceMidnight; }

  bool CanShow(const DisplayMode& mode) override;
  void ModeChanged(const DisplayMode&) override {}
  void Present(const PaletteFrame&, std::span<const ViewRect>) override {}
  void Pump(EventSink&) override {}
  void Wait(EventSink& sink, Nanos deadline) override;
  Nanos Now() override { return now_; }
  double SecondsSinceMidnight() override;
  void PointerPlaced(int, int) override {}
  bool CanPlacePointer() const override { return pointerPlaceable_; }
  void LineInput(bool) override {}
  void ConsoleLine(std::string_view line) override;
  void ReportFatal(std::string_view message) override;

 private:
  std::set<int> graphicsModes_;
  bool pointerPlaceable_;
  Driver driver_;
  Nanos now_ = 0;
  Nanos allowance_ = 0;
  double wallStart_ = 0;
};

}  // namespace vardeks
