// Raster operations on a DC's pixels: rectangle fills, one-pixel lines and masked areas
// through the binary (ROP2) and ternary (ROP3) raster operations of Windows.
//
// On image surfaces every pixel is computed here, so edges are exact (a FillRect of
// (10,10)-(20,20) sets 100 pixels) and XOR drawing undoes itself. On other surfaces (the
// printer's PDF) the same calls paint through cairo; there only plain painting has a
// meaning and the other operations draw the pen or brush colour.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "gdi/records.h"

namespace win16::gdi {
namespace {

// Dash patterns of the styled pens, in pixels on and off.
const std::vector<int>& style_pattern(int style) {
  // An empty pattern stands for an unbroken line, and a style not listed below gets it too. The
  // other patterns hold an even number of entries, so even indexes are dashes and odd ones gaps,
  // which draw_thin_line relies on when it wraps round.
  static const std::vector<int> solid{};
  static const std::vector<int> dash{18, 6};
  static const std::vector<int> dot{3, 3};
  static const std::vector<int> dashdot{9, 6, 3, 6};
  static const std::vector<int> dashdotdot{9, 3, 3, 3, 3, 3};
  switch (style) {
    case PS_DASH:
      return dash;
    case PS_DOT:
      return dot;
    case PS_DASHDOT:
      return dashdot;
    case PS_DASHDOTDOT:
      return dashdotdot;
    default:
      return solid;
  }
}

// Takes x and y within the 8 x 8 cell, 0 to 7, as Paint::pixel reduces them. HS_BDIAGONAL sets
// (0,7), (1,6) and so on to (7,0), so the line joins up from one cell to the next.
bool hatch_bit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL:
      return y == 7;
    case HS_VERTICAL:
      return x == 7;
    case HS_FDIAGONAL:
      return x == y;
    case HS_BDIAGONAL:
      return x + y == 7;
    case HS_CROSS:
      return x == 7 || y == 7;
    case HS_DIAGCROSS:
      return x == y || x + y == 7;
    default:
      return false;
  }
}

bool mono_target(const DC& dc) {
  if (dc.kind != DcKind::Memory) return false;
  const BitmapObj* b = bitmap_of(dc.st.bitmap);
  return b && b->mono;
}

// Calls fn(rect) for each part of r (device units) inside the clip and the surface.
template <class Fn>
void for_each_visible(DC& dc, const Pixels& px, const RECT& r, Fn fn) {
  // The rectangles of a cairo region do not overlap, so fn sees a pixel once at most. An XOR or
  // inversion depends on that: a second pass over the same pixel would undo the first.
  const cairo_region_t* clip = dc_clip(dc);
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    int l = std::max({static_cast<int>(r.left), c.x, px.left});
    int t = std::max({static_cast<int>(r.top), c.y, px.top});
    int rr = std::min({static_cast<int>(r.right), c.x + c.width, px.right});
    int b = std::min({static_cast<int>(r.bottom), c.y + c.height, px.bottom});
    if (l < rr && t < b) fn(l, t, rr, b);
  }
}

bool visible_point(DC& dc, const Pixels& px, int x, int y) {
  // Pixels::set does no bounds check of its own, so this test keeps a point outside the surface
  // from being written; the clip alone is asked second.
  if (!px.inside(x, y)) return false;
  return cairo_region_contains_point(dc_clip(dc), x, y);
}

void set_cairo_color(cairo_t* cr, uint32_t argb) {
  // The alpha byte is dropped: the source is opaque whatever argb holds.
  cairo_set_source_rgb(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                       (argb & 0xFF) / 255.0);
}

