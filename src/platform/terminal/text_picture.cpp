#include "platform/terminal/text_picture.h"

#include <algorithm>

#include "platform/screen/cp437.h"

namespace vardeks::terminal {

namespace {

// Box drawing, shades and blocks of code page 437, which every console font has.
constexpr char32_t kHatch = U'\u2592';
constexpr char32_t kSolid = U'\u2588';
constexpr char32_t kLightShade = U'\u2591';
constexpr char32_t kDarkShade = U'\u2593';
constexpr char32_t kDisc = U'\u2022';
constexpr char32_t kFrameAcross = U'\u2500';
constexpr char32_t kFrameDown = U'\u2502';
constexpr char32_t kFrameTopLeft = U'\u250c';
constexpr char32_t kFrameTopRight = U'\u2510';
constexpr char32_t kFrameBottomLeft = U'\u2514';
constexpr char32_t kFrameBottomRight = U'\u2518';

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

// A shade for a character cell that is neither a glyph nor part of the field: what the
// screen shows there, by how much of it is lit.
char32_t Shade(int lit, int all) {
  if (lit == 0) return U' ';
  if (lit == all) return kSolid;
  if (lit * 3 < all) return kLightShade;
  if (lit * 3 > 2 * all) return kDarkShade;
  return kHatch;
}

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

struct Look {
  CellLook look = CellLook::kNoise;
  char32_t digit = U' ';
  char32_t noise[2] = {kLightShade, kLightShade};
};

// A cell's picture by its pixels: each look is fixed for a display mode, and a number is a
// glyph printed over the blank or the inverted hatch.
Look ClassifyCell(const Screen& screen, const GlyphReader& glyphs, const Pixels& pixels,
                  const FieldGeometry& field, int px, int py) {
  const DisplayMode& mode = glyphs.Mode();
  auto inNumber = [&](int x, int y) {
    int gy = y - field.numberY;
    return x >= field.numberX && x < field.numberX + mode.charWidth && gy >= 0 &&
           gy < mode.charHeight;
  };
  bool allSet = true;
  bool allClear = true;
  bool hatch = true;
  bool outsideClear = true;
  bool outsideInverted = true;
  bool border = true;
  int lit[2] = {0, 0};
  for (int y = 0; y < field.imageHeight; ++y) {
    for (int x = 0; x < field.imageWidth; ++x) {
      bool on = pixels.At(px + x, py + y);
      allSet = allSet && on;
      allClear = allClear && !on;
      hatch = hatch && on == (x % 2 == 0);
      if (!inNumber(x, y)) {
        outsideClear = outsideClear && !on;
        outsideInverted = outsideInverted && on == (x % 2 == 1);
      }
      bool edge = x == 0 || y == 0 || x == field.imageWidth - 1 || y == field.imageHeight - 1;
      if (edge) border = border && on;
      lit[x * 2 < field.imageWidth ? 0 : 1] += on ? 1 : 0;
    }
  }
  if (allSet) return {CellLook::kMarked};
  if (hatch) return {CellLook::kCovered};
  if (allClear) return {CellLook::kEmpty};
  if (outsideClear || outsideInverted) {
    int column = (px + field.numberX) / mode.charWidth + 1;
    int row = (py + field.numberY) / mode.charHeight + 1;
    std::optional<std::uint8_t> digit =
        glyphs.DigitAt(screen, row, column, -field.numberY, field.imageHeight - field.numberY);
    if (digit) {
      return {outsideClear ? CellLook::kNumber : CellLook::kUnfinished,
              static_cast<char32_t>(*digit)};
    }
  }
  if (border) return {CellLook::kCrossedOut};
  // The disc: an ellipse filled around the picture's centre, the same mirrored either way.
  int cx = field.cellWidth / 2 - 2;
  int cy = field.cellHeight / 2 - 1;
  bool disc = pixels.At(px + cx, py + cy);
  for (int y = 0; y < field.imageHeight && disc; ++y) {
    for (int x = 0; x < field.imageWidth && disc; ++x) {
      int mx = 2 * cx - x;
      int my = 2 * cy - y;
      bool on = pixels.At(px + x, py + y);
      if (mx >= 0 && mx < field.imageWidth && on != pixels.At(px + mx, py + y)) disc = false;
      if (my >= 0 && my < field.imageHeight && on != pixels.At(px + x, py + my)) disc = false;
    }
  }
  if (disc && !pixels.At(px, py)) return {CellLook::kDisc};
  Look noise;
  int half = field.imageHeight * ((field.imageWidth + 1) / 2);
  for (int side = 0; side < 2; ++side)
    noise.noise[side] = lit[side] * 2 >= half ? kDarkShade : kLightShade;
  return noise;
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

void PutField(CharPicture& picture, const Screen& screen, const GlyphReader& glyphs,
              const Pixels& pixels, const FieldGeometry& field, const FoundField& found) {
  const DisplayMode& mode = glyphs.Mode();
  auto numberColumn = [&](int cell) { return NumberColumn(mode, field, found, cell); };
  auto numberRow = [&](int cell) { return NumberRow(mode, field, found, cell); };
  FieldArea area = AreaOf(mode, field, found);
  DrawFrame(picture, area.left, area.top, area.right, area.bottom, found.bottomShown);
  for (int cellRow = 0; cellRow < found.rows; ++cellRow) {
    int py = found.y + cellRow * field.cellHeight;
    int row = numberRow(cellRow);
    if (py + field.imageHeight > pixels.Height() || row > picture.rows) break;
    for (int cellColumn = 0; cellColumn < found.columns; ++cellColumn) {
      int px = found.x + cellColumn * field.cellWidth;
      int column = numberColumn(cellColumn);
      if (column < 2 || column > picture.columns) continue;
      Look look = ClassifyCell(screen, glyphs, pixels, field, px, py);
      std::u32string characters = LookCharacters(look.look, look.digit);
      if (look.look == CellLook::kNoise) characters = {look.noise[0], look.noise[1]};
      std::uint8_t style = look.look == CellLook::kUnfinished ? kReverse : 0;
      if (CursorAround(pixels, field, px, py)) {
        style |= kUnderline;
        picture.cursorShown = true;
        picture.cursorRow = row;
        picture.cursorColumn = column;
      }
      picture.At(row, column - 1) = CharCell{characters[0], 7, style};
      picture.At(row, column) = CharCell{characters[1], 7, style};
    }
  }
}

std::string MoveTo(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string Sgr(const CharCell& cell, bool plain, ColourDepth depth) {
  std::string sgr = "\x1b[0";
  if (plain) {
    if (cell.style & kReverse) sgr += ";7";
    if (cell.style & kUnderline) sgr += ";4";
    return sgr + "m";
  }
  bool bright = (cell.attribute & 8) != 0;
  switch (depth) {
    case ColourDepth::kSixteen:
      sgr += ";" + AnsiColours(cell.attribute);
      break;
    case ColourDepth::kEightBold:
      if (bright) sgr += ";1";
      sgr += ";" + AnsiColours(static_cast<std::uint8_t>(cell.attribute & 0x77));
      break;
    case ColourDepth::kNone:
      if (bright) sgr += ";1";
      if ((cell.attribute & 0x70) != 0) sgr += ";7";
      break;
  }
  return sgr + "m";
}

bool Blank(const CharCell& cell, bool plain) {
  if (cell.character != U' ') return false;
  return plain ? cell.style == 0 : (cell.attribute & 0x70) == 0;
}

}  // namespace

CharPicture FromText(const TextPicture& text) {
  CharPicture picture;
  picture.columns = kTextColumns;
  picture.rows = kTextRows;
  picture.cells.resize(text.cells.size());
  for (std::size_t i = 0; i < text.cells.size(); ++i) {
    const TextCell& cell = text.cells[i];
    // Code 0 shows as a blank, as the PC's character generator drew it.
    picture.cells[i] = {cell.code == 0 ? U' ' : Cp437ToUnicode(cell.code), cell.attribute, 0};
  }
  picture.cursorShown = text.cursorShown;
  picture.cursorRow = text.cursorRow;
  picture.cursorColumn = text.cursorColumn;
  return picture;
}

std::u32string LookCharacters(CellLook look, char32_t digit) {
  switch (look) {
    case CellLook::kCovered:
      return {kHatch, kHatch};
    case CellLook::kEmpty:
      return U"  ";
    case CellLook::kNumber:
    case CellLook::kUnfinished:
      return {U' ', digit};
    case CellLook::kMarked:
      return {kSolid, kSolid};
    case CellLook::kCrossedOut:  // Changed: docs/decisions.md#crossed-out-xx
      return U"XX";
    case CellLook::kDisc:  // Changed: docs/decisions.md#bomb-and-mark-one-look
      return {kDisc, kDisc};
    case CellLook::kNoise:
      break;
  }
  return {kDarkShade, kLightShade};
}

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
    picture.At(row, column).style ^= kReverse;
  }
  return picture;
}

// Changed: docs/decisions.md#colours-follow-terminal
ColourDepth ChooseColours(std::string_view term, bool noColor) {
  if (noColor) return ColourDepth::kNone;
  if (term == "linux" || term.starts_with("linux-")) return ColourDepth::kEightBold;
  return ColourDepth::kSixteen;
}

std::optional<CharWindow> PlaceWindow(const CharPicture& picture, int terminalColumns,
                                      int terminalRows, int previousTop) {
  if (terminalColumns < std::max(kLeastColumns, picture.columns) || terminalRows < kLeastRows) {
    return std::nullopt;
  }
  CharWindow window;
  window.rows = std::min(picture.rows, terminalRows);
  window.origin.column = (terminalColumns - picture.columns) / 2 + 1;
  window.origin.row = (terminalRows - window.rows) / 2 + 1;
  int lastTop = picture.rows - window.rows + 1;
  int top = std::clamp(previousTop, 1, lastTop);
  int first = 0;
  int last = 0;
  for (int row = 1; row <= picture.rows; ++row) {
    for (int column = 1; column <= picture.columns; ++column) {
      if (Blank(picture.At(row, column), picture.plain)) continue;
      if (first == 0) first = row;
      last = row;
      break;
    }
  }
  if (picture.cursorShown) {
    first = first == 0 ? picture.cursorRow : std::min(first, picture.cursorRow);
    last = std::max(last, picture.cursorRow);
  }
  if (first != 0) {
    if (last > top + window.rows - 1) top = last - window.rows + 1;
    if (first < top) top = first;
  }
  window.top = std::clamp(top, 1, lastTop);
  return window;
}

std::string PaintPicture(const std::optional<CharPicture>& before, const CharPicture& after,
                         const CharWindow& window, ColourDepth depth) {
  bool known = before && before->columns == after.columns && before->rows == after.rows &&
               before->plain == after.plain;
  CharPicture cleared = after;
  if (!known) {
    std::fill(cleared.cells.begin(), cleared.cells.end(), CharCell{});
    cleared.cursorShown = false;
  }
  const CharPicture& shown = known ? *before : cleared;
  auto inWindow = [&](int row) { return row >= window.top && row < window.top + window.rows; };
  auto terminalRow = [&](int row) { return window.origin.row + row - window.top; };
  std::string out;
  // Where the terminal's cursor is after the last character written, and its colours; the
  // first change always positions and colours explicitly.
  int atRow = -1;
  int atColumn = -1;
  std::string colours;
  bool cursorHidden = false;
  for (int row = window.top; row < window.top + window.rows && row <= after.rows; ++row) {
    for (int column = 1; column <= after.columns; ++column) {
      const CharCell& cell = after.At(row, column);
      if (cell == shown.At(row, column)) continue;
      if (!cursorHidden) {
        // The cursor would flicker across the screen while the cells are written.
        out += "\x1b[?25l";
        cursorHidden = true;
      }
      if (row != atRow || column != atColumn) {
        out += MoveTo(terminalRow(row), window.origin.column + column - 1);
      }
      std::string sgr = Sgr(cell, after.plain, depth);
      if (sgr != colours) {
        out += sgr;
        colours = sgr;
      }
      out += Utf8(cell.character);
      atRow = row;
      atColumn = column + 1;
    }
  }
  bool showCursor = after.cursorShown && inWindow(after.cursorRow);
  bool wasShown = known && shown.cursorShown && inWindow(shown.cursorRow);
  bool cursorMoved = after.cursorRow != shown.cursorRow ||
                     after.cursorColumn != shown.cursorColumn || cursorHidden || !known;
  if (showCursor && (cursorMoved || !wasShown)) {
    out += MoveTo(terminalRow(after.cursorRow), window.origin.column + after.cursorColumn - 1);
    out += "\x1b[?25h";
  } else if (!showCursor && (wasShown || !known) && !cursorHidden) {
    out += "\x1b[?25l";
  }
  return out;
}

PointerPosition TerminalCellToDriver(const DisplayMode& mode, const CharWindow& window, int column,
                                     int row) {
  int gridColumn = column - (window.origin.column - 1);
  int gridRow = row - (window.origin.row - 1) + (window.top - 1);
  int x = 0;
  int y = 0;
  if (mode.Graphics()) {
    x = gridColumn * mode.charWidth + mode.charWidth / 2;
    y = gridRow * mode.charHeight + mode.charHeight / 2;
  } else {
    // 8 driver units a character each way.
    x = gridColumn * 8 + 4;
    y = gridRow * 8 + 4;
  }
  return {std::clamp(x, 0, mode.mouseWidth - 1), std::clamp(y, 0, mode.mouseHeight - 1)};
}

}  // namespace vardeks::terminal
