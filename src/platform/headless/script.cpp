/*
 * Turns a script into commands and plays them to the game. ParseScript reads the whole stream
 * first, finding each line's verb in kVerbs and letting that verb's parser check the arguments, so
 * a malformed line stops the script before anything is played. ScriptRunner::OnWait then takes the
 * commands in order: those that deliver input or allow time return to the game, while sleep, echo
 * and dump go straight on to the next command. Running out of commands throws ScriptEnded.
 */
#include "platform/headless/script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/headless/screen_text.h"
#include "platform/screen/cp437.h"

namespace vardeks {

namespace {

// Built once, on first use. The names are case-sensitive, and Space needs one because a script
// line is split at blanks.
const std::map<std::string, PcKey>& KeyNames() {
  static const std::map<std::string, PcKey> names = [] {
    std::map<std::string, PcKey> m{
        {"Enter", PcKey::Char(key::kEnter)},
        {"Esc", PcKey::Char(key::kEsc)},
        {"Space", PcKey::Char(key::kSpace)},
        {"Backspace", PcKey::Char(key::kBackspace)},
        {"Tab", PcKey::Char(key::kTab)},
        {"Home", PcKey::Extended(scan::kHome)},
        {"Up", PcKey::Extended(scan::kUp)},
        {"PgUp", PcKey::Extended(scan::kPgUp)},
        {"Left", PcKey::Extended(scan::kLeft)},
        {"Center", PcKey::Extended(scan::kCenter)},
        {"Right", PcKey::Extended(scan::kRight)},
        {"End", PcKey::Extended(scan::kEnd)},
        {"Down", PcKey::Extended(scan::kDown)},
        {"PgDn", PcKey::Extended(scan::kPgDn)},
        {"Ins", PcKey::Extended(scan::kIns)},
        {"Del", PcKey::Extended(scan::kDel)},
        {"KPMinus", PcKey::Extended(scan::kKeypadMinus)},
        {"KPPlus", PcKey::Extended(scan::kKeypadPlus)},
    };
    // Relies on the ten scan codes being consecutive: F10 is kF1 + 9. Names beyond F10 are not in
    // the map and are refused as unknown keys.
    for (int f = 1; f <= 10; ++f) {
      m["F" + std::to_string(f)] = PcKey::Extended(static_cast<std::uint8_t>(scan::kF1 + f - 1));
    }
    return m;
  }();
  return names;
}

// The whole text must be the number: "12x" converts to 12 but uses only 2 of 3 characters, so it
// is refused. On a false return value may already have been overwritten.
bool ParseInt(const std::string& text, int low, int high, int& value) {
  std::size_t used = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  return used == text.size() && value >= low && value <= high;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  std::size_t used = 0;
  try {
    seconds = std::stod(text, &used);
  } catch (const std::exception&) {
    return false;
  }
  // std::stod also accepts "inf" and "nan", hence the test for a finite number.
  return used == text.size() && std::isfinite(seconds) && seconds >= 0 && seconds <= 1e6;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;)
    words.push_back(word);
  return words;
}

}  // namespace

// Tries the named keys first, then "scan:N", "char:N" and at last a single byte. A character
// outside ASCII takes several bytes in UTF-8, so it has to be given as "char:N" or with the type
// command. The exception carries no line number; ParseKey adds it.
PcKey ParseKeyName(const std::string& name) {
  const auto& names = KeyNames();
  if (auto it = names.find(name); it != names.end()) return it->second;
  int value = 0;
  if (name.rfind("scan:", 0) == 0 && ParseInt(name.substr(5), 0, 255, value)) {
    return PcKey::Extended(static_cast<std::uint8_t>(value));
  }
  // Starts at 1, unlike scan, because code 0 marks an extended key.
  if (name.rfind("char:", 0) == 0 && ParseInt(name.substr(5), 1, 255, value)) {
    return PcKey::Char(static_cast<std::uint8_t>(value));
  }
  if (name.size() == 1) return PcKey::Char(static_cast<std::uint8_t>(name[0]));
  throw std::invalid_argument("unknown key \"" + name + "\"");
}

namespace {

// One line of a script, split into its words.
struct ScriptLine {
  int number = 0;
  std::string raw;
  std::vector<std::string> words;
  // The rest of the line after the verb and one blank, as typed.
  std::string rest;

