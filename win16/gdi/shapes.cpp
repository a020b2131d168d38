// Lines and areas: MoveTo/LineTo, Polyline, Polygon, Rectangle, Ellipse, FillRect,
// FrameRect, InvertRect, PatBlt and single pixels.
//
// One-pixel pens follow the Windows rule that a line leaves out its end point, so a
// figure drawn as a closed path touches every corner once and XOR drawing is exact.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/records.h"

namespace win16::gdi {
namespace {

// Drawing calls resolve their handle with dc_of, turn logical coordinates into device pixels, and
// only then hand rectangles, thin lines or paths to the fill helpers. Lines and figures take pen,
// brush and raster operation from the DC; FillRect, FrameRect, SetPixel, InvertRect and PatBlt
// bring their own operation. The current position lives in the DC in logical units: MoveTo and
// LineTo change it, while Polyline and Polygon leave it alone. Ellipses, polygons and wide lines
// go to fill_path_rop2 as a callback with an untyped pointer to its arguments, so the two must
// match.
int16_t c16(int v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

// Edges are computed as int and clamped here, so 32767 + 1 stays 32767 instead of wrapping to
// -32768.
RECT rect(int l, int t, int r, int b) {
  return RECT{c16(l), c16(t), c16(r), c16(b)};
}

// The pen's width in device pixels; 0 and 1 are one pixel.
int pen_pixels(DC& dc, const PenObj& pen) {
  // A wide pen that scales down to 0 still draws one pixel.
  return pen.width <= 1 ? 1 : std::max(1, scale_len_x(dc, pen.width));
}

struct Segment {
  double x0, y0, x1, y1;
};

void segment_path(cairo_t* cr, const void* arg) {
  const auto* s = static_cast<const Segment*>(arg);
  cairo_move_to(cr, s->x0, s->y0);
  cairo_line_to(cr, s->x1, s->y1);
}

// A line in device units with the DC's pen.
void pen_line(DC& dc, int x0, int y0, int x1, int y1) {
  PenObj& pen = dc_pen(dc);
  if (pen.style == PS_NULL) return;
  uint32_t color = device_pixel(dc, pen.color);
  int w = pen_pixels(dc, pen);
  // The choice rests on the device width, so a logically wide pen can end up here. Only this route
  // passes on the pen's style; wider lines are stroked solid.
  if (w <= 1) {
    draw_thin_line(dc, x0, y0, x1, y1, pen.style, color, dc.st.rop2);
    return;
  }
  // Whole numbers are pixel corners in cairo, so the half moves the line to pixel centres: at x =
  // 10 a vertical stroke of width 3 runs from 9 to 12 and covers pixels 9, 10 and 11.
  Segment s{x0 + 0.5, y0 + 0.5, x1 + 0.5, y1 + 0.5};
  fill_path_rop2(dc, segment_path, &s, color_paint(dc, pen.color), dc.st.rop2, true, w);
}

// The one-pixel frame of r (device units) with the pen, each pixel once.
void pen_frame(DC& dc, const RECT& r) {
  PenObj& pen = dc_pen(dc);
  if (pen.style == PS_NULL || r.right <= r.left || r.bottom <= r.top) return;
  int l = r.left, t = r.top, rr = r.right - 1, b = r.bottom - 1;
  // The four lines run round as a loop, each starting at the corner the one before left out. A
  // frame one pixel wide or high goes to the fills below, because the loop would pass over its
  // pixels twice.
  if (pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME && rr > l && b > t) {
    uint32_t color = device_pixel(dc, pen.color);
    draw_thin_line(dc, l, t, rr, t, pen.style, color, dc.st.rop2);
    draw_thin_line(dc, rr, t, rr, b, pen.style, color, dc.st.rop2);
    draw_thin_line(dc, rr, b, l, b, pen.style, color, dc.st.rop2);
    draw_thin_line(dc, l, b, l, t, pen.style, color, dc.st.rop2);
    return;
  }
  Paint p = color_paint(dc, pen.color);
  // Top and bottom rows take the corners and the sides only the rows between. A 4 by 3 frame gets
  // 4 + 4 + 1 + 1 = 10 pixels, none of them twice.
  fill_rect_rop2(dc, rect(l, t, r.right, t + 1), p, dc.st.rop2);
  if (b > t) fill_rect_rop2(dc, rect(l, b, r.right, b + 1), p, dc.st.rop2);
  fill_rect_rop2(dc, rect(l, t + 1, l + 1, b), p, dc.st.rop2);
  if (rr > l) fill_rect_rop2(dc, rect(rr, t + 1, rr + 1, b), p, dc.st.rop2);
}

// A band of `w` pixels along the inside of r with the pen.
void pen_band(DC& dc, const RECT& r, int w) {
  Paint p = color_paint(dc, dc_pen(dc).color);
  int l = r.left, t = r.top, rr = r.right, b = r.bottom;
  // Opposite bands would meet or overlap here, as with w = 3 and a width of 5, and an XOR pen
  // would cancel itself in the overlap; one fill covers it all.
  if (rr - l <= 2 * w || b - t <= 2 * w) {
    fill_rect_rop2(dc, r, p, dc.st.rop2);
    return;
  }
  fill_rect_rop2(dc, rect(l, t, rr, t + w), p, dc.st.rop2);
  fill_rect_rop2(dc, rect(l, b - w, rr, b), p, dc.st.rop2);
  fill_rect_rop2(dc, rect(l, t + w, l + w, b - w), p, dc.st.rop2);
  fill_rect_rop2(dc, rect(rr - w, t + w, rr, b - w), p, dc.st.rop2);
}

struct EllipseArgs {
  double cx, cy, rx, ry;
};

void ellipse_path(cairo_t* cr, const void* arg) {
  const auto* e = static_cast<const EllipseArgs*>(arg);
  // A pen as thick as the figure leaves no radius. The path then stays empty, and cairo is spared
  // a zero scale, which would put the context into an error state.
  if (e->rx <= 0 || e->ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, e->cx, e->cy);
  // The scale shapes the unit circle only. It is undone before the caller strokes, so the pen
  // keeps an even width; the path itself survives cairo_restore.
  cairo_scale(cr, e->rx, e->ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr);
  cairo_restore(cr);
}

struct PolyArgs {
  std::vector<double> xy;
};

void poly_path(cairo_t* cr, const void* arg) {
  const auto* p = static_cast<const PolyArgs*>(arg);
  for (size_t i = 0; i + 1 < p->xy.size(); i += 2) {
    if (i == 0)
      cairo_move_to(cr, p->xy[i], p->xy[i + 1]);
    else
      cairo_line_to(cr, p->xy[i], p->xy[i + 1]);
  }
  cairo_close_path(cr);
}

}  // namespace
}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

DWORD MoveTo(HDC h, int x, int y) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  // x goes into the low word and y into the high word, so a result of 0 can also mean the position
  // (0, 0).
  DWORD old = static_cast<DWORD>(MAKELONG(dc->st.pos_x, dc->st.pos_y));
  dc->st.pos_x = x;
  dc->st.pos_y = y;
  return old;
}

