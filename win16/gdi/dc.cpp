// Device contexts: window contexts that USER makes on a top-level window's surface,
// memory contexts on bitmaps, the screen's context and device contexts on any cairo
// surface (printers); SaveDC/RestoreDC, the simple attributes and GetDeviceCaps.
#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

#include "gdi/fonts.h"
#include "gdi/records.h"

namespace win16::gdi {
namespace {

// Builds device contexts, keeps their state and tears them down. The creating calls fill a
// DeviceDesc, mostly from the shared screen size read under its lock, and pass it to new_dc, which
// sets up the cairo context, default objects and handle. Later calls turn the handle back into a
// DC through dc_of and return a failure value or do nothing when that gives null. SaveDC and
// RestoreDC keep a stack of DcState copies, each owning its own clip region. Both deletion calls
// end in delete_dc, split by kind: window contexts through destroy_surface_dc, the others through
// DeleteDC.
struct Screen {
  std::mutex lock;
  int width = 640, height = 480;
};

Screen& screen() {
  static Screen s;
  return s;
}

DeviceDesc screen_desc() {
  DeviceDesc d;
  std::lock_guard<std::mutex> g(screen().lock);
  d.width = screen().width;
  d.height = screen().height;
  return d;
}

// Takes its own reference on the surface, so the caller keeps its reference and must still drop
// it, whether this succeeds or returns 0.
HDC new_dc(DcKind kind, cairo_surface_t* surface, const DeviceDesc& desc, const RECT& clip,
           HWND owner) {
  init_stock_objects();
  auto* dc = new DC;
  dc->kind = kind;
  dc->device = desc;
  dc->owner = owner;
  dc->surface = cairo_surface_reference(surface);
  dc->cr = cairo_create(surface);
  cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
  // The translation comes before the scale, so the origin counts in surface pixels: with origin 20
  // and scale 2, x = 5 lands on 5 * 2 + 20 = 30.
  cairo_translate(dc->cr, desc.origin_x, desc.origin_y);
  cairo_scale(dc->cr, desc.surface_scale, desc.surface_scale);
  // made_clip is the outer limit fixed with the surface; base_clip is the part of it in force,
  // which set_dc_clip recomputes.
  dc->made_clip = clip;
  dc->base_clip = clip;
  dc->st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc->st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc->st.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc->handle = handle_alloc(HandleKind::DC, dc);
  // No handle was given out, so the cairo objects and the DC are released here directly rather
  // than through delete_dc.
  if (dc->handle == 0) {
    cairo_destroy(dc->cr);
    cairo_surface_destroy(dc->surface);
    delete dc;
    return 0;
  }
  return dc->handle;
}

// DcState copies are shallow and the region is freed by hand, so each region must have exactly one
// owning state.
void free_state(DcState& st) {
  if (st.app_clip) cairo_region_destroy(st.app_clip);
  st.app_clip = nullptr;
}

void delete_dc(DC* dc) {
  // The callback runs first, while the handle and the DC behind it still exist.
  if (dc->device.on_delete) dc->device.on_delete(dc->handle);
  // The mark is cleared only if it names this DC; a bitmap held by another DC keeps its mark.
  if (BitmapObj* b = bitmap_of(dc->st.bitmap); b && b->selected_in == dc->handle)
    b->selected_in = 0;
  free_state(dc->st);
  for (DcState& s : dc->saved) free_state(s);
  if (dc->clip) cairo_region_destroy(dc->clip);
  cairo_destroy(dc->cr);
  cairo_surface_destroy(dc->surface);
  handle_free(dc->handle);
  delete dc;
}

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and
// turn a large clip inside out.
int16_t clamp16(int v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

DC* dc_of(HDC dc) {
  return handle_as<DC>(dc, HandleKind::DC);
}

// Affects only contexts made afterwards, because each DC holds its own copy of the size taken at
// creation.
void set_screen_size(int width, int height) {
  std::lock_guard<std::mutex> g(screen().lock);
  screen().width = width;
  screen().height = height;
}

// The origin and clip are given in unscaled surface units, and the clip is stored relative to the
// origin. With origin 10, scale 2 and clip.left 30, the DC's clip starts at 20, which cairo maps
// to 20 * 2 + 20 = 60, the scaled position of 30. The damage list is borrowed: delete_dc does not
// free it.
HDC create_surface_dc(cairo_surface_t* surface, int origin_x, int origin_y, const RECT& clip,
                      HWND owner, Damage* damage, int scale) {
  DeviceDesc d = screen_desc();
  scale = std::max(1, scale);
  d.surface_scale = scale;
  d.origin_x = origin_x * scale;
  d.origin_y = origin_y * scale;
  RECT c{clamp16(clip.left - origin_x), clamp16(clip.top - origin_y),
         clamp16(clip.right - origin_x), clamp16(clip.bottom - origin_y)};
  HDC h = new_dc(DcKind::Window, surface, d, c, owner);
  if (DC* dc = dc_of(h)) dc->damage = damage;
  return h;
}

void set_dc_clip(HDC h, const RECT& clip_in_surface) {
  DC* dc = dc_of(h);
  if (!dc) return;
  double scale = dc->device.surface_scale;
  // The stored origin was multiplied by the scale at creation, so dividing recovers the unscaled
  // one: 20 / 2 = 10.
  int ox = static_cast<int>(dc->device.origin_x / scale),
      oy = static_cast<int>(dc->device.origin_y / scale);
  RECT c{clamp16(clip_in_surface.left - ox), clamp16(clip_in_surface.top - oy),
         clamp16(clip_in_surface.right - ox), clamp16(clip_in_surface.bottom - oy)};
  // Cuts against made_clip, not the previous base_clip, so successive calls replace each other and
  // a later, larger clip can widen the area again.
  dc->base_clip = intersect(dc->made_clip, c);
  invalidate_clip(*dc);
}

void destroy_surface_dc(HDC h) {
  if (DC* dc = dc_of(h); dc && dc->kind == DcKind::Window) delete_dc(dc);
}

HDC create_device_dc(cairo_surface_t* surface, const DeviceDesc& desc) {
  RECT clip{0, 0, clamp16(desc.width), clamp16(desc.height)};
  return new_dc(DcKind::Device, surface, desc, clip, 0);
}

namespace {

// The new cairo context is created before the old objects go. It holds its own reference, so the
// surface survives even if it is the one the DC already had.
void attach_device_surface(DC& dc, cairo_surface_t* surface) {
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_translate(cr, dc.device.origin_x, dc.device.origin_y);
  cairo_scale(cr, dc.device.surface_scale, dc.device.surface_scale);
  cairo_destroy(dc.cr);
  cairo_surface_destroy(dc.surface);
  dc.cr = cr;
  dc.surface = cairo_surface_reference(surface);
  // A fresh cairo context has no clip, so the DC's clip must be applied to it again before
  // drawing.
  dc.cairo_clip_dirty = true;
}

}  // namespace

void set_device_surface(HDC h, cairo_surface_t* surface) {
  DC* dc = dc_of(h);
  if (!dc || dc->kind != DcKind::Device || !surface) return;
  attach_device_surface(*dc, surface);
  dc->cairo_drawn = false;
}

// The drawn mark, remembered font and fallback flag are reset with the sink so that nothing noted
// for the previous one carries over.
void set_device_sink(HDC h, DeviceSink* sink) {
  DC* dc = dc_of(h);
  if (!dc || dc->kind != DcKind::Device) return;
  dc->device.sink = sink;
  dc->cairo_drawn = false;
  dc->sink_font = nullptr;
  dc->sink_fallback = false;
}

void hand_layer_to_sink(DC& dc) {
  dc.cairo_drawn = false;
  cairo_surface_t* fresh = dc.device.sink->layer(dc.surface);
  // A null result keeps the current surface. Otherwise the DC takes its own reference and the one
  // returned by layer() is dropped here.
  if (!fresh) return;
  attach_device_surface(dc, fresh);
  cairo_surface_destroy(fresh);
}

void flush_device(HDC h) {
  if (DC* dc = dc_of(h)) sink_layer(*dc);
}

// The DC still owns the returned context, so the caller must not destroy it, nor keep it past a
// change of surface, which replaces it.
cairo_t* dc_cairo(HDC h) {
  DC* dc = dc_of(h);
  if (!dc) return nullptr;
  apply_cairo_clip(*dc);
  // What the caller draws is not known here: all that the clip lets through may change.
  touch(*dc, dc->base_clip);
  return dc->cr;
}

// A replacement context gets no translation or scale, which suits memory contexts:
// CreateCompatibleDC gives them origin 0 and scale 1. The clip is reset even when the surface is
// unchanged.
void attach_surface(DC& dc, cairo_surface_t* surface, int width, int height) {
  if (dc.surface != surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_destroy(dc.cr);
    cairo_surface_destroy(dc.surface);
    dc.cr = cr;
    dc.surface = cairo_surface_reference(surface);
  }
  dc.made_clip = RECT{0, 0, clamp16(width), clamp16(height)};
  dc.base_clip = dc.made_clip;
  invalidate_clip(dc);
}

RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint inputs give an empty rectangle, never an inverted one: 0..10 with 20..30 gives left
  // 20, right 10, and right is raised to 20.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  if (!driver) return 0;
  std::string d;
  for (const char* p = driver; *p; ++p)
    d += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (d != "DISPLAY") return 0;
  // The screen's pixels belong to the windows; what is drawn on the screen's context
  // lands on a scratch pixel and is not shown.
  DeviceDesc desc = screen_desc();
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  RECT clip{0, 0, clamp16(desc.width), clamp16(desc.height)};
  HDC h = new_dc(DcKind::Display, scratch, desc, clip, 0);
  // new_dc holds its own reference, so this drops only the creating one.
  cairo_surface_destroy(scratch);
  return h;
}

HDC CreateCompatibleDC(HDC ref) {
  DeviceDesc desc = screen_desc();
  if (DC* r = dc_of(ref)) desc = r->device;
  // The description is copied from the reference DC, but a bitmap has its own pixels, so the
  // window's scale and origin must not come along.
  desc.surface_scale = 1.0;
  desc.origin_x = desc.origin_y = 0;
  init_stock_objects();
  BitmapObj* b = bitmap_of(stock_bitmap());
  HDC h = new_dc(DcKind::Memory, b->surface, desc, RECT{0, 0, 1, 1}, 0);
  if (DC* dc = dc_of(h)) {
    dc->default_bitmap = stock_bitmap();
    dc->st.bitmap = dc->default_bitmap;
  }
  return h;
}

BOOL DeleteDC(HDC h) {
  DC* dc = dc_of(h);
  // A window's context belongs to USER and goes back through ReleaseDC or EndPaint.
  if (!dc || dc->kind == DcKind::Window) return FALSE;
  delete_dc(dc);
  return TRUE;
}

// Returns the new depth of the stack, so the first save gives 1; 0 means a bad handle.
int SaveDC(HDC h) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  DcState copy = dc->st;
  // The copy needs its own region, since the live state and the saved one are freed separately.
  if (copy.app_clip) copy.app_clip = cairo_region_copy(copy.app_clip);
  dc->saved.push_back(copy);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC h, int saved) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  int n = static_cast<int>(dc->saved.size());
  // Positive numbers are levels from SaveDC, negative ones count back from the top. With three
  // saved states, -1 gives index 2 and 1 gives index 0; 0 is refused.
  int index = saved < 0 ? n + saved : saved - 1;
  if (saved == 0 || index < 0 || index >= n) return FALSE;
  HBITMAP old_bitmap = dc->st.bitmap;
  free_state(dc->st);
  // Ownership of the saved region moves to the live state. Only the levels above are freed below,
  // and the resize then drops this entry without freeing its region.
  dc->st = dc->saved[index];
  for (int i = index + 1; i < n; ++i) free_state(dc->saved[i]);
  dc->saved.resize(index);
  if (dc->kind == DcKind::Memory && dc->st.bitmap != old_bitmap) {
    if (BitmapObj* ob = bitmap_of(old_bitmap); ob && ob->selected_in == h) ob->selected_in = 0;
    BitmapObj* b = bitmap_of(dc->st.bitmap);
    // Since the save, the bitmap may have been deleted or selected into another DC; the default
    // bitmap then takes its place.
    if (!b || (b->selected_in != 0 && b->selected_in != h)) {
      dc->st.bitmap = dc->default_bitmap;
      b = bitmap_of(dc->default_bitmap);
    }
    // A stock bitmap is shared between contexts, so it is never marked as belonging to one.
    if (!b->stock) b->selected_in = h;
    attach_surface(*dc, b->surface, b->width, b->height);
  }
  dc->font_dirty = true;
  invalidate_clip(*dc);
  return TRUE;
}

