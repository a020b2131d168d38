// Bitmaps and block transfers: CreateBitmap, CreateCompatibleBitmap, the layer's ARGB
// bitmaps, BitBlt and StretchBlt with the ternary raster operations.
//
// Bitmaps are ARGB32 image surfaces; a monochrome bitmap holds only opaque black (0) and
// white (1) pixels. Between monochrome and colour, BitBlt converts as Windows does: a
// monochrome source draws 0 bits in the destination's text colour and 1 bits in its
// background colour; a colour source becomes 1 where it has the source's background
// colour and 0 elsewhere.
#include <cairo.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "gdi/gdi_internal.h"
#include "gdi/records.h"

namespace win16::gdi {

cairo_surface_t* new_image(int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
    // Only the whole pages inside the image: the memory around it is the allocator's. Pages
    // already present (memory used before) cost little more than a look; an older kernel
    // that does not know the advice leaves the faults to come.
#ifdef MADV_POPULATE_WRITE
  auto start = reinterpret_cast<uintptr_t>(cairo_image_surface_get_data(s));
  uintptr_t end = start + static_cast<size_t>(cairo_image_surface_get_stride(s)) * height;
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t first = (start + page - 1) & ~(page - 1), last = end & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
  return s;
}

namespace {

constexpr int kMaxSide = 16384;

// `black` false leaves the pixels to the caller, who sets every one.
HBITMAP new_bitmap(int width, int height, bool mono, int bits_pixel, bool black = true) {
  if (width <= 0 || height <= 0) {
    init_stock_objects();
    return stock_bitmap();
  }
  if (width > kMaxSide || height > kMaxSide) return 0;
  cairo_surface_t* s = new_image(width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return 0;
  }
  // New bitmaps are opaque black, as a freshly made compatible bitmap on the screen.
  if (black) {
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
    int stride = cairo_image_surface_get_stride(s) / 4;
    for (int y = 0; y < height; ++y)
      std::fill(data + y * stride, data + y * stride + width, 0xFF000000u);
    cairo_surface_mark_dirty(s);
  }
  auto* b = new BitmapObj;
  b->surface = s;
  b->width = width;
  b->height = height;
  b->mono = mono;
  b->bits_pixel = mono ? 1 : bits_pixel;
  HBITMAP h = handle_alloc(HandleKind::Bitmap, b);
  if (!h) {
    cairo_surface_destroy(s);
    delete b;
  }
  return h;
}

bool is_mono_dc(const DC& dc) {
  if (dc.kind != DcKind::Memory) return false;
  const BitmapObj* b = bitmap_of(dc.st.bitmap);
  return b && b->mono;
}

// Floor division for the source coordinates of mirrored and stretched copies.
int floor_div(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return static_cast<int>(q);
}

bool blit(DC& dst, int x, int y, int w, int h, DC* src, int sx, int sy, int sw, int sh, DWORD rop) {
  uint8_t code = static_cast<uint8_t>((rop >> 16) & 0xFF);
  bool uses_source = ((code >> 2) ^ code) & 0x33;
  int d0x = map_x(dst, x), d0y = map_y(dst, y), d1x = map_x(dst, x + w), d1y = map_y(dst, y + h);
  RECT dr{static_cast<int16_t>(std::min(d0x, d1x)), static_cast<int16_t>(std::min(d0y, d1y)),
          static_cast<int16_t>(std::max(d0x, d1x)), static_cast<int16_t>(std::max(d0y, d1y))};
  if (!uses_source) {
    fill_rect_rop3(dst, dr, brush_paint(dst, dc_brush(dst)), code);
    return true;
  }
  if (!src) return false;
  int s0x = map_x(*src, sx), s0y = map_y(*src, sy);
  int s1x = map_x(*src, sx + sw), s1y = map_y(*src, sy + sh);
  long long dwx = d1x - d0x, dwy = d1y - d0y, swx = s1x - s0x, swy = s1y - s0y;
  if (dwx == 0 || dwy == 0 || swx == 0 || swy == 0) return true;

  Pixels spx;
  if (!begin_pixels(*src, spx)) return false;
  // The source pixel for a destination column or row: the centre of the destination
  // pixel mapped into the source, so that an unscaled copy is exact.
  auto src_x = [&](int px) { return s0x + floor_div((2LL * (px - d0x) + 1) * swx, 2 * dwx); };
  auto src_y = [&](int py) { return s0y + floor_div((2LL * (py - d0y) + 1) * swy, 2 * dwy); };
  auto src_inside = [&](int u, int v) { return spx.inside(u, v); };

  bool src_mono = is_mono_dc(*src), dst_mono = is_mono_dc(dst);
  uint32_t mono0 = device_pixel(dst, dst.st.text_color), mono1 = device_pixel(dst, dst.st.bk_color);
  COLORREF src_bk = src->st.bk_color;
  auto convert = [&](uint32_t s) {
    if (src_mono && !dst_mono) return (s & 0x00FFFFFF) ? mono1 : mono0;
    if (!src_mono && dst_mono) return colorref_of(s) == src_bk ? 0xFFFFFFFFu : 0xFF000000u;
    return s;
  };

  int cols = dr.right - dr.left, rows = dr.bottom - dr.top;
  bool unscaled_copy = code == 0xCC && dwx == swx && dwy == swy && dwx > 0 && dwy > 0 &&
                       spx.k == 1 && src_mono == dst_mono;
  if (unscaled_copy) {
    // The common copy, a picture put on a window pixel for pixel: row to row, with no
    // copy in between, when the destination is another surface (on the same one rows
    // may overlap) at one surface pixel a device pixel. The pixels taken are those the
    // general way below takes.
    Pixels dpx;
    if (begin_pixels(dst, dpx) && dpx.k == 1 && dpx.data != spx.data) {
      int u0 = s0x + (dr.left - d0x);
      int first = std::max(0, -(u0 + spx.ox)), last = std::min(cols, spx.width - spx.ox - u0);
      const cairo_region_t* clip = dc_clip(dst);
      int n = cairo_region_num_rectangles(clip);
      for (int k = 0; k < n; ++k) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(clip, k, &c);
        int l = std::max({static_cast<int>(dr.left), c.x, dpx.left, dr.left + first});
        int t = std::max({static_cast<int>(dr.top), c.y, dpx.top});
        int r = std::min({static_cast<int>(dr.right), c.x + c.width, dpx.right, dr.left + last});
        int b = std::min({static_cast<int>(dr.bottom), c.y + c.height, dpx.bottom});
        if (l >= r) continue;
        for (int py = t; py < b; ++py) {
          int v = s0y + (py - d0y);
          if (v < spx.top || v >= spx.bottom) continue;
          const uint32_t* from =
              spx.data + (v + spx.oy) * spx.stride + (u0 + spx.ox) + (l - dr.left);
          std::copy(from, from + (r - l), dpx.at(l, py));
        }
      }
      end_pixels(dst, dr);
      return true;
    }
  }