BOOL MoveToEx(HDC h, int x, int y, LPPOINT old) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  // Only the reported point is clamped to 16 bits; the DC keeps the full int values.
  if (old) *old = POINT{c16(dc->st.pos_x), c16(dc->st.pos_y)};
  dc->st.pos_x = x;
  dc->st.pos_y = y;
  return TRUE;
}

DWORD GetCurrentPosition(HDC h) {
  DC* dc = dc_of(h);
  return dc ? static_cast<DWORD>(MAKELONG(dc->st.pos_x, dc->st.pos_y)) : 0;
}

BOOL LineTo(HDC h, int x, int y) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  // The start point is mapped now, not when it was set, so a mapping change since MoveTo shifts it
  // too.
  pen_line(*dc, map_x(*dc, dc->st.pos_x), map_y(*dc, dc->st.pos_y), map_x(*dc, x), map_y(*dc, y));
  dc->st.pos_x = x;
  dc->st.pos_y = y;
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
  DC* dc = dc_of(h);
  if (!dc || !points || count < 2) return FALSE;
  for (int i = 1; i < count; ++i)
    pen_line(*dc, map_x(*dc, points[i - 1].x), map_y(*dc, points[i - 1].y), map_x(*dc, points[i].x),
             map_y(*dc, points[i].y));
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count) {
  DC* dc = dc_of(h);
  if (!dc || !points || count < 2) return FALSE;
  PolyArgs args;
  for (int i = 0; i < count; ++i) {
    // Pixel centres, so that the filled area meets the one-pixel outline.
    args.xy.push_back(map_x(*dc, points[i].x) + 0.5);
    args.xy.push_back(map_y(*dc, points[i].y) + 0.5);
  }
  // The area is filled first so that the outline lies over its edge.
  fill_path_rop2(*dc, poly_path, &args, brush_paint(*dc, dc_brush(*dc)), dc->st.rop2, false, 0);
  for (int i = 0; i < count; ++i) {
    const POINT& a = points[i];
    // The modulo closes the figure: with 4 points, the last line runs from point 3 back to point
    // 0.
    const POINT& b = points[(i + 1) % count];
    pen_line(*dc, map_x(*dc, a.x), map_y(*dc, a.y), map_x(*dc, b.x), map_y(*dc, b.y));
  }
  return TRUE;
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  RECT r = map_rect(*dc, rect(left, top, right, bottom));
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  PenObj& pen = dc_pen(*dc);
  Paint fill = brush_paint(*dc, dc_brush(*dc));
  if (pen.style == PS_NULL) {
    // Without a pen the figure is one pixel smaller in each direction.
    fill_rect_rop2(*dc, rect(r.left, r.top, r.right - 1, r.bottom - 1), fill, dc->st.rop2);
    return TRUE;
  }
  int w = pen_pixels(*dc, pen);
  if (w <= 1) {
    // The fill stays clear of the outline pixels, otherwise a raster operation such as XOR would
    // mix brush and pen there.
    fill_rect_rop2(*dc, rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1), fill, dc->st.rop2);
    pen_frame(*dc, r);
    return TRUE;
  }
  // A wide pen is centred on the outline, or kept inside it with PS_INSIDEFRAME.
  RECT outer = r;
  // With edges 10 and 20 and w = 3, outer runs from 9 to 21. The left band covers pixels 9 to 11
  // around 10, the right one 18 to 20 around 19, the last pixel of the figure.
  if (pen.style != PS_INSIDEFRAME)
    outer =
        rect(r.left - w / 2, r.top - w / 2, r.right - 1 + (w - w / 2), r.bottom - 1 + (w - w / 2));
  fill_rect_rop2(*dc, rect(outer.left + w, outer.top + w, outer.right - w, outer.bottom - w), fill,
                 dc->st.rop2);
  pen_band(*dc, outer, w);
  return TRUE;
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  RECT r = map_rect(*dc, rect(left, top, right, bottom));
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  PenObj& pen = dc_pen(*dc);
  int w = pen.style == PS_NULL ? 0 : pen_pixels(*dc, pen);
  double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
  EllipseArgs inside{cx, cy, rx - w, ry - w};
  // Without a pen the right and bottom edges move in by one pixel and the left and top stay: a box
  // from 0 to 10 gives centre 4.5 and radius 4.5, thus 0 to 9.
  if (w == 0) inside = EllipseArgs{cx - 0.5, cy - 0.5, rx - 0.5, ry - 0.5};
  fill_path_rop2(*dc, ellipse_path, &inside, brush_paint(*dc, dc_brush(*dc)), dc->st.rop2, false,
                 0);
  if (w > 0) {
    // The stroke lies wholly inside the box: for radius 10 and w = 4 it is centred on 8 and spans
    // 6 to 10, starting where the fill ends.
    EllipseArgs outline{cx, cy, rx - w / 2.0, ry - w / 2.0};
    fill_path_rop2(*dc, ellipse_path, &outline, color_paint(*dc, pen.color), dc->st.rop2, true, w);
  }
  return TRUE;
}

