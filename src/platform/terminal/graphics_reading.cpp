// A graphics screen read back as characters. The text is read from its glyphs; the field is
// found by its frame, and each cell shows the look the screen gave its picture when it was
// put and drawn on, so nothing of a cell is worked out from its pixels here.

#include <algorithm>

#include "platform/screen/cp437.h"
#include "platform/terminal/cell_characters.h"
#include "platform/terminal/text_picture.h"

namespace vardeks::terminal {

namespace {

// Where the field's pictures lie in a display mode: a field cell is two characters wide and
// one high, its picture centred on the character cell of its number, with a gap of a few
// pixels around it in which the cell cursor is drawn.
struct FieldGeometry {
  int cellWidth;
  int cellHeight;
  int shortRows;
  int imageWidth;
  int imageHeight;
  int numberX;  // the number's character cell from the picture's top left corner
  int numberY;

  explicit FieldGeometry(const DisplayMode& mode)
      : cellWidth(2 * mode.charWidth),
        cellHeight(mode.charHeight),
        shortRows(mode.charHeight == 8 ? 1 : 0),
        imageWidth(cellWidth - 3),
        imageHeight(cellHeight - 2 + shortRows),
        numberX((cellWidth + mode.charWidth - 1) / 2 - mode.charWidth),
        numberY((cellHeight + mode.charHeight - 1) / 2 + shortRows - mode.charHeight) {}
};

// The field found on the screen by its frame: the top left corner of the first cell's
// picture and the number of cells.
struct FoundField {
  int x = 0;
  int y = 0;
  int columns = 0;
  int rows = 0;
  bool bottomShown = false;
};

class Pixels {
 public:
  explicit Pixels(const Screen& screen)
      : plane_(screen.Plane().data()),
        stride_(screen.PlaneStride()),
        width_(screen.Mode().width),
        height_(screen.Mode().height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    return (plane_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)] >>
            (7 - x % 8)) &
           1;
  }
  // The eight pixels from x on, x a multiple of 8, are all dark.
  bool DarkEight(int x, int y) const {
    return x % 8 == 0 && x + 8 <= width_ &&
           plane_[static_cast<std::size_t>(y) * stride_ + static_cast<std::size_t>(x / 8)] == 0;
  }
  int RunRight(int x, int y) const {
    int end = x;
    while (At(end, y))
      ++end;
    return end - x;
  }
  int RunDown(int x, int y) const {
    int end = y;
    while (At(x, end))
      ++end;
    return end - y;
  }

 private:
  const std::uint8_t* plane_;  // one bit a pixel, the leftmost in the top bit
  std::size_t stride_;
  int width_;
  int height_;
};

// The frame is the outline around the cells, three pixels left of the first picture and two
// above it: the first line on the screen longer than a cell picture with the cursor around
// it whose two ends go down alike. Its bottom edge may lie below the screen.
std::optional<FoundField> FindField(const Pixels& pixels, const FieldGeometry& field) {
  int least = field.cellWidth + 3;
  for (int y = 0; y < pixels.Height(); ++y) {
    for (int x = 0; x < pixels.Width(); ++x) {
      // Most of a screen is dark: eight dark pixels are passed over at once.
      if (pixels.DarkEight(x, y)) {
        x += 7;
        continue;
      }
      if (!pixels.At(x, y) || pixels.At(x - 1, y)) continue;
      int across = pixels.RunRight(x, y);
      if (across < least || (across - 3) % field.cellWidth != 0) {
        x += across;
        continue;
      }
      int right = x + across - 1;
      int down = pixels.RunDown(x, y);
      int tallest = std::min(field.cellHeight + field.shortRows + 2, pixels.Height() - y);
      if (down < tallest || pixels.RunDown(right, y) != down) {
        x += across;
        continue;
      }
      FoundField found;
      found.x = x + 3;
      found.y = y + 2;
      found.columns = (across - 3) / field.cellWidth;
      int bottom = y + down - 1;
      found.bottomShown = pixels.RunRight(x, bottom) == across && bottom > y;
      if (found.bottomShown) {
        found.rows = (bottom - field.shortRows + 1 - found.y) / field.cellHeight;
      } else {
        found.rows = (pixels.Height() - found.y + field.cellHeight - 1) / field.cellHeight;
      }
      if (found.rows < 1) return std::nullopt;
      return found;
    }
  }
  return std::nullopt;
}

