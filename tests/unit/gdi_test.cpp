// GDI on image surfaces, pixel by pixel: lines, frames, fills, text cells and clipping,
// the stock fixed font's cells, DrawText layout, blits, mapping modes, device
// capabilities, objects and the text trace.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/text.h"
#include "win16.h"
#include "win16/testing.h"

namespace {

using win16::gdi::create_surface_dc;
using win16::gdi::destroy_surface_dc;

// Pixels are compared as whole 32-bit ARGB words, so the alpha byte must be FF as well. Red is in
// bits 16 to 23 here, while a COLORREF keeps red in its low byte; pixel_of converts between the
// two.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kGrey = 0xFFC0C0C0;

// An image surface filled with one colour and a window DC on it.
struct Canvas {
  // Both handles belong to the Canvas and end with it. The DC draws on the surface, so the surface
  // has to outlive it.
  cairo_surface_t* surface;
  HDC dc;
  int width, height;

  // ox and oy are where logical (0,0) lies on the surface, and clip is in surface coordinates. The
  // default clip ends at the largest 16-bit coordinate, which leaves the surface's own edges as
  // the limit. owner is the window that the text trace reports for this DC.
  explicit Canvas(int w = 64, int h = 32, uint32_t fill = kWhite, int ox = 0, int oy = 0,
                  RECT clip = RECT{0, 0, 32767, 32767}, HWND owner = 0)
      : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    // Cairo gives the stride in bytes and may pad a row, so rows are found through stride / 4
    // rather than the width.
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) d[y * stride + x] = fill;
    // Cairo must be told that the pixels were written behind its back, or it may go on with what
    // it held before.
    cairo_surface_mark_dirty(surface);
    dc = create_surface_dc(surface, ox, oy, clip, owner);
  }
  ~Canvas() {
    // The DC goes first because it still refers to the surface.
    destroy_surface_dc(dc);
    cairo_surface_destroy(surface);
  }
  // Reads one pixel in surface coordinates, whatever origin or mapping the DC has. There is no
  // range check, so x and y must lie on the surface.
  uint32_t px(int x, int y) const {
    // Drawing that cairo still holds back has to reach memory before the pixels are read.
    cairo_surface_flush(surface);
    auto* d = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface));
    return d[y * (cairo_image_surface_get_stride(surface) / 4) + x];
  }
  // Pixels in the surface rectangle [l, r) x [t, b) that differ from `bg`.
  int changed(uint32_t bg, int l = 0, int t = 0, int r = -1, int b = -1) const {
    // A negative right or bottom stands for the surface's edge, so changed(bg) alone counts the
    // whole surface. A rectangle with r <= l that is not negative counts nothing.
    if (r < 0) r = width;
    if (b < 0) b = height;
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += px(x, y) != bg;
    return n;
  }
  // Bounding box of the pixels that differ from `bg`; empty when none do.
  RECT ink(uint32_t bg) const {
    // The start values are inside out, so the first differing pixel replaces all four. If right is
    // still -1 afterwards, no pixel differed.
    RECT r{32767, 32767, -1, -1};
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (px(x, y) != bg) {
          // Right and bottom are exclusive, as in a Windows RECT: a single pixel at (4,6) gives
          // {4,6,5,7}.
          r.left = std::min<int16_t>(r.left, x), r.top = std::min<int16_t>(r.top, y);
          r.right = std::max<int16_t>(r.right, x + 1),
          r.bottom = std::max<int16_t>(r.bottom, y + 1);
        }
    if (r.right < 0) return RECT{0, 0, 0, 0};
    return r;
  }
};

// Swaps red and blue and sets the alpha byte: the COLORREF 0x123456 has red 0x56, green 0x34 and
// blue 0x12, and becomes 0xFF563412.
uint32_t pixel_of(COLORREF c) {
  return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// --- lines -----------------------------------------------------------------------------

struct LineCase {
  int x0, y0, x1, y1;
};

class LineToTest : public testing::TestWithParam<LineCase> {};

// Checks the three things that joined lines depend on: the start pixel is painted, the end pixel
// is not, and the current position still moves to the end point.
TEST_P(LineToTest, DrawsUpToButNotIncludingTheEndPoint) {
  const LineCase& c = GetParam();
  Canvas cv(32, 32);
  MoveTo(cv.dc, c.x0, c.y0);
  ASSERT_TRUE(LineTo(cv.dc, c.x1, c.y1));
  // A line has one pixel for each step along its longer axis, and leaving out the end point makes
  // the count equal to the distance. From (2,3) to (20,9) the distances are 18 and 6, so 18 pixels
  // change.
  int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
  EXPECT_EQ(cv.changed(kWhite), steps);
  EXPECT_EQ(cv.px(c.x0, c.y0), kBlack);
  EXPECT_EQ(cv.px(c.x1, c.y1), kWhite);
  EXPECT_EQ(GetCurrentPosition(cv.dc), static_cast<DWORD>(MAKELONG(c.x1, c.y1)));
}

// Horizontal, vertical and shallow lines run in both directions, since an end point left out by
// coordinate order instead of drawing order would pass in one direction and fail in the other. The
// last case is steep: 24 rows for 2 columns.
INSTANTIATE_TEST_SUITE_P(Lines, LineToTest,
                         testing::Values(LineCase{0, 0, 5, 0}, LineCase{5, 0, 0, 0},
                                         LineCase{3, 2, 3, 9}, LineCase{3, 9, 3, 2},
                                         LineCase{1, 1, 8, 8}, LineCase{2, 3, 20, 9},
                                         LineCase{20, 9, 2, 3}, LineCase{4, 25, 6, 1}));

TEST(GdiLines, MoveToAnswersTheOldPositionAndXorDrawingUndoesItself) {
  Canvas cv(32, 32, kGrey);
  // A new DC has its current position at (0,0), which packs to 0.
  EXPECT_EQ(MoveTo(cv.dc, 3, 4), 0u);
  EXPECT_EQ(MoveTo(cv.dc, 2, 2), static_cast<DWORD>(MAKELONG(3, 4)));
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(cv.dc, pen);
  SetROP2(cv.dc, R2_XORPEN);
  LineTo(cv.dc, 20, 11);
  // Red is 0xC0 ^ 0xFF = 0x3F, green and blue are XORed with 0 and stay 0xC0, and the alpha byte
  // must remain FF.
  EXPECT_EQ(cv.px(2, 2), 0xFF3FC0C0u);  // grey XOR red
  // LineTo left the position at (20,11), so the start has to be set again. The same pixels XORed a
  // second time return to the grey.
  MoveTo(cv.dc, 2, 2);
  LineTo(cv.dc, 20, 11);
  EXPECT_EQ(cv.changed(kGrey), 0);
  // R2_NOT inverts the destination and ignores the pen's colour: 0xC0 becomes 0x3F in all three
  // channels, although the red pen is still selected.
  SetROP2(cv.dc, R2_NOT);
  MoveTo(cv.dc, 0, 5);
  LineTo(cv.dc, 4, 5);
  EXPECT_EQ(cv.px(0, 5), 0xFF3F3F3Fu);
  // The pen is taken out of the DC before it is deleted; the other tests that restore an old
  // object follow the same order.
  SelectObject(cv.dc, old);
  DeleteObject(pen);
}

TEST(GdiLines, DashedPenLeavesGapsAndTheSunkenFrameMeetsAtTheCorners) {
  Canvas cv(64, 16);
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(cv.dc, dash);
  // A new DC starts in OPAQUE mode, in which the gaps of a dashed pen are filled with the
  // background colour. TRANSPARENT leaves them as they were.
  SetBkMode(cv.dc, TRANSPARENT);
  MoveTo(cv.dc, 0, 1);
  LineTo(cv.dc, 40, 1);
  // The line covers x = 0 to 39, so the second dash is cut off at 16 pixels. The count looks at
  // row 1 alone.
  EXPECT_EQ(cv.changed(kWhite, 0, 1, 64, 2), 18 + 16);  // 18 on, 6 off, 16 on
  SelectObject(cv.dc, old);
  DeleteObject(dash);

  // The program's sunken frame: grey top and left, white bottom and right.
  Canvas f(16, 16, kBlack);
  HPEN grey = CreatePen(PS_SOLID, 0, RGB(128, 128, 128));
  old = SelectObject(f.dc, grey);
  // The four lines form one closed path: (10,2), (2,2), (2,10), (10,10) and back to (10,2). As a
  // line leaves out its end point, the colour of a corner is that of the line which starts there.
  MoveTo(f.dc, 10, 2);
  LineTo(f.dc, 2, 2);
  LineTo(f.dc, 2, 10);
  // Changing the pen does not move the current position, so the white part goes on from (2,10) and
  // paints that corner itself.
  SelectObject(f.dc, GetStockObject(WHITE_PEN));
  LineTo(f.dc, 10, 10);
  LineTo(f.dc, 10, 2);
  EXPECT_EQ(f.px(2, 2), 0xFF808080u);
  // The last white line ends here and leaves the pixel out, so the grey of the first line's start
  // remains.
  EXPECT_EQ(f.px(10, 2), 0xFF808080u);
  EXPECT_EQ(f.px(2, 10), kWhite);
  EXPECT_EQ(f.px(10, 10), kWhite);
  // Four lines of 8 pixels, with no corner painted twice or missed.
  EXPECT_EQ(f.changed(kBlack), 32);
  SelectObject(f.dc, old);
  DeleteObject(grey);
}

// --- rectangles --------------------------------------------------------------------------

struct FrameCase {
  RECT r;
  int border;  // pixels of the frame; 0 for an empty rectangle
};

class FrameRectTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameRectTest, DrawsTheBorderOnlyAndNothingForEmptyRectangles) {
  const FrameCase& c = GetParam();
  Canvas cv(32, 32, kGrey);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FrameRect(cv.dc, &c.r, red);
  // The corners belong to the top and bottom rows. {5,4,14,19} is 9 wide and 15 high, so the
  // border is two rows of 9 and two columns of 15 - 2 = 13, together 44 pixels.
  EXPECT_EQ(cv.changed(kGrey), c.border);
  if (c.border > 0) {
    EXPECT_EQ(cv.px(c.r.left, c.r.top), 0xFFFF0000u);
    EXPECT_EQ(cv.px(c.r.right - 1, c.r.bottom - 1), 0xFFFF0000u);
    // The inside must keep its grey. For a frame one pixel wide the inner rectangle turns inside
    // out and counts nothing: {0,0,1,1} gives left 1 and right 0.
    EXPECT_EQ(cv.changed(kGrey, c.r.left + 1, c.r.top + 1, c.r.right - 1, c.r.bottom - 1), 0);
  }
  DeleteObject(red);
}

