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
#include "platform/mouse_driver.h"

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

  TermKey* termkey_;
  // What came after the keys handed to libtermkey: SGR mouse reports are read here, since
  // terminfo's entries for xterm name the start of one as the old mouse encoding's prefix.
  std::string unread_;
  Nanos wait_;
  std::optional<Nanos> pendingSince_;
  int buttons_ = 0;
  std::optional<Nanos> lastChange_;
  std::optional<Nanos> holdUntil_;
  std::optional<PointerPosition> lastCell_;
};

}  // namespace vardeks::terminal
