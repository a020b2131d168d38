// Drawing objects: pens, brushes, fonts and the stock objects; SelectObject, DeleteObject
// and GetObject for every kind (bitmaps and regions live in their own files).
#include <algorithm>
#include <cstring>
#include <mutex>

#include "gdi/fonts.h"
#include "gdi/records.h"

namespace win16::gdi {
namespace {

// Makes pens, brushes and fonts as heap records registered under handles, and selects, describes
// and deletes them, and bitmaps and regions too, through those handles. Creating functions pass a
// record to handle_alloc; later calls get it back through handle_kind and typed lookups such as
// pen_of. init_stock_objects builds the shared stock set under a lock and registers end_gdi_task
// to free it, while the stock flag makes DeleteObject refuse its members. A device context stores
// handles rather than pointers, so dc_pen, dc_brush and dc_font_handle put a stock object in place
// of a handle that no longer resolves.
constexpr int kStockCount = 17;

// The stock objects are made at first use and freed at the end of the task (a test
// process runs several); this record is never destroyed, so that the end of the process
// may free them.
struct Stock {
  // Held while the set is built or torn down, so two threads cannot both build it.
  std::mutex lock;
  bool made = false;
  // Indexed by the stock constants such as WHITE_BRUSH; an index with no object behind it stays 0.
  HGDIOBJ objects[kStockCount] = {};
  HBITMAP bitmap = 0;
};

// C++ initializes the local static once even when threads race here, which matters because the
// lock itself lives inside the record.
Stock& stock() {
  static Stock* s = new Stock;
  return *s;
}

// Frees a stock object directly, since DeleteObject refuses anything with the stock flag. A handle
// that does not resolve to the given kind is left alone.
template <class T>
void free_stock(HGDIOBJ h, HandleKind kind) {
  if (T* obj = handle_as<T>(h, kind)) {
    handle_free(h);
    delete obj;
  }
}

// The end of the task: the stock objects go.
void end_gdi_task() {
  Stock& s = stock();
  {
    std::lock_guard<std::mutex> g(s.lock);
    if (s.made) {
      // Taken by reference so that each slot is zeroed after its object goes. Slots that were
      // never filled fall to the default case.
      for (HGDIOBJ& h : s.objects) {
        switch (handle_kind(h)) {
          case HandleKind::Brush:
            free_stock<BrushObj>(h, HandleKind::Brush);
            break;
          case HandleKind::Pen:
            free_stock<PenObj>(h, HandleKind::Pen);
            break;
          case HandleKind::Font:
            free_stock<FontObj>(h, HandleKind::Font);
            break;
          default:
            break;
        }
        h = 0;
      }
      if (BitmapObj* b = bitmap_of(s.bitmap)) {
        handle_free(s.bitmap);
        // Drops the record's own reference; cairo frees the pixels when the last reference is
        // gone.
        cairo_surface_destroy(b->surface);
        delete b;
      }
      s.bitmap = 0;
      // Lets the next init_stock_objects build a fresh set and register this cleanup again.
      s.made = false;
    }
  }
}

HGDIOBJ stock_brush(COLORREF c, int style) {
  auto* b = new BrushObj;
  b->style = style;
  b->color = c;
  b->stock = true;
  return handle_alloc(HandleKind::Brush, b);
}

HGDIOBJ stock_pen(COLORREF c, int style) {
  auto* p = new PenObj;
  p->style = style;
  p->color = c;
  p->stock = true;
  return handle_alloc(HandleKind::Pen, p);
}

HGDIOBJ stock_font(int index) {
  auto* f = new FontObj;
  f->lf = *stock_logfont(index);
  f->stock = true;
  f->stock_index = index;
  return handle_alloc(HandleKind::Font, f);
}

// Copies the caller's LOGFONT, so the caller may reuse or free its own. Returns 0, with the record
// deleted, if no handle can be had.
HFONT new_font(const LOGFONT& lf) {
  auto* f = new FontObj;
  f->lf = lf;
  // The caller's face name may fill the whole array without a terminator; it has to be closed
  // before stock_font_index_of reads the record.
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  f->stock_index = stock_font_index_of(f->lf);
  HFONT h = handle_alloc(HandleKind::Font, f);
  if (!h) delete f;
  return h;
}

// Takes ownership of obj: the handle table holds it on success, and it is deleted here when
// handle_alloc gives 0.
template <class T>
HGDIOBJ new_object(HandleKind kind, T* obj) {
  HGDIOBJ h = handle_alloc(kind, obj);
  if (!h) delete obj;
  return h;
}

}  // namespace

PenObj* pen_of(HPEN h) {
  return handle_as<PenObj>(h, HandleKind::Pen);
}
BrushObj* brush_of(HBRUSH h) {
  return handle_as<BrushObj>(h, HandleKind::Brush);
}
FontObj* font_of(HFONT h) {
  return handle_as<FontObj>(h, HandleKind::Font);
}
BitmapObj* bitmap_of(HBITMAP h) {
  return handle_as<BitmapObj>(h, HandleKind::Bitmap);
}
RegionObj* region_of(HRGN h) {
  return handle_as<RegionObj>(h, HandleKind::Region);
}

// Does nothing once the set is made. The mutex is not recursive, so code called from here while it
// is held must not come back through GetStockObject, which would lock it again.
void init_stock_objects() {
  Stock& s = stock();
  std::lock_guard<std::mutex> g(s.lock);
  if (s.made) return;
  s.made = true;
  at_task_end(TaskEndLevel::Gdi, end_gdi_task);
  {
    s.objects[WHITE_BRUSH] = stock_brush(RGB(255, 255, 255), BS_SOLID);
    s.objects[LTGRAY_BRUSH] = stock_brush(RGB(192, 192, 192), BS_SOLID);
    s.objects[GRAY_BRUSH] = stock_brush(RGB(128, 128, 128), BS_SOLID);
    s.objects[DKGRAY_BRUSH] = stock_brush(RGB(64, 64, 64), BS_SOLID);
    s.objects[BLACK_BRUSH] = stock_brush(RGB(0, 0, 0), BS_SOLID);
    s.objects[NULL_BRUSH] = stock_brush(0, BS_NULL);
    s.objects[WHITE_PEN] = stock_pen(RGB(255, 255, 255), PS_SOLID);
    s.objects[BLACK_PEN] = stock_pen(RGB(0, 0, 0), PS_SOLID);
    s.objects[NULL_PEN] = stock_pen(0, PS_NULL);
    for (int i : {OEM_FIXED_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT, SYSTEM_FONT, DEVICE_DEFAULT_FONT,
                  SYSTEM_FIXED_FONT})
      s.objects[i] = stock_font(i);
    // Every new memory context starts with this 1 x 1 monochrome bitmap selected.
    auto* b = new BitmapObj;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    *reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface)) = 0xFF000000;
    // The pixel was written behind cairo's back, so cairo must be told before it uses the surface
    // again.
    cairo_surface_mark_dirty(b->surface);
    b->width = b->height = 1;
    b->mono = true;
    b->bits_pixel = 1;
    b->stock = true;
    s.bitmap = handle_alloc(HandleKind::Bitmap, b);
  }
}