// The one-pixel and one-column frames show that opposite sides falling together are counted once.
// The last four are empty in different ways: no width, no height, left beyond right, and top
// beyond bottom.
INSTANTIATE_TEST_SUITE_P(Frames, FrameRectTest,
                         testing::Values(FrameCase{{5, 4, 14, 19}, 2 * 9 + 2 * 13},
                                         FrameCase{{0, 0, 1, 1}, 1}, FrameCase{{3, 3, 4, 10}, 7},
                                         FrameCase{{10, 10, 10, 20}, 0},
                                         FrameCase{{10, 10, 20, 10}, 0},
                                         FrameCase{{20, 10, 10, 20}, 0},
                                         FrameCase{{10, 20, 20, 10}, 0}));

TEST(GdiAreas, FillRectFillsExactlyItsPixelsInsideTheClip) {
  Canvas cv(40, 40);
  RECT r{10, 10, 20, 20};
  FillRect(cv.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(cv.changed(kWhite), 100);
  // The same count inside the rectangle as on the whole surface proves that nothing outside it
  // changed.
  EXPECT_EQ(cv.changed(kWhite, 10, 10, 20, 20), 100);

  // A child window's DC: origin (5,7) on the surface, clipped to its client area.
  Canvas child(40, 40, kWhite, 5, 7, RECT{5, 7, 15, 12});
  // Reaches far beyond the clip on all sides, so the clip alone decides what is painted.
  RECT all{-100, -100, 100, 100};
  FillRect(child.dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  // The clip is 10 wide and 5 high, hence 50 pixels, and its first pixel is the child's origin.
  EXPECT_EQ(child.changed(kWhite), 50);
  EXPECT_EQ(child.px(5, 7), 0xFF808080u);
  // The new clip is in surface coordinates, not in the child's logical ones. It shares x 5 to 7
  // and y 7 to 8 with the grey area, which makes 3 * 2 = 6 black pixels; read as logical
  // coordinates it would have given 8 * 5 = 40.
  win16::gdi::set_dc_clip(child.dc, RECT{0, 0, 8, 9});
  FillRect(child.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(child.changed(0xFF808080u, 5, 7, 15, 12), 6);
}

TEST(GdiAreas, RectangleInvertRectAndPatBlt) {
  Canvas cv(32, 32);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(cv.dc, red);
  // Right and bottom are exclusive, so the last frame pixel is (11,7) and the whole covers 10 * 6
  // = 60 pixels.
  Rectangle(cv.dc, 2, 2, 12, 8);  // black frame, red inside
  EXPECT_EQ(cv.px(2, 2), kBlack);
  EXPECT_EQ(cv.px(11, 7), kBlack);
  EXPECT_EQ(cv.px(3, 3), 0xFFFF0000u);
  EXPECT_EQ(cv.changed(kWhite), 60);
  RECT r{0, 0, 4, 4};
  // The inverted square reaches over the rectangle's corner, so one call meets three colours:
  // white turns black, the black frame turns white and the red inside turns cyan.
  InvertRect(cv.dc, &r);
  EXPECT_EQ(cv.px(0, 0), kBlack);
  EXPECT_EQ(cv.px(2, 2), kWhite);
  EXPECT_EQ(cv.px(3, 3), 0xFF00FFFFu);
  // PATCOPY paints with the brush selected in the DC, still the red one; DSTINVERT then needs no
  // brush and turns that red into cyan.
  PatBlt(cv.dc, 20, 20, 5, 5, PATCOPY);
  EXPECT_EQ(cv.changed(kWhite, 20, 20, 25, 25), 25);
  PatBlt(cv.dc, 20, 20, 5, 5, DSTINVERT);
  EXPECT_EQ(cv.px(22, 22), 0xFF00FFFFu);
  SelectObject(cv.dc, old);
  DeleteObject(red);
  EXPECT_EQ(SetPixel(cv.dc, 30, 30, RGB(1, 2, 3)), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(cv.dc, 30, 30), RGB(1, 2, 3));
  // A point off the surface has no colour, and the answer must differ from every real COLORREF.
  EXPECT_EQ(GetPixel(cv.dc, 500, 30), CLR_INVALID);
}

TEST(GdiAreas, EllipsePolygonAndHatchesStayInsideTheirShapes) {
  Canvas cv(40, 40);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(cv.dc, red);
  Ellipse(cv.dc, 4, 6, 24, 16);
  // The ink must touch all four sides of the bounding rectangle, with right and bottom exclusive.
  // The centre is ((4 + 24) / 2, (6 + 16) / 2) = (14,11).
  RECT ink = cv.ink(kWhite);
  EXPECT_EQ(ink.left, 4);
  EXPECT_EQ(ink.top, 6);
  EXPECT_EQ(ink.right, 24);
  EXPECT_EQ(ink.bottom, 16);
  EXPECT_EQ(cv.px(14, 11), 0xFFFF0000u);
  EXPECT_EQ(cv.px(4, 6), kWhite) << "the corner is outside the ellipse";

  Canvas tri(40, 40);
  // Without a pen there is no outline, so the ink is the filled inside alone and the two rows
  // above y = 2 must stay white.
  SelectObject(tri.dc, GetStockObject(NULL_PEN));
  SelectObject(tri.dc, red);
  // The slanted side runs along x + y = 32. (5,5) with the sum 10 is inside, and (25,25) with the
  // sum 50 is outside although it lies in the bounding box.
  POINT pts[3] = {{2, 2}, {30, 2}, {2, 30}};
  Polygon(tri.dc, pts, 3);
  EXPECT_EQ(tri.px(5, 5), 0xFFFF0000u);
  EXPECT_EQ(tri.px(25, 25), kWhite);
  EXPECT_EQ(tri.changed(kWhite, 0, 0, 40, 2), 0);

  Canvas hatch(16, 16);
  HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  // In OPAQUE mode the space between the hatch lines is filled with the background colour; here
  // only the lines themselves are wanted.
  SetBkMode(hatch.dc, TRANSPARENT);
  RECT all{0, 0, 16, 16};
  FillRect(hatch.dc, &all, cross);
  // Two columns and two rows of 16 pixels make 64, less the 4 crossings that would be counted
  // twice: 60.
  EXPECT_EQ(hatch.changed(kWhite), 2 * 16 + 2 * 16 - 4) << "two columns and two rows cross";
  EXPECT_EQ(hatch.px(7, 0), kBlack);
  EXPECT_EQ(hatch.px(0, 15), kBlack);
  SelectObject(cv.dc, old);
  DeleteObject(red);
  DeleteObject(cross);
}

// --- text --------------------------------------------------------------------------------

TEST(GdiText, ExtTextOutOpaqueFillsTheRectangleAndClippedKeepsInkInside) {
  Canvas cv(80, 30);
  SetBkColor(cv.dc, RGB(0, 0, 255));
  RECT r{5, 5, 25, 15};
  // With no characters, ETO_OPAQUE still fills the rectangle with the background colour, so this
  // call works as a plain fill: 20 * 10 = 200 blue pixels.
  ExtTextOut(cv.dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
  EXPECT_EQ(cv.changed(kWhite), 200);
  EXPECT_EQ(cv.changed(0xFF0000FFu, 5, 5, 25, 15), 0);

  Canvas clip(80, 30);
  SelectObject(clip.dc, GetStockObject(ANSI_FIXED_FONT));
  SetBkMode(clip.dc, TRANSPARENT);
  RECT box{4, 2, 20, 9};  // cuts the glyphs on the right and at the bottom
  // Eight characters of 8 pixels reach to x = 64 and the cell is 13 high, so the box cuts the text
  // on all four sides.
  ExtTextOut(clip.dc, 0, 0, ETO_CLIPPED, &box, "WWWWWWWW", 8, nullptr);
  RECT ink = clip.ink(kWhite);
  EXPECT_GT(clip.changed(kWhite), 0);
  EXPECT_GE(ink.left, 4);
  EXPECT_GE(ink.top, 2);
  EXPECT_LE(ink.right, 20);
  EXPECT_LE(ink.bottom, 9);
}

TEST(GdiText, OpaqueModeFillsTheCellsAndTransparentModeLeavesThem) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    Canvas cv(80, 30);
    SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
    SetBkMode(cv.dc, mode);
    // The same value as kGrey, so that filled cell background can be told from the white canvas.
    SetBkColor(cv.dc, RGB(192, 192, 192));
    TEXTMETRIC tm;
    GetTextMetrics(cv.dc, &tm);
    TextOut(cv.dc, 10, 3, "A b", 3);
    int cells = 0, other = 0;
    for (int y = 0; y < cv.height; ++y)
      for (int x = 0; x < cv.width; ++x) {
        // Three characters of 8 pixels from x = 10 end before x = 34, and the cells are tmHeight
        // high from y = 3.
        bool inside = x >= 10 && x < 34 && y >= 3 && y < 3 + tm.tmHeight;
        uint32_t p = cv.px(x, y);
        if (inside && p == kGrey) ++cells;
        if (!inside && p != kWhite) ++other;
      }
    // The glyphs cover part of their cells, so more than half is asked for instead of all: with a
    // height of 13 that is over 156 of 312 pixels.
    if (mode == OPAQUE)
      EXPECT_GT(cells, 24 * tm.tmHeight / 2) << "cells filled with the background colour";
    else
      EXPECT_EQ(cells, 0);
    EXPECT_EQ(other, 0) << "nothing outside the cells";
  }
}

TEST(GdiText, AnsiFixedFontHasEightPixelCells) {
  Canvas cv(160, 20, kGrey);
  SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(cv.dc, &tm));
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  EXPECT_EQ(tm.tmMaxCharWidth, 8);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmExternalLeading, 0);
  // The flag works against its name, as in Windows: a set TMPF_FIXED_PITCH bit means variable
  // pitch, and a clear one means fixed pitch.
  EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "fixed pitch";
  const char* text = "0123456789ABCDEF";
  EXPECT_EQ(LOWORD(GetTextExtent(cv.dc, text, 16)), 128);
  EXPECT_EQ(HIWORD(GetTextExtent(cv.dc, text, 16)), tm.tmHeight);
  // Covers all 256 codes, so characters without a glyph of their own must have the same 8-pixel
  // advance; otherwise columns of bytes would not line up.
  int widths[256];
  ASSERT_TRUE(GetCharWidth(cv.dc, 0, 255, widths));
  for (int c = 0; c < 256; ++c) EXPECT_EQ(widths[c], 8) << "character " << c;

  // Every glyph's ink stays in its own cell, and there is no grey anti-aliasing.
  SetBkMode(cv.dc, TRANSPARENT);
  SetTextColor(cv.dc, RGB(0, 0, 0));
  TextOut(cv.dc, 0, 0, text, 16);
  for (int c = 0; c < 16; ++c) {
    // Looks at the column of one character, 8 pixels wide, and at the full height of the canvas.
    int in_cell = cv.changed(kGrey, 8 * c, 0, 8 * c + 8, 20);
    EXPECT_GT(in_cell, 0) << "glyph " << text[c];
  }
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 160; ++x) {
      uint32_t p = cv.px(x, y);
      // The fixed font must be drawn with full pixels: the text colour or the untouched
      // background, and no blend of the two.
      EXPECT_TRUE(p == kGrey || p == kBlack) << x << "," << y;
    }
  EXPECT_LE(cv.ink(kGrey).right, 128);

  // The ink of every ASCII character lies inside the character cell, which the record
  // view frames as its cursor.
  Canvas rows(8 * 95, 30, kGrey);
  SelectObject(rows.dc, GetStockObject(ANSI_FIXED_FONT));
  SetBkMode(rows.dc, TRANSPARENT);
  std::string ascii;
  for (int c = 0x20; c < 0x7F; ++c) ascii += static_cast<char>(c);
  // The 95 characters from 0x20 to 0x7E fill the width of 760 pixels. Starting at y = 5 leaves
  // room above the cell, so ink that rises out of it shows up instead of being lost at the
  // surface's edge.
  ExtTextOut(rows.dc, 0, 5, 0, nullptr, ascii.c_str(), static_cast<UINT>(ascii.size()), nullptr);
  RECT ink = rows.ink(kGrey);
  EXPECT_GE(ink.top, 5);
  EXPECT_LE(ink.bottom, 5 + tm.tmHeight);
}