  [[noreturn]] void Fail(const std::string& why) const {
    throw ScriptError(number, why + ": " + raw);
  }
};

void ParseKey(const ScriptLine& line, ScriptCommand& command) {
  if (line.words.size() < 2) line.Fail("key needs at least one key");
  command.kind = ScriptCommand::Kind::kKeys;
  for (std::size_t i = 1; i < line.words.size(); ++i) {
    // All keys of the line go into one command, so the game receives them during a single wait.
    try {
      command.keys.push_back(ParseKeyName(line.words[i]));
    } catch (const std::invalid_argument& error) {
      line.Fail(error.what());
    }
  }
}

// Works on rest rather than words, so that blanks are typed as they stand: "type a  b" gives a,
// two spaces and b.
void ParseType(const ScriptLine& line, ScriptCommand& command) {
  if (line.rest.empty()) line.Fail("type needs text");
  command.kind = ScriptCommand::Kind::kKeys;
  // Typed as the other front-ends type text: each character as its code page 437 code.
  // ASCII, control characters included, is its own code, so that a script can type them.
  std::string_view text = line.rest;
  while (!text.empty()) {
    // DecodeUtf8 takes the character off the front of text; this copy keeps it, and the difference
    // in size is the number of bytes to quote in the message.
    std::string_view at = text;
    std::optional<char32_t> c = DecodeUtf8(text);
    if (!c) line.Fail("type takes UTF-8 text");
    std::optional<std::uint8_t> code =
        *c < 0x80 ? std::optional(static_cast<std::uint8_t>(*c)) : UnicodeToCp437(*c);
    if (!code) {
      std::string character(at.substr(0, at.size() - text.size()));
      char number[16];
      std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(*c));
      line.Fail(character + " (" + number + ") has no code page 437 character");
    }
    // Code 0 is no character: it begins an extended key.
    if (*code == 0) line.Fail("type cannot type NUL");
    command.keys.push_back(PcKey::Char(*code));
  }
}

void ParseMouse(const ScriptLine& line, ScriptCommand& command) {
  const std::vector<std::string>& words = line.words;
  if (words.size() < 3 || words.size() > 4) line.Fail("mouse takes X Y [BUTTONS]");
  command.kind = ScriptCommand::Kind::kMouse;
  int x = 0, y = 0, buttons = 0;
  if (!ParseInt(words[1], -32768, 32767, x) || !ParseInt(words[2], -32768, 32767, y) ||
      (words.size() == 4 && !ParseInt(words[3], 0, 3, buttons))) {
    line.Fail("bad mouse position or buttons");
  }
  // Always three numbers, since OnWait reads them by index. With the buttons left out the last is
  // 0, so "mouse 10 20" also releases any button held.
  command.numbers = {x, y, buttons};
}

void ParseWaitOrSleep(const ScriptLine& line, ScriptCommand& command) {
  command.kind = line.words[0] == "wait" ? ScriptCommand::Kind::kWait : ScriptCommand::Kind::kSleep;
  // The count is checked first, as words[1] exists only when it is 2.
  if (line.words.size() != 2 || !ParseSeconds(line.words[1], command.seconds)) {
    line.Fail("bad seconds");
  }
}

void ParseClose(const ScriptLine& line, ScriptCommand& command) {
  if (line.words.size() != 1) line.Fail("close takes nothing");
  command.kind = ScriptCommand::Kind::kClose;
}

void ParseEcho(const ScriptLine& line, ScriptCommand& command) {
  command.kind = ScriptCommand::Kind::kEcho;
  // May be empty: a bare "echo" prints an empty line.
  command.text = line.rest;
}

// The argument counts are settled here, and DumpPixels depends on it: it reads four numbers
// without checking.
void ParseDump(const ScriptLine& line, ScriptCommand& command) {
  const std::vector<std::string>& words = line.words;
  command.kind = ScriptCommand::Kind::kDump;
  if (words.size() < 2) line.Fail("dump what?");
  command.text = words[1];
  const std::string& what = words[1];
  if (what == "pixels") {
    if (words.size() != 6) line.Fail("dump pixels takes X Y W H");
    for (int i = 2; i < 6; ++i) {
      int value = 0;
      // X and Y may be negative, down to -10000, while width and height start at 0.
      if (!ParseInt(words[i], i < 4 ? -10000 : 0, 10000, value)) line.Fail("bad number");
      command.numbers.push_back(value);
    }
  } else if (what == "screen") {
    if (words.size() != 3) line.Fail("dump screen takes a file name");
    // The name is a single word, so it cannot contain blanks.
    command.file = words[2];
  } else if (what == "text" || what == "colors" || what == "state" || what == "board" ||
             what == "mouse") {
    // "state" and "board" are only accepted by name here; what they print must be registered with
    // AddDump. A newly registered name has to be added to this list too, or the parser refuses it.
    if (words.size() != 2) line.Fail("dump " + what + " takes nothing more");
  } else {
    line.Fail("unknown dump");
  }
}

