#include "platform/terminal/key_input.h"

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

KeyReader::KeyReader() {
  const char* term = std::getenv("TERM");
  termkey_ = termkey_new_abstract(term != nullptr ? term : "xterm",
                                  TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS);
  termkey_set_canonflags(termkey_, termkey_get_canonflags(termkey_) | TERMKEY_CANON_DELBS);
  wait_ = Nanos{termkey_get_waittime(termkey_)} * 1'000'000;
}

KeyReader::~KeyReader() {
  termkey_destroy(termkey_);
}

void KeyReader::Feed(std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t taken = termkey_push_bytes(termkey_, bytes.data(), bytes.size());
    if (taken == 0 || taken == static_cast<std::size_t>(-1)) {
      // The buffer is full: let the keys already in it go first.
      break;
    }
    bytes.remove_prefix(taken);
  }
}

void KeyReader::Deliver(EventSink& sink, const CellMapper& mapper, Nanos now) {
  for (;;) {
    TermKeyKey key;
    TermKeyResult result = termkey_getkey(termkey_, &key);
    if (result == TERMKEY_RES_KEY) {
      pendingSince_.reset();
      Handle(key, sink, mapper);
      continue;
    }
    if (result == TERMKEY_RES_AGAIN) {
      if (!pendingSince_) pendingSince_ = now;
      if (now < *pendingSince_ + wait_) return;
      pendingSince_.reset();
      if (termkey_getkey_force(termkey_, &key) == TERMKEY_RES_KEY) {
        Handle(key, sink, mapper);
        continue;
      }
    }
    pendingSince_.reset();
    return;
  }
}

void KeyReader::Handle(const TermKeyKey& key, EventSink& sink, const CellMapper& mapper) {
  if (key.type != TERMKEY_TYPE_MOUSE) {
    if (auto pcKey = TranslateKey(key)) sink.KeyTyped(*pcKey);
    return;
  }
  TermKeyMouseEvent event;
  int button = 0;
  int line = 0;
  int col = 0;
  if (termkey_interpret_mouse(termkey_, &key, &event, &button, &line, &col) != TERMKEY_RES_KEY) {
    return;
  }
  PointerPosition cell{col - 1, line - 1};
  if (lastCell_ != cell) {
    lastCell_ = cell;
    PointerPosition driver = mapper(cell.x, cell.y);
    sink.MouseMoved(driver.x, driver.y);
  }
  int bit = button == 1 ? 1 : button == 3 ? 2 : 0;
  int buttons = buttons_;
  if (event == TERMKEY_MOUSE_PRESS) buttons |= bit;
  // A release that does not say which button (the older encodings) lets go of all.
  if (event == TERMKEY_MOUSE_RELEASE) buttons = bit != 0 ? buttons & ~bit : 0;
  if (buttons != buttons_) {
    buttons_ = buttons;
    sink.MouseButtons(buttons_);
  }
}

}  // namespace vardeks::terminal