TEST(GdiText, CharactersAreCp1252AndWholeUtf8StringsShowAsUtf8) {
  // Draws s on a fresh canvas and returns all its pixels, so two texts are equal when they look
  // equal. ext chooses ExtTextOut, which takes bytes as cp1252, over TextOut, which also knows
  // UTF-8.
  auto glyph = [](const char* s, int n, bool ext) {
    Canvas cv(40, 16);
    SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
    if (ext)
      ExtTextOut(cv.dc, 0, 0, 0, nullptr, s, n, nullptr);
    else
      TextOut(cv.dc, 0, 0, s, n);
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 40; ++x) pixels.push_back(cv.px(x, y));
    return pixels;
  };
  // 0x81 and 0x8D have no cp1252 meaning: both show the default box; 0x80 is the euro.
  EXPECT_EQ(glyph("\x81", 1, true), glyph("\x8D", 1, true));
  EXPECT_NE(glyph("\x80", 1, true), glyph("\x81", 1, true));
  // The euro sign reached in two ways: as the cp1252 byte 0x80, and as the three UTF-8 bytes of
  // U+20AC.
  EXPECT_EQ(glyph("\x80", 1, true), glyph("\xE2\x82\xAC", 3, false));
  // é as UTF-8 is one character for TextOut, two cp1252 characters for ExtTextOut.
  EXPECT_EQ(glyph("\xC3\xA9", 2, false), glyph("\xE9", 1, true));
  // Through ExtTextOut the two bytes 0xC3 and 0xA9 are two glyphs, so the picture must differ from
  // the single one.
  EXPECT_NE(glyph("\xC3\xA9", 2, true), glyph("\xE9", 1, true));
  Canvas cv(10, 10);
  SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
  // Both extents are 16 for different reasons. The first text is whole UTF-8, so 3 bytes are 2
  // characters; the second ends in the middle of a sequence, so its 2 bytes count as 2 cp1252
  // characters.
  EXPECT_EQ(LOWORD(GetTextExtent(cv.dc, "a\xC3\xA9", 3)), 16);
  EXPECT_EQ(LOWORD(GetTextExtent(cv.dc, "a\xC3", 2)), 16);
}

struct DrawTextCase {
  const char* text;
  UINT format;
  const char* traced;  // the first line's traced text
  int lines;
};

class DrawTextTest : public testing::TestWithParam<DrawTextCase> {};

TEST_P(DrawTextTest, LaysOutLinesAndCentresSingleLines) {
  const DrawTextCase& c = GetParam();
  // The last argument makes window 7 the owner, which the trace has to report.
  Canvas cv(200, 100, kWhite, 0, 0, RECT{0, 0, 200, 100}, 7);
  SelectObject(cv.dc, GetStockObject(ANSI_VAR_FONT));
  SetBkMode(cv.dc, TRANSPARENT);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  RECT r{20, 10, 120, 90};
  // Tracing is on just around the DrawText call, so the record holds one entry for each line
  // drawn. Taking the record also empties it for the next case.
  win16::testing::trace_enable(true);
  int height = DrawText(cv.dc, c.text, -1, &r, c.format);
  auto trace = win16::testing::trace_take();
  win16::testing::trace_enable(false);
  EXPECT_EQ(height, c.lines * tm.tmHeight);
  ASSERT_EQ(static_cast<int>(trace.size()), c.lines);
  EXPECT_STREQ(trace[0].text.c_str(), c.traced);
  EXPECT_EQ(trace[0].window, 7);
  // Measured on the traced text, not on c.text, because a prefix & or a line break is not part of
  // what is drawn.
  int w = LOWORD(GetTextExtent(cv.dc, c.traced, static_cast<int>(std::strlen(c.traced))));
  // The position is half of what remains beside the text: with w = 40 it is (20 + 120 - 40) / 2 =
  // 50. Without DT_CENTER the text starts at the rectangle's left side.
  EXPECT_EQ(trace[0].x, (c.format & DT_CENTER) ? (20 + 120 - w) / 2 : 20);
  EXPECT_EQ(trace[0].y, (c.format & DT_VCENTER) ? (10 + 90 - tm.tmHeight) / 2 : 10);
  RECT ink = cv.ink(kWhite);
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, 120);
  // Ink and advance width are not the same, since glyphs have space at their sides, so the left
  // and right margins may differ by 2 pixels.
  if ((c.format & DT_CENTER) && c.lines == 1) {
    EXPECT_LE(std::abs((ink.left - 20) - (120 - ink.right)), 2) << "centred ink";
  }
}