// Paints through cairo where there are no pixels to compute: plain colour for the
// operations that make a colour, an inversion for R2_NOT, nothing for R2_NOP.
bool vector_paint(DC& dc, const Paint& p, int rop2) {
  cairo_t* cr = dc.cr;
  switch (rop2) {
    case R2_NOP:
      return false;
    case R2_BLACK:
      set_cairo_color(cr, 0xFF000000);
      return true;
    case R2_WHITE:
      set_cairo_color(cr, 0xFFFFFFFF);
      return true;
    case R2_NOT:
      set_cairo_color(cr, 0xFFFFFFFF);
      // DIFFERENCE against white gives 1 - d in each channel, which is the inversion. The operator
      // stays set on the context, so callers wrap this function in cairo_save and cairo_restore.
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      return true;
    default:
      // A hatch or pattern brush comes out as an even area in its foreground colour, without its
      // gaps.
      set_cairo_color(cr, p.solid ? p.color : p.fore);
      return true;
  }
}

}  // namespace

COLORREF colorref_of(uint32_t argb) {
  uint32_t a = argb >> 24;
  uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  // Stops the division by zero below; a fully transparent pixel reads as black.
  if (a == 0) return 0;
  // Cairo's ARGB32 holds colours already multiplied by alpha, so they are divided back out: alpha
  // 128 with red 64 gives 64 * 255 / 128 = 127.
  if (a != 255) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
  return RGB(r, g, b);
}

uint32_t memory_pixel(const DC& dc, COLORREF c) {
  if (mono_target(dc)) {
    // The weights add up to 100, so the sum is compared with 128 * 100 and no division is needed.
    // Pure green gives 255 * 59 = 15045 and turns white; pure red gives 7650 and turns black.
    int lum = GetRValue(c) * 30 + GetGValue(c) * 59 + GetBValue(c) * 11;
    return lum >= 128 * 100 ? 0xFFFFFFFFu : 0xFF000000u;
  }
  return argb_of(c);
}

uint32_t apply_rop2(int rop2, uint32_t p, uint32_t d) {
  // ROP2 codes run from 1 to 16, and the code less one is a truth table with a bit for each
  // pairing of pen and destination bits. R2_COPYPEN is 13, so 12 = 1100 binary keeps the two terms
  // with p set, which together are p. R2_XORPEN is 7, so 6 = 0110 gives p ^ d.
  unsigned code = static_cast<unsigned>(rop2 - 1) & 15;
  uint32_t r = 0;
  if (code & 1) r |= ~p & ~d;
  if (code & 2) r |= ~p & d;
  if (code & 4) r |= p & ~d;
  if (code & 8) r |= p & d;
  // The inverted terms would disturb the alpha byte too, so it is forced back to opaque.
  return 0xFF000000u | (r & 0x00FFFFFFu);
}

uint32_t apply_rop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r;
  // The cases listed are shortcuts for common codes and give the same result as the general loop
  // in the default branch.
  switch (rop) {
    case 0xCC:
      r = s;
      break;
    case 0xF0:
      r = p;
      break;
    case 0x00:
      r = 0;
      break;
    case 0xFF:
      r = ~0u;
      break;
    case 0x55:
      r = ~d;
      break;
    case 0x88:
      r = s & d;
      break;
    case 0xEE:
      r = s | d;
      break;
    case 0x66:
      r = s ^ d;
      break;
    case 0x5A:
      r = p ^ d;
      break;
    case 0x33:
      r = ~s;
      break;
    default:
      r = 0;
      // Bit i of the code is the result where pattern, source and destination bits spell i as p*4
      // + s*2 + d. For 0xA0, bits 5 and 7 are set: p & ~s & d together with p & s & d, which is p
      // & d.
      for (int i = 0; i < 8; ++i) {
        if (!(rop & (1 << i))) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
      }
  }
  return 0xFF000000u | (r & 0x00FFFFFFu);
}

