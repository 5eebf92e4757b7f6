/*
 * Turns frames into the bytes that show them in a terminal, either as images or as block
 * characters. Paint fits the picture to whole cells, decides whether all of it has to be sent and
 * hands the frame to PaintImages or PaintSymbols, which otherwise send just the cells that
 * changed. What the terminal shows is remembered in last_ for images and in symbols_ for
 * characters, and this memory counts only while valid_ is set and neither the layout nor the frame
 * size has changed. Both painters read the picture's place from cells_, so Paint sets it before
 * calling them and replaces last_ after.
 */
#include "platform/terminal/picture.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/screen/cp437.h"

namespace vardeks::terminal {

namespace {

// The kitty protocol's largest chunk of payload.
constexpr std::size_t kKittyChunk = 4096;
// Every small image stays in a kitty terminal's memory under the ones drawn over it; after
// this many the whole picture is sent once and the old ones are deleted.
constexpr int kImagesBeforeWhole = 400;
// The sub-blocks of a cell in the symbols mode: the quadrant blocks, of which Unicode has
// every combination, so that any sub-block lit shows as lit.
constexpr int kSymbolColumns = 2;
constexpr int kSymbolRows = 2;

// Terminals count rows and columns from 1, the callers from 0: row 0, column 0 gives ESC [ 1 ; 1
// H.
std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Three bytes become four digits; bytes missing at the end count as zero bits and their digits are
// written as '='. The single byte 0x41 gives the digits 16 and 16, so "QQ==". Empty input gives an
// empty string.
std::string Base64(const std::uint8_t* data, std::size_t size) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  for (std::size_t i = 0; i < size; i += 3) {
    std::uint32_t chunk = std::uint32_t{data[i]} << 16;
    if (i + 1 < size) chunk |= std::uint32_t{data[i + 1]} << 8;
    if (i + 2 < size) chunk |= data[i + 2];
    out += kDigits[(chunk >> 18) & 63];
    out += kDigits[(chunk >> 12) & 63];
    out += i + 1 < size ? kDigits[(chunk >> 6) & 63] : '=';
    out += i + 2 < size ? kDigits[chunk & 63] : '=';
  }
  return out;
}

// Source coordinate of an output pixel when `source` pixels are spread over `output`.
int SourceOf(int outputPixel, int source, int output) {
  // The product is formed in 64 bits, so it cannot overflow an int, and the quotient rounds down:
  // with 640 pixels spread over 1000, output pixel 999 gives 639. `output` must not be zero.
  return static_cast<int>(std::int64_t{outputPixel} * source / output);
}

// A canvas of that many cells, drawn exactly: no dithering and no preprocessing, which would
// turn the two colours to grey.
ChafaCanvasConfig* NewCanvasConfig(ChafaPixelMode mode, int columns, int rows, CellGrid grid) {
  // The caller owns the configuration and must unref it.
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_pixel_mode(config, mode);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_cell_geometry(config, grid.cellWidth, grid.cellHeight);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  return config;
}

// The weights 3, 6 and 1 add up to 10, so the sum is compared with 128 * 10 instead of being
// divided. Pure green gives 1530 and is lit, pure red gives 765 and is not. The top byte of the
// pixel is ignored.
bool Lit(std::uint32_t rgb) {
  int luma = static_cast<int>(((rgb >> 16) & 255) * 3 + ((rgb >> 8) & 255) * 6 + (rgb & 255));
  return luma >= 128 * 10;
}

}  // namespace

const char* ProtocolName(Protocol protocol) {
  switch (protocol) {
    case Protocol::kKitty:
      return "kitty";
    case Protocol::kSixel:
      return "sixel";
    case Protocol::kIterm2:
      return "iterm2";
    case Protocol::kText:
      return "text";
    case Protocol::kSymbols:
      break;
  }
  // Reached for kSymbols. The switch has no default, so a compiler can warn when a new protocol is
  // not handled.
  return "symbols";
}

