// Regions and clipping. Regions are cairo regions (exact sets of whole pixels) in device
// units; a DC's effective clip is its base clip (the window's visible part, or the
// selected bitmap) intersected with the application's clip region.
#include <cairo.h>

#include <algorithm>

#include "gdi/records.h"

namespace win16::gdi {
namespace {

// A rectangle whose right or bottom lies before its left or top becomes empty instead of getting a
// negative size: left 10 and right 4 give a width of 0.
cairo_rectangle_int_t to_cairo(const RECT& r) {
  return cairo_rectangle_int_t{r.left, r.top, std::max(0, r.right - r.left),
                               std::max(0, r.bottom - r.top)};
}

// Puts the edges in order and clamps them to 16 bits, since to_cairo() would make a reversed
// rectangle empty. The corners (10, 20) and (5, 8) give 5, 8, 10, 20; an edge of 40000 becomes
// 32767.
RECT normalized(int l, int t, int r, int b) {
  auto c = [](int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); };
  return RECT{c(std::min(l, r)), c(std::min(t, b)), c(std::max(l, r)), c(std::max(t, b))};
}

// The handle owns the RegionObj and its cairo region once handle_alloc() succeeds. When it fails,
// both are freed here and the caller gets 0.
HRGN new_region(const RECT& r) {
  auto* obj = new RegionObj;
  cairo_rectangle_int_t cr = to_cairo(r);
  obj->region = cairo_region_create_rectangle(&cr);
  HRGN h = handle_alloc(HandleKind::Region, obj);
  if (!h) {
    cairo_region_destroy(obj->region);
    delete obj;
  }
  return h;
}

}  // namespace

// Returns false when nothing of bbox can show. On true, a null out means no cutting is needed;
// otherwise out lists the visible rectangles. That list is one buffer per thread, refilled by the
// next call that finds a partial overlap.
bool sink_clip(DC& dc, const RECT& bbox, const RECT* extra, const std::vector<RECT>*& out) {
  thread_local std::vector<RECT> rects;
  out = nullptr;
  // Has to come before clip_simple and clip_box are read, because dc_clip() is what refreshes
  // them.
  const cairo_region_t* clip = dc_clip(dc);
  if (dc.clip_simple && !extra) {
    // The common case, a DC clipped to its page: nothing to cut when the drawing lies
    // inside it.
    const RECT& r = dc.clip_box;
    if (bbox.left >= r.left && bbox.top >= r.top && bbox.right <= r.right &&
        bbox.bottom <= r.bottom)
      return true;
  }
  cairo_rectangle_int_t box = to_cairo(bbox);
  // The DC keeps its clip between calls, so extra is cut into a copy.
  cairo_region_t* cut = cairo_region_copy(clip);
  if (extra) {
    cairo_rectangle_int_t e = to_cairo(*extra);
    cairo_region_intersect_rectangle(cut, &e);
  }
  bool visible = true;
  cairo_region_overlap_t overlap = cairo_region_contains_rectangle(cut, &box);
  if (overlap == CAIRO_REGION_OVERLAP_OUT) {
    visible = false;
  } else if (overlap == CAIRO_REGION_OVERLAP_PART) {
    rects.clear();
    for (int i = 0, m = cairo_region_num_rectangles(cut); i < m; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(cut, i, &r);
      rects.push_back(RECT{static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                           static_cast<int16_t>(r.x + r.width),
                           static_cast<int16_t>(r.y + r.height)});
    }
    out = &rects;
  }
  cairo_region_destroy(cut);
  return visible;
}

