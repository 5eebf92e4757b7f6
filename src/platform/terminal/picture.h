#pragma once
// The graphics modes in a terminal: the two-colour screen scaled into the terminal's cells in
// the 4:3 shape of a PC monitor and sent as an image (kitty graphics, sixel, iTerm2) or as
// Unicode block symbols. After the first picture only the cells whose part of the screen
// changed are sent again, so drawing one field cell costs one small image, not a frame.

#include <chafa.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input/mouse_driver.h"
#include "platform/screen/frame.h"
#include "platform/screen/viewport.h"

namespace vardeks::terminal {

// kText: every screen as characters, no picture at all (text_picture.h).
enum class Protocol { kKitty, kSixel, kIterm2, kSymbols, kText };

const char* ProtocolName(Protocol protocol);

// The terminal's character grid and the size of one character cell in pixels.
struct CellGrid {
  int columns = 80;
  int rows = 24;
  int cellWidth = 8;
  int cellHeight = 16;
  friend bool operator==(const CellGrid&, const CellGrid&) = default;
};

// The cells the picture covers, counted from 0.
struct PictureCells {
  int column = 0;
  int row = 0;
  int columns = 0;
  int rows = 0;
  friend bool operator==(const PictureCells&, const PictureCells&) = default;
};

// The picture's rectangle in the grid: the window's 4:3 rectangle for the grid's pixels,
// rounded to whole cells (images and symbols start and end at cell borders). At least one
// cell when the grid has any.
PictureCells LayoutPicture(CellGrid grid, Size picture);

// The mouse driver position under the centre of a terminal cell (counted from 0), clamped
// into the driver's range as a window pointer over the border is.
PointerPosition CellToDriver(const PictureCells& cells, Size driver, int column, int row);

class PicturePainter {
 public:
  explicit PicturePainter(Protocol protocol);
  ~PicturePainter();
  PicturePainter(const PicturePainter&) = delete;
  PicturePainter& operator=(const PicturePainter&) = delete;

  Protocol Kind() const { return protocol_; }
  void SetGrid(CellGrid grid);
  const CellGrid& Grid() const { return grid_; }
  // The terminal's screen was cleared or is unknown: the next paint sends everything.
  void Forget();
  // The bytes that bring the terminal from the last picture painted to this one.
  std::string Paint(const Frame& frame);
  // Where the last picture went.
  const PictureCells& Cells() const { return cells_; }

 private:
  struct SymbolCell {
    std::uint32_t character = 0;
    bool litForeground = false;
    bool litBackground = false;
    friend bool operator==(const SymbolCell&, const SymbolCell&) = default;
  };
  // The screen pooled into the sub-blocks of the symbols' cells.
  struct SymbolPool;

  std::string PaintImages(const Frame& frame, bool whole);
  std::string PaintSymbols(const Frame& frame, bool whole);
  // The symbols mode's steps: a canvas for the cells (the terminal's screen then cleared),
  // the screen pooled into sub-blocks, the cells chafa draws of them, and the bytes for the
  // cells that differ from what the terminal shows.
  void NewSymbolCanvas();
  SymbolPool PoolSymbolPixels(const Frame& frame) const;
  std::vector<SymbolCell> DrawSymbols(const SymbolPool& pool);
  std::string SendChangedSymbols(const std::vector<SymbolCell>& cells);
  std::string EncodeRegion(const Frame& frame, const PictureCells& region);
  // Whether the part of the screen under a cell differs from the last picture.
  bool CellChanged(const Frame& frame, int column, int row) const;

  Protocol protocol_;
  CellGrid grid_;
  PictureCells cells_;
  bool valid_ = false;
  Frame last_;
  int imagesSinceWhole_ = 0;

  ChafaTermInfo* termInfo_ = nullptr;
  ChafaCanvas* symbolCanvas_ = nullptr;
  std::vector<SymbolCell> symbols_;  // what the terminal shows
};

// Changed: docs/decisions.md#own-image-encoders
// The kitty graphics command that shows an RGB image of w x h pixels over that many cells at
// the cursor, compressed, in chunks the protocol allows, with the cursor left where it was.
std::string KittyImage(const std::vector<std::uint8_t>& rgb, int width, int height, int columns,
                       int rows);

// The sixel image of a two-colour RGBA picture, at the cursor.
std::string SixelImage(const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace vardeks::terminal