// When the result is false, out is left untouched and the caller must skip the pixel. A paint that
// is neither none nor solid must have its brush set, as brush_paint does.
bool Paint::pixel(int x, int y, uint32_t& out) const {
  if (none) return false;
  if (solid) {
    out = color;
    return true;
  }
  // Masking with 7 also wraps negative offsets the right way, where % would not: x = 2 with origin
  // 5 gives -3 & 7 = 5, so the pattern runs on unbroken to the left of and above the origin.
  int px = (x - org_x) & 7, py = (y - org_y) & 7;
  if (brush->style == BS_HATCHED) {
    if (hatch_bit(brush->hatch, px, py)) {
      out = fore;
      return true;
    }
    if (back_transparent) return false;
    out = back;
    return true;
  }
  // The pattern is stored row by row and the index reaches 63, so it must hold all 64 pixels.
  uint32_t v = brush->pattern[py * 8 + px];
  if (brush->pattern_mono)
    out = (v & 0x00FFFFFF) ? back : fore;
  else
    out = 0xFF000000u | (v & 0x00FFFFFF);
  return true;
}

Paint color_paint(DC& dc, COLORREF c) {
  // A new Paint is solid but marked none, so clearing none and setting the colour is enough.
  Paint p;
  p.none = false;
  p.color = device_pixel(dc, c);
  return p;
}

Paint brush_paint(DC& dc, const BrushObj& b) {
  Paint p;
  if (b.style == BS_NULL) return p;
  p.none = false;
  // The paint keeps a pointer to the brush, not a copy, so the brush must outlive it. Origin and
  // colours are read from the DC now; a later change to the DC does not reach a paint already
  // made.
  p.brush = &b;
  p.org_x = dc.st.brush_org_x;
  p.org_y = dc.st.brush_org_y;
  if (b.style == BS_SOLID) {
    p.color = device_pixel(dc, b.color);
    return p;
  }
  p.solid = false;
  if (b.style == BS_HATCHED) {
    p.fore = device_pixel(dc, b.color);
    p.back = device_pixel(dc, dc.st.bk_color);
    p.back_transparent = dc.st.bk_mode == TRANSPARENT;
  } else {
    // Used by a monochrome pattern only; a coloured one takes its pixels straight from the brush.
    // The background mode is not looked at here, so such a pattern covers every pixel.
    p.fore = device_pixel(dc, dc.st.text_color);
    p.back = device_pixel(dc, dc.st.bk_color);
  }
  return p;
}

bool begin_pixels(DC& dc, Pixels& px) {
  cairo_surface_t* s = dc.surface;
  // A false result from here on is no error: it sends the caller to its cairo or sink route.
  if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  cairo_format_t f = cairo_image_surface_get_format(s);
  if (f != CAIRO_FORMAT_ARGB32 && f != CAIRO_FORMAT_RGB24) return false;
  // A whole number of surface pixels per device unit, the device's origin on a whole
  // block: a window surface at its screen's integer scale, or any surface at 1.
  double scale = dc.device.surface_scale;
  int k = static_cast<int>(scale);
  // Scale 2 passes, while 1.5 fails because k becomes 1 and differs, and 0.5 fails because k
  // becomes 0.
  if (k < 1 || k != scale) return false;
  int ox = static_cast<int>(dc.device.origin_x), oy = static_cast<int>(dc.device.origin_y);
  // With k = 2 an origin of 4 passes and 3 does not. The exact division also makes left and top
  // below come out without rounding.
  if (ox != dc.device.origin_x || oy != dc.device.origin_y || ox % k || oy % k) return false;
  // Cairo must finish its pending drawing before the pixels are touched directly; end_pixels is
  // the other half, telling cairo what changed.
  cairo_surface_flush(s);
  px.data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  if (!px.data) return false;
  // Cairo gives the stride in bytes; dividing by 4 turns it into 32-bit pixels for the pointer
  // steps in Pixels.
  px.stride = cairo_image_surface_get_stride(s) / 4;
  px.width = cairo_image_surface_get_width(s);
  px.height = cairo_image_surface_get_height(s);
  px.ox = ox;
  px.oy = oy;
  px.k = k;
  px.left = -ox / k;
  px.top = -oy / k;
  // The division drops a block that is only partly on the surface: width 101 with ox 0 and k 2
  // gives right = 50, since device pixel 50 would need column 101.
  px.right = (px.width - ox) / k;
  px.bottom = (px.height - oy) / k;
  return true;
}

