#include "terminal_fuzz.h"

#include <algorithm>
#include <string_view>

#include "platform/terminal/detect.h"
#include "platform/terminal/key_input.h"
#include "platform/terminal/picture.h"
#include "platform/terminal/terminal_limits.h"
#include "platform/terminal/terminal_type.h"
#include "platform/terminal/text_picture.h"

namespace vardeks::terminal::test {

namespace {

// The graphics mode's mouse range the positions are mapped into.
constexpr Size kDriver{640, 200};

std::string Describe(const CellGrid& grid) {
  return std::to_string(grid.columns) + " x " + std::to_string(grid.rows) + " cells of " +
         std::to_string(grid.cellWidth) + " x " + std::to_string(grid.cellHeight);
}

std::string CheckReplies(std::string_view bytes, TerminalReplies& replies) {
  std::string rest;
  replies = ParseReplies(bytes, rest);
  // One side alone counts as told, so a half-read size has to pass SaneCellSize too.
  bool told = replies.cellWidth != 0 || replies.cellHeight != 0;
  if (told && !SaneCellSize(replies.cellWidth, replies.cellHeight)) {
    return "answer gave a cell of " + std::to_string(replies.cellWidth) + " x " +
           std::to_string(replies.cellHeight);
  }
  if (rest.size() > bytes.size()) return "more typed keys than bytes";
  // The whole input is taken as a parameter list, whatever it holds, so the ceiling is tested on
  // more than well-formed numbers.
  for (int number : ParameterNumbers(bytes)) {
    if (number < 0 || number > kParameterCeiling) return "parameter " + std::to_string(number);
  }
  return "";
}

// The first eight bytes as the kernel's window size, cells and pixels.
std::string CheckGrid(std::string_view bytes, const TerminalReplies& replies, PictureCells& cells) {
  // Two bytes, low one first, give 0 to 65535: 0x50 0x00 is 80. Bytes past the end read as 0, so
  // short inputs are window sizes too.
  auto word = [&](std::size_t i) {
    auto byte = [&](std::size_t at) {
      return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
    };
    return byte(i) | byte(i + 1) << 8;
  };
  CellGrid fallback;
  // A width above 0 is enough here, as CheckReplies has already refused a pair that is not sane.
  if (replies.cellWidth > 0) fallback = {80, 24, replies.cellWidth, replies.cellHeight};
  CellGrid grid = GridOfWindow({word(0), word(2), word(4), word(6)}, fallback);
  // The counts and the cell size are tested before the products, which are then taken of bounded
  // numbers only.
  if (grid.columns < 1 || grid.columns > kMaxGridCells || grid.rows < 1 ||
      grid.rows > kMaxGridCells || !SaneCellSize(grid.cellWidth, grid.cellHeight) ||
      grid.columns * grid.cellWidth > kMaxGridPixels ||
      grid.rows * grid.cellHeight > kMaxGridPixels) {
    return "window gave a grid of " + Describe(grid);
  }
  cells = LayoutPicture(grid, {640, 200});
  if (cells.column < 0 || cells.row < 0 || cells.columns < 1 || cells.rows < 1 ||
      cells.column + cells.columns > grid.columns || cells.row + cells.rows > grid.rows) {
    return "picture outside the grid of " + Describe(grid);
  }
  return "";
}

std::string CheckScan(std::string_view bytes) {
  MouseScan scan = ScanMouseReport(bytes);
  if (scan.length > bytes.size()) return "mouse report longer than the bytes";
  // The bytes of an incomplete report have to stay for the next read, so it may take none.
  if (scan.kind == MouseScan::Kind::kIncomplete && scan.length != 0) {
    return "incomplete report took bytes";
  }
  const MouseReport& r = scan.report;
  if (scan.kind == MouseScan::Kind::kReport &&
      (r.code < 0 || r.code > 255 || r.column < 0 || r.column > kLargestCellNumber || r.row < 0 ||
       r.row > kLargestCellNumber)) {
    return "mouse report " + std::to_string(r.code) + ";" + std::to_string(r.column) + ";" +
           std::to_string(r.row);
  }
  return "";
}

// Every event checked as it comes; the first fault is kept.
struct CheckingSink final : EventSink {
  std::string fault;
  void KeyTyped(PcKey) override {}
  void MouseMoved(int x, int y) override {
    if (fault.empty() && (x < 0 || x >= kDriver.width || y < 0 || y >= kDriver.height)) {
      fault = "pointer at " + std::to_string(x) + ", " + std::to_string(y);
    }
  }
  void MouseButtons(int buttons) override {
    if (fault.empty() && (buttons < 0 || buttons > 3)) {
      fault = "buttons " + std::to_string(buttons);
    }
  }
  void QuitRequested() override {}
};

std::string CheckKeys(std::string_view bytes, const PictureCells& cells) {
  // The terminfo entries of the terminals a player meets most, each with keys of its own.
  static constexpr const char* kTerminals[] = {"xterm-256color", "linux", "screen", "xterm"};
  KeyReader reader(kTerminals[bytes.empty() ? 0 : bytes.back() & 3]);
  CheckingSink sink;
  auto mapper = [&](int column, int row) {
    if (sink.fault.empty() &&
        (std::min(column, row) < -1 || std::max(column, row) >= kLargestCellNumber)) {
      sink.fault = "cell " + std::to_string(column) + ", " + std::to_string(row);
    }
    // The text picture's window, which a resize may have left anywhere: any cell the terminal
    // names lands inside the driver's range of the screen shown.
    const DisplayMode& mode = *FindDisplayMode(column % 2 == 0 ? kTextMode : 4);
    CharWindow window{1 + (row & 3), 23 + (column & 2), {1 + (column & 7), 1 + (row & 7)}};
    PointerPosition text = TerminalCellToDriver(mode, window, column, row);
    if (sink.fault.empty() &&
        (text.x < 0 || text.x >= mode.mouseWidth || text.y < 0 || text.y >= mode.mouseHeight)) {
      sink.fault = "text cell " + std::to_string(column) + ", " + std::to_string(row) + " at " +
                   std::to_string(text.x) + ", " + std::to_string(text.y);
    }
    return CellToDriver(cells, kDriver, column, row);
  };
  // In pieces of 1 to 16 bytes, as reads over a slow line cut them, a third of the button
  // spacing apart.
  Nanos now = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t piece = 1 + ((at * 2654435761u) >> 7) % 16;
    reader.Feed(bytes.substr(at, piece));
    at += piece;
    reader.Deliver(sink, mapper, now);
    now += KeyReader::kButtonSpacing / 3;
  }
  // Everything held back is handed over in time: each delivery lets one change go.
  for (std::size_t round = 0; reader.Holding() && round <= bytes.size(); ++round) {
    now += KeyReader::kButtonSpacing;
    reader.Deliver(sink, mapper, now);
  }
  if (reader.Holding()) return "input held back for ever";
  now += kSecond;
  reader.Deliver(sink, mapper, now);
  return sink.fault;
}

// The bytes as a terminfo entry, behind each of the two magic numbers so that the fuzzer
// reaches past them.
std::string CheckTerminfo(std::string_view bytes) {
  for (std::string_view magic :
       {std::string_view("\x1a\x01", 2), std::string_view("\x1e\x02", 2)}) {
    std::string entry = std::string(magic) + std::string(bytes);
    std::optional<TerminfoFacts> facts = ParseTerminfo(entry);
    if (facts && facts->colours < -1) return "terminfo colours " + std::to_string(facts->colours);
  }
  return "";
}

}  // namespace

