/*
 * Interprets terminal output into a grid of character cells and a canvas of pixels, which tests
 * can then inspect. Run splits the bytes into plain characters, which Put stores at the cursor,
 * CSI sequences, which move the cursor or set attributes, and Kitty or Sixel images, which are
 * decoded and copied by Blit. Cursor, colours and a half received Kitty image persist between
 * calls of Run, but an escape sequence must be whole within one call.
 */
#include "virtual_terminal.h"

#include <zlib.h>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace vardeks::terminal::test {

namespace {

// Starts with one zero, so the result is never empty and callers may read the first number
// unchecked. An empty parameter counts as 0: "5;" gives 5 and 0.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers{0};
  for (char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      numbers.back() = numbers.back() * 10 + (c - '0');
    }
  }
  return numbers;
}

// Collects six bits a character and emits a byte whenever eight are there. Padding and line breaks
// are skipped, and leftover bits are dropped: "QQ==" has 12 bits, giving 65 and four spare.
std::string Unbase64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
    if (value < 0) continue;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 255);
    }
  }
  return out;
}

std::uint32_t AnsiRgb(int colour) {
  static constexpr std::uint32_t kColours[16] = {
      0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  return kColours[colour & 15];
}

}  // namespace

// Cells and pixels are both stored row by row; the canvas measures columns times cell width by
// rows times cell height.
VirtualTerminal::VirtualTerminal(int columns, int rows, int cellWidth, int cellHeight)
    : columns_(columns),
      rows_(rows),
      cellWidth_(cellWidth),
      cellHeight_(cellHeight),
      cells_(static_cast<std::size_t>(columns) * rows),
      pixels_(static_cast<std::size_t>(columns) * cellWidth * rows * cellHeight, 0) {}

std::string Utf8Text(std::u32string_view characters) {
  std::string text;
  for (char32_t c : characters) {
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::string VirtualTerminal::RowText(int row) const {
  std::u32string characters;
  for (int column = 1; column <= columns_; ++column)
    characters += Cell(row, column).character;
  return Utf8Text(characters);
}

void VirtualTerminal::Run(std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1b && at + 1 < bytes.size()) {
      char kind = bytes[at + 1];
      if (kind == '[') {
        std::size_t end = at + 2;
        // Parameter bytes, among them digits, semicolon and question mark, lie below 0x40, so the
        // first byte from 0x40 to 0x7e is the final one.
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e))
          ++end;
        if (end >= bytes.size()) throw std::runtime_error("unfinished CSI");
        Csi(bytes.substr(at + 2, end - at - 2), bytes[end]);
        at = end + 1;
        continue;
      }
      if (kind == '_' || kind == 'P') {
        // Both kinds of string run to ESC backslash. Those that are neither Kitty graphics nor DCS
        // are skipped whole, so their contents do not land in the cells.
        std::size_t end = bytes.find("\x1b\\", at);
        if (end == std::string_view::npos) throw std::runtime_error("unfinished string");
        std::string_view body = bytes.substr(at + 2, end - at - 2);
        if (kind == '_' && body.starts_with("G")) {
          std::size_t semicolon = body.find(';');
          // Without a semicolon the count is still huge after the subtraction, and substr cuts it
          // to the rest of the body.
          Kitty(body.substr(1, semicolon - 1),
                semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1));
        } else if (kind == 'P') {
          Sixel(body);
        }
        at = end + 2;
        continue;
      }
      // Other escapes are taken as two bytes long and ignored.
      at += 2;
      continue;
    }
    // UTF-8
    char32_t c = byte;
    int length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 4;
    if (length > 1) c = byte & (0x7F >> length);
    for (int i = 1; i < length && at + i < bytes.size(); ++i)
      c = c << 6 | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    at += static_cast<std::size_t>(length);
    // Control characters, line feed and carriage return included, have no effect; only CSI H
    // places the cursor.
    if (c >= 0x20) Put(c);
  }
}

void VirtualTerminal::Put(char32_t character) {
  if (row_ < 1 || row_ > rows_ || column_ < 1 || column_ > columns_) return;
  // The cursor counts from 1: row 2, column 3 of 80 columns is index 82.
  cells_[(row_ - 1) * columns_ + column_ - 1] = {character, foreground_, background_,
                                                 bold_,     underline_,  reverse_};
  // Without autowrap the cursor stays in the last column.
  if (column_ < columns_) ++column_;
}