// --- attributes ----------------------------------------------------------------------

COLORREF SetBkColor(HDC h, COLORREF c) {
  DC* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.bk_color;
  // Only the three colour bytes are kept: 0x02FF0000 is stored as 0x00FF0000.
  dc->st.bk_color = c & 0x00FFFFFF;
  return old;
}

COLORREF GetBkColor(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.bk_color : CLR_INVALID;
}

COLORREF SetTextColor(HDC h, COLORREF c) {
  DC* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->st.text_color;
  dc->st.text_color = c & 0x00FFFFFF;
  return old;
}

COLORREF GetTextColor(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.text_color : CLR_INVALID;
}

int SetBkMode(HDC h, int mode) {
  DC* dc = dc_of(h);
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->st.bk_mode;
  dc->st.bk_mode = mode;
  return old;
}

int GetBkMode(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.bk_mode : 0;
}

UINT SetTextAlign(HDC h, UINT align) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  UINT old = dc->st.text_align;
  // TA_CENTER includes the TA_RIGHT bit and TA_BASELINE the TA_BOTTOM bit, so this mask keeps
  // every alignment and drops other bits.
  dc->st.text_align = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
  return old;
}

UINT GetTextAlign(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.text_align : 0;
}

int SetROP2(HDC h, int mode) {
  DC* dc = dc_of(h);
  if (!dc || mode < R2_BLACK || mode > R2_WHITE) return 0;
  int old = dc->st.rop2;
  dc->st.rop2 = mode;
  return old;
}

