#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock/quit_signals.h"
#include "platform/clock/system_clock.h"
#include "platform/sdl/input.h"
#include "platform/sdl/video_drivers.h"
#include "platform/sdl/wayland_connection.h"
#include "platform/sdl/window.h"
#include "platform/sdl/x_errors.h"

namespace vardeks {

namespace {

// What a lost display is called in the line that tells the player what was saved.
constexpr std::string_view kDisplay = "the display";

// What SDL's events said, kept until the platform takes it: the translation of a batch of
// events may happen where there is no sink to deliver to (when line input starts or ends).
class PendingEvents final : public EventSink {
 public:
  void KeyTyped(PcKey key) override { events_.push_back({Kind::kKey, key, 0, 0}); }
  void MouseMoved(int x, int y) override { events_.push_back({Kind::kMove, {}, x, y}); }
  void MouseButtons(int buttons) override { events_.push_back({Kind::kButtons, {}, buttons, 0}); }
  void QuitRequested() override { events_.push_back({Kind::kQuit, {}, 0, 0}); }
  // The window backend loses only the display.
  void DisplayLost(std::string_view) override { events_.push_back({Kind::kLost, {}, 0, 0}); }

  bool Empty() const { return events_.empty(); }
  void HandTo(EventSink& sink) {
    for (const Event& event : events_) {
      switch (event.kind) {
        case Kind::kKey:
          sink.KeyTyped(event.key);
          break;
        case Kind::kMove:
          sink.MouseMoved(event.a, event.b);
          break;
        case Kind::kButtons:
          sink.MouseButtons(event.a);
          break;
        case Kind::kQuit:
          sink.QuitRequested();
          break;
        case Kind::kLost:
          sink.DisplayLost(kDisplay);
          break;
      }
    }
    events_.clear();
  }

 private:
  enum class Kind { kKey, kMove, kButtons, kQuit, kLost };
  struct Event {
    Kind kind;
    PcKey key;
    int a;
    int b;
  };
  std::vector<Event> events_;
};

class SdlBackend final : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  bool CanShow(const DisplayMode& mode) override { return EnsureWindow(mode); }
  void ModeChanged(const DisplayMode& mode) override;
  void Present(const PaletteFrame& frame, std::span<const ViewRect> changed) override;
  void Pump(EventSink& sink) override;
  void Wait(EventSink& sink, Nanos deadline) override;
  Nanos Now() override { return MonotonicNow(); }
  double SecondsSinceMidnight() override { return LocalSecondsSinceMidnight(); }
  void PointerPlaced(int x, int y) override;
  // Changed: docs/decisions.md#absolute-pointer-chooses-the-word
  // Wayland lets no program move the pointer: there it is where the player points, as in a
  // terminal.
  bool CanPlacePointer() const override { return canWarp_; }
  void LineInput(bool active) override;
  void ConsoleLine(std::string_view line) override;
  void ReportFatal(std::string_view message) override;