using VerbParser = void (*)(const ScriptLine& line, ScriptCommand& command);

struct Verb {
  std::string_view name;
  VerbParser parse;
};

// wait and sleep share a parser, which tells them apart by the line's first word.
constexpr Verb kVerbs[] = {
    {"key", ParseKey},          {"type", ParseType},         {"mouse", ParseMouse},
    {"wait", ParseWaitOrSleep}, {"sleep", ParseWaitOrSleep}, {"close", ParseClose},
    {"echo", ParseEcho},        {"dump", ParseDump},
};

}  // namespace

std::vector<ScriptCommand> ParseScript(std::istream& in) {
  std::vector<ScriptCommand> commands;
  ScriptLine line;
  // Blank and comment lines are counted too, so the number in an error is the line's place in the
  // script.
  for (line.number = 1; std::getline(in, line.raw); ++line.number) {
    // std::getline leaves the carriage return of a CRLF line ending, which would otherwise end up
    // in typed or echoed text.
    if (!line.raw.empty() && line.raw.back() == '\r') line.raw.pop_back();
    line.words = Words(line.raw);
    if (line.words.empty() || line.words[0][0] == '#') continue;
    const std::string& verb = line.words[0];
    // Only whitespace can precede the verb, so the first match is the verb itself, even if the
    // word appears again later.
    std::size_t verbEnd = line.raw.find(verb) + verb.size();
    // Drops exactly one character after the verb: for "  echo  hi" verbEnd is 6 and rest is " hi".
    // The comparison keeps the start of substr within the string when nothing follows.
    line.rest = verbEnd < line.raw.size() ? line.raw.substr(verbEnd + 1) : std::string();
    const Verb* known = std::find_if(std::begin(kVerbs), std::end(kVerbs),
                                     [&](const Verb& v) { return v.name == verb; });
    if (known == std::end(kVerbs)) line.Fail("unknown command");
    ScriptCommand command;
    command.line = line.number;
    known->parse(line, command);
    commands.push_back(std::move(command));
  }
  return commands;
}

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, Platform& platform,
                           HeadlessBackend& backend, std::ostream& out)
    : commands_(std::move(commands)), platform_(platform), backend_(backend), out_(out) {}

void ScriptRunner::AddDump(const std::string& name, std::function<void(std::ostream&)> dump) {
  // Registering a name again replaces the earlier dump.
  dumps_[name] = std::move(dump);
}

// Meant to run while the game waits for input. It plays commands until one hands something to the
// game, then returns; the place in the script is kept in next_ for the following call.
void ScriptRunner::OnWait(EventSink& sink) {
  if (onProgress) onProgress();
  for (;;) {
    if (next_ >= commands_.size()) {
      out_.flush();
      // Thrown rather than returned, so that it leaves the game's own loops, however deep the wait
      // was. The output is flushed first.
      throw ScriptEnded{};
    }
    // The index moves on before the command runs, so one that throws is not played again.
    const ScriptCommand& command = commands_[next_++];
    switch (command.kind) {
      case ScriptCommand::Kind::kKeys:
        for (PcKey key : command.keys)
          sink.KeyTyped(key);
        return;
      case ScriptCommand::Kind::kMouse:
        sink.MouseMoved(command.numbers[0], command.numbers[1]);
        sink.MouseButtons(command.numbers[2]);
        return;
      case ScriptCommand::Kind::kWait:
        // Only grants the time. HeadlessBackend asks its driver again once the allowance is used
        // up, so after "wait 0.5" the next command comes half a virtual second later, over as many
        // sleeps as the game needs.
        backend_.AllowTime(static_cast<Nanos>(std::llround(command.seconds * kSecond)));
        return;
      case ScriptCommand::Kind::kSleep:
        out_.flush();
        // Real time passes here while the virtual clock stands still, so no tick of the game falls
        // due.
        std::this_thread::sleep_for(std::chrono::duration<double>(command.seconds));
        // Called again because real time has gone by since the call at the top.
        if (onProgress) onProgress();
        break;
      case ScriptCommand::Kind::kClose:
        sink.QuitRequested();
        return;
      case ScriptCommand::Kind::kEcho:
        out_ << command.text << '\n';
        break;
      case ScriptCommand::Kind::kDump:
        Dump(command);
        break;
    }
    // Flushed after each command that stays in the loop, so a program reading the output sees an
    // echo or dump before the next command runs.
    out_.flush();
  }
}