int FillRect(HDC h, LPCRECT r, HBRUSH brush) {
  DC* dc = dc_of(h);
  BrushObj* b = brush_of(brush);
  if (!dc || !r || !b) return 0;
  fill_rect_rop2(*dc, map_rect(*dc, *r), brush_paint(*dc, *b), R2_COPYPEN);
  return 1;
}

int FrameRect(HDC h, LPCRECT r, HBRUSH brush) {
  DC* dc = dc_of(h);
  BrushObj* b = brush_of(brush);
  if (!dc || !r || !b) return 0;
  if (r->right <= r->left || r->bottom <= r->top) return 1;
  RECT d = map_rect(*dc, *r);
  // The border is one logical unit wide.
  int wx = std::max(1, scale_len_x(*dc, 1)), wy = std::max(1, scale_len_y(*dc, 1));
  Paint p = brush_paint(*dc, *b);
  int l = d.left, t = d.top, rr = d.right, bb = d.bottom;
  // The limits keep the border within a rectangle thinner than one logical unit, and the far edges
  // are skipped when the near ones already reach them.
  fill_rect_rop2(*dc, rect(l, t, rr, std::min<int>(t + wy, bb)), p, R2_COPYPEN);
  if (bb - wy > t) fill_rect_rop2(*dc, rect(l, bb - wy, rr, bb), p, R2_COPYPEN);
  fill_rect_rop2(*dc, rect(l, t + wy, std::min(l + wx, rr), bb - wy), p, R2_COPYPEN);
  if (rr - wx > l) fill_rect_rop2(*dc, rect(rr - wx, t + wy, rr, bb - wy), p, R2_COPYPEN);
  return 1;
}

