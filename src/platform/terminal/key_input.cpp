#include "platform/terminal/key_input.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/screen/cp437.h"
#include "platform/terminal/terminal_limits.h"

namespace vardeks::terminal {

namespace {

constexpr std::uint8_t kShiftTab = 15;
// A report's code: three bits of the button, the modifiers, motion, the wheel, the more buttons.
constexpr int kLargestMouseCode = 255;
// ESC [ 1 ; 5 A and the like, with room to spare: a longer sequence is no key.
constexpr std::size_t kLongestKeySequence = 32;
// "255;65535;65535" with room to spare: digits beyond this are no report, even one cut short.
constexpr std::size_t kLongestMouseBody = 32;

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

// Changed: docs/decisions.md#terminal-input-bounded
MouseScan ScanMouseReport(std::string_view afterPrefix) {
  constexpr std::string_view kBodyCharacters = "0123456789;";
  std::size_t end = afterPrefix.find_first_of("Mm");
  if (end == std::string_view::npos) {
    bool reportSoFar = afterPrefix.find_first_not_of(kBodyCharacters) == std::string_view::npos;
    if (reportSoFar && afterPrefix.size() <= kLongestMouseBody) {
      return {MouseScan::Kind::kIncomplete, 0, {}};
    }
    return {MouseScan::Kind::kNone, 0, {}};
  }
  MouseScan none{MouseScan::Kind::kNone, end + 1, {}};
  std::string_view body = afterPrefix.substr(0, end);
  if (body.empty() || body.size() > kLongestMouseBody ||
      body.find_first_not_of(kBodyCharacters) != std::string_view::npos) {
    return none;
  }
  std::vector<int> numbers = ParameterNumbers(body);
  if (numbers.size() != 3 || numbers[0] > kLargestMouseCode || numbers[1] > kLargestCellNumber ||
      numbers[2] > kLargestCellNumber) {
    return none;
  }
  return {MouseScan::Kind::kReport, end + 1,
          MouseReport{numbers[0], numbers[1], numbers[2], afterPrefix[end] == 'm'}};
}

namespace {

constexpr std::string_view kIntermediates = " !\"#$%&'()*+,-./";

// What libtermkey reads as one unit at the start of `bytes`.
enum class Unit { kText, kSequence, kString };

// Whether a sequence ESC [ <parameters> M is the old mouse encoding, whose three bytes after it
// libtermkey takes as they are: with fewer than three parameters, a last one without digits
// not counted, and neither an intermediate byte nor a first byte from '<' to '?'.
bool OldMouseReport(std::string_view parameters) {
  if (parameters.find_first_of(kIntermediates) != std::string_view::npos) return false;
  if (!parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?') return false;
  int count = 1 + static_cast<int>(std::count(parameters.begin(), parameters.end(), ';'));
  std::string_view last = parameters.substr(parameters.rfind(';') + 1);
  if (last.find_first_of("0123456789") == std::string_view::npos) --count;
  return count < 3;
}

// Where a sequence whose parameters start at `from` ends: at the first byte from 0x40 to 0x7F.
std::size_t FinalByte(std::string_view bytes, std::size_t from) {
  for (std::size_t at = from; at < bytes.size(); ++at) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x40 && byte < 0x80) return at;
  }
  return std::string_view::npos;
}

// The end of the sequence or control string that starts at `at` after an introducer of
// `introducer` bytes; npos when the read cut it.
std::size_t UnitEnd(std::string_view bytes, std::size_t at, std::size_t introducer, Unit unit) {
  std::size_t from = at + introducer;
  if (unit == Unit::kString) {
    // To the string terminator, ESC \ or 0x9C.
    for (std::size_t end = from; end < bytes.size(); ++end) {
      if (bytes[end] == '\x9c') return end + 1;
      if (bytes[end] == '\x1b' && end + 1 < bytes.size() && bytes[end + 1] == '\\') return end + 2;
    }
    return std::string_view::npos;
  }
  std::size_t final = FinalByte(bytes, from);
  if (final == std::string_view::npos) return std::string_view::npos;
  std::size_t end = final + 1;
  if (bytes[final] == 'M' && OldMouseReport(bytes.substr(from, final - from))) end += 3;
  return end <= bytes.size() ? end : std::string_view::npos;
}

// The sequences libtermkey 0.22 cannot read. For the finals of the keys it looks up in a
// table, an intermediate byte or a first byte from '<' to '?' makes it read past the table's
// end: a crash, or a key of a type that does not exist. With the final u and no number first it
// reads before the start of one.
bool Unreadable(std::string_view parameters, char final) {
  constexpr std::string_view kTableFinals = "ABCDEFHPQRSZ";
  if (kTableFinals.find(final) != std::string_view::npos) {
    return parameters.find_first_of(kIntermediates) != std::string_view::npos ||
           (!parameters.empty() && parameters[0] >= '<' && parameters[0] <= '?');
  }
  if (final != 'u') return false;
  std::string_view first = parameters.substr(0, parameters.find(';'));
  return first.find_first_of("0123456789") == std::string_view::npos;
}

// Whether a number of the parameters reaches the ceiling: libtermkey reads its numbers
// without a bound, and one longer than its long overflows into a key outside its tables.
bool TooLongANumber(std::string_view parameters) {
  std::vector<int> numbers = ParameterNumbers(parameters);
  return std::find(numbers.begin(), numbers.end(), kParameterCeiling) != numbers.end();
}

int Utf8Continuations(unsigned char lead) {
  if (lead < 0xC0 || lead > 0xFD) return 0;
  return lead >= 0xFC ? 5 : lead >= 0xF8 ? 4 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
}

}  // namespace

// Changed: docs/decisions.md#unreadable-sequences-kept-from-libtermkey
KeyBytes PrepareKeys(std::string_view bytes) {
  KeyBytes keys;
  int continuations = 0;  // still to come of a UTF-8 character
  std::size_t character = 0;
  // Escs handed over last, each of which libtermkey joins to what follows it (Alt with a key,
  // or the start of a sequence); and those before the character being read.
  std::size_t escapes = 0;
  std::size_t escapesBeforeCharacter = 0;
  // What the read cut, with the Escs or the broken-off character before it, waits for its rest.
  auto cut = [&](std::size_t at, std::size_t introducer, std::size_t escapesBefore) {
    keys.ready.resize(keys.ready.size() - escapesBefore);
    keys.taken = at - escapesBefore;
    keys.cutIntroducer = escapesBefore > 0 ? 1 : introducer;
    return keys;
  };
  for (std::size_t at = 0; at < bytes.size();) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    std::size_t introducer = 0;
    Unit unit = Unit::kText;
    if (byte == 0x1B && at + 1 < bytes.size()) {
      char next = bytes[at + 1];
      if (next == '[') unit = Unit::kSequence;
      if (next == 'P' || next == ']') unit = Unit::kString;
      introducer = 2;
    } else if (continuations == 0 && (byte == 0x9B || byte == 0x90 || byte == 0x9D)) {
      unit = byte == 0x9B ? Unit::kSequence : Unit::kString;
      introducer = 1;
    }
    if (unit == Unit::kText) {
      bool continues = continuations > 0 && byte >= 0x80 && byte <= 0xBF;
      if (!continues) {
        character = at;
        escapesBeforeCharacter = escapes;
      }
      continuations = continues ? continuations - 1 : Utf8Continuations(byte);
      escapes = byte == 0x1B ? escapes + 1 : 0;
      keys.ready += bytes[at];
      keys.taken = ++at;
      continue;
    }
    // A character the sequence broke off: libtermkey passes it over at the Esc.
    std::size_t brokenCharacter = continuations > 0 ? at - character : 0;
    continuations = 0;
    std::size_t end = UnitEnd(bytes, at, introducer, unit);
    if (end == std::string_view::npos) return cut(at, introducer, escapes + brokenCharacter);
    if (unit == Unit::kSequence && end - at <= kLongestKeySequence &&
        !TooLongANumber(
            bytes.substr(at + introducer, FinalByte(bytes, at + introducer) - at - introducer))) {
      std::string_view sequence = bytes.substr(at, end - at);
      keys.ready += sequence;
      std::size_t final = FinalByte(sequence, introducer);
      if (Unreadable(sequence.substr(introducer, final - introducer), sequence[final])) {
        keys.ready[keys.ready.size() - sequence.size() + final] = '@';
      }
    } else {
      // A control string is no key, nor is a sequence longer than any key's or with a number
      // longer than libtermkey reads without overflow, nor Alt with one; and a character it
      // broke off must not meet what follows.
      keys.ready.resize(keys.ready.size() - escapes - brokenCharacter);
    }
    escapes = 0;
    keys.taken = at = end;
  }
  if (continuations > 0) {
    // A character cut by the read: libtermkey would join the next read's first bytes to it,
    // which the next read alone cannot tell.
    keys.ready.resize(keys.ready.size() - (bytes.size() - character));
    return cut(character, 1, escapesBeforeCharacter);
  }
  if (escapes > 0) return cut(bytes.size(), 1, escapes);
  return keys;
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
  std::optional<Nanos> due;
  for (const std::optional<Nanos>& since : {pendingSince_, cutSince_}) {
    if (since && (!due || *since + wait_ < *due)) due = *since + wait_;
  }
  if (!holdUntil_) return due;
  return due ? std::min(*due, *holdUntil_) : holdUntil_;
}