// The prefix cases show that one & disappears, && becomes one, and DT_NOPREFIX keeps it. The last
// two show that both CR LF and a lone LF break a line, while DT_SINGLELINE hands them on as part
// of a single line.
INSTANTIATE_TEST_SUITE_P(
    Formats, DrawTextTest,
    testing::Values(DrawTextCase{"Centred", DT_CENTER | DT_SINGLELINE, "Centred", 1},
                    DrawTextCase{"Middle", DT_CENTER | DT_VCENTER | DT_SINGLELINE, "Middle", 1},
                    DrawTextCase{"&File", DT_SINGLELINE, "File", 1},
                    DrawTextCase{"A&&B", DT_SINGLELINE, "A&B", 1},
                    DrawTextCase{"&File", DT_SINGLELINE | DT_NOPREFIX, "&File", 1},
                    DrawTextCase{"one\r\ntwo\nthree", DT_LEFT, "one", 3},
                    DrawTextCase{"one\r\ntwo", DT_SINGLELINE | DT_NOPREFIX, "one\r\ntwo", 1}));

TEST(GdiText, DrawTextWordBreakFillsEachLineAsFarAsItFits) {
  Canvas cv(200, 200);
  SelectObject(cv.dc, GetStockObject(ANSI_VAR_FONT));
  const std::string text =
      "Cannot open the file because another program holds it; Supercalifragilisticexpialidocious "
      "stays whole.";
  RECT r{10, 10, 90, 190};
  win16::testing::trace_enable(true);
  int height = DrawText(cv.dc, text.c_str(), -1, &r, DT_WORDBREAK);
  auto lines = win16::testing::trace_take();
  win16::testing::trace_enable(false);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  // Stops here on too few lines: the checks below compare a line with its successor and would say
  // little about one or two.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(height, static_cast<int>(lines.size()) * tm.tmHeight);
  // Measures with the font still selected in cv.dc, which is the one the lines were broken with.
  auto width = [&](const std::string& s) {
    return static_cast<int>(LOWORD(GetTextExtent(cv.dc, s.c_str(), static_cast<int>(s.size()))));
  };
  std::string joined;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i].text;
    EXPECT_EQ(lines[i].y, 10 + static_cast<int>(i) * tm.tmHeight);
    // The rectangle is 90 - 10 = 80 wide. A line with a space in it could have been broken there,
    // so it must fit; a single word may be wider.
    if (l.find(' ') != std::string::npos) {
      EXPECT_LE(width(l), 80) << l;
    }
    if (i + 1 < lines.size()) {
      // If the next line has no space, find gives npos and substr takes the whole line as the
      // word. The line together with that word must be too wide, or the break came too early.
      std::string next_word = lines[i + 1].text.substr(0, lines[i + 1].text.find(' '));
      EXPECT_GT(width(l + " " + next_word), 80) << "the next word would have fitted: " << l;
    }
    joined += (i ? " " : "") + l;
  }
  // A break uses up the one space it replaces. Joining the lines with single spaces must therefore
  // give back the text, with nothing lost or doubled.
  EXPECT_EQ(joined, text);
  // Wider than the rectangle, the long word has a line of its own.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const win16::testing::TextTrace& t) {
    return t.text == "Supercalifragilisticexpialidocious";
  }));
}

TEST(GdiText, DrawTextPrefixUnderlinesAndCalcRectMeasures) {
  Canvas a(100, 30), b(100, 30);
  for (Canvas* c : {&a, &b}) SelectObject(c->dc, GetStockObject(ANSI_VAR_FONT));
  RECT r{0, 0, 100, 30};
  // The canvases differ by the & alone, so any difference in pixels comes from the underline.
  DrawText(a.dc, "&File", -1, &r, DT_SINGLELINE);
  DrawText(b.dc, "File", -1, &r, DT_SINGLELINE);
  EXPECT_GT(a.changed(kWhite), b.changed(kWhite)) << "the F is underlined";
  int f_width = LOWORD(GetTextExtent(a.dc, "F", 1));
  // To the right of the F both pictures have the same ink: the underline stops at the letter's
  // width, and the removed & does not push the rest along.
  EXPECT_EQ(a.changed(kWhite, f_width, 0, 100, 30), b.changed(kWhite, f_width, 0, 100, 30));

  // One pixel in size, so the right and bottom checked below can come only from the measuring.
  RECT calc{10, 20, 11, 21};
  int h = DrawText(a.dc, "Some words\tand more", -1, &calc, DT_CALCRECT | DT_EXPANDTABS);
  TEXTMETRIC tm;
  GetTextMetrics(a.dc, &tm);
  EXPECT_EQ(h, tm.tmHeight);
  EXPECT_EQ(calc.bottom, 20 + tm.tmHeight);
  int before_tab = LOWORD(GetTextExtent(a.dc, "Some words", 10));
  // Tab stops lie 8 average widths apart, and the text goes on at the next stop after the word.
  // With an average width of 5 and 52 pixels before the tab, 52 / 40 + 1 = 2, so the stop is at
  // 80.
  int stop = (before_tab / (8 * tm.tmAveCharWidth) + 1) * 8 * tm.tmAveCharWidth;
  EXPECT_EQ(calc.right, 10 + stop + LOWORD(GetTextExtent(a.dc, "and more", 8)));
  EXPECT_EQ(a.changed(kWhite, 0, 20, 100, 30), 0) << "DT_CALCRECT draws nothing";
}

TEST(GdiText, TraceRecordsEveryTextWithOwnerAndLogicalPosition) {
  // The origin (10,20) is there to show that the trace keeps logical positions: the first text is
  // reported at (3,4), not at (13,24).
  Canvas cv(200, 60, kWhite, 10, 20, RECT{0, 0, 200, 60}, 42);
  SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
  win16::testing::trace_enable(true);
  TextOut(cv.dc, 3, 4, "Hello", 5);
  // With TA_RIGHT the given x is the text's right end. The trace holds the left end instead: 100
  // less 5 characters of 8 pixels, so 60.
  SetTextAlign(cv.dc, TA_RIGHT | TA_TOP);
  ExtTextOut(cv.dc, 100, 5, 0, nullptr, "Right", 5, nullptr);
  SetTextAlign(cv.dc, TA_LEFT | TA_TOP);
  // Moves where drawing lands on the surface, but the traced x of the next text must remain the 0
  // it was given.
  SetWindowOrg(cv.dc, -5, 0);
  RECT r{0, 30, 80, 44};
  DrawText(cv.dc, "Drawn", 5, &r, DT_SINGLELINE);
  // Fills a rectangle and has no characters, so it must leave no record: three entries are
  // expected after four calls.
  ExtTextOut(cv.dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
  auto t = win16::testing::trace_take();
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].window, 42);
  EXPECT_EQ(t[0].text, "Hello");
  EXPECT_EQ(t[0].x, 3);
  EXPECT_EQ(t[0].y, 4);
  EXPECT_EQ(t[1].text, "Right");
  EXPECT_EQ(t[1].x, 100 - 40);
  EXPECT_EQ(t[2].text, "Drawn");
  EXPECT_EQ(t[2].x, 0);
  EXPECT_EQ(t[2].y, 30);
  // The take above emptied the record, so a second one finds nothing even though tracing is still
  // on.
  EXPECT_TRUE(win16::testing::trace_take().empty());
  win16::testing::trace_enable(false);
  TextOut(cv.dc, 0, 0, "off", 3);
  EXPECT_TRUE(win16::testing::trace_take().empty());
}

// --- bitmaps -----------------------------------------------------------------------------

TEST(GdiBitmaps, BitBltSrccopyCopiesPixelForPixelFromAMemoryDc) {
  Canvas cv(40, 40, kGrey);
  HDC mem = CreateCompatibleDC(cv.dc);
  HBITMAP bmp = CreateCompatibleBitmap(cv.dc, 16, 12);
  HGDIOBJ old = SelectObject(mem, bmp);
  // A memory DC accepts the bitmap and answers the one it held before; that handle is needed below
  // to take bmp out again.
  ASSERT_NE(old, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) SetPixel(mem, x, y, RGB(x * 15, y * 20, (x * y) & 0xFF));
  ASSERT_TRUE(BitBlt(cv.dc, 5, 7, 16, 12, mem, 0, 0, SRCCOPY));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(cv.px(5 + x, 7 + y), pixel_of(RGB(x * 15, y * 20, (x * y) & 0xFF)))
          << x << "," << y;
  // No source pixel has the canvas's grey, so all 192 copied pixels count as changed, and the
  // number also shows that nothing was written beside them.
  EXPECT_EQ(cv.changed(kGrey), 16 * 12);
  BITMAP bm;
  EXPECT_EQ(GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 16);
  EXPECT_EQ(bm.bmHeight, 12);
  // Gives back bmp and frees it from the memory DC, so that it can be deleted afterwards.
  EXPECT_EQ(SelectObject(mem, old), bmp);
  DeleteDC(mem);
  EXPECT_TRUE(DeleteObject(bmp));
}

