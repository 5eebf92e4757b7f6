/*
 * Converts a Replay to text and back: header lines for settings, start state, ranks, outcome and
 * board, then the taped calls, then an `end` line. WriteReplay and ReadReplay go through the parts
 * in the same fixed order, so a change to one needs its counterpart in the other. Mouse motion is
 * packed by PutItem and unpacked by ReadMotion, which update a MotionState by the same steps; if
 * the two states drift apart, later items decode wrongly. Words and Lines split the text as views
 * into the caller's buffer, and faults are thrown as ReplayError with a line number.
 */
#include "replays/replay_file.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <optional>

#include "game/game_variant.h"
#include "game/level.h"

namespace vardeks {

namespace {

constexpr std::string_view kFirstWord = "vardeks-replay";
constexpr std::int16_t kLargestX = 719;
constexpr std::int16_t kLargestY = 479;
// ReadEntry and ReadMotion share this bound, so a packed tick count obeys the same limit as one
// written on a plain line.
constexpr std::int32_t kMostTicks = 100000;

// A name on a line: its bytes, with a blank, a percent sign and anything outside printable
// ASCII written as %XX, so that a name is one word and any byte a player typed survives.
std::string EscapedName(std::string_view name) {
  // `A B%` becomes `A%20B%25`. The loop takes unsigned chars so that bytes from 128 up compare as
  // large values and are escaped, not mistaken for negative ones.
  std::string out;
  for (unsigned char c : name) {
    if (c > ' ' && c < 127 && c != '%') {
      out.push_back(static_cast<char>(c));
    } else {
      // Exactly the percent sign, two digits and the terminating zero.
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

// Drops the padding that StoredName puts back on reading: BOB and seven blanks become `BOB`. The
// single blank for an all-blank name is escaped to `%20`, which keeps the word from vanishing from
// its line.
std::string TrimmedName(const std::array<std::uint8_t, 10>& name) {
  std::string text(name.begin(), name.end());
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  // A name of blanks alone is still a name: one blank stands for it.
  return text.empty() ? std::string(" ") : text;
}

// Output beyond 255 characters is cut and a failed format adds nothing, so this suits short
// pieces; text of open length, such as the date and the names, is appended directly instead.
void Put(std::string& out, const char* format, auto... values) {
  char buffer[256];
  int n = std::snprintf(buffer, sizeof buffer, format, values...);
  out.append(buffer, static_cast<std::size_t>(std::clamp(n, 0, 255)));
}

// A player's motion is most of a game's input: a mouse read that follows a mouse read, and a
// keyboard poll that found no key but ran the clock's ticks among it, are written as items of
// one motion, packed into bits, rather than as lines of their own. The motion begins on the
// line of the read it moves on from and goes on, kMotionItemsALine items at a time, on lines
// of its own that begin with kMotionMark.
constexpr char kMotionMark = '~';
// A limit of the writer alone: ReadMotion takes however many items a line holds.
constexpr std::size_t kMotionItemsALine = 120;
// The bits, six to a character, first bit highest.
constexpr std::string_view kDigits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
// The timings last used, most recent first: a moving mouse wakes the game at its own steady
// rate, which the frames it is read in make into two or three steps that come again and
// again; a press, a release and the clock's ticks among them have timings of their own.
constexpr std::size_t kKeptTimings = 18;

// The tick count has to be above 0, because the item code for a keyless poll is followed by a
// count that cannot express 0. A poll without ticks gets a line of its own.
bool IsKeylessTick(const TapeEntry& e) {
  return e.call == TapeCall::kKey && !e.key && !e.quit && e.ticks > 0;
}

// A mouse read begins a motion on its line, unless it raised a quit instead of answering.
bool OpensMotion(const TapeEntry& e) {
  // An item has no bit for a quit, so a read that raised one must stay a plain line, where `q` can
  // be written.
  return e.call == TapeCall::kMouse && !e.quit;
}

bool IsMotionItem(const TapeEntry& e) {
  return OpensMotion(e) || IsKeylessTick(e);
}

// What the items of one motion are told apart from: kept from item to item, and across the
// motion's lines.
struct MotionState {
  TapeEntry before;  // the entry before the next item
  TapeEntry read;    // the last mouse read
  // The step between the last two reads. Items store the change of step, not the step: x going
  // 100, 103, 107 is stored as +3, then +1, and a steady motion as zeros.
  std::int64_t moveX = 0, moveY = 0;
  std::array<std::pair<std::int64_t, std::int64_t>, kKeptTimings> timings{};
  // How many places at the front of `timings` hold a timing that was really used; the rest are
  // still zeros and must not be matched.
  std::size_t timingsKept = 0;
  explicit MotionState(const TapeEntry& opener) : before(opener), read(opener) {}

  // The timing's place among the kept ones (kKeptTimings when it is new), and it goes first.
  std::size_t Use(std::pair<std::int64_t, std::int64_t> timing) {
    // With A, B, C kept, using C returns 2 and leaves C, A, B; a new D then returns 18 and leaves
    // D, C, A, B. Writer and reader both call this once an item, which keeps their lists alike.
    std::size_t at = 0;
    while (at < timingsKept && timings[at] != timing)
      ++at;
    bool found = at < timingsKept;
    if (!found && timingsKept < kKeptTimings) ++timingsKept;
    // For a new timing this shifts the whole list down by one, and in a full list the oldest falls
    // off the end; for a found one just the places before it move.
    for (std::size_t i = std::min(at, timingsKept - 1); i > 0; --i)
      timings[i] = timings[i - 1];
    timings[0] = timing;
    return found ? at : kKeptTimings;
  }
};

// Cuts nanoseconds to whole milliseconds. Items store differences of the cut values, so rounding
// does not add up: 1.9 ms and then 3.1 ms are 1 and 3, a step of 2 that leads the reader to
// exactly 3.
std::int64_t Millis(const TapeEntry& e) {
  return e.elapsed / 1'000'000;
}

// Folds the sign into the lowest bit so that small steps either way stay small: 0, -1, 1, -2
// become 0, 1, 2, 3.
std::uint64_t Zigzag(std::int64_t value) {
  return value < 0 ? static_cast<std::uint64_t>(-value) * 2 - 1
                   : static_cast<std::uint64_t>(value) * 2;
}

// The inverse of Zigzag: odd values are the negative ones, so 3 gives -(4 / 2) = -2.
std::int64_t Unzigzag(std::uint64_t value) {
  return (value & 1) != 0 ? -static_cast<std::int64_t>((value + 1) / 2)
                          : static_cast<std::int64_t>(value / 2);
}

// Collects bits and appends a character to the caller's string at each sixth one. Up to five bits
// can be held back, so Finish has to be called before anything else is appended to that string or
// the writer is dropped.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // The highest of the `count` bits goes first; a count of 0 writes nothing, which Gamma relies on
  // for the number 1.
  void Bits(std::uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i)
      Bit(((value >> i) & 1) != 0);
  }
  void Bit(bool one) {
    held_ = (held_ << 1) | (one ? 1 : 0);
    if (++count_ == 6) Flush();
  }
  // The number as so many zeros as it has bits after its highest, then its bits: small
  // numbers are short. `value` is 1 or more.
  void Gamma(std::uint64_t value) {
    // 5 is 101 in binary, so width is 2 and 00101 is written; 1 is the single bit 1. A value of 0
    // would look the same as 1, hence the +1 in the callers whose numbers can be 0.
    int width = 0;
    while ((value >> (width + 1)) != 0)
      ++width;
    Bits(0, width);
    Bits(value, width + 1);
  }
  // No change costs one bit: 0 folds to 0 and is written as Gamma(1). A change of -1 folds to 1
  // and is written as Gamma(2), 010.
  void Signed(std::int64_t value) { Gamma(Zigzag(value) + 1); }
  // Milliseconds: eighths of them as above, then the three low bits.
  void Millis(std::uint64_t value) {
    // 17 is two eighths and a rest of 1: Gamma(3) gives 011 and the rest 001, six bits together.
    Gamma((value >> 3) + 1);
    Bits(value & 7, 3);
  }
  void Finish() {
    // Pads with zeros until Flush resets the count; on a character boundary it adds nothing.
    while (count_ != 0)
      Bit(false);
  }

 private:
  void Flush() {
    out_.push_back(kDigits[held_]);
    held_ = 0;
    count_ = 0;
  }
  std::string& out_;
  unsigned held_ = 0;
  int count_ = 0;
};

// An item is a kind code, the buttons if changed, the ticks if there are some, the timing, and for
// a read the change of step. The kinds are 0 for a plain read, 10 with ticks, 110 with new
// buttons, 1110 with both and 1111 for a keyless poll. A read that repeats the last timing and
// step takes four bits, 0011.
void PutItem(BitWriter& bits, MotionState& state, const TapeEntry& e) {
  bool read = e.call == TapeCall::kMouse;
  bool ticks = e.ticks != 0;
  if (!read) {
    bits.Bits(0b1111, 4);
  } else if (e.buttons != state.read.buttons) {
    bits.Bits(ticks ? 0b1110 : 0b110, ticks ? 4 : 3);
    // Two bits hold the button values 0 to 3, the range ReadEntry accepts on a plain line.
    bits.Bits(static_cast<std::uint64_t>(e.buttons), 2);
  } else {
    bits.Bits(ticks ? 0b10 : 0b0, ticks ? 2 : 1);
  }
  if (ticks) bits.Gamma(static_cast<std::uint64_t>(e.ticks));
  // Measured from the entry just before, which may be a keyless poll, whereas buttons and steps
  // are measured from the last mouse read.
  std::pair<std::int64_t, std::int64_t> timing{Millis(e) - Millis(state.before), e.quiet};
  std::size_t kept = state.Use(timing);
  if (kept == 0) {
    bits.Bit(false);
  } else if (kept == 1) {
    bits.Bits(0b10, 2);
  } else if (kept < kKeptTimings) {
    bits.Bits(0b110, 3);
    // Places 2 to 17 become 0 to 15 and fill the four bits exactly; a larger kKeptTimings would
    // need a wider field here and in ReadMotion.
    bits.Bits(kept - 2, 4);
  } else {
    bits.Bits(0b111, 3);
    // A time that went back would turn into a huge unsigned number here, so the tape's entries
    // must be in time order.
    bits.Millis(static_cast<std::uint64_t>(timing.first));
    bits.Gamma(static_cast<std::uint64_t>(timing.second) + 1);
  }
  // A keyless poll leaves the last read and its step alone, so the next read goes on from where
  // the mouse was.
  if (read) {
    std::int64_t moveX = e.x - state.read.x, moveY = e.y - state.read.y;
    bits.Signed(moveX - state.moveX);
    bits.Signed(moveY - state.moveY);
    state.moveX = moveX;
    state.moveY = moveY;
    state.read = e;
  }
  state.before = e;
}

void PutEntry(std::string& out, const TapeEntry& e) {
  // A line is milliseconds, quiet calls, the call with its values, then `+ticks` and `q` where
  // they apply, as in `1500 3 m 1 320 240 +2 q`. ReadEntry looks for the last two in this order.
  Put(out, "%" PRId64 " %" PRIu32, e.elapsed / 1'000'000, e.quiet);
  switch (e.call) {
    case TapeCall::kKey:
      // Three forms: `k` for no key, `k 65` for a key with a code, and `k 0 59` for a key without
      // one, where the scan code follows the 0.
      if (!e.key) {
        out += " k";
      } else if (e.key->code != 0) {
        Put(out, " k %d", e.key->code);
      } else {
        Put(out, " k 0 %d", e.key->scan);
      }
      break;
    case TapeCall::kMouse:
      Put(out, " m %d %d %d", e.buttons, e.x, e.y);
      break;
    case TapeCall::kPause:
      out += " p";
      break;
    case TapeCall::kClock:
      out += " c";
      break;
    case TapeCall::kTimer:
      Put(out, " t %" PRId32, e.hundredths);
      break;
  }
  if (e.ticks != 0) Put(out, " +%" PRId32, e.ticks);
  if (e.quit) out += " q";
}

// One line's words, read in turn; every failure names the line.
class Words {
 public:
  // Keeps views into `text`, which must outlive this object. Runs of blanks give no empty words,
  // so a caller may look at the first character of Peek() once Done() is false.
  Words(int line, std::string_view text) : line_(line) {
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find(' ', at);
      if (end == std::string_view::npos) end = text.size();
      if (end > at) words_.push_back(text.substr(at, end - at));
      at = end + 1;
    }
  }
  [[noreturn]] void Fail(const std::string& what) const { throw ReplayError{line_, what}; }
  bool Done() const { return next_ >= words_.size(); }
  std::string_view Peek() const { return Done() ? std::string_view() : words_[next_]; }
  std::string_view Word(const char* what) {
    if (Done()) Fail(std::string("missing ") + what);
    return words_[next_++];
  }
  void Expect(std::string_view word) {
    // The message reads the word before `next_`, since Word has already moved past it.
    if (Word(std::string(word).c_str()) != word)
      Fail("expected `" + std::string(word) + "`, found `" + std::string(words_[next_ - 1]) + "`");
  }
  // One reading for every type, so that the page's program carries it once.
  template <typename T>
  T Number(const char* what, std::int64_t low, std::int64_t high, int base = 10) {
    return static_cast<T>(Wide(what, low, high, base));
  }
  // The whole word must be digits of the base, so `12x` fails. The range is tested on 64 bits
  // before Number narrows the value, so a number too large is refused, not wrapped.
  std::int64_t Wide(const char* what, std::int64_t low, std::int64_t high, int base) {
    std::string_view word = Word(what);
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (error != std::errc() || end != word.data() + word.size())
      Fail(std::string(what) + " `" + std::string(word) + "` is not a number");
    if (value < low || value > high) {
      Fail(std::string(what) + " " + std::string(word) + " is out of range (" +
           std::to_string(low) + " to " + std::to_string(high) + ")");
    }
    return value;
  }
  std::string Name() {
    std::string_view word = Word("name");
    std::string name;
    for (std::size_t i = 0; i < word.size(); ++i) {
      if (word[i] != '%') {
        name.push_back(word[i]);
        continue;
      }
      unsigned value = 0;
      // At most two digits are offered, and the end must lie right after the second: `%4` at the
      // end of the word and `%4G` both fail.
      auto [end, error] = std::from_chars(word.data() + i + 1,
                                          word.data() + std::min(i + 3, word.size()), value, 16);
      if (error != std::errc() || end != word.data() + i + 3) Fail("bad %XX in the name");
      name.push_back(static_cast<char>(value));
      i += 2;
    }
    // Counts decoded bytes, not the characters on the line. StoredName copies into ten bytes and
    // relies on this limit.
    if (name.size() > 10) Fail("the name is longer than 10 characters");
    return name;
  }
  void End() const {
    if (!Done()) Fail("unexpected `" + std::string(words_[next_]) + "`");
  }
  int Line() const { return line_; }

 private:
  int line_;
  std::vector<std::string_view> words_;
  std::size_t next_ = 0;
};

// Hands out the text line by line. `line_` counts the lines already given, so faults found before
// a line is taken report `line_ + 1`.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  Words Next(const char* what) {
    if (at_ >= text_.size()) {
      throw ReplayError{line_ + 1,
                        std::string("the file ends here, before its ") + what + " (cut short?)"};
    }
    std::size_t end = text_.find('\n', at_);
    // The writer ends its last line too, so text without a final line end is taken as cut short
    // even if its words would parse.
    if (end == std::string_view::npos) {
      throw ReplayError{line_ + 1, "the last line has no line end (cut short?)"};
    }
    std::string_view line = text_.substr(at_, end - at_);
    at_ = end + 1;
    ++line_;
    // A file that went through an editor of another system keeps its carriage returns.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // One carriage return at the line's end is already gone by now; one further inside, or a tab,
    // would otherwise become part of a word.
    if (line.find_first_of("\r\t") != std::string_view::npos)
      throw ReplayError{line_, "a tab or carriage return where words are parted by blanks"};
    return Words(line_, line);
  }
  bool Done() const { return at_ >= text_.size(); }
  int Line() const { return line_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 0;
};

// Names may hold several words, such as `Trebolundavia without counting by computer`, so this
// consumes the rest of the line and must come last; callers need no End() after it.
void ExpectName(Words& words, std::string_view name, std::string_view rest) {
  // The rest of the line is the name, words parted by one blank.
  std::string found;
  while (!words.Done()) {
    if (!found.empty()) found += ' ';
    found += words.Word("name");
  }
  if (found != name) words.Fail("`" + found + "` is not the name of " + std::string(rest));
}

// The name must have at most ten bytes, which Words::Name ensures; the blanks set first remain as
// padding.
std::array<std::uint8_t, 10> StoredName(const std::string& name) {
  std::array<std::uint8_t, 10> stored;
  stored.fill(' ');
  std::copy(name.begin(), name.end(), stored.begin());
  return stored;
}

class BitReader {
 public:
  BitReader(Words& w, std::string_view word) : w_(w), word_(word) {
    // Testing the digits up front lets Bit and Done look characters up without handling a failed
    // search.
    for (char c : word)
      if (kDigits.find(c) == std::string_view::npos)
        w.Fail("the motion has a character of no digit");
  }
  // The writer fills the last character with zeros, and no item is zeros alone.
  bool Done() const {
    // With 2 bits left, Done looks at the last two bits of the final digit: 00 is padding, while a
    // 1 among them belongs to another item. Six or more bits left cannot be padding, because
    // Finish adds at most five.
    std::size_t left = 6 * word_.size() - at_;
    if (left >= 6) return false;
    return (kDigits.find(word_.back()) & ((1u << left) - 1)) == 0;
  }
  bool Bit() {
    if (at_ >= 6 * word_.size()) w_.Fail("the motion ends inside an item");
    std::size_t digit = kDigits.find(word_[at_ / 6]);
    bool one = ((digit >> (5 - at_ % 6)) & 1) != 0;
    ++at_;
    return one;
  }
  std::uint64_t Bits(int count) {
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
      value = (value << 1) | (Bit() ? 1 : 0);
    return value;
  }
  std::uint64_t Gamma() {
    int width = 0;
    // For 00101 the loop counts two zeros and uses up the first 1, then the bits 01 give 4 | 1 =
    // 5. The limit of 40 keeps the shift below within 64 bits and stops a long run of zeros early.
    while (!Bit())
      if (++width > 40) w_.Fail("a number of the motion is too long");
    return (std::uint64_t{1} << width) | Bits(width);
  }
  std::int64_t Signed() { return Unzigzag(Gamma() - 1); }
  std::uint64_t Millis() {
    std::uint64_t eighths = Gamma() - 1;
    return (eighths << 3) | Bits(3);
  }