PictureCells LayoutPicture(CellGrid grid, Size picture) {
  if (grid.columns <= 0 || grid.rows <= 0) return {};
  // A cell size of zero or less counts as one pixel, so that `nearest` never divides by zero.
  int cellWidth = std::max(1, grid.cellWidth);
  int cellHeight = std::max(1, grid.cellHeight);
  ViewRect rect = PictureRect({grid.columns * cellWidth, grid.rows * cellHeight}, picture);
  // Rounds a pixel edge to the nearest cell border: with cells 8 pixels wide, an edge at 13 gives
  // (13 + 4) / 8 = 2. The left and right edges are rounded separately and the width is their
  // difference, so each edge lies as near as it can to where the picture would have it.
  auto nearest = [](int pixel, int cell) { return (pixel + cell / 2) / cell; };
  PictureCells cells;
  cells.column = nearest(rect.x, cellWidth);
  cells.row = nearest(rect.y, cellHeight);
  cells.columns = std::clamp(nearest(rect.x + rect.width, cellWidth) - cells.column, 1,
                             grid.columns - cells.column);
  cells.rows =
      std::clamp(nearest(rect.y + rect.height, cellHeight) - cells.row, 1, grid.rows - cells.row);
  return cells;
}

// Gives the driver position under the middle of a cell. With 80 columns over a range of 640, the
// first cell gives 640 / 160 = 4 and the last 159 * 640 / 160 = 636. Cells outside the picture are
// clamped to its nearest edge, so the pointer can leave the picture without leaving the driver's
// range.
PointerPosition CellToDriver(const PictureCells& cells, Size driver, int column, int row) {
  if (cells.columns <= 0 || cells.rows <= 0) return {0, 0};
  auto map = [](int cell, int first, int count, int range) {
    std::int64_t unit = (2 * std::int64_t{cell - first} + 1) * range;
    // Division rounds towards zero, so a cell before the picture is given -1 outright and then
    // clamped to 0.
    std::int64_t at = unit >= 0 ? unit / (2 * count) : -1;
    return static_cast<int>(std::clamp<std::int64_t>(at, 0, range - 1));
  };
  return {map(column, cells.column, cells.columns, driver.width),
          map(row, cells.row, cells.rows, driver.height)};
}

// `rgb` holds three bytes a pixel without padding, as f=24 tells the terminal. The terminal scales
// the image to the given columns and rows; C=1 leaves the cursor where it is, and q=2 suppresses
// replies, which would otherwise arrive among the keys.
std::string KittyImage(const std::vector<std::uint8_t>& rgb, int width, int height, int columns,
                       int rows) {
  // The buffer is sized for the worst case. compress2 then overwrites packedSize with the length
  // really used, and just that much is encoded.
  uLongf packedSize = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, rgb.data(), static_cast<uLong>(rgb.size()), 6);
  std::string payload = Base64(packed.data(), packedSize);
  std::string out;
  for (std::size_t at = 0; at < payload.size() || at == 0; at += kKittyChunk) {
    // Only the first chunk carries the image's description; the others are joined to it by m=1,
    // and m=0 ends the image. A payload of 5000 bytes goes out as 4096 with m=1 and 904 with m=0.
    // The chunk size is a multiple of 4, so no group of base64 digits is split.
    bool more = at + kKittyChunk < payload.size();
    out += "\x1b_G";
    if (at == 0) {
      out += "a=T,f=24,o=z,q=2,C=1,s=" + std::to_string(width) + ",v=" + std::to_string(height) +
             ",c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",";
    }
    out += more ? "m=1;" : "m=0;";
    out += payload.substr(at, kKittyChunk);
    out += "\x1b\\";
    if (payload.empty()) break;
  }
  return out;
}

std::string SixelImage(const std::vector<std::uint8_t>& rgba, int width, int height) {
  // Two colour registers, black and white, each band of six rows painted in both, so that the
  // old picture under the image never shows through; runs of a repeated sixel are counted.
  std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height) +
                    "#0;2;0;0;0#1;2;100;100;100";
  for (int band = 0; band * 6 < height; ++band) {
    for (int colour = 0; colour < 2; ++colour) {
      // The "$" goes back to the start of the band, so the second colour is painted over the same
      // six rows. Each pixel belongs to exactly one of the two passes.
      out += colour == 0 ? "#0" : "$#1";
      auto sixelAt = [&](int x) {
        int bits = 0;
        for (int bit = 0; bit < 6 && band * 6 + bit < height; ++bit) {
          std::size_t at = (static_cast<std::size_t>(band * 6 + bit) * width + x) * 4;
          std::uint32_t rgb =
              std::uint32_t{rgba[at]} << 16 | std::uint32_t{rgba[at + 1]} << 8 | rgba[at + 2];
          if (Lit(rgb) == (colour == 1)) bits |= 1 << bit;
        }
        // The top row is bit 0, and the six bits are offset from '?' to stay printable: the two
        // top rows set give 3, which is 'B'. Rows below the image in the last band leave their
        // bits clear.
        return static_cast<char>('?' + bits);
      };
      for (int x = 0; x < width;) {
        char sixel = sixelAt(x);
        int run = 1;
        while (x + run < width && sixelAt(x + run) == sixel)
          ++run;
        // A counted run takes at least three characters, so counting pays from four on: "!4" and
        // the sixel against four sixels.
        if (run > 3) {
          out += "!" + std::to_string(run) + sixel;
        } else {
          out.append(static_cast<std::size_t>(run), sixel);
        }
        x += run;
      }
    }
    out += "-";
  }
  out += "\x1b\\";
  return out;
}