// A copy pixel for pixel takes exactly the source pixels that lie on the bitmap, puts
// them only where the destination's clip and surface allow, and leaves every other pixel
// as it was: a destination partly off its surface, a source partly off its bitmap, a
// clip of two pieces, and a copy within one surface (rows that overlap).
TEST(GdiBitmaps, BitBltSrccopyCopiesOnlyWhatLiesOnBothSurfacesInsideTheClip) {
  struct Case {
    const char* what;
    // x, y, w and h are the destination rectangle; sx and sy are the source point that lands on
    // its upper left corner. They may be negative or lie so that the rectangle runs off either
    // surface.
    int x, y, w, h, sx, sy;
    bool same_surface;  // from the canvas onto itself
    bool two_piece_clip;
  } cases[] = {
      {"whole", 5, 7, 16, 12, 0, 0, false, false},
      {"off the left and bottom", -3, 25, 16, 12, 0, 0, false, false},
      {"source off the bitmap", 2, 2, 16, 12, 8, 6, false, false},
      {"source before the bitmap", 10, 10, 12, 8, -4, -3, false, false},
      {"clip of two pieces", 1, 1, 16, 12, 0, 0, false, true},
      {"onto itself, overlapping", 3, 4, 20, 15, 0, 0, true, false},
  };
  auto source_color = [](int x, int y) { return RGB(x * 15, y * 20, (x * 7 + y) & 0xFF); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int W = 40, H = 30;
    Canvas cv(W, H, kGrey);
    // For a copy onto itself the canvas needs a pattern, as shifting plain grey would show
    // nothing. It repeats the 16 x 12 colours of the bitmap.
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (c.same_surface) SetPixel(cv.dc, x, y, source_color(x % 16, y % 12));
    // Kept from before the copy: it tells what untouched pixels must still hold and, for the
    // overlapping copy, what the source was.
    std::vector<uint32_t> before(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) before[y * W + x] = cv.px(x, y);
    HDC mem = CreateCompatibleDC(cv.dc);
    HBITMAP bmp = CreateCompatibleBitmap(cv.dc, 16, 12);
    HGDIOBJ old = SelectObject(mem, bmp);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) SetPixel(mem, x, y, source_color(x, y));
    // The same region as below, put as a test on one point: a pixel is kept out when it is neither
    // in the left 6 columns nor from row 9 downwards.
    auto clipped = [&](int x, int y) { return c.two_piece_clip && !((x < 6) || (y >= 9)); };
    if (c.two_piece_clip) {
      HRGN left = CreateRectRgn(0, 0, 6, H), bottom = CreateRectRgn(0, 9, W, H);
      // The union is L-shaped and cannot be held as one rectangle, so the copy has to respect both
      // pieces.
      CombineRgn(left, left, bottom, RGN_OR);
      SelectClipRgn(cv.dc, left);
      // The regions are deleted before the copy, so the DC's clip must hold without them.
      DeleteObject(left);
      DeleteObject(bottom);
    }
    ASSERT_TRUE(
        BitBlt(cv.dc, c.x, c.y, c.w, c.h, c.same_surface ? cv.dc : mem, c.sx, c.sy, SRCCOPY));
    int sw = c.same_surface ? W : 16, sh = c.same_surface ? H : 12;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        // The source point that belongs to a destination pixel. For a source at (-4,-3) and a
        // destination at (10,10), pixel (10,10) asks for (-4,-3), off the bitmap; the first one
        // copied is (14,13), from (0,0).
        int u = c.sx + (x - c.x), v = c.sy + (y - c.y);
        bool copied = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h && u >= 0 && u < sw &&
                      v >= 0 && v < sh && !clipped(x, y);
        // For the copy onto itself the expected colour comes from the saved pixels. Rows already
        // overwritten by the copy would otherwise be read as source, which is the mistake an
        // overlapping copy can make.
        uint32_t want = !copied          ? before[y * W + x]
                        : c.same_surface ? before[v * W + u]
                                         : pixel_of(source_color(u, v));
        ASSERT_EQ(cv.px(x, y), want) << x << "," << y;
      }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
  }
}

struct RopCase {
  DWORD rop;
  // These are COLORREFs, so red is the low byte. brush matters only where the operation uses the
  // pattern.
  COLORREF src, dst, brush, expected;
};

class RopTest : public testing::TestWithParam<RopCase> {};

TEST_P(RopTest, CombinesSourceDestinationAndPattern) {
  const RopCase& c = GetParam();
  Canvas cv(8, 8);
  HBRUSH dst = CreateSolidBrush(c.dst);
  RECT all{0, 0, 8, 8};
  FillRect(cv.dc, &all, dst);
  HDC mem = CreateCompatibleDC(cv.dc);
  HBITMAP bmp = CreateCompatibleBitmap(cv.dc, 8, 8);
  HGDIOBJ old = SelectObject(mem, bmp);
  HBRUSH src = CreateSolidBrush(c.src);
  FillRect(mem, &all, src);
  HBRUSH pat = CreateSolidBrush(c.brush);
  // The fills above were given their brushes directly; a raster operation takes its pattern from
  // the brush selected in the destination DC.
  HGDIOBJ old_brush = SelectObject(cv.dc, pat);
  // Copies to the 4 x 4 pixels from (2,2), so (3,3) shows the result and (0,0) lies outside and
  // must keep the destination colour.
  BitBlt(cv.dc, 2, 2, 4, 4, mem, 0, 0, c.rop);
  EXPECT_EQ(cv.px(3, 3), pixel_of(c.expected));
  EXPECT_EQ(cv.px(0, 0), pixel_of(c.dst));
  SelectObject(cv.dc, old_brush);
  SelectObject(mem, old);
  DeleteDC(mem);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(dst), static_cast<HGDIOBJ>(src), static_cast<HGDIOBJ>(pat),
                    static_cast<HGDIOBJ>(bmp)})
    DeleteObject(o);
}

// The operations work on each byte. For 0x0F0FF0 and 0x3355FF the high byte is 0F & 33 = 03 with
// SRCAND, 0F | 33 = 3F with SRCPAINT and 0F ^ 33 = 3C with SRCINVERT; DSTINVERT turns 33 into CC.
INSTANTIATE_TEST_SUITE_P(Rops, RopTest,
                         testing::Values(RopCase{SRCCOPY, 0x123456, 0xABCDEF, 0, 0x123456},
                                         RopCase{SRCAND, 0x0F0FF0, 0x3355FF, 0, 0x0305F0},
                                         RopCase{SRCPAINT, 0x0F0FF0, 0x3355FF, 0, 0x3F5FFF},
                                         RopCase{SRCINVERT, 0x0F0FF0, 0x3355FF, 0, 0x3C5A0F},
                                         RopCase{PATCOPY, 0x0F0FF0, 0x3355FF, 0x00FF00, 0x00FF00},
                                         RopCase{DSTINVERT, 0x0F0FF0, 0x3355FF, 0, 0xCCAA00},
                                         RopCase{BLACKNESS, 0x0F0FF0, 0x3355FF, 0, 0x000000},
                                         RopCase{WHITENESS, 0x0F0FF0, 0x3355FF, 0, 0xFFFFFF}));

TEST(GdiBitmaps, ArgbBitmapsBlendWithAlpha) {
  Canvas cv(8, 8, kWhite);
  // Rows from the top: opaque red and fully transparent, then black at half alpha and opaque blue.
  uint32_t pixels[4] = {0xFFFF0000, 0x00000000, 0x80000000, 0xFF0000FF};
  HBITMAP b = win16::gdi::create_bitmap_argb(2, 2, pixels);
  win16::gdi::draw_bitmap_alpha(cv.dc, 3, 3, b);
  EXPECT_EQ(cv.px(3, 3), 0xFFFF0000u);
  EXPECT_EQ(cv.px(4, 3), kWhite);
  // Black with alpha 0x80 leaves 255 - 128 = 127 = 0x7F of the white below. The alpha byte is
  // masked out, so the check is on the colour alone.
  EXPECT_EQ(cv.px(3, 4) & 0xFFFFFF, 0x7F7F7Fu);
  EXPECT_EQ(cv.px(4, 4), 0xFF0000FFu);
  // The fully transparent pixel must leave the canvas as it was, so three of the four change.
  EXPECT_EQ(cv.changed(kWhite), 3);
  DeleteObject(b);
}

// --- mapping, capabilities, objects --------------------------------------------------------

struct MapCase {
  int mode;
  // How many logical units make up one inch in this mode. All the values are even, so the half
  // inch below is exact.
  int units_per_inch;
};

class MappingTest : public testing::TestWithParam<MapCase> {};

