#pragma once
// What the platform needs of a window system: show a frame, deliver the player's keys, mouse
// and quit requests, sleep until something happens, and tell the time. The SDL backend and
// the headless test backend implement it; everything else is platform core.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/input/pc_key.h"
#include "platform/screen/display_mode.h"
#include "platform/screen/frame.h"

namespace vardeks {

// Monotonic time in nanoseconds.
using Nanos = std::int64_t;
inline constexpr Nanos kSecond = 1'000'000'000;

// Where a backend delivers what the player did. Implemented by the platform.
class EventSink {
 public:
  virtual void KeyTyped(PcKey key) = 0;
  // The pointer position in the mouse driver's coordinates of the current mode.
  virtual void MouseMoved(int x, int y) = 0;
  // Bit 0 the left button, bit 1 the right one.
  virtual void MouseButtons(int buttons) = 0;
  virtual void QuitRequested() = 0;
  // The display or the terminal (`what` names it) went away: a quit request, after which
  // the game says what it could save.
  virtual void DisplayLost(std::string_view what) {
    static_cast<void>(what);
    QuitRequested();
  }

 protected:
  ~EventSink() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Whether the display can show the graphics mode; the text mode can always be shown.
  virtual bool CanShow(const DisplayMode& mode) = 0;
  // The game has switched to this mode.
  virtual void ModeChanged(const DisplayMode& mode) = 0;
  // Shows the frame, of which only the `changed` parts differ from the frame presented before
  // (all of it after a change of size). The frame stays as it is until the next present, so
  // a backend may draw from it again, as after its window was uncovered.
  virtual void Present(const PaletteFrame& frame, std::span<const ViewRect> changed) = 0;
  // Hands every event that has arrived to the sink, without waiting.
  virtual void Pump(EventSink& sink) = 0;
  // The game is waiting for input: sleep until an event arrives (and hand it over) or until
  // the deadline (monotonic).
  virtual void Wait(EventSink& sink, Nanos deadline) = 0;
  virtual Nanos Now() = 0;
  virtual double SecondsSinceMidnight() = 0;
  // The mouse driver placed the pointer (driver coordinates of the current mode).
  virtual void PointerPlaced(int x, int y) = 0;
  // Whether PointerPlaced moves the player's own pointer, as a window system's can. Where it
  // cannot (a terminal, a web page), the pointer stays where the player points, and the game
  // reads it as an absolute position.
  virtual bool CanPlacePointer() const = 0;
  // Line input starts or ends: characters then come as typed text.
  virtual void LineInput(bool active) = 0;
  // A line on the console the program was started from (before any mode is set).
  virtual void ConsoleLine(std::string_view line) = 0;
  // A fatal error, shown where the player sees it.
  virtual void ReportFatal(std::string_view message) = 0;
};

}  // namespace vardeks