  // Take the source pixels first: source and destination may be the same surface.
  std::vector<uint32_t> sbuf(static_cast<size_t>(cols) * rows, 0);
  std::vector<uint8_t> have(static_cast<size_t>(cols) * rows, 0);
  bool unscaled = dwx == swx && dwy == swy && dwx > 0 && dwy > 0;
  for (int j = 0; j < rows; ++j) {
    int v = unscaled ? s0y + (dr.top + j - d0y) : src_y(dr.top + j);
    if (v < spx.top || v >= spx.bottom) continue;
    if (unscaled && spx.k == 1) {
      // A plain copy: one source row, shifted.
      int u0 = s0x + (dr.left - d0x);
      int first = std::max(0, -(u0 + spx.ox)), last = std::min(cols, spx.width - spx.ox - u0);
      const uint32_t* srow = spx.data + (v + spx.oy) * spx.stride;
      int shift = u0 + spx.ox;
      for (int i = first; i < last; ++i) sbuf[j * cols + i] = convert(srow[shift + i]);
      if (first < last)
        std::fill(have.begin() + j * cols + first, have.begin() + j * cols + last, 1);
      continue;
    }
    for (int i = 0; i < cols; ++i) {
      int u = src_x(dr.left + i);
      if (!src_inside(u, v)) continue;
      sbuf[j * cols + i] = convert(*spx.at(u, v));
      have[j * cols + i] = 1;
    }
  }