void ScriptRunner::Dump(const ScriptCommand& command) {
  const std::string& what = command.text;
  if (what == "text") {
    DumpText();
  } else if (what == "colors") {
    DumpColors(command);
  } else if (what == "pixels") {
    DumpPixels(command);
  } else if (what == "screen") {
    DumpScreen(command);
  } else if (what == "mouse") {
    // The built-in names are tested first, so a dump registered under one of them is not reached.
    DumpMouse();
  } else if (auto it = dumps_.find(what); it != dumps_.end()) {
    it->second(out_);
  } else {
    // Reached when the parser accepted the name but no dump was registered for it.
    throw ScriptError(command.line, "nothing to dump as " + what);
  }
}

void ScriptRunner::DumpText() {
  for (const std::string& line : ScreenText(platform_.screen))
    out_ << line << '\n';
}

void ScriptRunner::DumpColors(const ScriptCommand& command) {
  const Screen& screen = platform_.screen;
  if (screen.Mode().Graphics()) {
    throw ScriptError(command.line, "dump colors needs the text mode");
  }
  for (int row = 1; row <= screen.Mode().rows; ++row) {
    std::string line;
    for (int column = 1; column <= screen.Mode().columns; ++column) {
      // Only the low four bits are shown, as one hexadecimal digit per cell: an attribute of 0x1E
      // prints E.
      line += "0123456789ABCDEF"[screen.AttributeAt(row, column) & 15];
    }
    out_ << line << '\n';
  }
}

void ScriptRunner::DumpPixels(const ScriptCommand& command) {
  const Screen& screen = platform_.screen;
  if (!screen.Mode().Graphics()) {
    throw ScriptError(command.line, "dump pixels needs a graphics mode");
  }
  int x0 = command.numbers[0], y0 = command.numbers[1];
  // The numbers are X, Y, width and height, giving one line per pixel row. A height of 0 prints
  // nothing, a width of 0 only empty lines.
  for (int y = y0; y < y0 + command.numbers[3]; ++y) {
    std::string line;
    for (int x = x0; x < x0 + command.numbers[2]; ++x)
      line += screen.Point(x, y) ? '#' : '.';
    out_ << line << '\n';
  }
}

void ScriptRunner::DumpScreen(const ScriptCommand& command) {
  Frame frame = platform_.RenderPresented();
  // Binary mode matters: a translated newline would corrupt the pixel bytes. The format is binary
  // PPM, with a text header and then three bytes per pixel.
  std::ofstream file(command.file, std::ios::binary);
  file << "P6\n" << frame.width << ' ' << frame.height << "\n255\n";
  for (std::uint32_t pixel : frame.pixels) {
    // Each cast keeps the low 8 bits, so 0x00112233 is written as 11, 22, 33: red, green, blue.
    char rgb[3] = {static_cast<char>(pixel >> 16), static_cast<char>(pixel >> 8),
                   static_cast<char>(pixel)};
    file.write(rgb, 3);
  }
  // The stream stays in its failed state, so a file that could not be opened is noticed here too.
  if (!file) throw ScriptError(command.line, "cannot write " + command.file);
}

void ScriptRunner::DumpMouse() {
  const MouseDriver& mouse = platform_.Mouse();
  // One line in a fixed order: position, buttons, visibility as 1 or 0, then the horizontal and
  // the vertical limits.
  out_ << mouse.X() << ' ' << mouse.Y() << ' ' << mouse.Buttons() << ' '
       << (mouse.Visible() ? 1 : 0) << ' ' << mouse.MinX() << ' ' << mouse.MaxX() << ' '
       << mouse.MinY() << ' ' << mouse.MaxY() << '\n';
}

}  // namespace vardeks