void VirtualTerminal::Csi(std::string_view parameters, char final) {
  if (parameters.starts_with("?")) {
    if (parameters == "?25" && final == 'h') cursorVisible_ = true;
    if (parameters == "?25" && final == 'l') cursorVisible_ = false;
    return;
  }
  std::vector<int> n = Numbers(parameters);
  switch (final) {
    case 'H':
      // A missing or zero position means 1, so a bare H goes to the top left.
      row_ = std::max(1, n[0]);
      column_ = n.size() > 1 ? std::max(1, n[1]) : 1;
      break;
    case 'J':
      // Only the whole screen is cleared, text and pixels alike, in the current background; the
      // cursor stays.
      if (n[0] == 2) {
        std::fill(cells_.begin(), cells_.end(), VirtualCell{U' ', 7, background_});
        std::fill(pixels_.begin(), pixels_.end(), AnsiRgb(background_));
      }
      break;
    case 'm':
      // Codes apply from left to right, so "0;1;97" resets first and then sets bold and bright
      // white.
      for (int code : n) {
        if (code == 0) {
          foreground_ = 7;
          background_ = 0;
          bold_ = underline_ = reverse_ = false;
        } else if (code == 1 || code == 22) {
          bold_ = code == 1;
        } else if (code == 4 || code == 24) {
          underline_ = code == 4;
        } else if (code == 7 || code == 27) {
          reverse_ = code == 7;
        } else if (code >= 30 && code <= 37) {
          foreground_ = code - 30;
        } else if (code >= 90 && code <= 97) {
          foreground_ = code - 90 + 8;
        } else if (code >= 40 && code <= 47) {
          background_ = code - 40;
        } else if (code >= 100 && code <= 107) {
          background_ = code - 100 + 8;
        }
      }
      break;
    default:
      break;
  }
}

// Puts the image's top left pixel at the cursor's cell and cuts off what passes the right or
// bottom edge. With cells of 8 by 16, row 2 and column 3 start at pixel 16, 16. The cursor does
// not move.
void VirtualTerminal::Blit(const std::vector<std::uint32_t>& image, int width, int height) {
  int left = (column_ - 1) * cellWidth_;
  int top = (row_ - 1) * cellHeight_;
  int canvasWidth = columns_ * cellWidth_;
  int canvasHeight = rows_ * cellHeight_;
  for (int y = 0; y < height && top + y < canvasHeight; ++y) {
    for (int x = 0; x < width && left + x < canvasWidth; ++x) {
      pixels_[static_cast<std::size_t>(top + y) * canvasWidth + left + x] =
          image[static_cast<std::size_t>(y) * width + x];
    }
  }
  ++images_;
}

void VirtualTerminal::Kitty(std::string_view control, std::string_view payload) {
  // A transfer begins with a=T and may come in chunks. The first chunk's control is kept, as it
  // has the size, and its being non-empty marks the transfer as open for the chunks that follow.
  if (!kittyControl_.empty() || control.find("a=T") != std::string_view::npos) {
    if (kittyControl_.empty()) kittyControl_ = std::string(control);
    kittyPayload_ += payload;
  }
  // m=1 announces another chunk, so decoding waits for the last one. A command outside any
  // transfer ends here too.
  if (control.find("m=1") != std::string_view::npos || kittyControl_.empty()) return;
  std::map<std::string, int> keys;
  std::string_view rest = kittyControl_;
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view pair = rest.substr(0, comma);
    std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair[equals + 1] >= '0' && pair[equals + 1] <= '9') {
      keys[std::string(pair.substr(0, equals))] = Numbers(pair.substr(equals + 1))[0];
    }
    rest = comma == std::string_view::npos ? "" : rest.substr(comma + 1);
  }
  std::string packed = Unbase64(kittyPayload_);
  // Cleared before unpacking, so an image that throws does not run into the next one.
  kittyControl_.clear();
  kittyPayload_.clear();
  int width = keys["s"];
  int height = keys["v"];
  std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
  // uncompress takes the room available in size and returns the bytes written, which must be
  // exactly three for each pixel.
  uLongf size = rgb.size();
  if (uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(packed.data()), packed.size()) !=
          Z_OK ||
      size != rgb.size()) {
    throw std::runtime_error("kitty image does not unpack to its size");
  }
  std::vector<std::uint32_t> image(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < image.size(); ++i)
    image[i] =
        std::uint32_t{rgb[i * 3]} << 16 | std::uint32_t{rgb[i * 3 + 1]} << 8 | rgb[i * 3 + 2];
  Blit(image, width, height);
}

