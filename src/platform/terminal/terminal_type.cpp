/*
 * Works out what a terminal can take from its type's name, its compiled terminfo entry and the
 * locale. FindTerminfo gathers the folders to search from the environment, reads the entry's file
 * and hands the bytes to ParseTerminfo, whose facts RefusalOf then weighs with the name.
 * ShapesCursor and ChooseCharset decide from the strings passed to them alone. Nothing is kept
 * between calls, so each search reads the environment and the files again.
 */
#include "platform/terminal/terminal_type.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace vardeks::terminal {

namespace {

constexpr int kLegacyMagic = 0432;
constexpr int kWideMagic = 01036;  // numbers of 32 bits
// The places of the two capabilities in terminfo's fixed order.
constexpr int kColoursNumber = 13;
constexpr int kCursorAddressString = 10;
// No real entry comes near this; a larger file is not read.
constexpr std::uintmax_t kLargestEntry = 1 << 16;

// Low byte first, whatever the host's byte order: 1A 01 gives 0x011A, which is kLegacyMagic. The
// cast to 16 signed bits turns FF FF into -1, which the callers test for. The caller makes sure
// that both bytes exist.
int Short(std::string_view bytes, std::size_t at) {
  auto low = static_cast<unsigned char>(bytes[at]);
  auto high = static_cast<unsigned char>(bytes[at + 1]);
  return static_cast<std::int16_t>(low | high << 8);
}

std::int32_t Long(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(value);
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Tries both folder layouts, by first letter and by its hex code: "xterm" is looked for as
// x/xterm, then as 78/xterm. The term must not be empty, because its first character is taken
// unchecked.
std::optional<std::string> ReadEntry(const std::filesystem::path& folder, std::string_view term) {
  if (folder.empty()) return std::nullopt;
  char first = term.front();
  const char* hex = "0123456789abcdef";
  std::string hexFolder{hex[(first >> 4) & 15], hex[first & 15]};
  for (const std::filesystem::path& file : {folder / std::string(1, first) / std::string(term),
                                            folder / hexFolder / std::string(term)}) {
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file, error);
    // A missing file ends up here too, through the error code, and the other layout is tried.
    if (error || size > kLargestEntry) continue;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) continue;
    return bytes;
  }
  return std::nullopt;
}

}  // namespace

std::optional<TerminfoFacts> ParseTerminfo(std::string_view entry) {
  // The header is six 16-bit words, so the reads up to byte 9 below need this check first.
  if (entry.size() < 12) return std::nullopt;
  int magic = Short(entry, 0);
  if (magic != kLegacyMagic && magic != kWideMagic) return std::nullopt;
  int nameBytes = Short(entry, 2);
  int booleans = Short(entry, 4);
  int numbers = Short(entry, 6);
  int strings = Short(entry, 8);
  if (nameBytes < 0 || booleans < 0 || numbers < 0 || strings < 0) return std::nullopt;
  std::size_t numberSize = magic == kWideMagic ? 4 : 2;
  // Each boolean takes one byte. With 25 bytes of names and 38 booleans this is 75, rounded up to
  // 76 below.
  std::size_t at = 12 + static_cast<std::size_t>(nameBytes) + static_cast<std::size_t>(booleans);
  at += at % 2;  // the numbers start on an even byte
  std::size_t stringsAt = at + static_cast<std::size_t>(numbers) * numberSize;
  std::size_t tableAt = stringsAt + static_cast<std::size_t>(strings) * 2;
  // This one check covers the reads below: both arrays end at or before tableAt, and each index is
  // compared with its array's count first.
  if (tableAt > entry.size()) return std::nullopt;
  TerminfoFacts facts;
  if (numbers > kColoursNumber) {
    std::size_t colours = at + kColoursNumber * numberSize;
    std::int32_t value = numberSize == 4 ? Long(entry, colours) : Short(entry, colours);
    facts.colours = value < 0 ? -1 : static_cast<int>(value);
  }
  if (strings > kCursorAddressString) {
    // An offset below 0 is an absent (-1) or cancelled (-2) capability.
    int offset = Short(entry, stringsAt + kCursorAddressString * 2);
    facts.placesCursor = offset >= 0 && tableAt + static_cast<std::size_t>(offset) < entry.size();
  }
  return facts;
}

// The order of the folders is their precedence. The first file read ends the search, even when
// ParseTerminfo finds no entry in it.
std::optional<TerminfoFacts> FindTerminfo(std::string_view term) {
  // A name that could leave the folder is no terminal type.
  if (term.empty() || term.find('/') != std::string_view::npos || term.starts_with(".")) {
    return std::nullopt;
  }
  std::vector<std::filesystem::path> folders;
  if (std::string own = Environment("TERMINFO"); !own.empty()) folders.emplace_back(own);
  if (std::string home = Environment("HOME"); !home.empty()) {
    folders.push_back(std::filesystem::path(home) / ".terminfo");
  }
  std::string dirs = Environment("TERMINFO_DIRS");
  // The bound includes dirs.size(), so a trailing ':' still yields its empty last folder: "/a:"
  // gives "/a", then the default folder.
  for (std::size_t start = 0; !dirs.empty() && start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string folder = dirs.substr(start, end - start);
    folders.emplace_back(folder.empty() ? "/usr/share/terminfo" : folder);
    start = end + 1;
  }
  for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"})
    folders.emplace_back(system);
  for (const std::filesystem::path& folder : folders) {
    if (std::optional<std::string> entry = ReadEntry(folder, term)) return ParseTerminfo(*entry);
  }
  return std::nullopt;
}

std::optional<std::string> RefusalOf(std::string_view term,
                                     const std::optional<TerminfoFacts>& facts) {
  if (term == "dumb" || (facts && !facts->placesCursor)) {
    return "the terminal backend needs a terminal that can place its cursor, which TERM=" +
           std::string(term) + " cannot";
  }
  return std::nullopt;
}

bool ShapesCursor(std::string_view term) {
  return term != "linux" && !term.starts_with("linux-");
}

// The codeset is compared without case, '-' or '_', and without a modifier after '@':
// "de_DE.UTF-8@euro" becomes "utf8". A locale without a dot, such as "C", gives ASCII.
Charset ChooseCharset(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
  std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
  std::size_t dot = locale.find('.');
  if (dot == std::string_view::npos) return Charset::kAscii;
  std::string codeset;
  for (char c : locale.substr(dot + 1)) {
    if (c == '@') break;
    if (c == '-' || c == '_') continue;
    codeset += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return codeset == "utf8" ? Charset::kUtf8 : Charset::kAscii;
}

}  // namespace vardeks::terminal