void end_pixels(DC& dc, const RECT& r) {
  // To be called after begin_pixels returned true, which has shown that origin and scale are whole
  // numbers, so these casts lose nothing.
  int ox = static_cast<int>(dc.device.origin_x), oy = static_cast<int>(dc.device.origin_y);
  int k = std::max(1, static_cast<int>(dc.device.surface_scale));
  if (r.right > r.left && r.bottom > r.top)
    cairo_surface_mark_dirty_rectangle(dc.surface, r.left * k + ox, r.top * k + oy,
                                       (r.right - r.left) * k, (r.bottom - r.top) * k);
  touch(dc, r);
}

void touch(DC& dc, const RECT& r) {
  if (!dc.damage || r.right <= r.left || r.bottom <= r.top) return;
  cairo_rectangle_int_t e;
  // Cuts to the bounding box of the clip, not its exact shape, so the noted area may be larger
  // than what was drawn.
  cairo_region_get_extents(dc_clip(dc), &e);
  int l = std::max<int>(r.left, e.x), t = std::max<int>(r.top, e.y);
  int rr = std::min<int>(r.right, e.x + e.width), b = std::min<int>(r.bottom, e.y + e.height);
  if (rr <= l || b <= t) return;
  double s = dc.device.surface_scale;
  // Rounds outward so that partly covered surface pixels are included: at scale 1.5 and origin 0,
  // units 1 to 3 cover 1.5 to 4.5 and are noted as 1 to 5.
  dc.damage->add(static_cast<int>(std::floor(dc.device.origin_x + l * s)),
                 static_cast<int>(std::floor(dc.device.origin_y + t * s)),
                 static_cast<int>(std::ceil(dc.device.origin_x + rr * s)),
                 static_cast<int>(std::ceil(dc.device.origin_y + b * s)));
}

namespace {

// A plain fill handed to the DC's sink, cut to the DC's clip, above what cairo drew.
void sink_fill(DC& dc, const RECT& r, uint32_t rgb, bool background) {
  const std::vector<RECT>* clip = nullptr;
  if (!sink_clip(dc, r, nullptr, clip)) return;
  // Must come before the fill: what cairo has drawn so far goes to the sink first, so that the new
  // rectangle lies above it.
  sink_layer(dc);
  dc.device.sink->fill(r, rgb, clip, background);
  touch(dc, r);
}

}  // namespace

void fill_rect_rop2(DC& dc, const RECT& r, const Paint& p, int rop2) {
  if (r.right <= r.left || r.bottom <= r.top || rop2 == R2_NOP) return;
  // R2_BLACK, R2_WHITE and R2_NOT do not look at the pen; everything else needs one.
  bool needs_paint = rop2 != R2_BLACK && rop2 != R2_WHITE && rop2 != R2_NOT;
  if (p.none && needs_paint) return;
  Pixels px;
  if (begin_pixels(dc, px)) {
    for_each_visible(dc, px, r, [&](int l, int t, int rr, int b) {
      for (int y = t; y < b; ++y) {
        // Plain painting does not depend on the old pixels, so whole rows are stored without
        // reading them.
        if (p.solid && !p.none && rop2 == R2_COPYPEN) {
          px.fill_row(l, rr, y, p.color);
          continue;
        }
        for (int x = l; x < rr; ++x) {
          // Stays 0 for R2_BLACK, R2_WHITE and R2_NOT, whose results are the same for any pen
          // value.
          uint32_t pen = 0;
          if (needs_paint && !p.pixel(x, y, pen)) continue;
          px.set(x, y, apply_rop2(rop2, pen, px.get(x, y)));
        }
      }
    });
    end_pixels(dc, r);
    return;
  }
  // A sink takes plain colour as a rectangle of its own; only an inversion needs the
  // pixels under it.
  if (dc.device.sink && rop2 != R2_NOT) {
    uint32_t color = rop2 == R2_BLACK   ? 0
                     : rop2 == R2_WHITE ? 0xFFFFFF
                     : p.solid          ? p.color
                                        : p.fore;
    sink_fill(dc, r, color & 0xFFFFFF, false);
    return;
  }
  // The save and restore pair keeps the colour and operator set by vector_paint from leaking into
  // later drawing.
  cairo_save(dc.cr);
  apply_cairo_clip(dc);
  if (vector_paint(dc, p, rop2)) {
    cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(dc.cr);
    touch(dc, r);
  }
  cairo_restore(dc.cr);
}