void VirtualTerminal::Sixel(std::string_view body) {
  std::size_t q = body.find('q');
  if (q == std::string_view::npos) return;
  std::string_view data = body.substr(q + 1);
  std::map<int, std::uint32_t> palette;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> image;
  // Grows the image to hold w by h and never shrinks it. Rows are copied one by one, because a new
  // width changes where each row starts.
  auto ensure = [&](int w, int h) {
    if (w <= width && h <= height) return;
    int nw = std::max(w, width);
    int nh = std::max(h, height);
    std::vector<std::uint32_t> grown(static_cast<std::size_t>(nw) * nh, 0);
    for (int y = 0; y < height; ++y)
      std::copy_n(&image[static_cast<std::size_t>(y) * width], width,
                  &grown[static_cast<std::size_t>(y) * nw]);
    image = std::move(grown);
    width = nw;
    height = nh;
  };
  // Bands can overshoot the picture: 16 rows need three bands, so 18 rows are decoded and only 16
  // are copied.
  int rasterHeight = 0;
  int colour = 0;
  int x = 0;
  int band = 0;
  std::size_t at = 0;
  // Reads the parameters at the current position and moves past them, so it must be called just
  // after the introducing character.
  auto number = [&]() {
    std::size_t start = at;
    while (at < data.size() && ((data[at] >= '0' && data[at] <= '9') || data[at] == ';'))
      ++at;
    return Numbers(data.substr(start, at - start));
  };
  while (at < data.size()) {
    char c = data[at];
    if (c == '"') {
      ++at;
      std::vector<int> raster = number();
      if (raster.size() >= 4) {
        ensure(raster[2], raster[3]);
        rasterHeight = raster[3];
      }
    } else if (c == '#') {
      ++at;
      std::vector<int> n = number();
      colour = n[0];
      // A colour number alone selects that colour; followed by 2 and three percentages it also
      // defines it.
      if (n.size() >= 5 && n[1] == 2) {
        auto scale = [](int percent) {
          // Rounds to the nearest of 0 to 255: 50 percent is 12800 / 100 = 128.
          return static_cast<std::uint32_t>((percent * 255 + 50) / 100);
        };
        palette[colour] = scale(n[2]) << 16 | scale(n[3]) << 8 | scale(n[4]);
      }
    } else if (c == '!') {
      ++at;
      int repeat = number()[0];
      char sixel = data[at++];
      for (int i = 0; i < repeat; ++i) {
        ensure(x + 1, band * 6 + 6);
        // The character less '?' is six bits, the lowest being the top pixel: '@' sets only the
        // top one, '~' all six. Clear bits leave the image alone, so colours drawn earlier in the
        // band stay.
        for (int bit = 0; bit < 6; ++bit)
          if (((sixel - '?') >> bit) & 1)
            image[static_cast<std::size_t>(band * 6 + bit) * width + x] = palette[colour];
        ++x;
      }
    } else if (c == '$') {
      // Back to the left edge in the same band, where another colour can be laid over; '-' also
      // goes down six rows.
      x = 0;
      ++at;
    } else if (c == '-') {
      x = 0;
      ++band;
      ++at;
    } else if (c >= '?' && c <= '~') {
      ensure(x + 1, band * 6 + 6);
      for (int bit = 0; bit < 6; ++bit)
        if (((c - '?') >> bit) & 1)
          image[static_cast<std::size_t>(band * 6 + bit) * width + x] = palette[colour];
      ++x;
      ++at;
    } else {
      ++at;
    }
  }
  // The bands are six pixels high; the raster attributes give the picture's real height.
  Blit(image, width, rasterHeight > 0 ? std::min(rasterHeight, height) : height);
}

}  // namespace vardeks::terminal::test