// Classifies by the number of rectangles cairo needs: an L shape takes two and is COMPLEXREGION,
// though it is one connected area.
int region_type(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Needed after a change to base_clip or app_clip; without it dc_clip() goes on returning the
// region it built before.
void invalidate_clip(DC& dc) {
  dc.clip_dirty = true;
  dc.cairo_clip_dirty = true;
}

// Rebuilds the clip only when it is marked dirty or not yet built. The DC owns the result, and a
// rebuild destroys the previous region, so a pointer from an earlier call must not be kept across
// invalidate_clip().
const cairo_region_t* dc_clip(DC& dc) {
  if (!dc.clip_dirty && dc.clip) return dc.clip;
  if (dc.clip) cairo_region_destroy(dc.clip);
  cairo_rectangle_int_t base = to_cairo(dc.base_clip);
  dc.clip = cairo_region_create_rectangle(&base);
  if (dc.st.app_clip) cairo_region_intersect(dc.clip, dc.st.app_clip);
  dc.clip_dirty = false;
  // An empty clip has no rectangles and so is not simple. clip_box then keeps its old value, which
  // is why it may be read only while clip_simple is set.
  dc.clip_simple = cairo_region_num_rectangles(dc.clip) == 1;
  if (dc.clip_simple) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(dc.clip, 0, &r);
    dc.clip_box = RECT{static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
                       static_cast<int16_t>(r.x + r.width), static_cast<int16_t>(r.y + r.height)};
  }
  return dc.clip;
}

void apply_cairo_clip(DC& dc) {
  // Whatever is drawn through cairo on a sink's DC is handed over before the next text.
  if (dc.device.sink) dc.cairo_drawn = true;
  const cairo_region_t* clip = dc_clip(dc);
  // The clip is set afresh for every drawing call: the callers set it inside a
  // cairo_save() and drop it again with their cairo_restore(), so a clip set for the
  // last call is gone by the next one, whether the DC's region changed or not. (Skipping
  // an unchanged region let every drawing call after the first one in a DC go unclipped:
  // a list box's half-shown last item was drawn over the dialog under the list.)
  cairo_reset_clip(dc.cr);
  int n = cairo_region_num_rectangles(clip);
  if (n == 0) {
    // With an empty clip, a rectangle without area makes cairo_clip() shut out all drawing.
    cairo_rectangle(dc.cr, 0, 0, 0, 0);
  }
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(clip, i, &r);
    cairo_rectangle(dc.cr, r.x, r.y, r.width, r.height);
  }
  // Intersects with the union of the rectangles added above and clears the path. A narrower clip,
  // such as a text's own rectangle, must be added after this call, since the reset above would
  // drop it.
  cairo_clip(dc.cr);
  dc.cairo_clip_dirty = false;
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return new_region(normalized(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(LPCRECT rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// Replaces the contents behind the handle, which stays valid. Clips already selected into a DC are
// copies and do not change.
void SetRectRgn(HRGN h, int left, int top, int right, int bottom) {
  RegionObj* r = region_of(h);
  if (!r) return;
  cairo_region_destroy(r->region);
  cairo_rectangle_int_t cr = to_cairo(normalized(left, top, right, bottom));
  r->region = cairo_region_create_rectangle(&cr);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionObj* d = region_of(dest);
  RegionObj* ra = region_of(a);
  RegionObj* rb = region_of(b);
  // RGN_COPY reads only the first source, so b may be 0 in that mode.
  if (!d || !ra || (mode != RGN_COPY && !rb)) return RGN_ERROR;
  // Working on a copy lets dest be the same region as a or b, and leaves dest untouched when the
  // mode is unknown.
  cairo_region_t* out = cairo_region_copy(ra->region);
  switch (mode) {
    case RGN_AND:
      cairo_region_intersect(out, rb->region);
      break;
    case RGN_OR:
      cairo_region_union(out, rb->region);
      break;
    case RGN_XOR:
      cairo_region_xor(out, rb->region);
      break;
    case RGN_DIFF:
      cairo_region_subtract(out, rb->region);
      break;
    case RGN_COPY:
      break;
    default:
      cairo_region_destroy(out);
      return RGN_ERROR;
  }
  cairo_region_destroy(d->region);
  d->region = out;
  return region_type(out);
}

int GetRgnBox(HRGN h, LPRECT rect) {
  RegionObj* r = region_of(h);
  if (!r || !rect) return RGN_ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->region, &e);
  *rect = RECT{static_cast<int16_t>(e.x), static_cast<int16_t>(e.y),
               static_cast<int16_t>(e.x + e.width), static_cast<int16_t>(e.y + e.height)};
  return region_type(r->region);
}

// Right and bottom edges lie outside: a region made from 0, 0, 10, 10 contains (9, 9) but not (10,
// 10).
BOOL PtInRegion(HRGN h, int x, int y) {
  RegionObj* r = region_of(h);
  return r && cairo_region_contains_point(r->region, x, y) ? TRUE : FALSE;
}

int SelectClipRgn(HDC h, HRGN region) {
  DC* dc = dc_of(h);
  if (!dc) return RGN_ERROR;
  RegionObj* r = region_of(region);
  // Handle 0 removes the application's clip, while a nonzero handle that is no region fails and
  // leaves the clip as it was.
  if (region != 0 && !r) return RGN_ERROR;
  if (dc->st.app_clip) cairo_region_destroy(dc->st.app_clip);
  // The DC takes its own copy, in device units without mapping, so the caller may alter its region
  // afterwards.
  dc->st.app_clip = r ? cairo_region_copy(r->region) : nullptr;
  invalidate_clip(*dc);
  return region_type(dc_clip(*dc));
}

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
  DC* dc = dc_of(h);
  if (!dc) return RGN_ERROR;
  cairo_rectangle_int_t cr = to_cairo(map_rect(*dc, normalized(left, top, right, bottom)));
  // No application clip means no restriction, so the first rectangle becomes the clip by itself;
  // dc_clip() still cuts it to the base clip.
  if (dc->st.app_clip)
    cairo_region_intersect_rectangle(dc->st.app_clip, &cr);
  else
    dc->st.app_clip = cairo_region_create_rectangle(&cr);
  invalidate_clip(*dc);
  return region_type(dc_clip(*dc));
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
  DC* dc = dc_of(h);
  if (!dc) return RGN_ERROR;
  cairo_rectangle_int_t cr = to_cairo(map_rect(*dc, normalized(left, top, right, bottom)));
  // Subtraction needs an area to start from, so without an application clip it begins with the
  // whole base clip.
  if (!dc->st.app_clip) {
    cairo_rectangle_int_t base = to_cairo(dc->base_clip);
    dc->st.app_clip = cairo_region_create_rectangle(&base);
  }
  cairo_region_subtract_rectangle(dc->st.app_clip, &cr);
  invalidate_clip(*dc);
  return region_type(dc_clip(*dc));
}

int GetClipBox(HDC h, LPRECT rect) {
  DC* dc = dc_of(h);
  if (!dc || !rect) return RGN_ERROR;
  const cairo_region_t* clip = dc_clip(*dc);
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip, &e);
  // Both edges are converted back to logical units and then put in order, since a mapping that
  // flips an axis swaps them.
  int l = unmap_x(*dc, e.x), r = unmap_x(*dc, e.x + e.width);
  int t = unmap_y(*dc, e.y), b = unmap_y(*dc, e.y + e.height);
  *rect = normalized(l, t, r, b);
  return region_type(clip);
}

