/*
 * Produces a picture of a single board cell by running the real start-up and drawing code off
 * screen, then resizes it and encodes it. The steps share no state and pass only a Frame, whose
 * pixels lie row by row without padding, red in bits 16 to 23, green below it and blue lowest.
 * Failures to write are thrown, with the file and the libpng structures released on the way out.
 */
#include "bomb_icon.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

#include "app/startup.h"
#include "board/cell_geometry.h"
#include "board/drawing.h"
#include "board/new_game.h"
#include "game/game.h"
#include "platform/files/memory_file_service.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/screen/render.h"

namespace vardeks::icon {

Frame BombCell() {
  HeadlessBackend backend({11});
  Platform platform(backend);
  // Drawing an icon has no business with a records file.
  MemoryFileService files;
  platform.UseFiles(files);
  Game g(platform);
  // Start-up chooses the mode and builds the cell images exactly as for a game.
  StartUp(g);
  // These settings replace what start-up left, and must be in place before PlaceField works out
  // the placement that DrawCell and CellImageCorner use.
  g.fieldWidth = 1;
  g.fieldHeight = 1;
  g.layerVariant = 0;
  g.computerCounts = -1;
  static_cast<FieldPlacement&>(g) = PlaceField(g, g);
  BoardAt(g.board, 1, 1) = static_cast<std::int16_t>(bombBit | openBit);
  DrawCell(g, 1, 1);

  Frame screen;
  RenderFrame(platform.screen, Overlay{}, screen);
  // A cell spans the pixels that the pointer maps to it: its image and the gap around it.
  PixelPoint corner = CellImageCorner(g, g, 1, 1);
  // The cell's square begins two pixels left of its image and one above it.
  int left = corner.x - 2;
  int top = corner.y - 1;
  Frame cell;
  cell.width = g.cellWidth;
  cell.height = g.cellHeight;
  for (int y = 0; y < cell.height; ++y)
    for (int x = 0; x < cell.width; ++x)
      cell.pixels.push_back(screen.pixels[(top + y) * screen.width + left + x]);
  return cell;
}

Frame ScaleSharp(const Frame& picture, int width, int height) {
  Frame scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.pixels.reserve(static_cast<std::size_t>(width) * height);
  // Multiplying before dividing keeps the integer index useful and below the source size: from 10
  // pixels to 16, x = 15 reads column 15 * 10 / 16 = 9.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      scaled.pixels.push_back(picture.pixels[(y * picture.height / height) * picture.width +
                                             x * picture.width / width]);
  return scaled;
}

void WritePng(const Frame& picture, const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!file) throw std::runtime_error("cannot write " + path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr) {
    // Reached when either structure could not be made; libpng accepts a null png here.
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng has no memory for " + path);
  }
  std::vector<png_byte> rows(static_cast<std::size_t>(picture.width) * picture.height * 3);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    std::uint32_t rgb = picture.pixels[i];
    // The casts keep the low eight bits, so 0xAA5500 becomes the bytes AA, 55, 00.
    rows[3 * i] = static_cast<png_byte>(rgb >> 16);
    rows[3 * i + 1] = static_cast<png_byte>(rgb >> 8);
    rows[3 * i + 2] = static_cast<png_byte>(rgb);
  }
  std::vector<png_bytep> rowPointers;
  for (int y = 0; y < picture.height; ++y)
    rowPointers.push_back(rows.data() + static_cast<std::size_t>(y) * picture.width * 3);
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    // The vectors were filled before the jump point, so the throw still destroys them normally.
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng failed on " + path);
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rowPointers.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may fail only now, and the closing deleter's result is ignored.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace vardeks::icon
