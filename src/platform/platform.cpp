#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "platform/errors.h"
#include "platform/screen/render.h"

namespace vardeks {

namespace {
// Half a blink period of the text cursor while a line is typed.
constexpr Nanos kBlinkPhase = kSecond * 266 / 1000;
// How long a game that stands still may sleep when no tick is due: only an event can
// change anything then, so this only bounds how late a lost wake-up could be noticed.
constexpr Nanos kStillSleep = kSecond;
}  // namespace

Platform::Platform(Backend& backend, PlatformOptions options)
    : backend_(backend),
      options_(std::move(options)),
      files_(options_.files != nullptr ? options_.files : &posixFiles_) {
  mouse_.SetScreen(screen.Mode().mouseWidth, screen.Mode().mouseHeight);
  mouse_.SetPointerPlaceable(backend_.CanPlacePointer());
}

void Platform::SetMode(int number) {
  const DisplayMode* mode = FindDisplayMode(number);
  if (mode == nullptr) throw DisplayError("Illegal function call");
  if (mode->Graphics() && !backend_.CanShow(*mode)) throw DisplayError("Illegal function call");
  screen.SetMode(number);
  mouse_.SetScreen(mode->mouseWidth, mode->mouseHeight);
  backend_.ModeChanged(*mode);
  // A new screen is shown once it is drawn: when the game first waits, or after a frame's
  // time of drawing, not cleared or half drawn at its first input call.
  lastPresent_ = backend_.Now();
}

// Input calls ----------------------------------------------------------------------------

void Platform::StartInputCall() {
  backend_.Pump(*this);
  // Each request is raised once; requests that arrive together count as one.
  if (quitPending_) {
    quitPending_ = false;
    throw QuitRequest{};
  }
  clock_.Deliver(backend_.Now());
  PresentIfDue();
}

IdleCount Platform::CountInputCall(int idleCalls, InputCallSeen seen) {
  if (seen.handedSomething || seen.eventsArrived) return {0, false};
  int calls = std::min(idleCalls, kBusyCalls) + 1;
  return {calls, calls > kBusyCalls};
}

void Platform::FinishInputCall(bool handedSomething) {
  InputCallSeen seen{handedSomething, eventsSeen_ != eventsAtLastCall_};
  eventsAtLastCall_ = eventsSeen_;
  IdleCount count = CountInputCall(idleCalls_, seen);
  idleCalls_ = count.calls;
  if (count.calls == 0) standingStill_ = false;
  if (count.sleep) Idle(std::numeric_limits<Nanos>::max());
}

Nanos Platform::WakeBy(Nanos limit) {
  Nanos now = backend_.Now();
  // The cursor's next blink and the next clock tick must not be slept through.
  if (screen.CursorShown()) limit = std::min(limit, now + kBlinkPhase - now % kBlinkPhase);
  if (auto due = clock_.NextDue()) limit = std::min(limit, std::max(*due, now));
  return limit;
}

void Platform::Idle(Nanos deadline) {
  Present();
  Nanos now = backend_.Now();
  // An animation may make more than one input call per frame (a key poll, then a mouse
  // read): it stands still only when nothing was drawn across the last two sleeps.
  if (screen.Version() != versionAtSleep_ || screen.Version() != versionBeforeSleep_) {
    standingStill_ = false;
  }
  Nanos limit = WakeBy(std::min(now + (standingStill_ ? kStillSleep : kFrameTime), deadline));

  std::uint64_t eventsBefore = eventsSeen_;
  versionBeforeSleep_ = versionAtSleep_;
  versionAtSleep_ = screen.Version();
  backend_.Wait(*this, limit);
  // A sleep that ran out with nothing happening, in a loop that draws nothing, will be
  // followed by the same again: the next one may be long.
  standingStill_ = eventsSeen_ == eventsBefore;
  std::uint64_t beforeTick = screen.Version();
  clock_.Deliver(backend_.Now());
  // What a tick drew (the clock's seconds) does not set a still game moving: its frame is
  // presented at the next sleep, which may again last until the next tick.
  if (standingStill_ && screen.Version() != beforeTick) {
    if (versionBeforeSleep_ == beforeTick) versionBeforeSleep_ = screen.Version();
    versionAtSleep_ = screen.Version();
  }
}

std::string Platform::PollKey() {
  StartInputCall();
  std::optional<PcKey> key = keyboard_.Take();
  FinishInputCall(key.has_value());
  return key ? KeyText(*key) : std::string();
}

std::string Platform::ReadLine(std::size_t maxLength) {
  int startColumn = screen.CursorColumn();
  std::size_t room = static_cast<std::size_t>(std::max(0, screen.Mode().columns - startColumn));
  std::size_t longest = std::min(maxLength, room);
  std::string line;
  // The cursor and the desktop's text input are on for exactly as long as the line is read,
  // also when a quit request leaves it half typed.
  struct LineInputScope {
    Platform& platform;
    explicit LineInputScope(Platform& p) : platform(p) {
      platform.screen.ShowCursor(true);
      platform.backend_.LineInput(true);
    }
    ~LineInputScope() {
      platform.screen.ShowCursor(false);
      platform.backend_.LineInput(false);
    }
  };
  {
    LineInputScope scope(*this);
    for (;;) {
      std::string key;
      try {
        key = PollKey();
      } catch (QuitRequest& quit) {
        quit.typedLine = line;
        throw;
      }
      if (key.empty() || key[0] == '\0') continue;
      auto code = static_cast<std::uint8_t>(key[0]);
      if (code == key::kEnter) break;
      if (code == key::kBackspace || code == key::kEsc) {
        // Backspace takes back one character, Esc the whole line.
        // Changed: docs/decisions.md#line-input-esc
        std::size_t erase = code == key::kEsc ? line.size() : std::min<std::size_t>(1, line.size());
        for (std::size_t i = 0; i < erase; ++i) {
          line.pop_back();
          screen.Locate(screen.CursorRow(), screen.CursorColumn() - 1);
          screen.Print(" ", false);
          screen.Locate(screen.CursorRow(), screen.CursorColumn() - 1);
        }
        continue;
      }
      if (code < key::kSpace || line.size() >= longest) continue;
      line.push_back(static_cast<char>(code));
      screen.Print(key.substr(0, 1), false);
    }
  }
  screen.Print("", true);
  return line;
}

void Platform::WaitKeyOrTime(double seconds) {
  Nanos deadline = backend_.Now() + static_cast<Nanos>(seconds * kSecond);
  // Keys typed before the wait are for the next poll: counting only those that come during
  // it keeps a key left in the buffer from cutting every later wait short.
  StartInputCall();
  std::uint64_t keysBefore = keysTyped_;
  while (keysTyped_ == keysBefore && backend_.Now() < deadline) {
    Idle(deadline);
    StartInputCall();
  }
}

void Platform::Pause(double seconds) {
  Nanos deadline = backend_.Now() + static_cast<Nanos>(std::max(seconds, 0.0) * kSecond);
  StartInputCall();
  std::uint64_t eventsBefore = eventsSeen_;
  while (eventsSeen_ == eventsBefore && backend_.Now() < deadline) {
    Present();
    backend_.Wait(*this, WakeBy(deadline));
    StartInputCall();
  }
  idleCalls_ = 0;
}

// Clock and random numbers -----------------------------------------------------------------

double Platform::Timer() {
  return std::floor(backend_.SecondsSinceMidnight() * 100.0) / 100.0;
}

void Platform::DefineClockEvent(std::function<void()> handler) {
  clock_.Define(std::move(handler));
}

void Platform::ClockOn() {
  clock_.On(backend_.Now());
}

void Platform::ClockOff() {
  clock_.Off();
}

void Platform::ClockSuspend() {
  clock_.Suspend(backend_.Now());
}

void Platform::Randomize(double seed) {
  random_.Seed(options_.seed.value_or(seed));
}

double Platform::Rnd() {
  return random_.Next();
}

// Mouse --------------------------------------------------------------------------------------

void Platform::MouseInterrupt(MouseRegisters& registers) {
  bool read = registers.ax == 3;
  if (read) StartInputCall();
  if (options_.mouseInstalled) mouse_.Call(registers);
  if (auto placed = mouse_.TakePlacement()) backend_.PointerPlaced(placed->x, placed->y);
  if (!read) return;
  bool same = lastRead_ && lastRead_->bx == registers.bx && lastRead_->cx == registers.cx &&
              lastRead_->dx == registers.dx;
  lastRead_ = registers;
  FinishInputCall(!same);
}

// Console, end and presentation -------------------------------------------------------------

void Platform::ConsoleLine(std::string_view line) {
  backend_.ConsoleLine(line);
}

void Platform::End(int status) {
  Present();
  throw ProgramEnd{status};
}

void Platform::ReportFatal(std::string_view message) {
  backend_.ReportFatal(message);
}

bool Platform::BlinkOn() const {
  return (backend_.Now() / kBlinkPhase) % 2 == 0;
}

Platform::Shown Platform::CurrentShown() const {
  Shown shown;
  shown.version = screen.Version();
  shown.pointerVisible = options_.mouseInstalled && mouse_.Visible();
  if (shown.pointerVisible) {
    shown.pointerX = mouse_.X();
    shown.pointerY = mouse_.Y();
  }
  shown.blinkOn = screen.CursorShown() && BlinkOn();
  return shown;
}

Overlay Platform::OverlayOf(const Shown& shown) {
  return {shown.pointerVisible, shown.pointerX, shown.pointerY, shown.blinkOn};
}

Frame Platform::RenderPresented() const {
  Frame frame;
  RenderFrame(screen, OverlayOf(CurrentShown()), frame);
  return frame;
}

void Platform::Present() {
  Shown now = CurrentShown();
  if (now == shown_) return;
  shown_ = now;
  lastPresent_ = backend_.Now();
  Overlay overlay = OverlayOf(now);
  Size size = FrameSize(screen);
  std::vector<ViewRect> overlayNow = OverlayRects(screen, overlay);
  std::vector<ViewRect> parts;
  if (frame_.width != size.width || frame_.height != size.height) {
    RenderFrame(screen, overlay, frame_);
    frameDamage_.Resize(size.width, size.height);
    parts = {{0, 0, size.width, size.height}};
  } else {
    MarkScreenDamage(screen, frameDamage_);
    for (const ViewRect& rect : overlayDrawn_)
      frameDamage_.Mark(rect);
    for (const ViewRect& rect : overlayNow)
      frameDamage_.Mark(rect);
    parts = frameDamage_.Rects(kPresentedParts);
    RenderParts(screen, overlay, frame_, parts);
  }
  overlayDrawn_ = std::move(overlayNow);
  frameDamage_.Clear();
  screen.ClearDamage();
  // A moved text cursor that is not lit, say, changes nothing that is seen.
  if (!parts.empty()) backend_.Present(frame_, parts);
}

void Platform::PresentIfDue() {
  if (backend_.Now() - lastPresent_ < kFrameTime) return;
  Present();
}

// Events ---------------------------------------------------------------------------------------

void Platform::KeyTyped(PcKey key) {
  ++eventsSeen_;
  ++keysTyped_;
  keyboard_.Push(key);
}

void Platform::MouseMoved(int x, int y) {
  ++eventsSeen_;
  if (options_.mouseInstalled) mouse_.PlayerMoved(x, y);
}

void Platform::MouseButtons(int buttons) {
  ++eventsSeen_;
  if (options_.mouseInstalled) mouse_.PlayerButtons(buttons);
}

void Platform::QuitRequested() {
  ++eventsSeen_;
  quitPending_ = true;
}

void Platform::DisplayLost(std::string_view what) {
  lostDisplay_ = what;
  QuitRequested();
}

void Platform::ErrorLine(std::string_view line) {
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// Changed: docs/decisions.md#discard-typed-ahead
void DiscardTypedKeys(Platform& platform) {
  constexpr int kReads = 20;
  // Each poll lets what the player typed meanwhile arrive, so the last one found nothing.
  for (int reads = 1;; ++reads) {
    if (platform.PollKey().empty() && reads >= kReads) return;
  }
}

}  // namespace vardeks
