// The geometry of the record view's two grids, in one place: the cursor frames, the row
// texts and the mouse hit-test all take their positions from here. Each grid is measured
// from its panel rectangle and from the cells of the fixed font (8 pixels wide) and the
// row pitch of 14, not from measuring the font; the second half of a grid (column 8 on,
// row 8 on) stands a gap further on, so that the eye finds the halves of a record.
#include "view/view.h"

const RECT CharPanel = {10, 40, 158, 280};
const RECT HexPanel = {168, 40, 575, 280};
const RECT RecordInfoPanel = {10, 290, 158, 340};
const RECT FileInfoPanel = {168, 290, 575, 340};

// The character grid: one character a byte, one blank between the halves.
const RecordGrid CharGrid = {&CharPanel, 8, 8, 5, 9, 6};
// The hex grid: two digits and a blank a byte, two more blanks between the halves.
const RecordGrid HexGrid = {&HexPanel, 24, 16, 7, 22, 7};

// Rows: the pitch, the gap after row 7, and the panel's top edge to the first row's text.
static const int16_t RowPitch = 14;
static const int16_t RowGap = 6;
static const int16_t RowInset = 5;
// The cursor frame starts this far inside the panel's left edge in both grids, one pixel
// above its row's text, and is one pixel taller than the row.
static const int16_t FrameInset = 5;
// The clickable area is the panel shrunk by this much at the top and the bottom.
static const int16_t HitInsetY = 6;

// Where cell n (0 to 15) of a line starts, measured from the line's first cell.
static int16_t CellOffset(int16_t pitch, int16_t gap, int16_t n) {
  return static_cast<int16_t>(pitch * n + (n >= 8 ? gap : 0));
}

// The cell under a distance d from the first cell's start, or -1 in the gap. A point on
// the very first pixel after the eighth cell still counts as cell 8.
static int16_t CellAt(int16_t pitch, int16_t gap, int d) {
  if (d > 8 * pitch) {
    if (d < 8 * pitch + gap) return -1;
    d -= gap;
  }
  return static_cast<int16_t>(d / pitch);
}

void GridRowRect(const RecordGrid* grid, int16_t row, RECT* r) {
  const RECT& p = *grid->Panel;
  r->left = static_cast<int16_t>(p.left + grid->TextInset);
  r->right = static_cast<int16_t>(p.right - grid->TextInset + 2);
  r->top = static_cast<int16_t>(p.top + RowInset + CellOffset(RowPitch, RowGap, row));
  r->bottom = static_cast<int16_t>(r->top + RowPitch);
}

void GridFrameRect(const RecordGrid* grid, int16_t index, RECT* r) {
  const RECT& p = *grid->Panel;
  int16_t row = index / 16, col = index % 16;
  r->left =
      static_cast<int16_t>(p.left + FrameInset + CellOffset(grid->CellWidth, grid->ColumnGap, col));
  r->right = static_cast<int16_t>(r->left + grid->FrameWidth);
  r->top = static_cast<int16_t>(p.top + RowInset - 1 + CellOffset(RowPitch, RowGap, row));
  r->bottom = static_cast<int16_t>(r->top + RowPitch + 1);
}

int16_t GridHit(const RecordGrid* grid, int16_t x, int16_t y) {
  const RECT& p = *grid->Panel;
  int16_t left = static_cast<int16_t>(p.left + grid->HitInset),
          top = static_cast<int16_t>(p.top + HitInsetY);
  if (x < left || x >= p.right - grid->HitInset || y < top || y >= p.bottom - HitInsetY) return -1;
  int16_t column = CellAt(grid->CellWidth, grid->ColumnGap, x - left);
  int16_t row = CellAt(RowPitch, RowGap, y - top);
  if (column < 0 || row < 0) return -1;
  return static_cast<int16_t>(row * 16 + column);
}
