#pragma once
// The services the game calls for the screen, keyboard, clock, random numbers and mouse,
// built on a Backend. The game's loops poll without pause; the platform decides when the
// game is waiting and then presents the screen and sleeps until something happens.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/clock/clock_event.h"
#include "platform/clock/random_source.h"
#include "platform/files/file_service.h"
#include "platform/files/posix_file_service.h"
#include "platform/input/keyboard.h"
#include "platform/input/mouse_driver.h"
#include "platform/input_tape.h"
#include "platform/screen/damage.h"
#include "platform/screen/frame.h"
#include "platform/screen/render.h"
#include "platform/screen/screen.h"

namespace vardeks {

// What one input call saw, as the loop that made it sees it.
struct InputCallSeen {
  // The call handed the game something new: a key taken from the buffer, or a mouse reading
  // with other buttons or another position than the last read. A key that waits in the
  // buffer for a loop that never takes it is nothing new.
  bool handedSomething = false;
  // The player did something since the previous call (during the sleep after it, or as this
  // call began), whether or not this call handed it over.
  bool eventsArrived = false;
};

// The idle calls in a row after one input call, and whether the platform sleeps after it.
struct IdleCount {
  int calls = 0;
  bool sleep = false;
  friend bool operator==(const IdleCount&, const IdleCount&) = default;
};

// What becomes of the pointer's latest position: handed to the game now, or held until
// `wakeBy`; neither when the pointer has not moved since the last position handed.
struct PointerHanding {
  bool handNow = false;
  std::optional<Nanos> wakeBy;
  friend bool operator==(const PointerHanding&, const PointerHanding&) = default;
};

struct PlatformOptions {
  // When set, the random source is seeded with this value whatever the game passes.
  std::optional<double> seed;
  // Whether a mouse driver is installed.
  bool mouseInstalled = true;
  // Where the records file is kept; the files of the current directory when not set.
  FileService* files = nullptr;
};

class Platform final : public EventSink {
 public:
  // Input calls in a row that hand the game nothing new before the platform starts to
  // sleep; short loops such as discarding a few keys never sleep.
  static constexpr int kBusyCalls = 64;  // Changed: docs/decisions.md#game-sleeps
  // Whether the game is waiting: a call that hands it nothing new is idle, and once more than
  // kBusyCalls of them came in a row each one sleeps. Whatever the player does starts the
  // count again, so that the loop reads it with fresh calls before the next sleep: an event
  // that arrives while a mouse read sleeps reaches the game before it sleeps again.
  static IdleCount CountInputCall(int idleCalls, InputCallSeen seen);
  // The longest idle sleep while the screen keeps changing (an animation runs at the pace of
  // its polls).
  static constexpr Nanos kFrameTime = kSecond / 60;
  // The game is handed a new pointer position at most once a frame, whatever the mouse's
  // report rate: a move sooner than a frame after the last position handed is held until a
  // frame has passed, and a pointer that stood still for a frame hands its first move at
  // once. `lastHanded` is when a position was last handed (none yet: never).
  // Changed: docs/decisions.md#pointer-once-a-frame
  static PointerHanding HandPointer(std::optional<Nanos> lastHanded, Nanos now, bool moveHeld);
  // A clock tick and the pointer moving elsewhere change two parts of the picture; more
  // parts than this are presented as the one rectangle around them, as a display's round
  // trips for many small updates would cost more than the pixels between them.
  static constexpr std::size_t kPresentedParts = 4;

  explicit Platform(Backend& backend, PlatformOptions options = {});

  // Drawing goes straight to the screen; switching modes goes through SetMode.
  Screen screen;

  // Display. Throws DisplayError when the display cannot show the mode.
  void SetMode(int number);

  // Keyboard. Every call is an input call: events arrive and due clock ticks run in it.
  // Gives "", one character, or NUL and the scan code for an extended key.
  std::string PollKey();
  // A line typed with echo at the cursor and Backspace (Esc clears the line), ended by
  // Enter; the cursor then goes to column 1 of the next row. At most maxLength characters,
  // and never more than fit on the row. A quit request while the line is typed leaves with
  // the line typed so far in QuitRequest::typedLine.
  std::string ReadLine(std::size_t maxLength = 255);
  // Returns after that many seconds, or as soon as a key is typed during the wait; the key
  // stays for the next poll. Keys that were waiting already do not shorten it.
  // Changed: docs/decisions.md#key-shortens-its-own-wait
  void WaitKeyOrTime(double seconds);
  // A loop's own pace: sleeps for that long, or until the player does something (a key, the
  // mouse) or asks to quit; what they did is left for the next poll. The polls that follow
  // a pause are not counted as idle ones, so a paced loop wakes once per pause.
  void Pause(double seconds);

  // Clock.
  double Timer();  // seconds since midnight, to hundredths
  void DefineClockEvent(std::function<void()> handler);
  void ClockOn();
  void ClockOff();
  void ClockSuspend();

  // Random numbers.
  void Randomize(double seed);
  double Rnd();
  std::uint32_t RandomState() const { return random_.State(); }
  void RestoreRandomState(std::uint32_t state) { random_.Restore(state); }

  // Replays. Recording: every call from now on goes on a tape with what it handed the game,
  // until the tape is taken.
  void StartTape();
  Tape TakeTape();
  // Playing back: the tape answers the game's calls in the player's place (nullptr ends it),
  // at its own pace when `paced`, else at once. The player's keys then steer the playback:
  // Space pauses, + and - change the speed, Esc leaves as closing the window does. A call
  // that does not fit the tape throws TapeDeparture. `beforeEntry` runs when an input call is
  // about to be answered with an entry of the tape, with the screen as it stands then.
  void PlayTape(TapePlayer* player, bool paced, std::function<void()> beforeEntry = {});
  // Where the game left the tape at a switch of the clock, which never throws; the next input
  // call throws it.
  const std::optional<TapeDeparture>& PendingDeparture() const { return departure_; }

