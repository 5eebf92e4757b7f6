#include "platform/platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "platform/errors.h"
#include "platform/input/pc_key.h"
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

void Platform::StartInputCall(TapeCall call) {
  backend_.Pump(*this);
  HandDuePointer();
  // Each request is raised once; requests that arrive together count as one.
  if (quitPending_) {
    quitPending_ = false;
    if (recorder_) {
      TapeEntry entry;
      entry.call = call;
      entry.quit = true;
      Taped(entry);
    }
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
  // Nor the moment a held pointer position is due: it is the last of a motion until then.
  if (auto due = HandPointer(pointerHandedAt_, now, mouse_.MoveHeld()).wakeBy) {
    limit = std::min(limit, *due);
  }
  return limit;
}

PointerHanding Platform::HandPointer(std::optional<Nanos> lastHanded, Nanos now, bool moveHeld) {
  if (!moveHeld) return {};
  if (!lastHanded || now - *lastHanded >= kFrameTime) return {true, std::nullopt};
  // Never more than a frame from now, also should the clock have gone back.
  return {false, std::min(*lastHanded, now) + kFrameTime};
}

void Platform::HandDuePointer() {
  if (HandPointer(pointerHandedAt_, backend_.Now(), mouse_.MoveHeld()).handNow) HandHeldPointer();
}

void Platform::HandHeldPointer() {
  if (!mouse_.HandHeldMove()) return;
  pointerHandedAt_ = backend_.Now();
  // Only now is the move news to the game's loops: one that is held wakes none of them.
  ++eventsSeen_;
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
  for (;;) {
    std::uint64_t movesBefore = movesHeld_;
    backend_.Wait(*this, limit);
    HandDuePointer();
    // A move that is held gives the game nothing yet: sleep on, at most until it is due.
    if (movesHeld_ == movesBefore || eventsSeen_ != eventsBefore) break;
    if (backend_.Now() >= limit) break;
    limit = WakeBy(limit);
  }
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
  if (player_ != nullptr) {
    TapeEntry answer = Played(TapeCall::kKey);
    return answer.key ? KeyText(*answer.key) : std::string();
  }
  callTicks_ = ticksRun_;
  StartInputCall(TapeCall::kKey);
  std::optional<PcKey> key = keyboard_.Take();
  FinishInputCall(key.has_value());
  if (recorder_) {
    TapeEntry entry;
    entry.key = key;
    Taped(entry);
  }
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
      std::optional<PcKey> key;
      try {
        key = KeyOfText(PollKey());
      } catch (QuitRequest& quit) {
        quit.typedLine = line;
        throw;
      }
      if (!key || key->IsExtended()) continue;
      std::uint8_t code = key->code;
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
      screen.Print(std::string(1, static_cast<char>(code)), false);
    }
  }
  screen.Print("", true);
  return line;
}

void Platform::WaitKeyOrTime(double seconds) {
  if (player_ != nullptr) {
    // The key that ended the wait is the next poll's answer on the tape.
    if (paced_ && player_->Due() == nullptr) PaceFor(static_cast<Nanos>(seconds * kSecond));
    Played(TapeCall::kPause);
    return;
  }
  callTicks_ = ticksRun_;
  Nanos deadline = backend_.Now() + static_cast<Nanos>(seconds * kSecond);
  // Keys typed before the wait are for the next poll: counting only those that come during
  // it keeps a key left in the buffer from cutting every later wait short.
  StartInputCall(TapeCall::kPause);
  std::uint64_t keysBefore = keysTyped_;
  while (keysTyped_ == keysBefore && backend_.Now() < deadline) {
    Idle(deadline);
    StartInputCall(TapeCall::kPause);
  }
  if (recorder_) {
    TapeEntry entry;
    entry.call = TapeCall::kPause;
    Taped(entry);
  }
}

void Platform::Pause(double seconds) {
  Nanos span = static_cast<Nanos>(std::max(seconds, 0.0) * kSecond);
  if (player_ != nullptr) {
    // The pause as the player saw it, unless the tape's next input came sooner.
    if (paced_ && player_->Due() == nullptr) PaceFor(span);
    Played(TapeCall::kPause);
    return;
  }
  callTicks_ = ticksRun_;
  Nanos deadline = backend_.Now() + span;
  StartInputCall(TapeCall::kPause);
  std::uint64_t eventsBefore = eventsSeen_;
  while (eventsSeen_ == eventsBefore && backend_.Now() < deadline) {
    Present();
    backend_.Wait(*this, WakeBy(deadline));
    StartInputCall(TapeCall::kPause);
  }
  idleCalls_ = 0;
  if (recorder_) {
    TapeEntry entry;
    entry.call = TapeCall::kPause;
    Taped(entry);
  }
}

