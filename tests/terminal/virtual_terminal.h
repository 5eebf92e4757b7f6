#pragma once
// A small terminal that runs the bytes the backend sends: cursor positioning, the 16 ANSI
// colours, clearing, UTF-8 text, kitty graphics (uncompressed by zlib) and sixel images,
// onto a grid of characters and a canvas of pixels. What the player would see, to compare.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vardeks::terminal::test {

struct VirtualCell {
  char32_t character = U' ';
  int foreground = 7;  // ANSI colour 0-15
  int background = 0;
  bool bold = false;
  bool underline = false;
  bool reverse = false;
};

// Characters as UTF-8.
std::string Utf8Text(std::u32string_view text);

class VirtualTerminal {
 public:
  VirtualTerminal(int columns, int rows, int cellWidth, int cellHeight);

  void Run(std::string_view bytes);

  const VirtualCell& Cell(int row, int column) const {  // from 1
    return cells_[(row - 1) * columns_ + column - 1];
  }
  std::uint32_t Pixel(int x, int y) const { return pixels_[y * columns_ * cellWidth_ + x]; }
  bool CursorVisible() const { return cursorVisible_; }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  int Images() const { return images_; }
  // A row of the grid as UTF-8, for failure messages.
  std::string RowText(int row) const;

 private:
  void Csi(std::string_view parameters, char final);
  void Kitty(std::string_view control, std::string_view payload);
  void Sixel(std::string_view body);
  void Put(char32_t character);
  void Blit(const std::vector<std::uint32_t>& image, int width, int height);

  int columns_;
  int rows_;
  int cellWidth_;
  int cellHeight_;
  std::vector<VirtualCell> cells_;
  std::vector<std::uint32_t> pixels_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  bool bold_ = false;
  bool underline_ = false;
  bool reverse_ = false;
  bool cursorVisible_ = true;
  int images_ = 0;
  std::string kittyPayload_;
  std::string kittyControl_;
};

}  // namespace vardeks::terminal::test
