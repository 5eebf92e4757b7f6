#include "platform/terminal/key_input.h"

#include <algorithm>
#include <cstdlib>

#include "platform/cp437.h"

namespace vardeks::terminal {

namespace {

constexpr std::uint8_t kShiftTab = 15;

std::optional<PcKey> SymbolKey(TermKeySym sym, int modifiers) {
  bool shift = (modifiers & TERMKEY_KEYMOD_SHIFT) != 0;
  switch (sym) {
    case TERMKEY_SYM_UP:
      return PcKey::Extended(scan::kUp);
    case TERMKEY_SYM_DOWN:
      return PcKey::Extended(scan::kDown);
    case TERMKEY_SYM_LEFT:
      return PcKey::Extended(scan::kLeft);
    case TERMKEY_SYM_RIGHT:
      return PcKey::Extended(scan::kRight);
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND:
      return PcKey::Extended(scan::kHome);
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT:
      return PcKey::Extended(scan::kEnd);
    case TERMKEY_SYM_PAGEUP:
      return PcKey::Extended(scan::kPgUp);
    case TERMKEY_SYM_PAGEDOWN:
      return PcKey::Extended(scan::kPgDn);
    case TERMKEY_SYM_INSERT:
      return PcKey::Extended(scan::kIns);
    case TERMKEY_SYM_DELETE:
      return PcKey::Extended(scan::kDel);
    case TERMKEY_SYM_BEGIN:
      return PcKey::Extended(scan::kCenter);
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER:
      return PcKey::Char(key::kEnter);
    case TERMKEY_SYM_ESCAPE:
      return PcKey::Char(key::kEsc);
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL:
      return PcKey::Char(key::kBackspace);
    case TERMKEY_SYM_TAB:
      return shift ? PcKey::Extended(kShiftTab) : PcKey::Char(key::kTab);
    case TERMKEY_SYM_SPACE:
      return PcKey::Char(key::kSpace);
    case TERMKEY_SYM_SUSPEND:
      // The Linux console's entry names Ctrl+Z the suspend key; the game runs with it off.
      return PcKey::Char(26);
    case TERMKEY_SYM_KPPLUS:
      return PcKey::Extended(scan::kKeypadPlus);
    case TERMKEY_SYM_KPMINUS:
      return PcKey::Extended(scan::kKeypadMinus);
    case TERMKEY_SYM_KPMULT:
      return PcKey::Char('*');
    case TERMKEY_SYM_KPDIV:
      return PcKey::Char('/');
    case TERMKEY_SYM_KPPERIOD:
      return PcKey::Char('.');
    default:
      break;
  }
  // A keypad in application mode sends its digits as keys of their own: the digits, as with
  // NumLock on.
  if (sym >= TERMKEY_SYM_KP0 && sym <= TERMKEY_SYM_KP9) {
    return PcKey::Char(static_cast<std::uint8_t>('0' + (sym - TERMKEY_SYM_KP0)));
  }
  return std::nullopt;
}

}  // namespace

std::optional<PcKey> TranslateKey(const TermKeyKey& key) {
  bool ctrl = (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  bool alt = (key.modifiers & TERMKEY_KEYMOD_ALT) != 0;
  switch (key.type) {
    case TERMKEY_TYPE_FUNCTION:
      if (key.code.number >= 1 && key.code.number <= 10) {
        return PcKey::Extended(static_cast<std::uint8_t>(scan::kF1 + key.code.number - 1));
      }
      return std::nullopt;
    case TERMKEY_TYPE_KEYSYM:
      if (alt) return std::nullopt;
      return SymbolKey(key.code.sym, key.modifiers);
    case TERMKEY_TYPE_UNICODE: {
      if (alt) return std::nullopt;
      long c = key.code.codepoint;
      if (ctrl) {
        // As on a PC, Ctrl with a letter gives the control codes 1 to 26.
        if (c >= 'a' && c <= 'z') return PcKey::Char(static_cast<std::uint8_t>(c - 'a' + 1));
        if (c >= 'A' && c <= 'Z') return PcKey::Char(static_cast<std::uint8_t>(c - 'A' + 1));
        return std::nullopt;
      }
      if (c < key::kSpace || c == 127) return std::nullopt;
      std::optional<std::uint8_t> code = UnicodeToCp437(static_cast<char32_t>(c));
      if (!code || *code == 0) return std::nullopt;
      return PcKey::Char(*code);
    }
    default:
      return std::nullopt;
  }
}

ButtonChange NextButtons(int held, int code, bool release) {
  if ((code & 64) != 0) return {held, false};
  int number = code & 3;
  // Motion without a button says as much as a release of all.
  if (number == 3) return {0, false};
  int bit = number == 0 ? 1 : number == 2 ? 2 : 0;
  if (release) {
    if ((held & bit) != 0 || bit == 0) return {held & ~bit, false};
    return {held | bit, true};
  }
  // A press, or motion with the button held: held also when its press never came.
  return {held | bit, false};
}

KeyReader::KeyReader(const char* terminalType) {
  const char* term = terminalType != nullptr ? terminalType : std::getenv("TERM");
  termkey_ = termkey_new_abstract(term != nullptr && *term != '\0' ? term : "xterm",
                                  TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS);
  termkey_set_canonflags(termkey_, termkey_get_canonflags(termkey_) | TERMKEY_CANON_DELBS);
  wait_ = Nanos{termkey_get_waittime(termkey_)} * 1'000'000;
}

KeyReader::~KeyReader() {
  termkey_destroy(termkey_);
}

std::optional<Nanos> KeyReader::Deadline() const {
  std::optional<Nanos> escape;
  if (pendingSince_) escape = *pendingSince_ + wait_;
  if (!holdUntil_) return escape;
  return escape ? std::min(*escape, *holdUntil_) : holdUntil_;
}

void KeyReader::Feed(std::string_view bytes) {
  unread_.append(bytes);
}

bool KeyReader::DeliverKeys(EventSink& sink, const CellMapper& mapper, Nanos now) {
  for (;;) {
    TermKeyKey key;
    TermKeyResult result = termkey_getkey(termkey_, &key);
    if (result == TERMKEY_RES_KEY) {
      pendingSince_.reset();
      Handle(key, sink, mapper, now);
      continue;
    }
    if (result == TERMKEY_RES_AGAIN) {
      if (!pendingSince_) pendingSince_ = now;
      if (now < *pendingSince_ + wait_) return false;
      pendingSince_.reset();
      if (termkey_getkey_force(termkey_, &key) == TERMKEY_RES_KEY) {
        Handle(key, sink, mapper, now);
        continue;
      }
    }
    pendingSince_.reset();
    return true;
  }
}

void KeyReader::Deliver(EventSink& sink, const CellMapper& mapper, Nanos now) {
  constexpr std::string_view kMouse = "\x1b[<";
  if (holdUntil_ && now < *holdUntil_) return;
  holdUntil_.reset();
  for (;;) {
    std::size_t mouse = unread_.find(kMouse);
    std::size_t keys = std::min(mouse, unread_.size());
    // The keys before the next mouse report.
    std::size_t pushed = 0;
    while (pushed < keys) {
      std::size_t taken = termkey_push_bytes(termkey_, unread_.data() + pushed, keys - pushed);
      if (taken == 0 || taken == static_cast<std::size_t>(-1)) break;
      pushed += taken;
      DeliverKeys(sink, mapper, now);
    }
    unread_.erase(0, pushed);
    if (pushed < keys) return;  // libtermkey's buffer is full; the rest goes next time
    if (!DeliverKeys(sink, mapper, now) || mouse == std::string::npos) return;
    // ESC [ < code ; column ; row M (press or motion) or m (release)
    std::size_t end = unread_.find_first_of("Mm", kMouse.size());
    if (end == std::string::npos) {
      // A report cut in two by the read: the rest is on its way, unless this is no report.
      if (unread_.find_first_not_of("0123456789;", kMouse.size()) == std::string::npos) return;
      unread_.erase(0, kMouse.size());
      continue;
    }
    std::string_view body(unread_.data() + kMouse.size(), end - kMouse.size());
    int numbers[3] = {0, 0, 0};
    int count = 0;
    bool valid = !body.empty();
    for (char c : body) {
      if (c == ';') {
        if (++count > 2) valid = false;
      } else if (c >= '0' && c <= '9' && count <= 2) {
        numbers[count] = numbers[count] * 10 + (c - '0');
      } else {
        valid = false;
      }
    }
    if (!valid || count != 2) {
      unread_.erase(0, end + 1);
      continue;
    }
    ButtonChange change = NextButtons(buttons_, numbers[0], unread_[end] == 'm');
    if (change.buttons != buttons_ && lastChange_ && now < *lastChange_ + kButtonSpacing) {
      // The report waits, and all behind it, until the game has read the last change.
      holdUntil_ = *lastChange_ + kButtonSpacing;
      return;
    }
    MovedTo(numbers[1] - 1, numbers[2] - 1, sink, mapper);
    SetButtons(change.buttons, sink, now);
    // A release whose press was lost stays to be read as the release.
    if (!change.releaseFollows) unread_.erase(0, end + 1);
  }
}

void KeyReader::Handle(const TermKeyKey& key, EventSink& sink, const CellMapper& mapper,
                       Nanos now) {
  if (key.type != TERMKEY_TYPE_MOUSE) {
    if (auto pcKey = TranslateKey(key)) sink.KeyTyped(*pcKey);
    return;
  }
  // The older encodings, from a terminal that ignored the request for SGR reports. They come
  // through libtermkey, which cannot hold them back: they are handed over as they come.
  TermKeyMouseEvent event;
  int button = 0;
  int line = 0;
  int col = 0;
  if (termkey_interpret_mouse(termkey_, &key, &event, &button, &line, &col) != TERMKEY_RES_KEY) {
    return;
  }
  int code = button == 0 ? 0 : button - 1;
  if (event == TERMKEY_MOUSE_DRAG) code |= 32;
  bool release = event == TERMKEY_MOUSE_RELEASE;
  ButtonChange change = NextButtons(buttons_, release && button == 0 ? 3 : code, release);
  MovedTo(col - 1, line - 1, sink, mapper);
  SetButtons(change.buttons, sink, now);
  // The driver keeps a press that is let go before the game reads it.
  if (change.releaseFollows) SetButtons(NextButtons(buttons_, code, true).buttons, sink, now);
}

void KeyReader::MovedTo(int column, int row, EventSink& sink, const CellMapper& mapper) {
  PointerPosition cell{column, row};
  if (lastCell_ == cell) return;
  lastCell_ = cell;
  PointerPosition driver = mapper(cell.x, cell.y);
  sink.MouseMoved(driver.x, driver.y);
}

void KeyReader::SetButtons(int buttons, EventSink& sink, Nanos now) {
  if (buttons == buttons_) return;
  buttons_ = buttons;
  lastChange_ = now;
  sink.MouseButtons(buttons_);
}

}  // namespace vardeks::terminal