// A character cell that is no cell picture: the glyph printed there, or a shade of what the
// screen shows there.
char32_t Glyph(const Screen& screen, const GlyphReader& glyphs, const Pixels& pixels, int row,
               int column) {
  if (std::optional<std::uint8_t> code = glyphs.At(screen, row, column)) {
    return *code == 0 || *code == 255 ? U' ' : Cp437ToUnicode(*code);
  }
  const DisplayMode& mode = glyphs.Mode();
  int lit = 0;
  int all = 0;
  for (int y = (row - 1) * mode.charHeight; y < row * mode.charHeight && y < mode.height; ++y) {
    for (int x = (column - 1) * mode.charWidth; x < column * mode.charWidth; ++x) {
      ++all;
      lit += pixels.At(x, y) ? 1 : 0;
    }
  }
  return Shade(lit, all);
}

// The cell cursor: the outline in the gap around the picture, both of its sides drawn.
// Changed: docs/decisions.md#text-cursor-is-terminal-cursor
bool CursorAround(const Pixels& pixels, const FieldGeometry& field, int px, int py) {
  for (int y = py - 1; y <= py + field.imageHeight; ++y) {
    if (!pixels.At(px - 1, y) || !pixels.At(px + field.imageWidth, y)) return false;
  }
  return true;
}

void DrawFrame(CharPicture& picture, int left, int top, int right, int bottom, bool bottomShown) {
  auto put = [&](int row, int column, char32_t character) {
    if (row >= 1 && row <= picture.rows && column >= 1 && column <= picture.columns) {
      picture.At(row, column) = CharCell{character};
    }
  };
  for (int column = left + 1; column < right; ++column) {
    put(top, column, kFrameAcross);
    if (bottomShown) put(bottom, column, kFrameAcross);
  }
  for (int row = top + 1; row < bottom || (!bottomShown && row <= picture.rows); ++row) {
    put(row, left, kFrameDown);
    put(row, right, kFrameDown);
  }
  put(top, left, kFrameTopLeft);
  put(top, right, kFrameTopRight);
  if (bottomShown) {
    put(bottom, left, kFrameBottomLeft);
    put(bottom, right, kFrameBottomRight);
  }
}

// The character cells of a field cell's number.
int NumberColumn(const DisplayMode& mode, const FieldGeometry& field, const FoundField& found,
                 int cell) {
  return (found.x + cell * field.cellWidth + field.numberX) / mode.charWidth + 1;
}
int NumberRow(const DisplayMode& mode, const FieldGeometry& field, const FoundField& found,
              int cell) {
  return (found.y + cell * field.cellHeight + field.numberY) / mode.charHeight + 1;
}

