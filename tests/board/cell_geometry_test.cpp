// Pixels, cells and text positions: the pointer arithmetic of the input loop and where a
// cell's image and number go.

#include <gtest/gtest.h>

#include "board/cell_geometry.h"
#include "board/new_game.h"
#include "board_world.h"
#include "game/video_mode_table.h"

namespace vardeks {
namespace {

// Goes through the same table row loader that the board tests' world uses, so the cell sizes come
// from the mode table.
DisplayGeometry Geometry(const VideoModeRow& row) {
  DisplayGeometry d;
  TakeModeRow(d, row);
  return d;
}

TEST(CellGeometry, PointerColumnsAndRowsIncludeTheGapBeforeEachImage) {
  DisplayGeometry vga = Geometry(VideoModeTable[0]);
  DisplayGeometry cga = Geometry(VideoModeTable[3]);
  Settings s;
  s.fieldWidth = 8;
  s.fieldHeight = 8;
  FieldPlacement p = PlaceField(vga, s);
  FieldPlacement pc = PlaceField(cga, s);
  struct Case {
    const DisplayGeometry* d;
    const FieldPlacement* p;
    int dx, dy;  // from originX, originY
    CellPosition cell;
  };
  // The offsets sit on both sides of a cell's edge. With 16 pixel cells, x offsets -2 to 13 belong
  // to column 1 and 14 begins column 2; y runs from -1 to 14. The last column ends at 8 * 16 - 3 =
  // 125. In the second geometry rows are 8 pixels high, so y offset 6 is still row 1 and 7 is row
  // 2.
  const Case cases[] = {
      {&vga, &p, -2, -1, {1, 1}},   {&vga, &p, 13, 14, {1, 1}},  {&vga, &p, 14, 15, {2, 2}},
      {&vga, &p, 125, 126, {8, 8}}, {&cga, &pc, -2, -1, {1, 1}}, {&cga, &pc, 0, 6, {1, 1}},
      {&cga, &pc, 0, 7, {1, 2}},    {&cga, &pc, 0, 62, {1, 8}},
  };
  for (const Case& c : cases) {
    CellPosition cell = PixelToCell(*c.d, *c.p, static_cast<std::int16_t>(c.p->originX + c.dx),
                                    static_cast<std::int16_t>(c.p->originY + c.dy));
    EXPECT_EQ(cell.column, c.cell.column) << "x offset " << c.dx;
    EXPECT_EQ(cell.row, c.cell.row) << "y offset " << c.dy;
  }
  // The pixel for a cell lies inside its image, not on the corner, which keeps it clear of the
  // edges when it is turned back into a cell.
  PixelPoint first = CellToPixel(vga, p, 1, 1);
  EXPECT_EQ(first.x, p.originX + 7);
  EXPECT_EQ(first.y, p.originY + 7);
  EXPECT_EQ(CellToPixel(cga, pc, 1, 1).y, pc.originY + 3);
}

TEST(CellGeometry, CellToPixelAndBackGiveTheSameCellInEveryModeAndLimitsStayInTheField) {
  for (const auto& row : VideoModeTable) {
    DisplayGeometry d = Geometry(row);
    Settings s;
    s.fieldWidth = 39;
    s.fieldHeight = 22;
    FieldPlacement p = PlaceField(d, s);
    // A failed ASSERT leaves the test at once, so a wrong mode reports one cell instead of up to
    // 858.
    for (std::int16_t y = 1; y <= 22; ++y)
      for (std::int16_t x = 1; x <= 39; ++x) {
        PixelPoint at = CellToPixel(d, p, x, y);
        CellPosition back = PixelToCell(d, p, at.x, at.y);
        ASSERT_EQ(back.column, x) << "mode " << row.screenMode;
        ASSERT_EQ(back.row, y) << "mode " << row.screenMode;
      }
    // The pointer limits that a new game sets map onto the field's first and last cells.
    CellPosition low = PixelToCell(d, p, static_cast<std::int16_t>(p.originX - 2),
                                   static_cast<std::int16_t>(p.originY - 1));
    // The last pixel that still belongs to the field: for 16 pixel cells x is 39 * 16 - 3 = 621
    // past the origin, and 622 would already be column 40.
    CellPosition high =
        PixelToCell(d, p, static_cast<std::int16_t>(p.originX + d.cellWidth * 39 - 3),
                    static_cast<std::int16_t>(p.originY + d.cellHeight * 22 - 2));
    EXPECT_EQ(low.column, 1);
    EXPECT_EQ(low.row, 1);
    EXPECT_EQ(high.column, 39) << "mode " << row.screenMode;
    EXPECT_EQ(high.row, 22) << "mode " << row.screenMode;
  }
}

TEST(CellGeometry, ImageCornerTextPositionAndStatusRow) {
  // The placement is filled in by hand, so the results can be worked out without PlaceField.
  // Column 3 is two cells along: 2 * 16 = 32 pixels, or 2 * 2 = 4 text columns from 33 to 37. Row
  // 2 is one cell down: 16 pixels, or text row 14. The status row is two above the field's first,
  // 13 - 2 = 11.
  FieldPlacement p;
  p.originCol = 33;
  p.originRow = 13;
  p.cellCols = 2;
  p.cellRows = 1;
  p.originX = 253;
  p.originY = 193;
  DisplayGeometry d = Geometry(VideoModeTable[0]);
  PixelPoint corner = CellImageCorner(d, p, 3, 2);
  EXPECT_EQ(corner.x, 253 + 32);
  EXPECT_EQ(corner.y, 193 + 16);
  TextPosition text = CellTextPosition(p, 3, 2);
  EXPECT_EQ(text.row, 14);
  EXPECT_EQ(text.column, 37);
  EXPECT_EQ(StatusRow(p), 11);
}

}  // namespace
}  // namespace vardeks