BOOL RectVisible(HDC h, LPCRECT rect) {
  DC* dc = dc_of(h);
  if (!dc || !rect) return FALSE;
  cairo_rectangle_int_t cr = to_cairo(map_rect(*dc, *rect));
  // An empty rectangle covers no pixel and counts as invisible; otherwise a partial overlap is
  // enough.
  if (cr.width == 0 || cr.height == 0) return FALSE;
  return cairo_region_contains_rectangle(dc_clip(*dc), &cr) != CAIRO_REGION_OVERLAP_OUT;
}

BOOL PtVisible(HDC h, int x, int y) {
  DC* dc = dc_of(h);
  if (!dc) return FALSE;
  return cairo_region_contains_point(dc_clip(*dc), map_x(*dc, x), map_y(*dc, y)) ? TRUE : FALSE;
}

BOOL FillRgn(HDC h, HRGN region, HBRUSH brush) {
  DC* dc = dc_of(h);
  RegionObj* r = region_of(region);
  BrushObj* b = brush_of(brush);
  if (!dc || !r || !b) return FALSE;
  Paint p = brush_paint(*dc, *b);
  // The region's rectangles do not overlap, so no pixel is filled twice. They are passed on in
  // device units, and an empty region draws nothing yet returns TRUE.
  int n = cairo_region_num_rectangles(r->region);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r->region, i, &c);
    fill_rect_rop2(*dc,
                   RECT{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                        static_cast<int16_t>(c.x + c.width), static_cast<int16_t>(c.y + c.height)},
                   p, R2_COPYPEN);
  }
  return TRUE;
}