// Clock and random numbers -----------------------------------------------------------------

double Platform::Timer() {
  if (player_ != nullptr) return Played(TapeCall::kTimer).hundredths / 100.0;
  double hundredths = std::floor(backend_.SecondsSinceMidnight() * 100.0);
  if (recorder_) {
    TapeEntry entry;
    entry.call = TapeCall::kTimer;
    entry.hundredths = static_cast<std::int32_t>(hundredths);
    callTicks_ = ticksRun_;
    Taped(entry);
  }
  return hundredths / 100.0;
}

void Platform::DefineClockEvent(std::function<void()> handler) {
  clock_.Define([this, handler = std::move(handler)] {
    ++ticksRun_;
    if (handler) handler();
  });
}

void Platform::ClockOn() {
  if (player_ != nullptr) {
    PlayClockCall([this](Nanos now) { clock_.On(now); });
    return;
  }
  callTicks_ = ticksRun_;
  clock_.On(backend_.Now());
  if (recorder_) {
    TapeEntry entry;
    entry.call = TapeCall::kClock;
    Taped(entry);
  }
}

void Platform::ClockOff() {
  clock_.Off();
}

void Platform::ClockSuspend() {
  if (player_ != nullptr) {
    PlayClockCall([this](Nanos now) { clock_.Suspend(now); });
    return;
  }
  callTicks_ = ticksRun_;
  clock_.Suspend(backend_.Now());
  if (recorder_) {
    TapeEntry entry;
    entry.call = TapeCall::kClock;
    Taped(entry);
  }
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
  if (read && player_ != nullptr) {
    TapeEntry answer = Played(TapeCall::kMouse);
    // The driver is moved to where the player had the mouse, so that the pointer is drawn
    // there; a reading that this driver could not give is no longer the player's game.
    if (options_.mouseInstalled) {
      mouse_.PlayerMoved(answer.x, answer.y);
      mouse_.PlayerButtons(answer.buttons);
      mouse_.Call(registers);
    }
    if (auto placed = mouse_.TakePlacement()) backend_.PointerPlaced(placed->x, placed->y);
    if (registers.bx != answer.buttons || registers.cx != answer.x || registers.dx != answer.y) {
      throw TapeDeparture{player_->Position(), "the mouse cannot be read as the replay has it"};
    }
    lastRead_ = registers;
    return;
  }
  callTicks_ = ticksRun_;
  if (read) StartInputCall(TapeCall::kMouse);
  if (options_.mouseInstalled) mouse_.Call(registers);
  if (auto placed = mouse_.TakePlacement()) backend_.PointerPlaced(placed->x, placed->y);
  if (!read) return;
  bool same = lastRead_ && lastRead_->bx == registers.bx && lastRead_->cx == registers.cx &&
              lastRead_->dx == registers.dx;
  lastRead_ = registers;
  FinishInputCall(!same);
  if (recorder_) {
    TapeEntry entry;
    entry.call = TapeCall::kMouse;
    entry.buttons = registers.bx;
    entry.x = registers.cx;
    entry.y = registers.dx;
    Taped(entry);
  }
}

// Replays ------------------------------------------------------------------------------------

void Platform::StartTape() {
  recorder_.emplace(backend_.Now());
}

Tape Platform::TakeTape() {
  if (!recorder_) return {};
  Tape tape = recorder_->Finish();
  recorder_.reset();
  return tape;
}

void Platform::Taped(TapeEntry entry) {
  entry.ticks = static_cast<std::int32_t>(ticksRun_ - callTicks_);
  recorder_->Note(entry, backend_.Now());
}

void Platform::PlayTape(TapePlayer* player, bool paced, std::function<void()> beforeEntry) {
  // The tape moves the pointer from now on; the player's last move is where it starts.
  HandHeldPointer();
  player_ = player;
  paced_ = paced;
  beforeEntry_ = std::move(beforeEntry);
  departure_.reset();
  pausedPlayback_ = false;
  speed_ = 1;
  tapeTime_ = 0;
  tapeClock_ = backend_.Now();
}