  // The mouse interrupt: the driver's functions, or the registers left as they are when no
  // driver is installed. A read (function 3) is an input call.
  void MouseInterrupt(MouseRegisters& registers);

  // A line on the console, for messages before any mode is set.
  void ConsoleLine(std::string_view line);
  // Ends the program with the status (throws ProgramEnd).
  [[noreturn]] void End(int status);
  // Shows a fatal error where the player sees it.
  void ReportFatal(std::string_view message);

  // Files: the records file is read and written through this service.
  FileService& Files() { return *files_; }
  void UseFiles(FileService& files) { files_ = &files; }

  // Shows the screen now if it has changed since it was last shown.
  void Present();
  // The screen as presented: pointer, blinking cursor and all.
  Frame RenderPresented() const;

  const PlatformOptions& Options() const { return options_; }
  const MouseDriver& Mouse() const { return mouse_; }
  const ClockEvent& Clock() const { return clock_; }
  const Keyboard& Keys() const { return keyboard_; }

  // EventSink: what the backend delivers.
  void KeyTyped(PcKey key) override;
  void MouseMoved(int x, int y) override;
  void MouseButtons(int buttons) override;
  void QuitRequested() override;  // Changed: docs/decisions.md#quit-raised-once
  void DisplayLost(std::string_view what) override;

  // What went away, as the backend names it ("the display"); empty while it is there.
  const std::string& LostDisplay() const { return lostDisplay_; }
  // A line on standard error, for what the player should know after the screen is gone.
  void ErrorLine(std::string_view line);

 private:
  struct Shown {
    std::uint64_t version = ~std::uint64_t{0};
    bool pointerVisible = false;
    int pointerX = 0;
    int pointerY = 0;
    bool blinkOn = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };

  void StartInputCall(TapeCall call);
  void FinishInputCall(bool handedSomething);
  // Recording: what the call handed the game, with the ticks run since it began.
  void Taped(TapeEntry entry);
  // Playing back: the tape's answer to an input call, its ticks run.
  TapeEntry Played(TapeCall call);
  void RunTapedTicks(const TapeEntry& entry, const std::function<void(Nanos)>& clockCall);
  void PlayClockCall(const std::function<void(Nanos)>& clockCall);
  // Lets this much of the tape's time pass at the playback's pace.
  void PaceFor(Nanos span);
  void Steer(PcKey key);
  // The latest a sleep may last, at most `limit`.
  Nanos WakeBy(Nanos limit);
  // Hands the held pointer position when it is due; HandHeldPointer hands it whether or not.
  void HandDuePointer();
  void HandHeldPointer();
  // Presents and sleeps until an event, the next tick or `deadline`.
  void Idle(Nanos deadline);
  Shown CurrentShown() const;
  static Overlay OverlayOf(const Shown& shown);
  bool BlinkOn() const;
  void PresentIfDue();

  Backend& backend_;
  PlatformOptions options_;
  Keyboard keyboard_;
  ClockEvent clock_;
  RandomSource random_;
  MouseDriver mouse_;
  PosixFileService posixFiles_;
  FileService* files_;

  std::string lostDisplay_;
  int idleCalls_ = 0;
  std::optional<MouseRegisters> lastRead_;
  // When the player's pointer position was last handed to the driver, and how many moves
  // were held so far (handed or not yet): a sleep that only such a move ended sleeps on.
  std::optional<Nanos> pointerHandedAt_;
  std::uint64_t movesHeld_ = 0;
  std::uint64_t eventsSeen_ = 0;
  // Events seen when the last input call finished: any since then are news to the count.
  std::uint64_t eventsAtLastCall_ = 0;
  // After an idle sleep that nothing interrupted and that was followed by no drawing, the
  // game is standing still: the next sleep may last until an event or tick.
  bool standingStill_ = false;
  std::uint64_t versionAtSleep_ = 0;
  std::uint64_t versionBeforeSleep_ = 0;

  Shown shown_;
  // The presented picture, kept between presents so that only what changed is drawn again:
  // the screen's damage and where the overlay was and is now.
  PaletteFrame frame_;
  Damage frameDamage_;
  std::vector<ViewRect> overlayDrawn_;
  Nanos lastPresent_ = 0;
  // Keys the backend delivered so far, kept or not.
  std::uint64_t keysTyped_ = 0;
  bool quitPending_ = false;

  // Replays: the clock's handler runs counted, so that a tape knows where ticks ran.
  std::uint64_t ticksRun_ = 0;
  std::uint64_t callTicks_ = 0;
  std::optional<TapeRecorder> recorder_;
  TapePlayer* player_ = nullptr;
  bool paced_ = false;
  std::function<void()> beforeEntry_;
  std::optional<TapeDeparture> departure_;
  bool pausedPlayback_ = false;
  double speed_ = 1;
  // The tape's time reached while playing back, and the time the clock event is told then:
  // it moves only as far as the ticks on the tape need.
  Nanos tapeTime_ = 0;
  Nanos tapeClock_ = 0;
};

// Throws away what was typed before a prompt or a wait: the game's 20 reads, and then every
// key still waiting, however far ahead the player typed.
void DiscardTypedKeys(Platform& platform);

}  // namespace vardeks