 private:
  Words& w_;
  std::string_view word_;
  std::size_t at_ = 0;
};

// One line's items of a motion, after the entry `state.before`.
void ReadMotion(Words& w, std::string_view word, MotionState& state, std::vector<TapeEntry>& out) {
  // A bare mark gives an empty word, and BitReader::Done needs a last character to look at.
  if (word.empty()) w.Fail("an empty motion");
  BitReader bits(w, word);
  while (!bits.Done()) {
    // Starting from the last read carries its buttons over when the item does not change them.
    // Ticks belong to one entry and are cleared.
    TapeEntry e = state.read;
    e.ticks = 0;
    bool ticks = false;
    // One bit at a time down the kind codes of PutItem; a first bit of 0 is a plain read with
    // nothing to change.
    if (!bits.Bit()) {
    } else if (!bits.Bit()) {
      ticks = true;
    } else if (!bits.Bit()) {
      e.buttons = static_cast<std::int16_t>(bits.Bits(2));
    } else if (!bits.Bit()) {
      e.buttons = static_cast<std::int16_t>(bits.Bits(2));
      ticks = true;
    } else {
      // A keyless poll starts from a fresh entry, so that no position or buttons of the last read
      // cling to it.
      e = TapeEntry{};
      e.call = TapeCall::kKey;
      ticks = true;
    }
    if (ticks) {
      std::uint64_t count = bits.Gamma();
      if (count > static_cast<std::uint64_t>(kMostTicks))
        w.Fail("the motion's ticks are out of range");
      e.ticks = static_cast<std::int32_t>(count);
    }
    // Stays at kKeptTimings after the bits 111, which announce a timing written out in full.
    std::size_t kept = kKeptTimings;
    if (!bits.Bit()) {
      kept = 0;
    } else if (!bits.Bit()) {
      kept = 1;
    } else if (!bits.Bit()) {
      kept = 2 + bits.Bits(4);
    }
    std::pair<std::int64_t, std::int64_t> timing;
    if (kept < kKeptTimings) {
      // Compares with the count before this item's own timing is entered; a place beyond it would
      // yield zeros that the writer never meant.
      if (kept >= state.timingsKept) w.Fail("the motion keeps a timing it has not had");
      timing = state.timings[kept];
    } else {
      std::uint64_t ms = bits.Millis();
      std::uint64_t quiet = bits.Gamma() - 1;
      if (quiet > std::numeric_limits<std::uint32_t>::max())
        w.Fail("the motion's quiet calls are out of range");
      timing = {static_cast<std::int64_t>(ms), static_cast<std::int64_t>(quiet)};
    }
    // Has to come after the lookup, since it reorders the list that `kept` points into.
    state.Use(timing);
    std::int64_t ms = Millis(state.before) + timing.first;
    // Keeps the product with 1,000,000 below within 64 bits. Timings read here are never negative,
    // so a motion cannot go back in time and needs no such check.
    if (ms > std::int64_t{1} << 40) w.Fail("the motion's milliseconds are out of range");
    e.elapsed = ms * 1'000'000;
    e.quiet = static_cast<std::uint32_t>(timing.second);
    if (e.call == TapeCall::kMouse) {
      // The stored number changes the step, and the step moves the position: after a step of 3, a
      // stored +1 moves the mouse by 4. X is read before Y, as PutItem writes them.
      std::int64_t moveX = state.moveX + bits.Signed();
      std::int64_t moveY = state.moveY + bits.Signed();
      std::int64_t x = state.read.x + moveX, y = state.read.y + moveY;
      // Tested at 64 bits, before the casts to 16 bits could wrap a position back onto the screen.
      if (x < 0 || x > kLargestX || y < 0 || y > kLargestY)
        w.Fail("the motion goes outside the screen");
      e.x = static_cast<std::int16_t>(x);
      e.y = static_cast<std::int16_t>(y);
      state.moveX = moveX;
      state.moveY = moveY;
      state.read = e;
    }
    state.before = e;
    out.push_back(e);
  }
}

TapeEntry ReadEntry(Words& w, Nanos earliest) {
  TapeEntry e;
  std::int64_t ms = w.Number<std::int64_t>("milliseconds", 0, std::int64_t{1} << 40);
  e.elapsed = ms * 1'000'000;
  // `earliest` is the time of the entry before; an equal time is allowed.
  if (e.elapsed < earliest) w.Fail("the time goes back");
  e.quiet = w.Number<std::uint32_t>("quiet calls", 0, std::numeric_limits<std::uint32_t>::max());
  std::string_view call = w.Word("call");
  if (call == "k") {
    e.call = TapeCall::kKey;
    // A word after `k` is a key code unless it starts the ticks or is the quit mark. Words are
    // never empty, so looking at the first character is sound.
    if (!w.Done() && w.Peek()[0] != '+' && w.Peek() != "q") {
      auto code = w.Number<std::uint8_t>("key code", 0, 255);
      e.key = PcKey::Char(code);
      if (code == 0) e.key = PcKey::Extended(w.Number<std::uint8_t>("scan code", 1, 255));
    }
  } else if (call == "m") {
    e.call = TapeCall::kMouse;
    e.buttons = w.Number<std::int16_t>("buttons", 0, 3);
    e.x = w.Number<std::int16_t>("x", 0, kLargestX);
    e.y = w.Number<std::int16_t>("y", 0, kLargestY);
  } else if (call == "p") {
    e.call = TapeCall::kPause;
  } else if (call == "c") {
    e.call = TapeCall::kClock;
  } else if (call == "t") {
    e.call = TapeCall::kTimer;
    // The upper limit is the last hundredth of a 24-hour day.
    e.hundredths = w.Number<std::int32_t>("hundredths", 0, 8'640'000 - 1);
  } else {
    w.Fail("unknown call `" + std::string(call) + "`");
  }
  if (!w.Done() && w.Peek()[0] == '+') {
    std::string_view word = w.Word("ticks");
    // A second Words over the part behind the plus sign gives it the same number and range checks
    // under the same line number; a lone `+` fails as missing ticks.
    Words ticks(w.Line(), word.substr(1));
    e.ticks = ticks.Number<std::int32_t>("ticks", 1, kMostTicks);
  }
  if (!w.Done() && w.Peek() == "q") {
    w.Word("quit");
    e.quit = true;
  }
  return e;
}

}  // namespace