bool sink_background(DC& dc, RECT r, const RECT* clip) {
  if (!dc.device.sink) return false;
  if (clip) r = intersect(r, *clip);
  if (r.right > r.left && r.bottom > r.top) sink_fill(dc, r, 0xFFFFFF, true);
  // True even when the cut rectangle is empty: it says that the DC has a sink, not that something
  // was filled.
  return true;
}

void fill_rect_rop3(DC& dc, const RECT& r, const Paint& p, uint8_t rop) {
  // 0xAA yields the destination itself, so nothing would change.
  if (r.right <= r.left || r.bottom <= r.top || rop == 0xAA) return;
  // The high four bits of the code are the results with the pattern bit set, the low four those
  // with it clear. If the halves match, the pattern has no effect: 0x55 gives 5 ^ 5 = 0, while
  // 0x5A gives 5 ^ 10 = 15. Such codes work even with a null brush.
  bool uses_pattern = ((rop >> 4) ^ rop) & 0x0F;
  Pixels px;
  if (begin_pixels(dc, px)) {
    for_each_visible(dc, px, r, [&](int l, int t, int rr, int b) {
      for (int y = t; y < b; ++y) {
        for (int x = l; x < rr; ++x) {
          uint32_t pat = 0;
          // A null brush, or the background of a hatch in TRANSPARENT mode, leaves the
          // pixel as it is.
          if (uses_pattern && !p.pixel(x, y, pat)) continue;
          px.set(x, y, apply_rop3(rop, pat, 0, px.get(x, y)));
        }
      }
    });
    end_pixels(dc, r);
    return;
  }
  cairo_save(dc.cr);
  apply_cairo_clip(dc);
  bool paint = true;
  if (rop == 0x00)
    set_cairo_color(dc.cr, 0xFF000000);
  else if (rop == 0xFF)
    set_cairo_color(dc.cr, 0xFFFFFFFF);
  else if (rop == 0x55) {
    set_cairo_color(dc.cr, 0xFFFFFFFF);
    cairo_set_operator(dc.cr, CAIRO_OPERATOR_DIFFERENCE);
  } else if (!p.none)
    set_cairo_color(dc.cr, p.solid ? p.color : p.fore);
  else
    paint = false;
  if (paint) {
    cairo_rectangle(dc.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(dc.cr);
    touch(dc, r);
  }
  cairo_restore(dc.cr);
}

void draw_thin_line(DC& dc, int x0, int y0, int x1, int y1, int style, uint32_t color, int rop2) {
  // The end point is excluded, so a line without length has no pixels.
  if (x0 == x1 && y0 == y1) return;
  const std::vector<int>& pattern = style_pattern(style);
  Paint solid;
  solid.none = false;
  solid.color = color;
  if (pattern.empty() && (x0 == x1 || y0 == y1)) {
    // Horizontal and vertical lines are one-pixel rectangles; the end point is left out.
    RECT r;
    // Going right or down, the start is the rectangle's left or top edge. Going the other way both
    // edges move by one, so that the start is kept and the end dropped: (5,3) to (2,3) becomes
    // columns 3 up to but not including 6, which are 3, 4 and 5.
    if (y0 == y1)
      r = x1 > x0 ? RECT{static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                         static_cast<int16_t>(x1), static_cast<int16_t>(y0 + 1)}
                  : RECT{static_cast<int16_t>(x1 + 1), static_cast<int16_t>(y0),
                         static_cast<int16_t>(x0 + 1), static_cast<int16_t>(y0 + 1)};
    else
      r = y1 > y0 ? RECT{static_cast<int16_t>(x0), static_cast<int16_t>(y0),
                         static_cast<int16_t>(x0 + 1), static_cast<int16_t>(y1)}
                  : RECT{static_cast<int16_t>(x0), static_cast<int16_t>(y1 + 1),
                         static_cast<int16_t>(x0 + 1), static_cast<int16_t>(y0 + 1)};
    fill_rect_rop2(dc, r, solid, rop2);
    return;
  }
  Pixels px;
  if (!begin_pixels(dc, px)) {
    cairo_save(dc.cr);
    apply_cairo_clip(dc);
    if (vector_paint(dc, solid, rop2)) {
      cairo_set_line_width(dc.cr, 1.0);
      if (!pattern.empty()) {
        std::vector<double> d(pattern.begin(), pattern.end());
        cairo_set_dash(dc.cr, d.data(), static_cast<int>(d.size()), 0);
      }
      // Half a unit puts the one-unit stroke on the centres of the pixels rather than on the lines
      // between them.
      cairo_move_to(dc.cr, x0 + 0.5, y0 + 0.5);
      cairo_line_to(dc.cr, x1 + 0.5, y1 + 0.5);
      cairo_stroke(dc.cr);
      touch(dc, RECT{static_cast<int16_t>(std::min(x0, x1) - 1),
                     static_cast<int16_t>(std::min(y0, y1) - 1),
                     static_cast<int16_t>(std::max(x0, x1) + 2),
                     static_cast<int16_t>(std::max(y0, y1) + 2)});
    }
    cairo_restore(dc.cr);
    return;
  }
  bool gaps_opaque = dc.st.bk_mode == OPAQUE;
  uint32_t gap_color = device_pixel(dc, dc.st.bk_color);
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  // Bresenham's method with dy held negative, so one error term serves every direction. From (0,0)
  // to (3,1): dx = 3, dy = -1, err = 2, and the pixels are (0,0), (1,0) and (2,1); the loop stops
  // on reaching (3,1) without drawing it.
  int err = dx + dy;
  int x = x0, y = y0;
  size_t seg = 0;
  int left_in_seg = pattern.empty() ? 0 : pattern[0];
  while (x != x1 || y != y1) {
    bool on = pattern.empty() || seg % 2 == 0;
    if ((on || gaps_opaque) && visible_point(dc, px, x, y))
      px.set(x, y, apply_rop2(rop2, on ? color : gap_color, px.get(x, y)));
    // Counts every step, also those clipped away or left as gaps, so the dashes fall in the same
    // places whatever the clip is.
    if (!pattern.empty() && --left_in_seg == 0) {
      seg = (seg + 1) % pattern.size();
      left_in_seg = pattern[seg];
    }
    // Both tests use the error from before the step, so e2 must be computed once; when both hold,
    // the line moves diagonally.
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  // The ends may come in either order, hence min and max; the added one is there because right and
  // bottom are exclusive.
  end_pixels(
      dc,
      RECT{static_cast<int16_t>(std::min(x0, x1)), static_cast<int16_t>(std::min(y0, y1)),
           static_cast<int16_t>(std::max(x0, x1) + 1), static_cast<int16_t>(std::max(y0, y1) + 1)});
}

void fill_path_rop2(DC& dc, void (*path)(cairo_t*, const void*), const void* arg, const Paint& p,
                    int rop2, bool stroke, double line_width) {
  if (rop2 == R2_NOP) return;
  bool needs_paint = rop2 != R2_BLACK && rop2 != R2_WHITE && rop2 != R2_NOT;
  if (p.none && needs_paint) return;
  Pixels px;
  if (!begin_pixels(dc, px)) {
    cairo_save(dc.cr);
    apply_cairo_clip(dc);
    if (vector_paint(dc, p, rop2)) {
      path(dc.cr, arg);
      double x1, y1, x2, y2;
      if (stroke) {
        cairo_set_line_width(dc.cr, line_width);
        cairo_set_line_cap(dc.cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(dc.cr, CAIRO_LINE_JOIN_ROUND);
        // Extents are asked for first because cairo_stroke clears the path, as cairo_fill does in
        // the other branch.
        cairo_stroke_extents(dc.cr, &x1, &y1, &x2, &y2);
        cairo_stroke(dc.cr);
      } else {
        cairo_set_fill_rule(dc.cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill_extents(dc.cr, &x1, &y1, &x2, &y2);
        cairo_fill(dc.cr);
      }
      touch(dc,
            RECT{static_cast<int16_t>(std::floor(x1) - 1), static_cast<int16_t>(std::floor(y1) - 1),
                 static_cast<int16_t>(std::ceil(x2) + 1), static_cast<int16_t>(std::ceil(y2) + 1)});
    }
    cairo_restore(dc.cr);
    return;
  }
  // The area's pixels come from a mask drawn without anti-aliasing; each covered pixel
  // then goes through the raster operation.
  cairo_save(dc.cr);
  // This pass only measures the path. Cairo's save and restore do not cover the current path, so
  // it is cleared before and again after. The callback runs a second time on the mask and must
  // build the same path from arg.
  cairo_new_path(dc.cr);
  path(dc.cr, arg);
  double x1, y1, x2, y2;
  if (stroke) {
    cairo_set_line_width(dc.cr, line_width);
    cairo_set_line_cap(dc.cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_extents(dc.cr, &x1, &y1, &x2, &y2);
  } else {
    cairo_fill_extents(dc.cr, &x1, &y1, &x2, &y2);
  }
  cairo_new_path(dc.cr);
  cairo_restore(dc.cr);
  // Rounded outward with one unit to spare on each side: extents 2.5 to 6.2 give a box from 1 to
  // 8.
  RECT box{static_cast<int16_t>(std::floor(x1) - 1), static_cast<int16_t>(std::floor(y1) - 1),
           static_cast<int16_t>(std::ceil(x2) + 1), static_cast<int16_t>(std::ceil(y2) + 1)};
  int w = box.right - box.left, h = box.bottom - box.top;
  if (w <= 0 || h <= 0) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  cairo_t* m = cairo_create(mask);
  // Without anti-aliasing a mask byte is either 0 or full, so a pixel is wholly in or out and
  // drawing twice with XOR restores it.
  cairo_set_antialias(m, CAIRO_ANTIALIAS_NONE);
  // Moves the box's corner to the mask's (0,0); the read loop subtracts box.left and box.top to
  // match.
  cairo_translate(m, -box.left, -box.top);
  path(m, arg);
  if (stroke) {
    cairo_set_line_width(m, line_width);
    cairo_set_line_cap(m, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(m);
  } else {
    cairo_set_fill_rule(m, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(m);
  }
  cairo_destroy(m);
  cairo_surface_flush(mask);
  const uint8_t* mdata = cairo_image_surface_get_data(mask);
  // Rows may be padded, so the step between them is the stride and not w.
  int mstride = cairo_image_surface_get_stride(mask);
  for_each_visible(dc, px, box, [&](int l, int t, int rr, int b) {
    for (int y = t; y < b; ++y) {
      // The visible parts are cut to box, so the row and column stay within the mask.
      const uint8_t* mrow = mdata + (y - box.top) * mstride;
      for (int x = l; x < rr; ++x) {
        if (mrow[x - box.left] == 0) continue;
        uint32_t pen = 0;
        if (needs_paint && !p.pixel(x, y, pen)) continue;
        px.set(x, y, apply_rop2(rop2, pen, px.get(x, y)));
      }
    }
  });
  // Freed only now because mdata points into the mask's own memory.
  cairo_surface_destroy(mask);
  end_pixels(dc, box);
}

}  // namespace win16::gdi