void InvertRect(HDC h, LPCRECT r) {
  DC* dc = dc_of(h);
  if (!dc || !r) return;
  // R2_NOT depends on the destination alone, so an empty Paint will do, and a second call restores
  // the pixels.
  fill_rect_rop2(*dc, map_rect(*dc, *r), Paint{}, R2_NOT);
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  // Bits of the code that differ only in the source lie two apart, so comparing these pairs shows
  // whether the source matters. PATCOPY, 0xF0, gives 0 and passes; SRCCOPY, 0xCC, gives 0x33 and
  // is refused.
  bool uses_source = ((code >> 2) ^ code) & 0x33;
  if (uses_source) return FALSE;
  RECT r = map_rect(*dc, rect(x, y, x + width, y + height));
  fill_rect_rop3(*dc, r, brush_paint(*dc, dc_brush(*dc)), code);
  return TRUE;
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  DC* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  int dx = map_x(*dc, x), dy = map_y(*dc, y);
  if (!cairo_region_contains_point(dc_clip(*dc), dx, dy)) return CLR_INVALID;
  uint32_t v = device_pixel(*dc, color);
  fill_rect_rop2(*dc, rect(dx, dy, dx + 1, dy + 1), color_paint(*dc, color), R2_COPYPEN);
  // The result is the colour after conversion to the device's pixel value, which may differ from
  // the one asked for.
  return colorref_of(v);
}

COLORREF GetPixel(HDC h, int x, int y) {
  DC* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  int dx = map_x(*dc, x), dy = map_y(*dc, y);
  Pixels px;
  // The pixels are opened only for a point within the clip, and the bounds are checked before the
  // read.
  if (!cairo_region_contains_point(dc_clip(*dc), dx, dy) || !begin_pixels(*dc, px))
    return CLR_INVALID;
  if (!px.inside(dx, dy)) return CLR_INVALID;
  return colorref_of(*px.at(dx, dy));
}