// ReadReplay compares with these same words in its own chain of tests, so a renamed or added
// outcome has to be changed there too.
const char* OutcomeWord(ReplayOutcome outcome) {
  switch (outcome) {
    case ReplayOutcome::kWon:
      return "won";
    case ReplayOutcome::kLost:
      return "lost";
    case ReplayOutcome::kAbandoned:
      return "abandoned";
    case ReplayOutcome::kQuit:
      return "quit";
  }
  return "?";
}

// The writer puts this name after the number and the reader insists that the two agree, so
// changing a name makes older replays unreadable.
const char* LevelName(std::int16_t level) {
  static constexpr const char* kNames[] = {"Custom", "Beginner", "Intermediate", "Expert",
                                           "Professional"};
  return level >= 0 && level <= 4 ? kNames[level] : "?";
}

// Gives the variant as the number 1 to 4 used in the file, in place of the two flags; ReadReplay
// sets both flags from it.
std::int16_t VariantItemOf(const Settings& s) {
  return VariantItem(VariantOf(s).variant);
}

const char* VariantName(std::int16_t item) {
  static constexpr const char* kNames[] = {
      "Trebolundavia", "Trebolundavia without counting by computer", "Trebolmasky",
      "Trebolmasky without counting by computer"};
  return item >= 1 && item <= 4 ? kNames[item - 1] : "?";
}