TEST_P(MappingTest, DeviceInchIsTheLogicalInchWithYUp) {
  const MapCase& c = GetParam();
  Canvas cv(10, 10);
  SetMapMode(cv.dc, c.mode);
  EXPECT_EQ(GetMapMode(cv.dc), c.mode);
  // The DC has 96 pixels to the inch, so the first point is one inch right and down, and the
  // second half an inch right. These modes have y pointing up, hence the negative y.
  POINT p[2] = {{96, 96}, {48, 0}};
  ASSERT_TRUE(DPtoLP(cv.dc, p, 2));
  EXPECT_EQ(p[0].x, c.units_per_inch);
  EXPECT_EQ(p[0].y, -c.units_per_inch);
  EXPECT_EQ(p[1].x, c.units_per_inch / 2);
  // Converts the same points back; the first must return to exactly (96,96), sign of y included.
  ASSERT_TRUE(LPtoDP(cv.dc, p, 2));
  EXPECT_EQ(p[0].x, 96);
  EXPECT_EQ(p[0].y, 96);
}

INSTANTIATE_TEST_SUITE_P(Modes, MappingTest,
                         testing::Values(MapCase{MM_LOENGLISH, 100}, MapCase{MM_HIENGLISH, 1000},
                                         MapCase{MM_LOMETRIC, 254}, MapCase{MM_HIMETRIC, 2540},
                                         MapCase{MM_TWIPS, 1440}));