 private:
  bool EnsureWindow(const DisplayMode& mode);
  // The window with a display to show it on.
  bool Showing() const { return window_ != nullptr && !sdl::ConnectionLost(); }
  PointerMapping Mapping() const;
  // Takes every event SDL has into the pending ones.
  void Drain();
  void Handle(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void HandTo(EventSink& sink);

  // First, so that the signals are the game's before SDL starts.
  QuitSignals signals_{QuitSignals::Watching::kLater};
  bool video_ = false;
  // Where the desktop cannot move the pointer (Wayland), the driver's position stands.
  bool canWarp_ = false;
  std::unique_ptr<sdl::Window> window_;
  bool windowFailed_ = false;
  DisplayMode mode_ = *FindDisplayMode(kTextMode);
  sdl::InputTranslator input_;
  // The last event was the pointer entering the window: SDL follows it with a motion to
  // where it entered, also when the window appeared under a pointer at rest.
  bool pointerEntered_ = false;
  // The loss of the display has been handed on, once, as a quit request.
  bool lossTold_ = false;
  bool fatalReported_ = false;
  PendingEvents pending_;
};

// A driver the player names in SDL_VIDEODRIVER stands; otherwise SDL tries its drivers in its
// own order, Wayland only where there is a Wayland display.
void ChooseVideoDrivers() {
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr) return;
  std::vector<std::string> compiled;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    compiled.emplace_back(SDL_GetVideoDriver(i));
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  std::string drivers = sdl::VideoDriversToTry(compiled, wayland != nullptr ? wayland : "");
  if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

SdlBackend::SdlBackend() {
  // The signals are ours (they become a quit request), and a waiting game lets the desktop's
  // screen saver start.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  sdl::Window::ChooseFramebuffer();
  ChooseVideoDrivers();
  sdl::HandleXErrors();
  video_ = SDL_Init(SDL_INIT_VIDEO) == 0;
  // The watcher starts with the first picture, or the first wait where there is none: the
  // signals taken meanwhile wait for it in its pipe, and the first frame comes sooner
  // without a thread to start before it.
  if (!video_) return;
  // Changed: docs/decisions.md#no-display
  // Without a display SDL falls back to drivers that show nothing; for the game that is no
  // display at all.
  const char* driver = SDL_GetCurrentVideoDriver();
  std::string_view name = driver != nullptr ? driver : "";
  if (name == "offscreen" || name == "dummy" || name == "evdev") {
    SDL_Quit();
    video_ = false;
    return;
  }
  canWarp_ = name != "wayland";
  // SDL takes the framebuffer it was told of when the first window asks for one.
  if (sdl::LacksSoftwareFramebuffer(name)) sdl::Window::ChooseFramebuffer(false);
  // SDL starts with text input on; it is on only while a line is read.
  SDL_StopTextInput();
  // A signal's wake-up: an event of its own, which SDL's event wait does not sleep through.
  signals_.SetWaker([type = SDL_RegisterEvents(1)] {
    // With the display gone, SDL's second connection is broken too.
    if (sdl::ConnectionLost()) return;
    SDL_Event wake{};
    wake.type = type;
    SDL_PushEvent(&wake);
  });
}

SdlBackend::~SdlBackend() {
  // What the program ends with: the save is done, and a fatal error was reported before
  // the status 1 that follows it.
  sdl::EndingWith(fatalReported_ ? 1 : 0);
  signals_.SetWaker({});
  // Every call on a lost display's connections would fail, or end the process on the one
  // that has not noticed yet: SDL is left as it is, for the process's end to clear up.
  if (sdl::ConnectionLost()) {
    if (window_ != nullptr) window_->Abandon();
    window_.reset();
    return;
  }
  window_.reset();
  if (video_) SDL_Quit();
}

bool SdlBackend::EnsureWindow(const DisplayMode& mode) {
  if (window_ == nullptr && video_ && !windowFailed_) {
    window_ = sdl::Window::Open({mode.width, mode.height});
    windowFailed_ = window_ == nullptr;
    if (window_ != nullptr) sdl::WatchConnection(SDL_GetWindowFromID(window_->Id()));
  }
  return window_ != nullptr;
}

void SdlBackend::ModeChanged(const DisplayMode& mode) {
  mode_ = mode;
  // The window is shown by the first present, with its picture in it.
  EnsureWindow(mode);
}

void SdlBackend::Present(const PaletteFrame& frame, std::span<const ViewRect> changed) {
  if (Showing()) window_->Present(frame, changed);
  signals_.StartWatching();
}

PointerMapping SdlBackend::Mapping() const {
  return window_->Mapping({mode_.width, mode_.height}, {mode_.mouseWidth, mode_.mouseHeight});
}

void SdlBackend::Pump(EventSink& sink) {
  Drain();
  HandTo(sink);
}

void SdlBackend::Wait(EventSink& sink, Nanos deadline) {
  signals_.StartWatching();
  Drain();
  if (pending_.Empty() && (!sdl::ConnectionLost() || lossTold_)) {
    Nanos left = deadline - Now();
    if (!Showing()) {
      signals_.SleepUntil(deadline);
    } else if (left > 0) {
      // Rounded up, so that the wait never ends just before the deadline and has to be
      // begun again.
      Nanos millis = std::min<Nanos>((left + 999'999) / 1'000'000, INT_MAX);
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(millis)) == 1) {
        Handle(event);
        Drain();
      }
    }
  }
  HandTo(sink);
}

void SdlBackend::Drain() {
  if (!video_ || sdl::ConnectionLost()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event) == 1 && !sdl::ConnectionLost())
    Handle(event);
}

void SdlBackend::HandTo(EventSink& sink) {
  if (signals_.Take()) pending_.QuitRequested();
  if (sdl::ConnectionLost() && !lossTold_) {
    lossTold_ = true;
    pending_.DisplayLost(kDisplay);
  }
  pending_.HandTo(sink);
}

void SdlBackend::Handle(const SDL_Event& event) {
  bool entering = std::exchange(pointerEntered_, false);
  switch (event.type) {
    case SDL_QUIT:
      // SDL's Wayland driver tells a compositor that went away only so.
      if (window_ != nullptr && sdl::WaylandConnectionBroken(SDL_GetWindowFromID(window_->Id()))) {
        pending_.DisplayLost(kDisplay);
      } else {
        pending_.QuitRequested();
      }
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event.window);
      break;
    case SDL_KEYDOWN:
      if (sdl::IsFullscreenToggle(event.key.keysym)) {
        if (event.key.repeat == 0 && window_ != nullptr) window_->ToggleFullscreen();
      } else {
        input_.KeyDown(event.key.keysym, pending_);
      }
      break;
    case SDL_TEXTINPUT:
      input_.Text(event.text.text, pending_);
      break;
    case SDL_MOUSEMOTION:
      if (window_ == nullptr) break;
      input_.PointerAt(event.motion.x, event.motion.y,
                       entering ? PointerReport::kEntered : PointerReport::kAt, Mapping(),
                       pending_);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (window_ == nullptr) break;
      input_.PointerAt(event.button.x, event.button.y, PointerReport::kAt, Mapping(), pending_);
      input_.Button(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, pending_);
      break;
    default:
      break;  // the wake-up of a signal, and what the game has no use for
  }
}

void SdlBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
  if (window_ == nullptr || event.windowID != window_->Id()) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      pending_.QuitRequested();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_->Redraw();
      break;
    case SDL_WINDOWEVENT_ENTER:
      pointerEntered_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.ReleaseButtons(pending_);
      break;
    default:
      break;
  }
}

void SdlBackend::PointerPlaced(int x, int y) {
  if (!Showing() || !canWarp_ || !window_->HasInputFocus()) return;
  PointerPosition at = Mapping().ToWindow(x, y);
  window_->WarpPointer(at.x, at.y);
  input_.Warped(at.x, at.y);
}

void SdlBackend::LineInput(bool active) {
  if (active == input_.LineInput()) return;
  // What was typed before the switch counts as typed in the old way: a key pressed just
  // before a line is read must neither be lost nor come twice.
  Drain();
  input_.SetLineInput(active);
  if (!video_ || sdl::ConnectionLost()) return;
  if (active) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void SdlBackend::ConsoleLine(std::string_view line) {
  // Through C's streams: the C++ ones would bring their locale set-up into every start.
  std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
  std::fflush(stdout);
}

void SdlBackend::ReportFatal(std::string_view message) {
  fatalReported_ = true;
  std::fflush(stdout);
  std::fprintf(stderr, "vardeks: %.*s\n", static_cast<int>(message.size()), message.data());
  // A player who started the game from a desktop launcher has no terminal to read.
  if (Showing()) window_->ShowError(message);
}

}  // namespace

std::unique_ptr<Backend> CreateSdlBackend() {
  return std::make_unique<SdlBackend>();
}

}  // namespace vardeks