std::uint64_t BoardFingerprint(const Board& board, std::int16_t fieldWidth,
                               std::int16_t fieldHeight) {
  // The 64-bit FNV-1a hash over the field's cells, row by row. Each cell goes in as two bytes, low
  // byte first, so the result does not depend on the host's byte order.
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  auto mix = [&hash](std::uint8_t byte) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  };
  Board copy = board;
  for (int y = 1; y <= fieldHeight; ++y)
    for (int x = 1; x <= fieldWidth; ++x) {
      auto word = static_cast<std::uint16_t>(BoardAt(copy, x, y));
      mix(static_cast<std::uint8_t>(word & 0xFF));
      mix(static_cast<std::uint8_t>(word >> 8));
    }
  return hash;
}

std::string WriteReplay(const Replay& r) {
  std::string out;
  Put(out, "%s %d\n", kFirstWord.data(), kReplayVersion);
  out += "date " + r.date + "\n";
  Put(out, "level %d %s\n", r.settings.level, LevelName(r.settings.level));
  std::int16_t item = VariantItemOf(r.settings);
  Put(out, "variant %d %s\n", item, VariantName(item));
  Put(out, "field %d %d %d\n", r.settings.fieldWidth, r.settings.fieldHeight, r.settings.bombCount);
  Put(out, "display %d %s\n", r.screenMode, r.mouseInstalled ? "mouse" : "keyboard");
  Put(out, "start %06" PRIX32 " %d ", r.randomState, r.cursorColour);
  // The words stand together without blanks, four digits each. The unsigned cast keeps a negative
  // word at four digits: -1 is FFFF.
  for (std::int16_t word : r.noise)
    Put(out, "%04X", static_cast<std::uint16_t>(word));
  out += '\n';
  for (const RecordEntry& rank : r.ranks) {
    Put(out, "rank %d ", rank.time);
    out += EscapedName(TrimmedName(rank.name)) + "\n";
  }
  Put(out, "outcome %s %d", OutcomeWord(r.outcome), r.seconds);
  // A name is written whenever one was given, even an empty one, which becomes `%20`; the reader
  // tells an unnamed game by the missing word.
  if (r.named) out += " " + EscapedName(r.name.empty() ? std::string(" ") : r.name);
  out += '\n';
  Put(out, "board %016" PRIX64 "\n", r.board);
  // The input is gathered on its own because its line count has to be written before it.
  std::string input;
  std::size_t lines = 0;
  // `motion` is set while the last plain line was a mouse read that items may follow; `bits`
  // exists once the first item is written. `items` counts those on the current line.
  std::optional<MotionState> motion;
  std::optional<BitWriter> bits;
  std::size_t items = 0;
  for (const TapeEntry& e : r.tape.entries) {
    if (motion && IsMotionItem(e)) {
      // With 250 items after a read, 120 go on the read's line, 120 on a line of their own and 10
      // on a third, so `lines` grows by 3 in all, the read's line included.
      if (items == 0 || items == kMotionItemsALine) {
        if (bits) {
          bits->Finish();
          input += "\n";
          ++lines;
        } else {
          input += ' ';
        }
        input += kMotionMark;
        bits.emplace(input);
        items = 0;
      }
      PutItem(*bits, *motion, e);
      ++items;
      continue;
    }
    // Held-back bits have to reach the string before the line end does.
    if (bits) bits->Finish();
    // A line is counted when it begins and closed when the next begins; the last one is closed
    // after the loop.
    if (lines > 0) input += '\n';
    PutEntry(input, e);
    ++lines;
    motion.reset();
    bits.reset();
    items = 0;
    // Comes after the reset, so a read starts with an empty timing list and no step, just as
    // ReadReplay sets it up.
    if (OpensMotion(e)) motion.emplace(e);
  }
  if (bits) bits->Finish();
  if (lines > 0) input += '\n';
  Put(out, "input %zu\n", lines);
  out += input;
  Put(out, "end %" PRIu32 "\n", r.tape.quietAtEnd);
  return out;
}

