// The terminal type and the locale: the terminfo entries as tic writes them, the refusal of a
// terminal that cannot place its cursor, and the character set a locale names.

#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/terminal/session.h"
#include "platform/terminal/terminal_type.h"

namespace vardeks::terminal {
namespace {

// Low byte first, as terminfo stores its numbers on every machine: 0432 is 0x011A and goes out as
// 1A 01. The masks keep the two's complement of a negative value, so -1 becomes FF FF and -2
// becomes FE FF.
void Put16(std::string& bytes, int value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}

// A compiled entry with the names, `booleans` flags, the numbers and the string offsets
// given (-1 absent), each string in the table a one-character "x".
std::string Entry(int magic, const std::string& names, int booleans,
                  const std::vector<int>& numbers, const std::vector<int>& strings) {
  // Only the numbers section widens with this magic; the header and the string offsets stay
  // 16-bit.
  int wide = magic == 01036 ? 4 : 2;
  // Counted before anything is written, because the header ends with the size of the string table:
  // two bytes for each string present.
  int present = 0;
  for (int offset : strings)
    present += offset >= 0 ? 1 : 0;
  std::string bytes;
  for (int value :
       {magic, static_cast<int>(names.size() + 1), booleans, static_cast<int>(numbers.size()),
        static_cast<int>(strings.size()), 2 * present})
    Put16(bytes, value);
  bytes += names;
  bytes += '\0';
  bytes.append(static_cast<std::size_t>(booleans), '\1');
  // The numbers start on an even offset. The header is 12 bytes, so the names, their NUL and the
  // flags decide: "xterm-direct" with 2 flags makes 12 + 1 + 2 = 15 and needs a pad byte, "xterm|a
  // terminal" with 3 makes 20 and needs none.
  if (bytes.size() % 2 != 0) bytes += '\0';
  for (int value : numbers) {
    Put16(bytes, value & 0xFFFF);
    if (wide == 4) Put16(bytes, (value >> 16) & 0xFFFF);
  }
  // Only the sign of a given offset counts. Those not negative are replaced by the running place
  // in the table, so five zeros are written as 0, 2, 4, 6, 8; -1 and -2 are written as they are.
  int at = 0;
  for (int offset : strings) {
    Put16(bytes, offset >= 0 ? at : offset);
    if (offset >= 0) at += 2;
  }
  // The explicit length keeps the NUL, which a plain literal would lose, leaving the table shorter
  // than the header says.
  for (int i = 0; i < present; ++i)
    bytes += std::string("x\0", 2);
  return bytes;
}

// Terminfo finds a string by its index alone, and cup is number 10. Every other string is absent,
// so the result can hang on nothing else.
std::vector<int> Strings(int cup) {
  std::vector<int> strings(20, -1);
  strings[10] = cup;
  return strings;
}

// Index 0 is the columns and index 13 the colours; -1 there stands for an entry that names no
// colour count.
std::vector<int> Numbers(int colours) {
  std::vector<int> numbers(15, -1);
  numbers[0] = 80;
  numbers[13] = colours;
  return numbers;
}

TEST(TerminalType, TerminfoEntriesAreReadAndACursorlessTerminalRefused) {
  struct Case {
    const char* what;
    std::string entry;
    std::optional<TerminfoFacts> facts;
  };
  // Two cases end a section before the index wanted: 13 numbers stop at index 12, short of the
  // colours, and five strings stop short of cup. Both still parse. The entry cut to 30 bytes stops
  // after four of its 15 numbers, and gives no facts at all.
  const Case cases[] = {
      {"16-bit numbers", Entry(0432, "xterm|a terminal", 3, Numbers(8), Strings(0)),
       TerminfoFacts{true, 8}},
      {"32-bit numbers", Entry(01036, "xterm-direct", 2, Numbers(0x1000000 - 1), Strings(0)),
       TerminfoFacts{true, 0xFFFFFF}},
      {"no colours", Entry(0432, "vt100", 4, std::vector<int>(13, 80), Strings(0)),
       TerminfoFacts{true, -1}},
      {"colours absent", Entry(0432, "vt100", 4, Numbers(-1), Strings(0)), TerminfoFacts{true, -1}},
      {"no cup", Entry(0432, "dumb", 1, Numbers(-1), Strings(-1)), TerminfoFacts{false, -1}},
      {"cup cancelled", Entry(0432, "dumb", 1, Numbers(-1), Strings(-2)), TerminfoFacts{false, -1}},
      {"too few strings", Entry(0432, "tty", 0, Numbers(-1), std::vector<int>(5, 0)),
       TerminfoFacts{false, -1}},
      {"another magic", "\x1a\x02" + Entry(0432, "x", 0, {}, {}).substr(2), std::nullopt},
      {"cut short", Entry(0432, "xterm", 3, Numbers(8), Strings(0)).substr(0, 30), std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseTerminfo(c.entry), c.facts) << c.what;

  // "dumb" is refused by name even with no entry to read, while another unknown name is let
  // through: a missing entry alone is no reason to refuse.
  EXPECT_TRUE(RefusalOf("dumb", std::nullopt));
  EXPECT_TRUE(RefusalOf("printer", TerminfoFacts{false, -1}));
  EXPECT_EQ(RefusalOf("vt100", TerminfoFacts{true, -1}), std::nullopt);
  EXPECT_EQ(RefusalOf("unknown-to-terminfo", std::nullopt), std::nullopt);
  EXPECT_NE(RefusalOf("dumb", std::nullopt)->find("TERM=dumb"), std::string::npos);
  // The Linux console prints the cursor shape's sequence instead of taking it.
  EXPECT_FALSE(ShapesCursor("linux"));
  EXPECT_FALSE(ShapesCursor("linux-16color"));
  EXPECT_TRUE(ShapesCursor("xterm-256color"));
  EXPECT_TRUE(ShapesCursor("tmux-256color"));
}

TEST(TerminalType, EntriesAreFoundWhereNcursesLooks) {
  // mkdtemp writes the folder's real name over the X's, so it needs a string it may change.
  std::string pattern = (std::filesystem::temp_directory_path() / "vardeks-terminfo-XXXXXX");
  std::filesystem::path folder = mkdtemp(pattern.data());
  std::filesystem::create_directories(folder / "v");
  // 6d is the hexadecimal code of "m", the first letter of "mine"; "v" is the same rule with the
  // letter itself.
  std::filesystem::create_directories(folder / "6d");
  // The unnamed stream closes at the end of the statement, so the entry is on disk before the
  // lookups below.
  std::ofstream(folder / "v" / "vardeks-mono", std::ios::binary)
      << Entry(0432, "vardeks-mono", 0, Numbers(2), Strings(0));
  std::ofstream(folder / "6d" / "mine", std::ios::binary)
      << Entry(0432, "mine", 0, Numbers(-1), Strings(-1));
  setenv("TERMINFO", folder.c_str(), 1);
  EXPECT_EQ(FindTerminfo("vardeks-mono"), (TerminfoFacts{true, 2}));
  EXPECT_EQ(FindTerminfo("mine"), (TerminfoFacts{false, -1})) << "the hexadecimal folder";
  EXPECT_EQ(FindTerminfo("../v/vardeks-mono"), std::nullopt) << "no way out of the folders";
  EXPECT_EQ(FindTerminfo(""), std::nullopt);
  EXPECT_EQ(FindTerminfo("no-such-terminal-anywhere"), std::nullopt);
  unsetenv("TERMINFO");
  std::filesystem::remove_all(folder);
}

// What a session sends a terminal, read from the other end of a pseudo-terminal.
std::string SessionBytes(bool underlineCursor) {
  // The session's output is read only after the session is gone, so all of it has to fit in the
  // pseudo-terminal's buffer. A failure to open returns words without a "|", which the caller's
  // search for the marker then shows.
  int master = -1;
  int slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pseudo-terminal";
  {
    // The inner block ends the session before the reading starts, so the bytes it sends on closing
    // are collected too. The "|" parts them from those sent on opening.
    std::unique_ptr<Session> session = Session::Open(slave, slave, underlineCursor);
    if (session == nullptr) return "no session";
    session->Write("|");
  }
  std::string bytes;
  char chunk[4096];
  // The slave stays open until after the loop, so no end of file is counted on: 100 ms without
  // output ends the reading.
  for (pollfd ready{master, POLLIN, 0}; poll(&ready, 1, 100) == 1;) {
    ssize_t got = read(master, chunk, sizeof chunk);
    if (got <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  close(slave);
  close(master);
  return bytes;
}

TEST(TerminalType, TheCursorIsAnUnderlineWhileTheGameRunsWhereTheTerminalShapesIt) {
  std::string shaped = SessionBytes(true);
  std::size_t game = shaped.find('|');
  // An assertion that stops the test, since substr throws when given npos.
  ASSERT_NE(game, std::string::npos) << shaped;
  EXPECT_NE(shaped.substr(0, game).find("\x1b[4 q"), std::string::npos) << "taken";
  EXPECT_NE(shaped.substr(game).find("\x1b[0 q"), std::string::npos) << "given back";
  std::string plain = SessionBytes(false);
  EXPECT_EQ(plain.find(" q"), std::string::npos) << "the Linux console's session";
  // Leaving the alternate screen proves that a session ran; without this, an error text would pass
  // the check above.
  EXPECT_NE(plain.find("\x1b[?1049l"), std::string::npos) << plain;
}

TEST(TerminalType, TheLocaleChoosesTheCharacters) {
  struct Case {
    const char* all;
    const char* ctype;
    const char* lang;
    Charset charset;
  };
  // The first of LC_ALL, LC_CTYPE and LANG that is not empty decides alone, even when a later one
  // names UTF-8. The "utf8" spelling counts as well, and a modifier such as "@euro" does not hide
  // the character set.
  const Case cases[] = {
      {"", "", "C.UTF-8", Charset::kUtf8},
      {"", "", "en_GB.utf8", Charset::kUtf8},
      {"", "", "de_DE.UTF-8@euro", Charset::kUtf8},
      {"", "", "C", Charset::kAscii},
      {"", "", "", Charset::kAscii},
      {"", "", "POSIX", Charset::kAscii},
      {"", "", "de_DE.ISO-8859-1", Charset::kAscii},
      {"C", "", "en_US.UTF-8", Charset::kAscii},
      {"", "fr_FR.ISO-8859-15", "en_US.UTF-8", Charset::kAscii},
      {"", "en_US.UTF-8", "C", Charset::kUtf8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseCharset(c.all, c.ctype, c.lang), c.charset)
        << "LC_ALL=" << c.all << " LC_CTYPE=" << c.ctype << " LANG=" << c.lang;
  }
}

}  // namespace
}  // namespace vardeks::terminal