// Changed: docs/decisions.md#cell-as-two-characters
// The characters the field and its frame take: a field cell is the character of its number
// and the one before it, as the mouse finds it, since the middle pixels of both lie over the
// cell; the frame is just outside. Rows and columns from 1, the last ones included.
struct FieldArea {
  int top, left, bottom, right;
  bool Holds(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
};

FieldArea AreaOf(const DisplayMode& mode, const FieldGeometry& field, const FoundField& found) {
  return {NumberRow(mode, field, found, 0) - 1, NumberColumn(mode, field, found, 0) - 2,
          NumberRow(mode, field, found, found.rows - 1) + 1,
          NumberColumn(mode, field, found, found.columns - 1) + 1};
}

// The two characters of a cell picture the screen knows, its number read from the glyph
// printed on it.
std::u32string LookOfPicture(const CellPicture& picture, const Screen& screen,
                             const GlyphReader& glyphs, const FieldGeometry& field, int row,
                             int column) {
  switch (picture.look) {
    case CellLook::kNumber:
    case CellLook::kUnfinishedNumber: {
      std::optional<std::uint8_t> digit =
          glyphs.DigitAt(screen, row, column, -field.numberY, field.imageHeight - field.numberY);
      return LookCharacters(picture.look, digit ? static_cast<char32_t>(*digit) : U' ');
    }
    case CellLook::kNoise:
      return {picture.halfLit[0] ? kDarkShade : kLightShade,
              picture.halfLit[1] ? kDarkShade : kLightShade};
    case CellLook::kCovered:
    case CellLook::kPlainMark:
    case CellLook::kCrossedOut:
    case CellLook::kLayeredMark:
    case CellLook::kBomb:
      break;
  }
  return LookCharacters(picture.look, U' ');
}

// The field cell whose picture's top left corner is (px, py) and whose number's character is
// (row, column): the characters of the look the screen knows for its picture, or, where the
// screen has no picture of the cell's size there, what the pixels show.
void PutCell(CharPicture& picture, const Screen& screen, const GlyphReader& glyphs,
             const Pixels& pixels, const FieldGeometry& field, int px, int py, int row,
             int column) {
  const CellPicture* put = screen.Pictures().At(px, py);
  std::u32string characters;
  std::uint8_t style = 0;
  if (put != nullptr && put->area.width == field.imageWidth &&
      put->area.height == field.imageHeight) {
    characters = LookOfPicture(*put, screen, glyphs, field, row, column);
    if (put->look == CellLook::kUnfinishedNumber) style = kReverse;
  } else {
    characters = {Glyph(screen, glyphs, pixels, row, column - 1),
                  Glyph(screen, glyphs, pixels, row, column)};
  }
  picture.At(row, column - 1) = CharCell{characters[0], 7, style};
  picture.At(row, column) = CharCell{characters[1], 7, style};
}

void PutField(CharPicture& picture, const Screen& screen, const GlyphReader& glyphs,
              const Pixels& pixels, const FieldGeometry& field, const FoundField& found) {
  const DisplayMode& mode = glyphs.Mode();
  FieldArea area = AreaOf(mode, field, found);
  DrawFrame(picture, area.left, area.top, area.right, area.bottom, found.bottomShown);
  for (int cellRow = 0; cellRow < found.rows; ++cellRow) {
    int py = found.y + cellRow * field.cellHeight;
    int row = NumberRow(mode, field, found, cellRow);
    if (py + field.imageHeight > pixels.Height() || row > picture.rows) break;
    for (int cellColumn = 0; cellColumn < found.columns; ++cellColumn) {
      int px = found.x + cellColumn * field.cellWidth;
      int column = NumberColumn(mode, field, found, cellColumn);
      if (column < 2 || column > picture.columns) continue;
      PutCell(picture, screen, glyphs, pixels, field, px, py, row, column);
      if (CursorAround(pixels, field, px, py)) {
        picture.cursorShown = true;
        picture.cursorRow = row;
        picture.cursorColumn = column;
      }
    }
  }
}

// The terminal cursor on the field cell whose two characters hold the point; false where no
// cell's characters are there.
// Changed: docs/decisions.md#text-cursor-is-terminal-cursor
bool CursorOnCell(CharPicture& picture, const DisplayMode& mode, const FieldGeometry& field,
                  const FoundField& found, int row, int column) {
  for (int cellRow = 0; cellRow < found.rows; ++cellRow) {
    if (NumberRow(mode, field, found, cellRow) != row) continue;
    for (int cellColumn = 0; cellColumn < found.columns; ++cellColumn) {
      int number = NumberColumn(mode, field, found, cellColumn);
      if (column != number && column != number - 1) continue;
      if (number < 2 || number > picture.columns) return false;
      picture.cursorShown = true;
      picture.cursorRow = row;
      picture.cursorColumn = number;
      return true;
    }
  }
  return false;
}

}  // namespace

CharPicture ReadGraphics(const Screen& screen, const GlyphReader& glyphs,
                         std::optional<PointerPosition> pointer) {
  const DisplayMode& mode = glyphs.Mode();
  Pixels pixels(screen);
  CharPicture picture;
  picture.columns = mode.columns;
  picture.rows = mode.rows;
  picture.plain = true;
  picture.cells.resize(static_cast<std::size_t>(mode.columns) * mode.rows);
  FieldGeometry field(mode);
  std::optional<FoundField> found = FindField(pixels, field);
  // The field's characters come from its pictures; the rest of the screen is read as text.
  std::optional<FieldArea> area;
  if (found) area = AreaOf(mode, field, *found);
  for (int row = 1; row <= mode.rows; ++row) {
    for (int column = 1; column <= mode.columns; ++column) {
      if (area && area->Holds(row, column)) continue;
      picture.At(row, column).character = Glyph(screen, glyphs, pixels, row, column);
    }
  }
  if (found) PutField(picture, screen, glyphs, pixels, field, *found);
  if (pointer) {
    int row = std::clamp(pointer->y / mode.charHeight + 1, 1, mode.rows);
    int column = std::clamp(pointer->x / mode.charWidth + 1, 1, mode.columns);
    // On the field the pointer is the current cell, which the cursor shows as it shows the
    // outline; a reversed character under a block cursor would look like any other.
    if (!found || !CursorOnCell(picture, mode, field, *found, row, column)) {
      picture.At(row, column).style ^= kReverse;
    }
  }
  return picture;
}

}  // namespace vardeks::terminal