int LineOfEntry(const Replay& r, std::size_t entry) {
  // An entry past the end maps to the last element, the line of `end`. Reading stores at least
  // that line, so the call below goes one level deep and no further.
  if (!r.lines.ofEntry.empty()) return r.lines.ofEntry[std::min(entry, r.lines.ofEntry.size() - 1)];
  // A replay that was never read: its lines as the writer lays them out.
  return LineOfEntry(ReadReplay(WriteReplay(r)), entry);
}

Replay ReadReplay(std::string_view text) {
  // Comes before any parsing, so the text that the rest works through has a known upper size.
  if (text.size() > kLongestReplay) {
    throw ReplayError{1, "the file is longer than any game's replay (" +
                             std::to_string(text.size()) + " bytes, at most " +
                             std::to_string(kLongestReplay) + ")"};
  }
  Replay r;
  Lines lines(text);
  {
    Words w = lines.Next("first line");
    if (w.Word("format") != kFirstWord) w.Fail("not a vardeks replay");
    int version = w.Number<int>("version", 0, 1'000'000);
    if (version != kReplayVersion) {
      w.Fail("replay format version " + std::to_string(version) + ", this game reads version " +
             std::to_string(kReplayVersion));
    }
    w.End();
  }
  {
    Words w = lines.Next("date");
    w.Expect("date");
    while (!w.Done()) {
      if (!r.date.empty()) r.date += ' ';
      r.date += w.Word("date");
    }
  }
  {
    Words w = lines.Next("level");
    w.Expect("level");
    r.settings.level = w.Number<std::int16_t>("level", 0, 4);
    ExpectName(w, LevelName(r.settings.level), "level " + std::to_string(r.settings.level));
  }
  {
    Words w = lines.Next("variant");
    w.Expect("variant");
    auto item = w.Number<std::int16_t>("variant", 1, 4);
    ExpectName(w, VariantName(item), "variant " + std::to_string(item));
    // The range 1 to 4 checked above is what lets the result of VariantOfItem be used without a
    // test.
    const VariantTraits& traits = TraitsOf(*VariantOfItem(item));
    r.settings.computerCounts = traits.computerCountsFlag;
    r.settings.layerVariant = traits.layerVariantFlag;
  }
  {
    Words w = lines.Next("field");
    w.Expect("field");
    r.settings.fieldWidth = w.Number<std::int16_t>("columns", 1, 39);
    r.settings.fieldHeight = w.Number<std::int16_t>("rows", 1, 22);
    // Leaves at least one cell free: a field of 8 by 8 takes at most 63 bombs.
    r.settings.bombCount =
        w.Number<std::int16_t>("bombs", 0, r.settings.fieldWidth * r.settings.fieldHeight - 1);
    w.End();
    Level level = LevelOf(r.settings);
    // A preset level fixes the size and bombs, so a file that disagrees with its own level is
    // refused; a custom level skips this test.
    if (IsPreset(level) && (PresetFieldOf(level).width != r.settings.fieldWidth ||
                            PresetFieldOf(level).height != r.settings.fieldHeight ||
                            PresetFieldOf(level).bombs != r.settings.bombCount)) {
      w.Fail(std::string("not the field of level ") + LevelName(r.settings.level));
    }
  }
  {
    Words w = lines.Next("display");
    w.Expect("display");
    r.screenMode = w.Number<std::int16_t>("mode", 0, 99);
    if (r.screenMode != 11 && r.screenMode != 4 && r.screenMode != 3 && r.screenMode != 2)
      w.Fail("mode " + std::to_string(r.screenMode) + " is not one of 11, 4, 3, 2");
    std::string_view input = w.Word("mouse or keyboard");
    if (input != "mouse" && input != "keyboard") w.Fail("`mouse` or `keyboard` expected");
    r.mouseInstalled = input == "mouse";
    w.End();
  }
  {
    Words w = lines.Next("start");
    w.Expect("start");
    r.randomState = w.Number<std::uint32_t>("random state", 0, 0xFFFFFF, 16);
    r.cursorColour = w.Number<std::int16_t>("cursor colour", 0, 1);
    std::string_view noise = w.Word("noise");
    if (noise.size() != 4 * r.noise.size()) w.Fail("the noise is not 18 words of 4 hex digits");
    for (std::size_t i = 0; i < r.noise.size(); ++i) {
      // Each slice of four digits gets its own Words, so that a bad digit is reported like any
      // other number on this line.
      Words word(w.Line(), noise.substr(4 * i, 4));
      r.noise[i] = static_cast<std::int16_t>(word.Number<std::uint16_t>("noise", 0, 0xFFFF, 16));
    }
    w.End();
  }
  // Takes up to ten `rank` lines, none being fine, and leaves at the `outcome` line, which must be
  // there.
  for (;;) {
    Words w = lines.Next("outcome");
    std::string_view word = w.Word("rank or outcome");
    if (word == "rank") {
      if (r.settings.level == 0) w.Fail("a custom field has no records");
      if (r.ranks.size() == 10) w.Fail("more than 10 ranks");
      RecordEntry entry;
      entry.time = w.Number<std::int16_t>("time", 0, kEmptyTime - 1);
      if (!r.ranks.empty() && entry.time < r.ranks.back().time)
        w.Fail("the ranks are not in order");
      entry.name = StoredName(w.Name());
      w.End();
      r.ranks.push_back(entry);
      continue;
    }
    if (word != "outcome")
      w.Fail("expected `rank` or `outcome`, found `" + std::string(word) + "`");
    std::string_view outcome = w.Word("outcome");
    if (outcome == "won") {
      r.outcome = ReplayOutcome::kWon;
    } else if (outcome == "lost") {
      r.outcome = ReplayOutcome::kLost;
    } else if (outcome == "abandoned") {
      r.outcome = ReplayOutcome::kAbandoned;
    } else if (outcome == "quit") {
      r.outcome = ReplayOutcome::kQuit;
    } else {
      w.Fail("unknown outcome `" + std::string(outcome) + "`");
    }
    r.seconds = w.Number<std::int16_t>("seconds", 0, kEmptyTime);
    if (!w.Done()) {
      r.named = true;
      r.name = w.Name();
      while (!r.name.empty() && r.name.back() == ' ')
        r.name.pop_back();
    }
    w.End();
    break;
  }
  {
    Words w = lines.Next("board");
    w.Expect("board");
    std::string_view hex = w.Word("fingerprint");
    // from_chars would also accept fewer digits, so the length is tested apart.
    if (hex.size() != 16) w.Fail("the fingerprint is not 16 hex digits");
    auto [end, error] = std::from_chars(hex.data(), hex.data() + hex.size(), r.board, 16);
    if (error != std::errc() || end != hex.data() + hex.size())
      w.Fail("the fingerprint is not hex");
    w.End();
  }
  std::size_t count = 0;
  {
    Words w = lines.Next("input");
    w.Expect("input");
    // Counts lines, not entries: a line with a motion adds more than one entry to the tape.
    count = w.Number<std::size_t>("input lines", 0, static_cast<std::int64_t>(kLongestReplay));
    w.End();
  }
  Nanos earliest = 0;
  std::optional<MotionState> motion;
  for (std::size_t i = 0; i < count; ++i) {
    Words w = lines.Next("input");
    if (!w.Done() && w.Peek()[0] == kMotionMark) {
      // A motion goes on from the line before.
      std::string_view word = w.Word("motion");
      if (!motion) w.Fail("a motion's line after no motion");
      ReadMotion(w, word.substr(1), *motion, r.tape.entries);
    } else {
      TapeEntry entry = ReadEntry(w, earliest);
      r.tape.entries.push_back(entry);
      // A plain line ends the motion before it, so a continuation line is valid just after a mouse
      // read or another line of its motion.
      motion.reset();
      if (OpensMotion(entry)) motion.emplace(entry);
      if (!w.Done() && w.Peek()[0] == kMotionMark) {
        if (!motion) w.Fail("motion after no mouse read");
        ReadMotion(w, w.Word("motion").substr(1), *motion, r.tape.entries);
      }
    }
    w.End();
    r.lines.ofEntry.resize(r.tape.entries.size(), w.Line());
    // Taken after the motion, whose items have moved the time on past the line's first entry.
    if (!r.tape.entries.empty()) earliest = r.tape.entries.back().elapsed;
  }
  {
    Words w = lines.Next("end line");
    // One element more than there are entries, so that a position after the last entry has a line
    // too.
    r.lines.ofEntry.push_back(w.Line());
    w.Expect("end");
    r.tape.quietAtEnd =
        w.Number<std::uint32_t>("quiet calls", 0, std::numeric_limits<std::uint32_t>::max());
    w.End();
  }
  // Even an empty line after `end` is refused.
  if (!lines.Done()) throw ReplayError{lines.Line() + 1, "more after the `end` line"};
  return r;
}

}  // namespace vardeks