void KeyReader::Feed(std::string_view bytes) {
  unread_.append(bytes);
}

bool KeyReader::DeliverKeys(EventSink& sink, const CellMapper& mapper, Nanos now) {
  for (;;) {
    TermKeyKey key{};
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
    if (!DeliverKeyBytes(keys, sink, mapper, now) || mouse == std::string::npos) return;
    MouseScan scan = ScanMouseReport(std::string_view(unread_).substr(kMouse.size()));
    if (scan.kind == MouseScan::Kind::kIncomplete) return;
    if (scan.kind == MouseScan::Kind::kNone) {
      unread_.erase(0, kMouse.size() + scan.length);
      continue;
    }
    const MouseReport& report = scan.report;
    ButtonChange change = NextButtons(buttons_, report.code, report.release);
    if (change.buttons != buttons_ && lastChange_ && now < *lastChange_ + kButtonSpacing) {
      // The report waits, and all behind it, until the game has read the last change.
      holdUntil_ = *lastChange_ + kButtonSpacing;
      return;
    }
    MovedTo(report.column - 1, report.row - 1, sink, mapper);
    SetButtons(change.buttons, sink, now);
    // A release whose press was lost stays to be read as the release.
    if (!change.releaseFollows) unread_.erase(0, kMouse.size() + scan.length);
  }
}