void Platform::PlayClockCall(const std::function<void(Nanos)>& clockCall) {
  // The clock is switched on again by destructors: a departure found here must not be thrown
  // from one, and is raised at the next input call instead.
  std::optional<TapeEntry> entry;
  if (!departure_) {
    try {
      entry = player_->Next(TapeCall::kClock);
    } catch (const TapeDeparture& departure) {
      departure_ = departure;
    }
  }
  if (!entry) {
    clockCall(tapeClock_);
    return;
  }
  try {
    RunTapedTicks(*entry, clockCall);
  } catch (const TapeDeparture& departure) {
    departure_ = departure;
  }
}

TapeEntry Platform::Played(TapeCall call) {
  if (departure_) throw *departure_;
  backend_.Pump(*this);
  if (quitPending_) {
    quitPending_ = false;
    throw QuitRequest{};
  }
  if (const TapeEntry* due = player_->Due()) {
    if (paced_) PaceFor(due->elapsed - tapeTime_);
    if (beforeEntry_) beforeEntry_();
  }
  TapeEntry answer = player_->Next(call);
  RunTapedTicks(answer, [this](Nanos now) { clock_.Deliver(now); });
  PresentIfDue();
  if (answer.quit) throw QuitRequest{};
  return answer;
}

void Platform::RunTapedTicks(const TapeEntry& entry, const std::function<void(Nanos)>& clockCall) {
  // The clock is told a time at which exactly the taped number of ticks has fallen due.
  if (entry.ticks > 0) {
    if (auto due = clock_.NextDue())
      tapeClock_ = std::max(tapeClock_, *due + (entry.ticks - 1) * kSecond);
  }
  std::uint64_t ticksBefore = ticksRun_;
  clockCall(tapeClock_);
  auto ran = static_cast<std::int64_t>(ticksRun_ - ticksBefore);
  if (ran != entry.ticks) {
    throw TapeDeparture{player_->Position(), "the replay has " + std::to_string(entry.ticks) +
                                                 " clock ticks where the game's clock ran " +
                                                 std::to_string(ran)};
  }
}

void Platform::PaceFor(Nanos span) {
  Nanos target = tapeTime_ + span;
  while (tapeTime_ < target) {
    Present();
    Nanos now = backend_.Now();
    Nanos wait = pausedPlayback_
                     ? kStillSleep
                     : static_cast<Nanos>(static_cast<double>(target - tapeTime_) / speed_);
    // The clock runs on the tape's time here, so only the cursor's blink bounds the sleep.
    Nanos limit = now + std::clamp<Nanos>(wait, 0, kStillSleep);
    if (screen.CursorShown()) limit = std::min(limit, now + kBlinkPhase - now % kBlinkPhase);
    backend_.Wait(*this, limit);
    if (!pausedPlayback_) {
      tapeTime_ += static_cast<Nanos>(static_cast<double>(backend_.Now() - now) * speed_);
    }
    if (quitPending_) {
      quitPending_ = false;
      throw QuitRequest{};
    }
  }
}

void Platform::Steer(PcKey key) {
  constexpr double kFastest = 16;
  constexpr double kSlowest = 1.0 / 8;
  if (key.code == key::kSpace) pausedPlayback_ = !pausedPlayback_;
  if (key.code == '+' || key.code == '=' || (key.code == 0 && key.scan == scan::kKeypadPlus))
    speed_ = std::min(speed_ * 2, kFastest);
  if (key.code == '-' || (key.code == 0 && key.scan == scan::kKeypadMinus))
    speed_ = std::max(speed_ / 2, kSlowest);
  if (key.code == key::kEsc) QuitRequested();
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
  if (player_ != nullptr) {
    Steer(key);
    return;
  }
  ++keysTyped_;
  keyboard_.Push(key);
}

void Platform::MouseMoved(int x, int y) {
  if (!options_.mouseInstalled || player_ != nullptr) {
    ++eventsSeen_;
    return;
  }
  // Changed: docs/decisions.md#pointer-once-a-frame
  mouse_.HoldMove(x, y);
  ++movesHeld_;
  HandDuePointer();
}

void Platform::MouseButtons(int buttons) {
  ++eventsSeen_;
  if (options_.mouseInstalled && player_ == nullptr) {
    // A press or a release is never held, and comes with the pointer where it is.
    HandHeldPointer();
    mouse_.PlayerButtons(buttons);
  }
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
    if (!KeyOfText(platform.PollKey()) && reads >= kReads) return;
  }
}

}  // namespace vardeks