  Pixels dpx;
  if (!begin_pixels(dst, dpx)) {
    // No pixels to compute on this surface: paint the converted source through cairo.
    cairo_surface_t* img = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(sbuf.data()), CAIRO_FORMAT_ARGB32, cols, rows, cols * 4);
    cairo_save(dst.cr);
    apply_cairo_clip(dst);
    cairo_set_source_surface(dst.cr, img, dr.left, dr.top);
    cairo_pattern_set_filter(cairo_get_source(dst.cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(dst.cr, dr.left, dr.top, cols, rows);
    cairo_fill(dst.cr);
    cairo_restore(dst.cr);
    touch(dst, dr);
    cairo_surface_destroy(img);
    return true;
  }
  Paint pat = brush_paint(dst, dc_brush(dst));
  bool uses_pattern = ((code >> 4) ^ code) & 0x0F;
  const cairo_region_t* clip = dc_clip(dst);
  int n = cairo_region_num_rectangles(clip);
  for (int k = 0; k < n; ++k) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, k, &c);
    int l = std::max({static_cast<int>(dr.left), c.x, dpx.left});
    int t = std::max({static_cast<int>(dr.top), c.y, dpx.top});
    int r = std::min({static_cast<int>(dr.right), c.x + c.width, dpx.right});
    int b = std::min({static_cast<int>(dr.bottom), c.y + c.height, dpx.bottom});
    for (int py = t; py < b; ++py) {
      const uint32_t* srow = sbuf.data() + (py - dr.top) * cols;
      const uint8_t* hrow = have.data() + (py - dr.top) * cols;
      for (int px = l; px < r; ++px) {
        int i = px - dr.left;
        if (!hrow[i]) continue;
        if (code == 0xCC) {
          dpx.set(px, py, srow[i]);
          continue;
        }
        uint32_t p = 0xFF000000u;
        if (uses_pattern && !pat.pixel(px, py, p)) continue;
        dpx.set(px, py, apply_rop3(code, p, srow[i], dpx.get(px, py)));
      }
    }
  }
  end_pixels(dst, dr);
  return true;
}

}  // namespace

HBITMAP create_bitmap_argb(int width, int height, const uint32_t* pixels) {
  HBITMAP h = new_bitmap(width, height, false, 24, pixels == nullptr);
  BitmapObj* b = bitmap_of(h);
  if (!b || b->stock || !pixels) return h;
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface));
  int stride = cairo_image_surface_get_stride(b->surface) / 4;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t p = pixels[y * width + x];
      uint32_t a = p >> 24;
      if (a != 255) {
        b->alpha = true;
        // cairo keeps premultiplied colour.
        uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                 bl = (p & 0xFF) * a / 255;
        p = (a << 24) | (r << 16) | (g << 8) | bl;
      }
      data[y * stride + x] = p;
    }
  }
  cairo_surface_mark_dirty(b->surface);
  return h;
}

void draw_bitmap_alpha(HDC h, int x, int y, HBITMAP bitmap) {
  DC* dc = dc_of(h);
  BitmapObj* b = bitmap_of(bitmap);
  if (!dc || !b) return;
  int dx = map_x(*dc, x), dy = map_y(*dc, y);
  cairo_save(dc->cr);
  apply_cairo_clip(*dc);
  cairo_set_source_surface(dc->cr, b->surface, dx, dy);
  cairo_pattern_set_filter(cairo_get_source(dc->cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(dc->cr, dx, dy, b->width, b->height);
  cairo_fill(dc->cr);
  cairo_restore(dc->cr);
  touch(*dc, RECT{static_cast<int16_t>(dx), static_cast<int16_t>(dy),
                  static_cast<int16_t>(dx + b->width), static_cast<int16_t>(dy + b->height)});
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  UINT depth = planes * bits_per_pixel;
  if (depth != 1 && depth != 24 && depth != 32) return 0;
  HBITMAP h = new_bitmap(width, height, depth == 1, static_cast<int>(depth));
  BitmapObj* b = bitmap_of(h);
  if (!b || b->stock || !bits) return h;
  auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface));
  int stride = cairo_image_surface_get_stride(b->surface) / 4;
  const auto* src = static_cast<const uint8_t*>(bits);
  int row_bytes = (width * static_cast<int>(depth) + 15) / 16 * 2;
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = src + y * row_bytes;
    for (int x = 0; x < width; ++x) {
      uint32_t p;
      if (depth == 1) {
        p = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
      } else {
        const uint8_t* q = row + x * (depth / 8);
        p = 0xFF000000u | (static_cast<uint32_t>(q[2]) << 16) | (static_cast<uint32_t>(q[1]) << 8) |
            q[0];
      }
      data[y * stride + x] = p;
    }
  }
  cairo_surface_mark_dirty(b->surface);
  return h;
}

HBITMAP CreateCompatibleBitmap(HDC h, int width, int height) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  // A bitmap compatible with a memory context has the format of the bitmap selected in
  // it: a new memory context gives a monochrome bitmap, as in Windows.
  return new_bitmap(width, height, is_mono_dc(*dc), dc->device.bits_pixel);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
            DWORD rop) {
  DC* d = dc_of(dest);
  if (!d) return FALSE;
  return blit(*d, x, y, width, height, dc_of(src), src_x, src_y, width, height, rop) ? TRUE : FALSE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                int src_width, int src_height, DWORD rop) {
  DC* d = dc_of(dest);
  if (!d) return FALSE;
  return blit(*d, x, y, width, height, dc_of(src), src_x, src_y, src_width, src_height, rop)
             ? TRUE
             : FALSE;
}