PicturePainter::PicturePainter(Protocol protocol) : protocol_(protocol) {
  // The pictures are small: chafa's worker threads would cost more than they save.
  chafa_set_n_threads(1);
  // The default database belongs to chafa and is not released here; the terminal information is
  // the painter's own and is released in the destructor.
  ChafaTermDb* db = chafa_term_db_get_default();
  termInfo_ = chafa_term_db_get_fallback_info(db);
}

PicturePainter::~PicturePainter() {
  if (symbolCanvas_ != nullptr) chafa_canvas_unref(symbolCanvas_);
  if (termInfo_ != nullptr) chafa_term_info_unref(termInfo_);
}

// An unchanged grid keeps what is known of the screen, so calling this again with the same values
// does not cause a full repaint.
void PicturePainter::SetGrid(CellGrid grid) {
  if (grid == grid_) return;
  grid_ = grid;
  Forget();
}

// Makes the next Paint send the whole picture. It is needed whenever the terminal may no longer
// show what was last painted, since unchanged cells are not sent again.
void PicturePainter::Forget() {
  valid_ = false;
}

std::string PicturePainter::Paint(const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) return {};
  PictureCells cells = LayoutPicture(grid_, {frame.width, frame.height});
  // A frame of another size must be painted whole: CellChanged reads last_ with the new frame's
  // width and would compare the wrong pixels.
  bool whole =
      !valid_ || cells != cells_ || frame.width != last_.width || frame.height != last_.height;
  cells_ = cells;
  std::string out =
      protocol_ == Protocol::kSymbols ? PaintSymbols(frame, whole) : PaintImages(frame, whole);
  last_ = frame;
  valid_ = true;
  return out;
}

// Looks up the frame pixels behind the cell and compares them row by row with last_. The frame
// must have the size of last_, which holds because Paint asks for a whole picture otherwise.
bool PicturePainter::CellChanged(const Frame& frame, int column, int row) const {
  int width = cells_.columns * grid_.cellWidth;
  int height = cells_.rows * grid_.cellHeight;
  int x0 = SourceOf(column * grid_.cellWidth, frame.width, width);
  int x1 = SourceOf((column + 1) * grid_.cellWidth - 1, frame.width, width) + 1;
  int y0 = SourceOf(row * grid_.cellHeight, frame.height, height);
  int y1 = SourceOf((row + 1) * grid_.cellHeight - 1, frame.height, height) + 1;
  for (int y = y0; y < y1; ++y) {
    auto begin = static_cast<std::size_t>(y) * frame.width;
    if (!std::equal(frame.pixels.begin() + begin + x0, frame.pixels.begin() + begin + x1,
                    last_.pixels.begin() + begin + x0)) {
      return true;
    }
  }
  return false;
}

