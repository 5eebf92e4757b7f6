#pragma once
// What the terminal type and the locale let the game send: the terminal's own description in
// the terminfo database (whether it can place its cursor, how many colours it has) and the
// character set the locale names.

#include <optional>
#include <string>
#include <string_view>

namespace vardeks::terminal {

// What a terminfo entry says of the two things the game needs to know.
struct TerminfoFacts {
  bool placesCursor = false;  // `cup`
  int colours = -1;           // `colors`; -1 when the entry has none
  friend bool operator==(const TerminfoFacts&, const TerminfoFacts&) = default;
};

// A compiled terminfo entry, as tic writes it (the 16-bit and the 32-bit number formats);
// nothing when the bytes are no such entry.
std::optional<TerminfoFacts> ParseTerminfo(std::string_view entry);

// The entry of the terminal type from the places ncurses looks in: $TERMINFO, ~/.terminfo,
// $TERMINFO_DIRS and the system's folders; nothing when there is none.
std::optional<TerminfoFacts> FindTerminfo(std::string_view term);

// Why a terminal cannot show the game, or nothing when it can: one that cannot place its
// cursor (TERM=dumb, or an entry without `cup`). A type without an entry is taken at its
// word, as the ANSI terminal nearly every one is.
// Changed: docs/decisions.md#terminal-without-cursor-refused
std::optional<std::string> RefusalOf(std::string_view term,
                                     const std::optional<TerminfoFacts>& facts);

// Whether the terminal takes the cursor's shape (DECSCUSR): the Linux console does not, and
// prints part of the sequence.
bool ShapesCursor(std::string_view term);

// The characters the terminal is sent: UTF-8 under a UTF-8 locale, else ASCII alone.
// Changed: docs/decisions.md#ascii-without-utf8-locale
enum class Charset { kUtf8, kAscii };

// The locale as the C library takes it: the first of LC_ALL, LC_CTYPE and LANG that is set
// and not empty.
Charset ChooseCharset(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

}  // namespace vardeks::terminal