TEST(GdiMapping, AnisotropicAndOriginsMoveDrawing) {
  Canvas cv(40, 40);
  SetMapMode(cv.dc, MM_ANISOTROPIC);
  // The extents give the scale: 20 / 10 = 2 across and 40 / 10 = 4 down. The 5 x 5 logical square
  // becomes 10 x 20 pixels from (4,2), ending before (14,22).
  SetWindowExt(cv.dc, 10, 10);
  SetViewportExt(cv.dc, 20, 40);
  SetViewportOrg(cv.dc, 4, 2);
  RECT r{0, 0, 5, 5};
  FillRect(cv.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(cv.changed(kWhite), 10 * 20);
  EXPECT_EQ(cv.px(4, 2), kBlack);
  EXPECT_EQ(cv.px(13, 21), kBlack);
  EXPECT_EQ(cv.px(14, 22), kWhite);
  // MM_TEXT drops the scale but keeps the viewport origin. Logical (10,10) less the window origin
  // (10,10) plus (4,2) gives (4,2).
  SetMapMode(cv.dc, MM_TEXT);
  SetWindowOrg(cv.dc, 10, 10);
  POINT p{10, 10};
  LPtoDP(cv.dc, &p, 1);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(p.y, 2);
}

TEST(GdiCaps, WindowMemoryAndScreenContextsDescribeTheScreen) {
  // The screen size is not tied to a DC and outlives the test, so it is set to 640 x 480 again at
  // the end.
  win16::gdi::set_screen_size(800, 600);
  Canvas cv(10, 10);
  HDC mem = CreateCompatibleDC(cv.dc);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  ASSERT_NE(screen, 0);
  for (HDC dc : {cv.dc, mem, screen}) {
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(GetDeviceCaps(dc, RASTERCAPS) & RC_BITBLT);
  }
  // 800 pixels at 96 to the inch are 800 * 25.4 / 96 = 211.67 millimetres, rounded to 212.
  EXPECT_EQ(GetDeviceCaps(screen, HORZSIZE), 212);
  DeleteDC(screen);
  DeleteDC(mem);
  win16::gdi::set_screen_size(640, 480);
}

// A printer's context: device units of 300 dpi on a surface measured in points. An image
// surface stands in for the PDF page, so that the result can be read back.
TEST(GdiCaps, PrinterContextDrawsInItsDeviceUnits) {
  Canvas page(200, 200);
  win16::gdi::DeviceDesc d;
  d.technology = DT_RASPRINTER;
  d.width = 800;
  d.height = 800;
  d.dpi_x = d.dpi_y = 300;
  // Surface units for one device unit: 72 / 300 = 0.24. The 800 device units therefore cover 192
  // of the surface's 200 pixels.
  d.surface_scale = 72.0 / 300;
  HDC printer = win16::gdi::create_device_dc(page.surface, d);
  EXPECT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(printer, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 800);
  RECT box;
  EXPECT_EQ(GetClipBox(printer, &box), SIMPLEREGION);
  // The clip box is given in device units, not in the surface's points.
  EXPECT_EQ(box.right, 800);
  RECT square{0, 0, 250, 250};
  FillRect(printer, &square, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // 250 * 0.24 = 60 exactly, so the square's edges fall between pixels and none is half covered.
  EXPECT_EQ(page.changed(kWhite), 60 * 60);
  RECT all{0, 0, 800, 800};
  FillRect(printer, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(page.changed(kWhite), 0);

  HFONT body =
      CreateFont(-42, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
  SelectObject(printer, body);
  TEXTMETRIC tm;
  GetTextMetrics(printer, &tm);
  // A negative height asks for the size of the em, which is the cell height without the internal
  // leading.
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 42);
  // 42 * 0.6 = 25.2, which is 25 in whole device units.
  EXPECT_EQ(tm.tmAveCharWidth, 25) << "Courier New's 0.6 em";
  RECT line{0, 400, 800, static_cast<int16_t>(400 + tm.tmHeight)};
  DrawText(printer, "- Page 1 -", -1, &line, DT_SINGLELINE | DT_CENTER);
  RECT ink = page.ink(kWhite);
  EXPECT_GE(ink.top, 96);
  // The line starts at 400 * 0.24 = 96. Adding 299 before dividing by 300 rounds its height up: a
  // height of 48 units gives 3755 / 300 = 12 pixels.
  EXPECT_LE(ink.bottom, 96 + (tm.tmHeight * 72 + 299) / 300);
  // The middle of 800 units is 400, which is 96 on the surface. The ink may be off by 3, as glyphs
  // do not fill their advance widths evenly.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 96, 3);
  SelectObject(printer, GetStockObject(SYSTEM_FONT));
  DeleteObject(body);
  DeleteDC(printer);
}

TEST(GdiObjects, SelectObjectAnswersThePreviousAndStockObjectsStay) {
  Canvas cv(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 0, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  HFONT font = CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  // Pen, brush and font are held separately, so each call answers the previous object of its own
  // kind. The first three answers are also the defaults of a new DC.
  EXPECT_EQ(SelectObject(cv.dc, pen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(cv.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(SelectObject(cv.dc, font), GetStockObject(SYSTEM_FONT));
  // The stock objects go back in, which answers the test's own ones and frees them for deletion
  // further down.
  EXPECT_EQ(SelectObject(cv.dc, GetStockObject(NULL_PEN)), pen);
  EXPECT_EQ(SelectObject(cv.dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_EQ(SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT)), font);
  HBITMAP bmp = CreateCompatibleBitmap(cv.dc, 2, 2);
  EXPECT_EQ(SelectObject(cv.dc, bmp), 0) << "not a memory DC";
  DeleteObject(bmp);
  for (int i : {WHITE_BRUSH, LTGRAY_BRUSH, GRAY_BRUSH, DKGRAY_BRUSH, BLACK_BRUSH, NULL_BRUSH,
                WHITE_PEN, BLACK_PEN, NULL_PEN, OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT,
                SYSTEM_FONT, DEVICE_DEFAULT_FONT, SYSTEM_FIXED_FONT}) {
    HGDIOBJ o = GetStockObject(i);
    ASSERT_NE(o, 0) << i;
    // Stock objects are shared by all DCs, so deleting one must be refused and the handle must
    // stay the same.
    EXPECT_FALSE(DeleteObject(o)) << "stock object " << i;
    EXPECT_EQ(GetStockObject(i), o);
  }
  EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  LOGBRUSH lb;
  GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
  LOGFONT lf;
  GetObject(font, sizeof lf, &lf);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  for (HGDIOBJ o :
       {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(brush), static_cast<HGDIOBJ>(font)}) {
    EXPECT_TRUE(DeleteObject(o));
    // The second deletion must notice that the handle is no longer in use.
    EXPECT_FALSE(DeleteObject(o)) << "already deleted";
  }
  EXPECT_TRUE(UnrealizeObject(GetStockObject(LTGRAY_BRUSH)));
  // Answers the previous origin, (0,0) packed to 0, in the same way as MoveTo does.
  EXPECT_EQ(SetBrushOrg(cv.dc, 3, 4), 0u);
  EXPECT_EQ(GetBrushOrg(cv.dc), static_cast<DWORD>(MAKELONG(3, 4)));
}

TEST(GdiObjects, SaveDcAndRestoreDcKeepTheAttributes) {
  Canvas cv(10, 10);
  SetTextColor(cv.dc, RGB(1, 1, 1));
  // The answer is the depth of the saved states, counted from 1. It is kept so that the test can
  // later go back to exactly this state.
  int level = SaveDC(cv.dc);
  EXPECT_EQ(level, 1);
  SetTextColor(cv.dc, RGB(2, 2, 2));
  SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
  IntersectClipRect(cv.dc, 0, 0, 2, 2);
  // The second state holds colour 2, the fixed font and the 2 x 2 clip. The background mode
  // changes only after it.
  SaveDC(cv.dc);
  SetBkMode(cv.dc, TRANSPARENT);
  // A negative number counts back from the latest state, so this undoes the background mode and
  // leaves the first saved state in place.
  EXPECT_TRUE(RestoreDC(cv.dc, -1));
  EXPECT_EQ(GetBkMode(cv.dc), OPAQUE);
  EXPECT_EQ(GetTextColor(cv.dc), RGB(2, 2, 2));
  RECT box;
  EXPECT_EQ(GetClipBox(cv.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 2);
  // A positive number names the state itself. Going back to 1 must undo the colour, the font and
  // the clip together.
  EXPECT_TRUE(RestoreDC(cv.dc, level));
  EXPECT_EQ(GetTextColor(cv.dc), RGB(1, 1, 1));
  // The font has no direct getter here, so selecting one and looking at the previous handle shows
  // what was restored.
  EXPECT_EQ(SelectObject(cv.dc, GetStockObject(SYSTEM_FONT)), GetStockObject(SYSTEM_FONT));
  // Restoring a state also removes it, so level 1 cannot be used twice.
  EXPECT_FALSE(RestoreDC(cv.dc, 1)) << "nothing saved any more";
  RECT all{0, 0, 10, 10};
  FillRect(cv.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(cv.changed(kWhite), 100) << "the clip went with the restored state";
}

// --- fonts -------------------------------------------------------------------------------

struct FaceCase {
  const char* face;
  int weight;
  bool fixed;
};

class FaceTest : public testing::TestWithParam<FaceCase> {};

TEST_P(FaceTest, WindowsFaceNamesMapToInstalledFaces) {
  const FaceCase& c = GetParam();
  Canvas cv(10, 10);
  HFONT f = CreateFont(-13, 0, 0, 0, c.weight, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, c.face);
  HGDIOBJ old = SelectObject(cv.dc, f);
  char name[LF_FACESIZE];
  // The answer is the length without the closing zero, and the name is the one asked for, not that
  // of the installed face which stands in for it.
  EXPECT_EQ(GetTextFace(cv.dc, sizeof name, name), static_cast<int>(std::strlen(c.face)));
  EXPECT_STREQ(name, c.face);
  TEXTMETRIC tm;
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
  EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0, c.fixed);
  // The installed face may be heavier than what was asked for, but not lighter.
  EXPECT_GE(tm.tmWeight, c.weight);
  SelectObject(cv.dc, old);
  DeleteObject(f);
}

INSTANTIATE_TEST_SUITE_P(Faces, FaceTest,
                         testing::Values(FaceCase{"Courier New", FW_NORMAL, true},
                                         FaceCase{"Courier", FW_BOLD, true},
                                         FaceCase{"MS Sans Serif", FW_NORMAL, false},
                                         FaceCase{"Arial", FW_NORMAL, false},
                                         FaceCase{"Times New Roman", FW_NORMAL, false},
                                         FaceCase{"System", FW_BOLD, false}));

TEST(GdiFonts, StockFontsHaveTheirCellsAndEnumerationGivesRegularThenBold) {
  Canvas cv(10, 10);
  TEXTMETRIC tm;
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  SelectObject(cv.dc, GetStockObject(ANSI_VAR_FONT));
  GetTextMetrics(cv.dc, &tm);
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 11);
  EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);

  // A font made from the stock font's LOGFONT has its cells too.
  LOGFONT lf;
  // The LOGFONT has to carry enough for the mapper to find the stock font's 8-pixel cells again:
  // 16 characters make 128.
  GetObject(GetStockObject(ANSI_FIXED_FONT), sizeof lf, &lf);
  HFONT copy = CreateFontIndirect(&lf);
  SelectObject(cv.dc, copy);
  EXPECT_EQ(LOWORD(GetTextExtent(cv.dc, "0123456789ABCDEF", 16)), 128);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(copy);

  struct Seen {
    std::vector<LOGFONT> faces;
  } seen;
  // Captures nothing, so that it converts to a plain callback pointer; the list travels through
  // the LPARAM instead. Its answer decides whether the enumeration goes on: 1 after the first
  // face, 0 to stop after the second.
  auto proc = [](const LOGFONT* f, const TEXTMETRIC* m, int type, LPARAM data) -> int {
    auto* s = reinterpret_cast<Seen*>(data);
    EXPECT_EQ(type, TRUETYPE_FONTTYPE);
    EXPECT_EQ(m->tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    s->faces.push_back(*f);
    return s->faces.size() < 2 ? 1 : 0;
  };
  // Answers what the callback returned last, here the 0 that stopped it.
  EXPECT_EQ(EnumFontFamilies(cv.dc, "Courier New", proc, reinterpret_cast<LPARAM>(&seen)), 0);
  ASSERT_EQ(seen.faces.size(), 2u);
  EXPECT_STREQ(seen.faces[0].lfFaceName, "Courier New");
  EXPECT_EQ(seen.faces[0].lfWeight, FW_NORMAL);
  EXPECT_EQ(seen.faces[1].lfWeight, FW_BOLD);
  EXPECT_EQ(seen.faces[0].lfItalic, 0);
  auto none = [](const LOGFONT*, const TEXTMETRIC*, int, LPARAM) -> int { return 1; };
  // The callback would answer 1, so a result of 0 shows that it was not called for an unknown
  // family.
  EXPECT_EQ(EnumFontFamilies(cv.dc, "No Such Family Here", none, 0), 0);
}

// Every one of the 256 characters keeps its ink in its own 8-pixel column: the
// characters of one column parity are drawn and the cells of the other parity must stay
// empty. The full grid (as the record view shows it, black on 0xC0C0C0, rows at a pitch
// of 14) and lines of the variable and system fonts are written to a PNG to look at.
TEST(GdiText, FixedFontInkStaysInItsCellsAndASampleIsWritten) {
  // Draws the 16 x 16 table of characters. With parity 0 or 1 the columns of the other parity get
  // spaces; a negative parity draws them all.
  auto grid = [](Canvas& cv, int parity) {
    SetBkColor(cv.dc, RGB(192, 192, 192));
    SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
    for (int row = 0; row < 16; ++row) {
      char line[16];
      for (int c = 0; c < 16; ++c)
        line[c] = (parity < 0 || c % 2 == parity) ? static_cast<char>(row * 16 + c) : ' ';
      RECT r{4, static_cast<int16_t>(4 + 14 * row), 4 + 128, static_cast<int16_t>(18 + 14 * row)};
      // The length is passed because the first character has code 0 and would end a C string.
      ExtTextOut(cv.dc, r.left, r.top, ETO_CLIPPED, &r, line, 16, nullptr);
    }
  };
  for (int parity : {0, 1}) {
    Canvas cv(140, 240, kGrey);
    grid(cv, parity);
    // Starts at the first column that was left blank: 1 when the even ones were drawn, 0 when the
    // odd ones were. The background colour equals the canvas, so any change in such a column is
    // ink from a neighbour; column 1 covers x from 12 to 20.
    for (int c = 1 - parity; c < 16; c += 2)
      EXPECT_EQ(cv.changed(kGrey, 4 + 8 * c, 0, 12 + 8 * c, 240), 0) << "column " << c;
  }

  Canvas cv(16 * 8 + 200, 16 * 14 + 60, kGrey);
  grid(cv, -1);
  TextOut(cv.dc, 140, 4, "000320: 4D 5A", 13);
  SelectObject(cv.dc, GetStockObject(ANSI_VAR_FONT));
  TextOut(cv.dc, 140, 24, "Record: 0x0003 (3)", 18);
  TextOut(cv.dc, 140, 44, "Offset: 0x2A (42)", 17);
  TextOut(cv.dc, 4, 16 * 14 + 10, "The quick brown fox jumps over the lazy dog.", 44);
  SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
  TextOut(cv.dc, 4, 16 * 14 + 30, "File  Edit  Search  Options  Help", 33);
  SelectObject(cv.dc, GetStockObject(ANSI_FIXED_FONT));
  // Named for the user: a sample that another user (root) left in the shared temporary
  // folder cannot be replaced.
  std::string path = testing::TempDir() + "gdi_text_sample-" + std::to_string(getuid()) + ".png";
  EXPECT_EQ(cairo_surface_write_to_png(cv.surface, path.c_str()), CAIRO_STATUS_SUCCESS);
  std::printf("text sample: %s\n", path.c_str());
}

// GDI blends screen text itself; cairo drew it before. Both ways must give the same
// pixels, blended over a background of every grey level (so that each anti-aliased edge
// meets many values), for the fixed font (no anti-aliasing), a proportional face with
// anti-aliasing in two sizes and bold, both background modes, a text cut by ETO_CLIPPED
// and by a clip region of two rectangles, and characters beyond ASCII.
TEST(GdiText, GdisOwnGlyphsArePixelForPixelWhatCairoDraws) {
  // Draws one fixed scene with either way of drawing glyphs. Everything but the switch must be the
  // same in both runs, or the comparison below means nothing.
  auto draw = [](bool blit) {
    // Handed back by pointer, because a Canvas releases its surface and DC in its destructor and
    // must not be copied.
    auto cv = std::make_unique<Canvas>(300, 120);
    auto* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cv->surface));
    int stride = cairo_image_surface_get_stride(cv->surface) / 4;
    for (int y = 0; y < cv->height; ++y)
      for (int x = 0; x < cv->width; ++x) {
        // Steps of 7 reach all 256 values within 256 pixels of a row. Green runs against red and
        // blue runs three times as fast, so the channels meet different values at the same pixel.
        uint32_t v = static_cast<uint32_t>((x * 7 + y * 3) & 0xFF);
        d[y * stride + x] = 0xFF000000u | v << 16 | (255 - v) << 8 | ((v * 3) & 0xFF);
      }
    cairo_surface_mark_dirty(cv->surface);
    // This switch is global, not part of the DC, so it is set before any text is drawn and goes
    // back to true at the end for the other tests.
    win16::gdi::glyph_blit = blit;
    HFONT sans = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT big =
        CreateFont(-22, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
    // 0xC9 followed by a letter is not valid UTF-8, so TextOut also takes these bytes as cp1252
    // and shows the same characters as ExtTextOut.
    const char* text = "Wafer jig 0x2A (42) \xC9t\xE9 \xA9 fj";
    int n = static_cast<int>(std::strlen(text));
    int y = 2;
    for (HGDIOBJ font : {GetStockObject(ANSI_FIXED_FONT), static_cast<HGDIOBJ>(sans),
                         static_cast<HGDIOBJ>(big), GetStockObject(SYSTEM_FONT)}) {
      SelectObject(cv->dc, font);
      SetTextColor(cv->dc, RGB(20, 40, 200));
      SetBkColor(cv->dc, RGB(250, 250, 200));
      SetBkMode(cv->dc, TRANSPARENT);
      TextOut(cv->dc, 3, y, text, n);
      SetBkMode(cv->dc, OPAQUE);
      // The text starts at y + 12 and the cut at y + 14, so glyphs lose their top, their bottom
      // and the parts left of 40 and right of 150.
      RECT cut{40, static_cast<int16_t>(y + 14), 150, static_cast<int16_t>(y + 20)};
      ExtTextOut(cv->dc, 3, y + 12, ETO_CLIPPED, &cut, text, static_cast<UINT>(n), nullptr);
      y += 28;
    }
    HRGN two = CreateRectRgn(0, 0, 120, 60);
    HRGN other = CreateRectRgn(160, 40, 300, 120);
    CombineRgn(two, two, other, RGN_OR);
    SelectClipRgn(cv->dc, two);
    SelectObject(cv->dc, sans);
    SetTextColor(cv->dc, RGB(255, 255, 255));
    SetBkMode(cv->dc, TRANSPARENT);
    // Each row starts one pixel further right, so the clip edges at x = 120 and 160 cut the glyphs
    // at different columns.
    for (int row = 0; row < 8; ++row) TextOut(cv->dc, 60 + row, 5 + 14 * row, text, n);
    // Opaque lines whose every glyph keeps to its cell, in two pairs of colours, the
    // fixed font and the proportional one, cut by the two rectangles.
    SetBkMode(cv->dc, OPAQUE);
    for (int row = 0; row < 6; ++row) {
      // The font changes every row and the colours every third, so within six rows both fonts
      // appear in both colour pairs: red on white is row 0 with the fixed font and row 3 with the
      // proportional one.
      SelectObject(cv->dc, row % 2 ? sans : GetStockObject(ANSI_FIXED_FONT));
      SetTextColor(cv->dc, row % 3 ? RGB(0, 0, 0) : RGB(255, 0, 0));
      SetBkColor(cv->dc, row % 3 ? RGB(192, 192, 192) : RGB(255, 255, 255));
      RECT line{static_cast<int16_t>(100 + row), static_cast<int16_t>(30 + 14 * row), 290,
                static_cast<int16_t>(44 + 14 * row)};
      const char* digits = row % 2 ? "0x0003 (3)  Offset" : "4D 5A 90 00 03 00 00 00";
      ExtTextOut(cv->dc, line.left, line.top, ETO_CLIPPED, &line, digits,
                 static_cast<UINT>(std::strlen(digits)), nullptr);
    }
    // A null region takes the clip off, and the stock font replaces the test's own, before the
    // regions and fonts are deleted.
    SelectClipRgn(cv->dc, 0);
    SelectObject(cv->dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(two);
    DeleteObject(other);
    DeleteObject(sans);
    DeleteObject(big);
    win16::gdi::glyph_blit = true;
    return cv;
  };
  auto cairo = draw(false), own = draw(true);
  int differ = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < own->height; ++y)
    for (int x = 0; x < own->width; ++x)
      if (own->px(x, y) != cairo->px(x, y) && differ++ == 0) first_x = x, first_y = y;
  EXPECT_EQ(differ, 0) << "first at " << first_x << "," << first_y << ": " << std::hex
                       << (first_x >= 0 ? own->px(first_x, first_y) : 0) << " against "
                       << (first_x >= 0 ? cairo->px(first_x, first_y) : 0);
  EXPECT_GT(own->changed(0), 0);
}

// --- what drawing changed (the damage list of a window surface) --------------------------

bool rects_overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(Damage, KeepsApartWhatLiesApartAndMergesWhatOverlaps) {
  win16::gdi::Damage d;
  d.add(10, 10, 20, 20);
  d.add(100, 10, 110, 20);  // far away: a piece of its own
  EXPECT_EQ(d.rects().size(), 2u);
  d.add(12, 12, 14, 14);  // inside the first: nothing new
  EXPECT_EQ(d.rects().size(), 2u);
  // Spans x from 15 to 105 and so overlaps both pieces. The result is the box around all three,
  // {10,10,110,20}, including the ground between them that nobody added.
  d.add(15, 15, 105, 16);  // reaches both: the three become one
  ASSERT_EQ(d.rects().size(), 1u);
  RECT joined{10, 10, 110, 20};
  EXPECT_TRUE(EqualRect(&d.rects()[0], &joined));
  // Without width there is nothing to note, although the height is 45.
  d.add(5, 5, 5, 50);  // empty
  EXPECT_EQ(d.rects().size(), 1u);
  d.clear();
  EXPECT_TRUE(d.empty());
}

TEST(Damage, ManyPiecesStayFewAndNeverOverlapAndCoverEverything) {
  win16::gdi::Damage d;
  std::vector<RECT> added;
  for (int i = 0; i < 40; ++i) {
    // Multiplying and taking the remainder scatters the rectangles, and does so the same way in
    // each run. They are 5 to 11 wide and 4 to 8 high.
    RECT r{static_cast<int16_t>((i * 37) % 500), static_cast<int16_t>((i * 53) % 300), 0, 0};
    r.right = static_cast<int16_t>(r.left + 5 + i % 7);
    r.bottom = static_cast<int16_t>(r.top + 4 + i % 5);
    d.add(r);
    added.push_back(r);
  }
  const auto& rs = d.rects();
  // The 40 rectangles go beyond the limit, so pieces have to be joined; the checks below make sure
  // that joining neither loses an area nor leaves overlapping pieces.
  EXPECT_LE(rs.size(), win16::gdi::Damage::kMaxRects);
  for (size_t i = 0; i < rs.size(); ++i)
    for (size_t j = i + 1; j < rs.size(); ++j) EXPECT_FALSE(rects_overlap(rs[i], rs[j]));
  for (const RECT& a : added) {
    bool covered = false;
    for (const RECT& r : rs)
      covered = covered ||
                (r.left <= a.left && r.top <= a.top && r.right >= a.right && r.bottom >= a.bottom);
    EXPECT_TRUE(covered) << a.left << "," << a.top;
  }
}

TEST(Damage, AWindowDcNotesWhatItDrewCutToItsClip) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
  win16::gdi::Damage d;
  // Logical (0,0) at surface (20,10), clipped to surface 20..120 x 10..60.
  HDC dc = win16::gdi::create_surface_dc(s, 20, 10, RECT{20, 10, 120, 60}, 0, &d);
  RECT r{5, 5, 15, 12};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  r = RECT{90, 40, 300, 300};  // mostly outside the clip
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  win16::gdi::destroy_surface_dc(dc);
  ASSERT_EQ(d.rects().size(), 2u);
  // The list is in surface coordinates. The first fill moves by (20,10) from {5,5,15,12} to
  // {25,15,35,22}; the second would be {110,50,320,310} and is cut to the clip's corner at
  // (120,60).
  RECT first{25, 15, 35, 22}, second{110, 50, 120, 60};
  EXPECT_TRUE(EqualRect(&d.rects()[0], &first));
  EXPECT_TRUE(EqualRect(&d.rects()[1], &second));
  cairo_surface_destroy(s);
}

}  // namespace