std::string PicturePainter::PaintImages(const Frame& frame, bool whole) {
  std::string out;
  if (protocol_ == Protocol::kKitty && (whole || imagesSinceWhole_ >= kImagesBeforeWhole)) {
    // The capital A frees the stored images as well as taking them off the screen. The whole
    // picture has to follow, as nothing is left to draw changes over.
    out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    whole = true;
  }
  if (whole) {
    // Resets the colours, clears the screen and hides the cursor.
    out += "\x1b[0m\x1b[2J\x1b[?25l";
    out += EncodeRegion(frame, {0, 0, cells_.columns, cells_.rows});
    imagesSinceWhole_ = 0;
    return out;
  }
  // The changed cells, as rectangles: runs along each row, joined with the run of the row
  // above when they span the same columns.
  std::vector<PictureCells> regions;
  // Indices of the rectangles that reach the row above; indices, because `regions` may move its
  // elements as it grows. A changed run at columns 3 to 5 in rows 2 and 3 becomes one rectangle
  // two rows high. A row without that run drops the rectangle from the list, so a later one starts
  // anew.
  std::vector<std::size_t> openAbove;
  for (int row = 0; row < cells_.rows; ++row) {
    std::vector<std::size_t> openHere;
    for (int column = 0; column < cells_.columns;) {
      if (!CellChanged(frame, column, row)) {
        ++column;
        continue;
      }
      int start = column;
      while (column < cells_.columns && CellChanged(frame, column, row))
        ++column;
      auto above = std::find_if(openAbove.begin(), openAbove.end(), [&](std::size_t i) {
        return regions[i].column == start && regions[i].columns == column - start;
      });
      if (above != openAbove.end()) {
        ++regions[*above].rows;
        openHere.push_back(*above);
      } else {
        regions.push_back({start, row, column - start, 1});
        openHere.push_back(regions.size() - 1);
      }
    }
    openAbove = std::move(openHere);
  }
  for (const PictureCells& region : regions)
    out += EncodeRegion(frame, region);
  imagesSinceWhole_ += static_cast<int>(regions.size());
  return out;
}

// `region` is counted in cells from the picture's corner. Its pixels are scaled by their place in
// the whole picture, not in the region, so that a patch lines up with the image already under it.
std::string PicturePainter::EncodeRegion(const Frame& frame, const PictureCells& region) {
  int width = cells_.columns * grid_.cellWidth;
  int height = cells_.rows * grid_.cellHeight;
  int regionWidth = region.columns * grid_.cellWidth;
  int regionHeight = region.rows * grid_.cellHeight;
  int left = region.column * grid_.cellWidth;
  int top = region.row * grid_.cellHeight;
  int channels = protocol_ == Protocol::kKitty ? 3 : 4;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(regionWidth) * regionHeight * channels);
  // Changed: docs/decisions.md#lit-when-any-pixel-is
  // Each output pixel shows the screen pixels under it, lit when any of them is: where the
  // terminal has fewer pixels than the screen, the one-pixel lines of the field stay.
  auto footprint = [](int output, int source, int outputs) {
    // Shrinking 640 pixels to 400, output pixel 1 covers source pixels 1 and 2. Enlarging 640 to
    // 800, output pixels 0 and 1 both fall on source pixel 0; the lower bound of first + 1 keeps
    // their ranges from being empty.
    int first = SourceOf(output, source, outputs);
    int end = std::max(first + 1, SourceOf(output + 1, source, outputs));
    return std::pair{first, std::min(end, source)};
  };
  std::vector<std::pair<int, int>> columnsUnder(regionWidth);
  for (int x = 0; x < regionWidth; ++x)
    columnsUnder[x] = footprint(left + x, frame.width, width);
  std::uint8_t* out = pixels.data();
  for (int y = 0; y < regionHeight; ++y) {
    auto [firstRow, endRow] = footprint(top + y, frame.height, height);
    for (int x = 0; x < regionWidth; ++x) {
      std::uint32_t rgb = 0;
      // The pixels are ORed together, so black gives way to whatever else is there, and the search
      // ends after the first row that has something. Two different colours would mix into a third.
      for (int sy = firstRow; sy < endRow && rgb == 0; ++sy) {
        const std::uint32_t* row = &frame.pixels[static_cast<std::size_t>(sy) * frame.width];
        for (int sx = columnsUnder[x].first; sx < columnsUnder[x].second; ++sx)
          rgb |= row[sx];
      }
      *out++ = static_cast<std::uint8_t>(rgb >> 16);
      *out++ = static_cast<std::uint8_t>(rgb >> 8);
      *out++ = static_cast<std::uint8_t>(rgb);
      if (channels == 4) *out++ = 255;
    }
  }
  std::string bytes = MoveTo(cells_.row + region.row, cells_.column + region.column);
  if (protocol_ == Protocol::kKitty) {
    return bytes + KittyImage(pixels, regionWidth, regionHeight, region.columns, region.rows);
  }
  if (protocol_ == Protocol::kSixel) {
    return bytes + SixelImage(pixels, regionWidth, regionHeight);
  }
  ChafaCanvasConfig* config =
      NewCanvasConfig(CHAFA_PIXEL_MODE_ITERM2, region.columns, region.rows, grid_);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data(), regionWidth,
                               regionHeight, regionWidth * 4);
  // The printed string is copied into `bytes` before it is freed; canvas and configuration live
  // for this one region.
  GString* printed = chafa_canvas_print(canvas, termInfo_);
  bytes.append(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return bytes;
}