bool KeyReader::DeliverKeyBytes(std::size_t end, EventSink& sink, const CellMapper& mapper,
                                Nanos now) {
  KeyBytes keys = PrepareKeys(std::string_view(unread_).substr(0, end));
  unread_.replace(0, keys.taken, keys.ready);
  std::size_t ready = keys.ready.size();
  std::size_t cut = end - keys.taken;
  // The keys before the cut sequence or the next mouse report.
  std::size_t pushed = 0;
  while (pushed < ready) {
    std::size_t taken = termkey_push_bytes(termkey_, unread_.data() + pushed, ready - pushed);
    if (taken == 0 || taken == static_cast<std::size_t>(-1)) break;
    pushed += taken;
    DeliverKeys(sink, mapper, now);
  }
  unread_.erase(0, pushed);
  if (pushed < ready) return false;  // libtermkey's buffer is full; the rest goes next time
  if (!DeliverKeys(sink, mapper, now)) return false;
  if (cut == 0) {
    cutSince_.reset();
    return true;
  }
  // A cut sequence: the rest is on its way, or it was an Esc, or it never comes. Then, as
  // libtermkey does, its start is passed over (an Esc is the Esc key) and the rest read again.
  if (!cutSince_) cutSince_ = now;
  if (now < *cutSince_ + wait_) return false;
  cutSince_.reset();
  TermKeyKey key{};
  if (cut == 1 && unread_[0] == '\x1b' && termkey_push_bytes(termkey_, "\x1b", 1) == 1 &&
      termkey_getkey_force(termkey_, &key) == TERMKEY_RES_KEY) {
    Handle(key, sink, mapper, now);
  }
  unread_.erase(0, keys.cutIntroducer);
  return DeliverKeyBytes(cut - keys.cutIntroducer, sink, mapper, now);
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
  // The decimal encoding carries numbers of any length, as an SGR report does.
  if (std::max(line, col) > kLargestCellNumber || std::min(line, col) < 0) return;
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