std::string FuzzTerminalInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TerminalReplies replies;
  PictureCells cells;
  if (std::string fault = CheckReplies(bytes, replies); !fault.empty()) return fault;
  if (std::string fault = CheckGrid(bytes, replies, cells); !fault.empty()) return fault;
  if (std::string fault = CheckScan(bytes); !fault.empty()) return fault;
  if (std::string fault = CheckTerminfo(bytes); !fault.empty()) return fault;
  return CheckKeys(bytes, cells);
}

std::vector<std::string> TerminalSeedInputs() {
  return {
      "\x1b[6;99999999999;8t",
      "\x1b[<0;99999999999;5M",
      "\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c",
      "x\x1b[?63;1;2;4;6;9;15;22c\r",
      "\x1b[A\x1bOP\x1b[15~\x1b[1;5Dab\xc3\xa9\r\x7f\x1b",
      "\x1b[<0;11;3M\x1b[<32;12;3M\x1b[<0;12;3m\x1b[<2;12;4M\x1b[<2;12;4m",
      "\x1b[<2;11;11M\x1b[<2;11;11m\x1b[<0;5;15m\x1b[<64;1;1Mq",
      "\x1b[M !!\x1b[M#!!\x1b[M@\"\"",
      "\x1b[32;500;500M\x1b[35;99999999999;1M",
      // What once made libtermkey read outside its tables, in the pieces the reads cut.
      "\x9b#E",
      "\x1b[M\x1b[3\x1b[%A",
      "\x1b[;u\x1b[u",
      "\x1b[?A\x1b[?63;1;2;Z",
      "\x9b<M\x1b[ D",
      "\xcb\x9b\x1b[*D",
      // A terminfo entry's header and sections, and clicks far outside a 23-row screen.
      std::string("\x06\x00\x02\x00\x0e\x00\x0b\x00\x04\x00xterm\x00\x01\x01", 18),
      "\x1b[<0;1;1M\x1b[<0;1;1m\x1b[<0;65535;65535M\x1b[<35;80;23M\x1b[<35;0;0M",
  };
}

}  // namespace vardeks::terminal::test
