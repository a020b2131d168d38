// GDI's inner records: drawing objects, device contexts and the helpers every GDI file
// shares. Nothing outside win16/gdi includes this header.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "kernel/handles.h"
#include "win16.h"

namespace win16::gdi {

struct RealizedFont;

// --- objects ----------------------------------------------------------------------------

struct PenObj {
  int style = PS_SOLID;
  int width = 0;  // logical units; 0 and 1 are one pixel
  COLORREF color = 0;
  bool stock = false;
};

struct BitmapObj;

struct BrushObj {
  int style = BS_SOLID;
  COLORREF color = 0;
  int hatch = 0;
  // BS_PATTERN: 8 x 8 pixels taken from the bitmap when the brush was made, 0xAARRGGBB;
  // a monochrome pattern is drawn in the text colour (0 bits) and background colour.
  std::vector<uint32_t> pattern;
  bool pattern_mono = false;
  bool stock = false;
};

struct BitmapObj {
  cairo_surface_t* surface = nullptr;  // ARGB32, owned
  int width = 0, height = 0;
  bool mono = false;    // one bit per pixel: pixels are opaque black or white
  bool alpha = false;   // made by create_bitmap_argb with transparent pixels
  int bits_pixel = 24;  // what GetObject reports
  HDC selected_in = 0;  // the memory DC it is selected into
  bool stock = false;   // the 1 x 1 monochrome bitmap of new memory DCs
};

struct FontObj {
  LOGFONT lf{};
  bool stock = false;
  int stock_index = -1;  // the stock font whose fixed look it has, or -1
};

struct RegionObj {
  cairo_region_t* region = nullptr;  // device units, owned
};

// --- device contexts --------------------------------------------------------------------

// Where a printer's page has been drawn on since it began (device units), so that a
// white background under text where nothing was drawn can be left out of the PDF. The
// rectangles are kept in bands of the page, so that a question looks at a few of them.
struct PageInk {
  static constexpr int kBand = 64;
  static constexpr int kBands =
      64;  // a band for each 64 units down to 4096; the last takes the rest
  static constexpr size_t kMost = 4096;
  std::array<std::vector<RECT>, kBands> bands;
  size_t count = 0;
  bool unknown = false;  // too much was drawn to keep count
  static int band_of(int y) { return y <= 0 ? 0 : std::min(y / kBand, kBands - 1); }
  void clear() {
    for (std::vector<RECT>& b : bands) b.clear();
    count = 0;
    unknown = false;
  }
  void add(const RECT& r) {
    if (r.right <= r.left || r.bottom <= r.top || unknown) return;
    if (count >= kMost) {
      unknown = true;
      return;
    }
    for (int b = band_of(r.top), last = band_of(r.bottom - 1); b <= last; ++b) {
      // Text drawn along a line touches rectangles side by side: kept as one.
      std::vector<RECT>& band = bands[static_cast<size_t>(b)];
      if (!band.empty()) {
        RECT& back = band.back();
        if (back.top == r.top && back.bottom == r.bottom && r.left <= back.right &&
            r.right >= back.left) {
          back.left = std::min(back.left, r.left);
          back.right = std::max(back.right, r.right);
          continue;
        }
      }
      band.push_back(r);
    }
    ++count;
  }
  bool blank_at(const RECT& r) const {
    if (unknown) return false;
    if (r.right <= r.left || r.bottom <= r.top) return true;
    for (int b = band_of(r.top), last = band_of(r.bottom - 1); b <= last; ++b)
      for (const RECT& i : bands[static_cast<size_t>(b)])
        if (i.top < r.bottom && r.top < i.bottom && i.left < r.right && r.left < i.right)
          return false;
    return true;
  }
};

enum class DcKind : uint8_t { Window, Memory, Display, Device };

// The part of a DC that SaveDC keeps.
struct DcState {
  HPEN pen = 0;
  HBRUSH brush = 0;
  HFONT font = 0;
  HBITMAP bitmap = 0;  // memory DCs
  COLORREF bk_color = RGB(255, 255, 255);
  COLORREF text_color = RGB(0, 0, 0);
  int bk_mode = OPAQUE;
  UINT text_align = TA_LEFT | TA_TOP;
  int rop2 = R2_COPYPEN;
  int stretch_mode = BLACKONWHITE;
  int map_mode = MM_TEXT;
  int window_org_x = 0, window_org_y = 0;
  int window_ext_x = 1, window_ext_y = 1;
  int viewport_org_x = 0, viewport_org_y = 0;
  int viewport_ext_x = 1, viewport_ext_y = 1;
  int brush_org_x = 0, brush_org_y = 0;
  int pos_x = 0, pos_y = 0;            // current position, logical units
  cairo_region_t* app_clip = nullptr;  // SelectClipRgn and friends, device units; owned
};

struct DC {
  HDC handle = 0;
  DcKind kind = DcKind::Window;
  DeviceDesc device;
  cairo_surface_t* surface = nullptr;  // referenced while the DC draws on it
  cairo_t* cr = nullptr;
  HWND owner = 0;
  // Where a window DC notes what it drew (the top-level window's surface); null for the
  // other kinds.
  Damage* damage = nullptr;
  // A printer DC has drawn through cairo on its surface since the surface was last
  // handed to the device's sink.
  bool cairo_drawn = false;
  // The last font whose face the sink took for text (and whether its fallback face too),
  // so that the question is not asked again for every line; forgotten with the sink.
  const RealizedFont* sink_font = nullptr;
  bool sink_fallback = false;
  // The clip the DC was made with and the clip now in force (device units). For memory
  // DCs it is the selected bitmap's extent.
  RECT made_clip{};
  RECT base_clip{};
  DcState st;
  std::vector<DcState> saved;
  HBITMAP default_bitmap = 0;  // the stock bitmap of a memory DC
  // Derived, rebuilt when the clip changes: the effective clip in device units.
  cairo_region_t* clip = nullptr;
  bool clip_dirty = true;
  bool cairo_clip_dirty = true;
  // The realized font for the selected font and the present mapping; and the last few
  // fonts realized for the DC with what they were realized from, so that selecting one of
  // them again finds it without a search (a program selects its fonts again and again).
  RealizedFont* font = nullptr;
  bool font_dirty = true;
  struct FontMemo {
    RealizedFont* font = nullptr;
    LOGFONT lf{};
    int height = 0, width = 0, stock = -2, dpi = 0;
    double scale = 0;
  };
  std::array<FontMemo, 4> font_memo{};
  size_t next_memo = 0;
  // The effective clip when it is one rectangle (clip_simple), kept with `clip`.
  bool clip_simple = false;
  RECT clip_box{};
};

DC* dc_of(HDC dc);
PenObj* pen_of(HPEN pen);
BrushObj* brush_of(HBRUSH brush);
FontObj* font_of(HFONT font);
BitmapObj* bitmap_of(HBITMAP bitmap);
RegionObj* region_of(HRGN region);

// The selected objects, falling back to the stock defaults when a selected handle has
// been deleted behind the DC's back.
PenObj& dc_pen(DC& dc);
BrushObj& dc_brush(DC& dc);
HFONT dc_font_handle(DC& dc);

void init_stock_objects();
HBITMAP stock_bitmap();
// Points a memory DC at a bitmap's surface (after SelectObject or RestoreDC).
void attach_surface(DC& dc, cairo_surface_t* surface, int width, int height);

// The overlap of two rectangles in the same units; an empty overlap keeps its place with
// no width or height (dc.cpp).
RECT intersect(const RECT& a, const RECT& b);

// --- mapping (mapping.cpp) --------------------------------------------------------------

int map_x(const DC& dc, int x);  // logical -> device
int map_y(const DC& dc, int y);
int unmap_x(const DC& dc, int x);  // device -> logical
int unmap_y(const DC& dc, int y);
// Lengths in device units of a logical length along x or y (absolute values).
int scale_len_x(const DC& dc, int len);
int scale_len_y(const DC& dc, int len);
int unscale_len_x(const DC& dc, int len);
int unscale_len_y(const DC& dc, int len);
// A logical rectangle in device units, normalized so that left <= right, top <= bottom.
RECT map_rect(const DC& dc, const RECT& r);

// --- clipping (regions.cpp) -------------------------------------------------------------

// The effective clip in device units: the base clip, the application's clip and the
// device's extent together.
const cairo_region_t* dc_clip(DC& dc);
void invalidate_clip(DC& dc);
// Makes the cairo context clip to dc_clip (device units are the context's user space).
void apply_cairo_clip(DC& dc);
int region_type(const cairo_region_t* r);

// --- raster operations (raster.cpp) -----------------------------------------------------

// Pixels of a DC's surface when it is an image surface at a whole number of surface
// pixels per device unit (k: 1, or the integer scale of a window on a high-resolution
// screen, where each device pixel is a k x k block); the rest of GDI draws through cairo
// otherwise. Raster operations work on device pixels: a block reads as its top-left
// pixel and is written whole.
struct Pixels {
  uint32_t* data = nullptr;
  int stride = 0;             // in pixels
  int width = 0, height = 0;  // of the surface
  int ox = 0, oy = 0;         // surface pixel of device (0,0)
  int k = 1;
  // The device pixels that lie on the surface: [left, right) x [top, bottom).
  int left = 0, top = 0, right = 0, bottom = 0;
  uint32_t* at(int dx, int dy) const { return data + (dy * k + oy) * stride + (dx * k + ox); }
  uint32_t get(int dx, int dy) const { return *at(dx, dy); }
  void set(int dx, int dy, uint32_t v) const {
    uint32_t* p = at(dx, dy);
    if (k == 1) {
      *p = v;
      return;
    }
    for (int j = 0; j < k; ++j, p += stride) std::fill(p, p + k, v);
  }
  // Device pixels [l, r) of device row dy, all one value. The C library's wide memset
  // stores a vector at a time (wchar_t is a 32-bit pixel on Linux); the compiler's loop
  // at -O2 stores one pixel at a time, and the backgrounds of a window's texts are most
  // of what it paints.
  void fill_row(int l, int r, int dy, uint32_t v) const {
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    uint32_t* p = at(l, dy);
    for (int j = 0; j < k; ++j, p += stride)
      std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v),
                   static_cast<size_t>((r - l) * k));
  }
  bool inside(int dx, int dy) const { return dx >= left && dy >= top && dx < right && dy < bottom; }
};
bool begin_pixels(DC& dc, Pixels& px);
// Ends a change of pixels in a device rectangle; notes it as touch() does.
void end_pixels(DC& dc, const RECT& device_rect);
// Notes on the DC's damage list that drawing may have changed the device rectangle r
// (cut to the clip); every drawing call on a window DC calls it, or end_pixels.
void touch(DC& dc, const RECT& device_rect);
// Hands what a DC with a sink (a printer's page) has drawn through cairo to the sink,
// before the sink takes text or a fill that must lie above it.
void hand_layer_to_sink(DC& dc);
inline void sink_layer(DC& dc) {
  if (dc.device.sink && dc.cairo_drawn) hand_layer_to_sink(dc);
}
// The clip for drawing on a sink within device rectangle `bbox`, cut further to `extra`
// when given: false when nothing of it shows; else `out` is null when nothing of the
// rectangle is cut off, or the rectangles the drawing is cut to.
bool sink_clip(DC& dc, const RECT& bbox, const RECT* extra, const std::vector<RECT>*& out);
// White text background on a DC with a sink, which leaves it out where the page has no
// ink (device units, cut to `clip` when given); false when the DC has no sink.
bool sink_background(DC& dc, RECT r, const RECT* clip);