// Size and symbols are fixed when a canvas is made, so each whole painting replaces it.
void PicturePainter::NewSymbolCanvas() {
  if (symbolCanvas_ != nullptr) chafa_canvas_unref(symbolCanvas_);
  ChafaCanvasConfig* config =
      NewCanvasConfig(CHAFA_PIXEL_MODE_SYMBOLS, cells_.columns, cells_.rows, grid_);
  chafa_canvas_config_set_work_factor(config, 0.2f);
  ChafaSymbolMap* map = chafa_symbol_map_new();
  // Only blocks made of halves and quadrants are allowed, to match the two by two sub-blocks that
  // the pool gives each cell.
  chafa_symbol_map_add_by_tags(
      map, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_QUAD | CHAFA_SYMBOL_TAG_HALF |
                                        CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_SOLID));
  chafa_canvas_config_set_symbol_map(config, map);
  symbolCanvas_ = chafa_canvas_new(config);
  chafa_symbol_map_unref(map);
  chafa_canvas_config_unref(config);
  // The cleared screen: blanks on black, which need not be sent.
  symbols_.assign(static_cast<std::size_t>(cells_.columns) * cells_.rows,
                  SymbolCell{0x20, false, false});
}

// A cell shows only a few sub-blocks; averaging would wash the one-pixel lines and the text of
// the screen away. A sub-block is lit when any pixel under it is, so every line the game draws
// stays visible, if bolder.
struct PicturePainter::SymbolPool {
  // The vectors run row by row over the sub-blocks: rgba has four bytes for each, the two counts
  // one entry.
  int width = 0;  // in sub-blocks
  int height = 0;
  std::vector<std::uint8_t> rgba;  // white where lit
  std::vector<int> litPixels;
  std::vector<int> allPixels;

  // A pattern finer than the sub-blocks, such as the hatching of a covered field cell, would
  // light all of them and look solid: where every sub-block of a cell is about half lit, the
  // cell shows the medium shade instead.
  bool Textured(int column, int row) const {
    for (int dy = 0; dy < kSymbolRows; ++dy) {
      for (int dx = 0; dx < kSymbolColumns; ++dx) {
        std::size_t pool =
            static_cast<std::size_t>(row * kSymbolRows + dy) * width + column * kSymbolColumns + dx;
        // Lit pixels are scaled by ten to test for 30 to 70 percent in whole numbers. Of 20
        // pixels, 10 lit give 100, between 60 and 140; 5 lit give 50, and the cell is not
        // textured.
        int lit = litPixels[pool] * 10;
        if (lit < 3 * allPixels[pool] || lit > 7 * allPixels[pool]) return false;
      }
    }
    return true;
  }
};

std::string PicturePainter::PaintSymbols(const Frame& frame, bool whole) {
  std::string out;
  if (whole) {
    // This resets symbols_ to blanks and the sequence below clears the screen; the two must go
    // together, or cells that should be blank would keep old characters.
    NewSymbolCanvas();
    out += "\x1b[0m\x1b[2J\x1b[?25l";
  }
  return out + SendChangedSymbols(DrawSymbols(PoolSymbolPixels(frame)));
}