// Does not build the set itself: the result is 0 until init_stock_objects has run, and again after
// end_gdi_task.
HBITMAP stock_bitmap() {
  return stock().bitmap;
}

// Gives a usable pen even if the selected one was deleted meanwhile, and stores the stock handle
// in the context so that later calls resolve at once.
PenObj& dc_pen(DC& dc) {
  if (PenObj* p = pen_of(dc.st.pen)) return *p;
  dc.st.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  return *pen_of(dc.st.pen);
}

BrushObj& dc_brush(DC& dc) {
  if (BrushObj* b = brush_of(dc.st.brush)) return *b;
  dc.st.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  return *brush_of(dc.st.brush);
}

HFONT dc_font_handle(DC& dc) {
  if (!font_of(dc.st.font)) {
    dc.st.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // The replacement is a different font, so the context is marked just as when SelectObject
    // changes the font.
    dc.font_dirty = true;
  }
  return dc.st.font;
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

// Gives 0 for an index out of range and for the two indexes in range that have no object.
HGDIOBJ GetStockObject(int index) {
  if (index < 0 || index >= kStockCount) return 0;
  init_stock_objects();
  return stock().objects[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // An unknown style becomes a solid pen instead of a failure, and a negative width becomes 0
  // below.
  if (style < PS_SOLID || style > PS_INSIDEFRAME) style = PS_SOLID;
  auto* p = new PenObj;
  p->style = style;
  p->width = std::max(0, width);
  p->color = color & 0x00FFFFFF;
  return new_object(HandleKind::Pen, p);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return 0;
  // Only the x member of the width counts; y is ignored.
  return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto* b = new BrushObj;
  // The mask keeps the three color bytes and drops the top one. The style is not set here and
  // stays at the record's default.
  b->color = color & 0x00FFFFFF;
  return new_object(HandleKind::Brush, b);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return 0;
  auto* b = new BrushObj;
  b->style = BS_HATCHED;
  b->hatch = hatch;
  b->color = color & 0x00FFFFFF;
  return new_object(HandleKind::Brush, b);
}

// Copies an 8 x 8 tile of 32-bit pixels. A larger bitmap gives its upper left corner; a smaller
// one repeats through the remainder, so a width of 3 fills a row from columns 0 1 2 0 1 2 0 1.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObj* bm = bitmap_of(bitmap);
  if (!bm) return 0;
  auto* b = new BrushObj;
  b->style = BS_PATTERN;
  b->pattern_mono = bm->mono;
  b->pattern.resize(64);
  // Finishes pending cairo drawing, so that the pixels read directly below are current.
  cairo_surface_flush(bm->surface);
  const auto* data = cairo_image_surface_get_data(bm->surface);
  // The stride counts bytes, which is why the row offset is added before the cast to 32-bit
  // pixels.
  int stride = cairo_image_surface_get_stride(bm->surface);
  // The brush keeps its own copy: the bitmap may be deleted after the brush is made.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      b->pattern[y * 8 + x] =
          reinterpret_cast<const uint32_t*>(data + (y % bm->height) * stride)[x % bm->width];
  return new_object(HandleKind::Brush, b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return 0;
  switch (lb->lbStyle) {
    case BS_SOLID:
      return CreateSolidBrush(lb->lbColor);
    case BS_HATCHED:
      return CreateHatchBrush(lb->lbHatch, lb->lbColor);
    case BS_NULL:
      // Hands out the shared stock brush rather than a new one, so DeleteObject on the result
      // returns FALSE.
      return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    case BS_PATTERN:
      // For a pattern brush lbHatch carries the bitmap handle.
      return CreatePatternBrush(static_cast<HBITMAP>(lb->lbHatch));
    default:
      return 0;
  }
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                 BYTE underline, BYTE strike_out, BYTE charset, BYTE out_precision,
                 BYTE clip_precision, BYTE quality, BYTE pitch_and_family, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWidth = static_cast<int16_t>(width);
  lf.lfEscapement = static_cast<int16_t>(escapement);
  lf.lfOrientation = static_cast<int16_t>(orientation);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfItalic = italic;
  lf.lfUnderline = underline;
  lf.lfStrikeOut = strike_out;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = out_precision;
  lf.lfClipPrecision = clip_precision;
  lf.lfQuality = quality;
  lf.lfPitchAndFamily = pitch_and_family;
  // Copies at most LF_FACESIZE - 1 characters into the zeroed record, so a longer name is cut and
  // stays terminated.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return new_font(lf);
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  return lf ? new_font(*lf) : 0;
}

// Returns the handle selected before, which the caller can select again to restore it; 0 means
// failure. The context does not take ownership. A region differs: the result is that of
// SelectClipRgn, not an old handle.
HGDIOBJ SelectObject(HDC h, HGDIOBJ obj) {
  DC* dc = dc_of(h);
  if (!dc || obj == 0) return 0;
  HGDIOBJ old = 0;
  switch (handle_kind(obj)) {
    case HandleKind::Pen:
      old = dc->st.pen;
      dc->st.pen = obj;
      return old;
    case HandleKind::Brush:
      old = dc->st.brush;
      dc->st.brush = obj;
      return old;
    case HandleKind::Font:
      old = dc->st.font;
      dc->st.font = obj;
      dc->font_dirty = true;
      return old;
    case HandleKind::Bitmap: {
      // Only a memory context takes a bitmap, and a bitmap is in one context at a time.
      BitmapObj* b = bitmap_of(obj);
      if (dc->kind != DcKind::Memory) return 0;
      // The stock bitmap is exempt because every new memory context shares it; its selected_in is
      // never set here.
      if (!b->stock && b->selected_in != 0 && b->selected_in != h) return 0;
      old = dc->st.bitmap;
      // Releases the old bitmap before the new one is claimed. In this order, selecting the same
      // bitmap again ends with selected_in set to h, not 0.
      if (BitmapObj* ob = bitmap_of(old); ob && ob->selected_in == h) ob->selected_in = 0;
      dc->st.bitmap = obj;
      if (!b->stock) b->selected_in = h;
      attach_surface(*dc, b->surface, b->width, b->height);
      return old;
    }
    case HandleKind::Region:
      return static_cast<HGDIOBJ>(SelectClipRgn(h, obj));
    default:
      return 0;
  }
}

// Frees the handle and its record, and refuses stock objects. Pens, brushes and fonts are not
// checked for being selected; the context falls back to a stock object at its next lookup.
BOOL DeleteObject(HGDIOBJ obj) {
  switch (handle_kind(obj)) {
    case HandleKind::Pen: {
      PenObj* p = pen_of(obj);
      if (p->stock) return FALSE;
      handle_free(obj);
      delete p;
      return TRUE;
    }
    case HandleKind::Brush: {
      BrushObj* b = brush_of(obj);
      if (b->stock) return FALSE;
      handle_free(obj);
      delete b;
      return TRUE;
    }
    case HandleKind::Font: {
      FontObj* f = font_of(obj);
      if (f->stock) return FALSE;
      handle_free(obj);
      delete f;
      return TRUE;
    }
    case HandleKind::Bitmap: {
      BitmapObj* b = bitmap_of(obj);
      if (b->stock) return FALSE;
      // A memory context that still holds the bitmap keeps drawing on its pixels (it
      // holds a reference to the surface) until another bitmap is selected.
      handle_free(obj);
      cairo_surface_destroy(b->surface);
      delete b;
      return TRUE;
    }
    case HandleKind::Region: {
      RegionObj* r = region_of(obj);
      handle_free(obj);
      cairo_region_destroy(r->region);
      delete r;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Copies a description of the object, cut to size bytes, and returns the number of bytes copied.
// With a null buffer it returns the full size needed instead, and a negative size copies nothing.
int GetObject(HGDIOBJ obj, int size, void* buffer) {
  auto copy = [&](const void* src, int n) {
    if (!buffer) return n;
    n = std::min(n, std::max(0, size));
    std::memcpy(buffer, src, static_cast<size_t>(n));
    return n;
  };
  switch (handle_kind(obj)) {
    case HandleKind::Pen: {
      const PenObj* p = pen_of(obj);
      LOGPEN lp{static_cast<UINT>(p->style), POINT{static_cast<int16_t>(p->width), 0}, p->color};
      return copy(&lp, sizeof lp);
    }
    case HandleKind::Brush: {
      const BrushObj* b = brush_of(obj);
      LOGBRUSH lb{static_cast<UINT>(b->style), b->color, static_cast<int16_t>(b->hatch)};
      return copy(&lb, sizeof lb);
    }
    case HandleKind::Font:
      return copy(&font_of(obj)->lf, sizeof(LOGFONT));
    case HandleKind::Bitmap: {
      const BitmapObj* b = bitmap_of(obj);
      BITMAP bm{};
      bm.bmWidth = static_cast<int16_t>(b->width);
      bm.bmHeight = static_cast<int16_t>(b->height);
      // Rows are rounded up to whole 16-bit words: a monochrome bitmap 17 pixels wide gives (17 +
      // 15) / 16 * 2 = 4 bytes.
      bm.bmWidthBytes = static_cast<int16_t>((b->width * b->bits_pixel + 15) / 16 * 2);
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<BYTE>(b->bits_pixel);
      return copy(&bm, sizeof bm);
    }
    default:
      return 0;
  }
}

BOOL UnrealizeObject(HGDIOBJ obj) {
  // Brush patterns are laid from the context's brush origin each time they are drawn,
  // so a brush holds no realized origin to reset.
  return handle_kind(obj) == HandleKind::Brush ? TRUE : FALSE;
}