// The opaque pixel of a colour.
inline uint32_t argb_of(COLORREF c) {
  return 0xFF000000u | (static_cast<uint32_t>(GetRValue(c)) << 16) |
         (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
COLORREF colorref_of(uint32_t argb);
// The colour as the DC's device holds it: a monochrome bitmap keeps black or white only.
uint32_t memory_pixel(const DC& dc, COLORREF c);
inline uint32_t device_pixel(const DC& dc, COLORREF c) {
  return dc.kind == DcKind::Memory ? memory_pixel(dc, c) : argb_of(c);
}
uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dst);
uint32_t apply_rop3(uint8_t rop, uint32_t pat, uint32_t src, uint32_t dst);

// What paints an area: a solid colour, or a brush's pattern in device coordinates.
struct Paint {
  bool none = true;  // a null brush or pen
  bool solid = true;
  uint32_t color = 0;  // device pixel for solid paints
  const BrushObj* brush = nullptr;
  uint32_t fore = 0, back = 0;    // hatch / mono pattern colours
  bool back_transparent = false;  // hatch background in TRANSPARENT mode
  int org_x = 0, org_y = 0;       // brush origin in device units
  // The pixel at device (x, y); false where the pattern leaves the pixel alone.
  bool pixel(int x, int y, uint32_t& out) const;
};
Paint brush_paint(DC& dc, const BrushObj& brush);
Paint color_paint(DC& dc, COLORREF c);

// Fills a device rectangle with a paint and a binary raster operation, clipped.
void fill_rect_rop2(DC& dc, const RECT& r, const Paint& p, int rop2);
// Fills a device rectangle through a ternary raster operation with a pattern only.
void fill_rect_rop3(DC& dc, const RECT& r, const Paint& p, uint8_t rop);
// Draws a one-pixel line from (x0,y0) to (x1,y1), device units, end point excluded;
// `style` is a pen style (dashes in OPAQUE mode have background-coloured gaps).
void draw_thin_line(DC& dc, int x0, int y0, int x1, int y1, int style, uint32_t color, int rop2);
// Fills the area cairo would fill for a path built by `path` (device units), through a
// mask without anti-aliasing, with the paint and the raster operation.
void fill_path_rop2(DC& dc, void (*path)(cairo_t*, const void*), const void* arg, const Paint& p,
                    int rop2, bool stroke, double line_width);

// --- fonts (fonts.cpp) ------------------------------------------------------------------

// The DC's realized font, made again after SelectObject or a change of the mapping.
RealizedFont& realize_dc_font(DC& dc);
inline RealizedFont& dc_realized_font(DC& dc) {
  return !dc.font_dirty && dc.font ? *dc.font : realize_dc_font(dc);
}

}  // namespace win16::gdi