PicturePainter::SymbolPool PicturePainter::PoolSymbolPixels(const Frame& frame) const {
  SymbolPool pool;
  pool.width = cells_.columns * kSymbolColumns;
  pool.height = cells_.rows * kSymbolRows;
  std::size_t blocks = static_cast<std::size_t>(pool.width) * pool.height;
  pool.rgba.assign(blocks * 4, 0);
  pool.litPixels.assign(blocks, 0);
  pool.allPixels.assign(blocks, 0);
  for (int y = 0; y < frame.height; ++y) {
    // SourceOf is used the other way round here, from frame pixel to sub-block, so each frame
    // pixel counts in exactly one. With 640 pixels over 160 sub-blocks, pixel 7 falls in sub-block
    // 1.
    int poolY = SourceOf(y, pool.height, frame.height);
    for (int x = 0; x < frame.width; ++x) {
      std::size_t at =
          static_cast<std::size_t>(poolY) * pool.width + SourceOf(x, pool.width, frame.width);
      // Counted before unlit pixels are skipped, since Textured needs the total to judge the lit
      // share.
      ++pool.allPixels[at];
      if (!Lit(frame.pixels[static_cast<std::size_t>(y) * frame.width + x])) continue;
      ++pool.litPixels[at];
      pool.rgba[at * 4] = pool.rgba[at * 4 + 1] = pool.rgba[at * 4 + 2] = 255;
    }
  }
  // Every sub-block is made opaque, the unlit ones too, so that chafa sees black and not
  // transparency.
  for (std::size_t at = 3; at < pool.rgba.size(); at += 4)
    pool.rgba[at] = 255;
  return pool;
}

std::vector<PicturePainter::SymbolCell> PicturePainter::DrawSymbols(const SymbolPool& pool) {
  chafa_canvas_draw_all_pixels(symbolCanvas_, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pool.rgba.data(),
                               pool.width, pool.height, pool.width * 4);
  std::vector<SymbolCell> cells;
  cells.reserve(symbols_.size());
  for (int row = 0; row < cells_.rows; ++row) {
    for (int column = 0; column < cells_.columns; ++column) {
      gint foreground = 0;
      gint background = 0;
      chafa_canvas_get_colors_at(symbolCanvas_, column, row, &foreground, &background);
      SymbolCell cell{chafa_canvas_get_char_at(symbolCanvas_, column, row),
                      Lit(static_cast<std::uint32_t>(foreground)),
                      Lit(static_cast<std::uint32_t>(background))};
      // One colour all over, however chafa put it, is a blank or a full block.
      std::optional<bool> uniform;
      // The order matters: a blank shows just its background and a full block just its foreground,
      // so these tests override the first. Giving each plain cell one form keeps
      // SendChangedSymbols from sending differences nobody can see, and makes a black cell equal
      // to the blanks of a cleared screen.
      if (cell.litForeground == cell.litBackground) uniform = cell.litForeground;
      if (cell.character == 0x20) uniform = cell.litBackground;
      if (cell.character == 0x2588) uniform = cell.litForeground;
      if (uniform) cell = {*uniform ? 0x2588u : 0x20u, *uniform, false};
      // Comes last because a fine pattern can light every sub-block and would by now be a full
      // block.
      if (pool.Textured(column, row)) cell = {0x2592, true, false};
      cells.push_back(cell);
    }
  }
  return cells;
}

std::string PicturePainter::SendChangedSymbols(const std::vector<SymbolCell>& cells) {
  std::string out;
  int lastRow = -1;
  int nextColumn = -1;
  // No wanted value is -1, so the first cell sent always sets its colours, whatever the terminal
  // had before.
  int colours = -1;
  for (int row = 0; row < cells_.rows; ++row) {
    for (int column = 0; column < cells_.columns; ++column) {
      std::size_t at = static_cast<std::size_t>(row) * cells_.columns + column;
      const SymbolCell& cell = cells[at];
      SymbolCell& shown = symbols_[at];
      if (cell == shown) continue;
      // Recorded as shown before the bytes are written. If they never reach the terminal, Forget
      // must be called, or these cells stay stale until they change again.
      shown = cell;
      // Printing moves the cursor one column on, so neighbours need no move: changes in columns 4,
      // 5 and 7 of a row take one before 4 and one before 7.
      if (row != lastRow || column != nextColumn) {
        out += MoveTo(cells_.row + row, cells_.column + column);
      }
      int wanted = (cell.litForeground ? 1 : 0) | (cell.litBackground ? 2 : 0);
      if (wanted != colours) {
        out += cell.litForeground ? "\x1b[0;97" : "\x1b[0;30";
        out += cell.litBackground ? ";107m" : ";40m";
        colours = wanted;
      }
      out += Utf8(cell.character);
      lastRow = row;
      nextColumn = column + 1;
    }
  }
  return out;
}

}  // namespace vardeks::terminal