int GetROP2(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.rop2 : 0;
}

int SetStretchBltMode(HDC h, int mode) {
  DC* dc = dc_of(h);
  if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
  int old = dc->st.stretch_mode;
  dc->st.stretch_mode = mode;
  return old;
}

int GetStretchBltMode(HDC h) {
  DC* dc = dc_of(h);
  return dc ? dc->st.stretch_mode : 0;
}

DWORD SetBrushOrg(HDC h, int x, int y) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  // x goes in the low word and y in the high one: (3, 5) returns 0x00050003.
  DWORD old = static_cast<DWORD>(MAKELONG(dc->st.brush_org_x, dc->st.brush_org_y));
  dc->st.brush_org_x = x;
  dc->st.brush_org_y = y;
  return old;
}

DWORD GetBrushOrg(HDC h) {
  DC* dc = dc_of(h);
  return dc ? static_cast<DWORD>(MAKELONG(dc->st.brush_org_x, dc->st.brush_org_y)) : 0;
}

// --- capabilities --------------------------------------------------------------------

int GetDeviceCaps(HDC h, int index) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  const DeviceDesc& d = dc->device;
  switch (index) {
    case DRIVERVERSION:
      return 0x030A;
    case TECHNOLOGY:
      return d.technology;
    case HORZSIZE:
      // Pixels over dots per inch gives inches, times 25.4 gives millimetres: 640 pixels at 96 dpi
      // give 169.
      return static_cast<int>(std::lround(d.width * 25.4 / d.dpi_x));
    case VERTSIZE:
      return static_cast<int>(std::lround(d.height * 25.4 / d.dpi_y));
    case HORZRES:
      return d.width;
    case VERTRES:
      return d.height;
    case BITSPIXEL:
      return d.bits_pixel;
    case PLANES:
      return 1;
    case NUMBRUSHES:
      return -1;
    case NUMPENS:
      return -1;
    case NUMMARKERS:
      return 0;
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      return d.num_colors;
    case PDEVICESIZE:
      return static_cast<int>(sizeof(DC));
    case CURVECAPS:
      return 0x0001 | 0x0008;  // circles, ellipses
    case LINECAPS:
      return 0x0002 | 0x0020;  // polylines, styled lines
    case POLYGONALCAPS:
      return 0x0001 | 0x0002;  // polygons, rectangles
    case TEXTCAPS:
      return 0x0001 | 0x0004 | 0x0200 | 0x1000;  // op. char, clip, underline, strike-out
    case CLIPCAPS:
      return CP_RECTANGLE;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_BIGFONT | RC_STRETCHBLT;
    case ASPECTX:
      return 36;
    case ASPECTY:
      // Pixel height relative to a width of 36: equal resolutions give 36, while 360 by 180 dpi
      // gives 72, as each pixel is twice as tall as wide.
      return 36 * d.dpi_x / d.dpi_y;
    case ASPECTXY:
      return 51;
    case LOGPIXELSX:
      return d.dpi_x;
    case LOGPIXELSY:
      return d.dpi_y;
    case SIZEPALETTE:
      return 0;
    case NUMRESERVED:
      return 0;
    case COLORRES:
      return d.bits_pixel;
    case PHYSICALWIDTH:
      return d.page_width;
    case PHYSICALHEIGHT:
      return d.page_height;
    case PHYSICALOFFSETX:
      return d.offset_x;
    case PHYSICALOFFSETY:
      return d.offset_y;
    default:
      return 0;
  }
}
