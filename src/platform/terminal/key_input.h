#pragma once
// The terminal's keyboard and mouse as a PC's: the byte sequences a terminal sends are read
// by libtermkey and become the PC keys the window gives for the same keys; SGR mouse reports
// become the mouse driver's positions and buttons.

#include <termkey.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"
#include "platform/input/mouse_driver.h"

namespace vardeks::terminal {

// The PC key for a key libtermkey read, or nothing for one the PC keyboard has no key for
// (F11, F12, Alt with a key, mouse reports).
std::optional<PcKey> TranslateKey(const TermKeyKey& key);

// What one mouse report does to the buttons held (bit 0 left, bit 1 right).
struct ButtonChange {
  int buttons;
  // The report lets go of a button that was never reported pressed: its press was lost on
  // the way (tmux passes on only the release of a press of another button that comes within
  // its double-click time). `buttons` holds the button down, and the report is to be read
  // again as its release once the game has seen the press.
  bool releaseFollows;
  friend bool operator==(const ButtonChange&, const ButtonChange&) = default;
};
// `code` as a report gives it: 0 to 2 the left, middle and right button, 3 a release that does
// not say which (all let go); 32 marks motion, 64 the wheel, 4, 8 and 16 the modifiers.
// `release` for a report of a button let go.
ButtonChange NextButtons(int held, int code, bool release);

// One SGR mouse report, ESC [ < code ; column ; row M (press or motion) or m (release):
// `code` as NextButtons takes it, the cell counted from 1 as the terminal counts.
struct MouseReport {
  int code = 0;
  int column = 0;
  int row = 0;
  bool release = false;
  friend bool operator==(const MouseReport&, const MouseReport&) = default;
};

// What the bytes after a report's ESC [ < hold.
struct MouseScan {
  enum class Kind {
    kReport,      // a report, `length` bytes long with its M or m
    kIncomplete,  // the start of one, cut by the read: the rest is on its way
    kNone,        // no report: `length` bytes are passed over (none: only the ESC [ <)
  };
  Kind kind = Kind::kNone;
  std::size_t length = 0;
  MouseReport report;
  friend bool operator==(const MouseScan&, const MouseScan&) = default;
};
// A report's code, column and row fit the kernel's 16-bit window size and a report's eight
// bits of buttons and modifiers; a report that says more is none.
MouseScan ScanMouseReport(std::string_view afterPrefix);

// The bytes before a mouse report made safe for libtermkey. libtermkey 0.22 (Debian 12's)
// reads past the end of a table, and may crash, on a sequence such as ESC [ # A or ESC [ ? A:
// a key's final letter with an intermediate byte (0x20 to 0x2F) or a first byte from '<' to
// '?'; and on ESC [ u without a number. No key is sent so: the final of such a sequence becomes
// '@', which libtermkey reads as a sequence of no key. What makes a sequence is read as
// libtermkey reads it: ESC [ or a lone 8-bit CSI (0x9B, not inside a UTF-8 character), every
// byte below 0x40 or above 0x7F, the final byte, and for the old mouse encoding three bytes
// more. Control strings (ESC P, ESC ] to ESC \) and sequences longer than any key's or with
// a number that overflows in libtermkey are no keys and are dropped. libtermkey is handed only
// whole sequences, so that what it keeps between two reads never opens one: a sequence or a UTF-8
// character the read cut, and an Esc last, which libtermkey would join to what comes next, are left
// (`taken` stops before them) until the rest comes or the wait for it ends.
struct KeyBytes {
  std::string ready;              // for libtermkey
  std::size_t taken = 0;          // the bytes of the input they stand for
  std::size_t cutIntroducer = 0;  // of what the read cut after them: ESC [, ESC, 0x9B, ...
  friend bool operator==(const KeyBytes&, const KeyBytes&) = default;
};
KeyBytes PrepareKeys(std::string_view bytes);

class KeyReader {
 public:
  // Maps a terminal cell (counted from 0) to the mouse driver's coordinates of the mode.
  using CellMapper = std::function<PointerPosition(int column, int row)>;

  // The terminal type names the terminfo entry whose key sequences are read besides the
  // usual ones; by default the TERM of the environment.
  explicit KeyReader(const char* terminalType = nullptr);
  ~KeyReader();
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  void Feed(std::string_view bytes);
  // Hands every complete key and mouse report to the sink, but no change of the buttons
  // sooner than kButtonSpacing after the last one: the game reads the buttons' state, not
  // their presses, so two clicks handed over together would be read as one with both
  // buttons. What follows a change that must wait waits with it.
  // A lone Esc waits for the rest of a sequence until `now` is past the wait time; then it
  // counts as the Esc key.
  void Deliver(EventSink& sink, const CellMapper& mapper, Nanos now);
  // How long input after a change of the buttons is held back: a game that polls reads the
  // mouse many times in this, and no hand clicks faster.
  // Changed: docs/decisions.md#terminal-one-button-change and #terminal-lone-release
  static constexpr Nanos kButtonSpacing = kSecond * 30 / 1000;

  // Whether input is held back for a later delivery (see Deliver).
  bool Holding() const { return holdUntil_.has_value(); }
  // When the next delivery is due without new input: an incomplete sequence is taken as it
  // is, or held-back input is handed over.
  std::optional<Nanos> Deadline() const;

 private:
  void Handle(const TermKeyKey& key, EventSink& sink, const CellMapper& mapper, Nanos now);
  // Hands libtermkey's keys over; false when it waits for the rest of a sequence.
  bool DeliverKeys(EventSink& sink, const CellMapper& mapper, Nanos now);
  void MovedTo(int column, int row, EventSink& sink, const CellMapper& mapper);
  void SetButtons(int buttons, EventSink& sink, Nanos now);

  // Hands the keys before `end` to libtermkey and on; false when some wait for the rest of a
  // sequence.
  bool DeliverKeyBytes(std::size_t end, EventSink& sink, const CellMapper& mapper, Nanos now);

  TermKey* termkey_;
  // What came after the keys handed to libtermkey: SGR mouse reports are read here, since
  // terminfo's entries for xterm name the start of one as the old mouse encoding's prefix.
  std::string unread_;
  Nanos wait_;
  std::optional<Nanos> pendingSince_;  // libtermkey waits for the rest of a sequence
  std::optional<Nanos> cutSince_;      // a sequence cut by the read waits here
  int buttons_ = 0;
  std::optional<Nanos> lastChange_;
  std::optional<Nanos> holdUntil_;
  std::optional<PointerPosition> lastCell_;
};

}  // namespace vardeks::terminal
