// Painting: update rectangles, WM_PAINT and WM_ERASEBKGND, window device contexts, and
// showing the top-level surfaces to the host.
#include <algorithm>
#include <chrono>

#include "gdi/gdi_internal.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

RECT client_rect_local(Window* w) {
  return RECT{0, 0, static_cast<int16_t>(w->client.right - w->client.left),
              static_cast<int16_t>(w->client.bottom - w->client.top)};
}

// The part of a window's client area that can be seen in its top-level surface, in
// surface pixels: its own client rectangle cut by every ancestor's.
RECT visible_in_surface(Window* w) {
  POINT o = client_origin_in_surface(w);
  RECT r = client_rect_local(w);
  OffsetRect(&r, o.x, o.y);
  for (Window* p = w; p && (p->style & WS_CHILD);) {
    Window* parent = window_of(p->parent);
    if (!parent) break;
    POINT po = client_origin_in_surface(parent);
    RECT pr = client_rect_local(parent);
    OffsetRect(&pr, po.x, po.y);
    IntersectRect(&r, &r, &pr);
    p = parent;
  }
  return r;
}

// Adds a rectangle (client coordinates of w) to the update region of w and of the
// children it overlaps, since a parent paints over its children.
void add_update(Window* w, const RECT& r, bool erase) {
  RECT clip = client_rect_local(w);
  RECT add;
  if (!IntersectRect(&add, &r, &clip)) return;
  if (IsRectEmpty(&w->update))
    w->update = add;
  else
    UnionRect(&w->update, &w->update, &add);
  if (erase) w->erase_pending = true;
  for (HWND c : w->children) {
    Window* cw = window_of(c);
    if (!cw || !cw->visible) continue;
    RECT in_child = add;
    OffsetRect(&in_child, -cw->client.left, -cw->client.top);
    add_update(cw, in_child, erase);
  }
}

HDC make_dc(Window* w, const RECT& clip_local) {
  Window* top = top_level_of(w->hwnd);
  if (!top) return 0;
  ensure_surface(top);
  POINT o = client_origin_in_surface(w);
  RECT clip = clip_local;
  OffsetRect(&clip, o.x, o.y);
  RECT vis = visible_in_surface(w);
  IntersectRect(&clip, &clip, &vis);
  return gdi::create_surface_dc(top->surface.image, o.x, o.y, clip, w->hwnd, &top->surface.damage,
                                top->surface.scale);
}

}  // namespace

bool present_window(Window* w) {
  if (!w || !w->host_id || !w->surface.image || !w->visible) return false;
  Surface& s = w->surface;
  if (s.menu_changed) {
    s.menu_changed = false;
    paint_menu_bar(w);
  }
  if (s.damage.empty()) return false;
  cairo_surface_flush(s.image);
  host::Rect rects[gdi::Damage::kMaxRects];
  size_t n = 0;
  for (const RECT& r : s.damage.rects())
    rects[n++] = host::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top};
  host::current().present(w->host_id, cairo_image_surface_get_data(s.image), s.width * s.scale,
                          s.height * s.scale, cairo_image_surface_get_stride(s.image), rects, n);
  s.damage.clear();
  s.first_present_due = false;
  task().last_present = std::chrono::steady_clock::now();
  return true;
}

void present_all() {
  // Asked after every empty poll (a search asks before each piece of its work), so the
  // common case, nothing to show, costs no copy of the window list.
  if (!has_damage()) return;
  for (HWND h : std::vector<HWND>(task().top_levels)) present_window(window_of(h));
}

bool has_damage() {
  for (HWND h : task().top_levels) {
    Window* w = window_of(h);
    if (w && w->visible && w->host_id && (!w->surface.damage.empty() || w->surface.menu_changed))
      return true;
  }
  return false;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

void InvalidateRect(HWND hwnd, LPCRECT rect, BOOL erase) {
  Window* w = window_of(hwnd);
  if (!w) {
    if (!hwnd)
      for (HWND h : task().top_levels) InvalidateRect(h, nullptr, erase);
    return;
  }
  RECT r = rect ? *rect : client_rect_local(w);
  add_update(w, r, erase != 0);
}

void ValidateRect(HWND hwnd, LPCRECT rect) {
  Window* w = window_of(hwnd);
  if (!w) return;
  if (!rect) {
    w->update = RECT{};
    w->erase_pending = false;
    return;
  }
  // A rectangle that covers the update rectangle validates it; a smaller one cannot be
  // cut out of a single rectangle and leaves it as it is.
  RECT inter;
  IntersectRect(&inter, &w->update, rect);
  if (EqualRect(&inter, &w->update)) {
    w->update = RECT{};
    w->erase_pending = false;
  }
}

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
  Window* w = window_of(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  return !IsRectEmpty(&w->update);
}

namespace {

// Paints a window that has an update rectangle, then its children, parents first.
void paint_tree(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w) return;
  if (!IsRectEmpty(&w->update) && IsWindowVisible(hwnd)) {
    SendMessage(hwnd, WM_PAINT, 0, 0);
    if ((w = window_of(hwnd)) && !IsRectEmpty(&w->update)) ValidateRect(hwnd, nullptr);
  }
  if (!(w = window_of(hwnd))) return;
  for (HWND c : std::vector<HWND>(w->children)) paint_tree(c);
}

}  // namespace

void UpdateWindow(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w) return;
  // A visible parent that still has to paint would later paint over this window: the
  // outermost such ancestor paints first, and its children (this one among them) after.
  HWND from = hwnd;
  for (Window* p = (w->style & WS_CHILD) ? window_of(w->parent) : nullptr; p;
       p = (p->style & WS_CHILD) ? window_of(p->parent) : nullptr) {
    if (!IsRectEmpty(&p->update) && IsWindowVisible(p->hwnd)) from = p->hwnd;
  }
  paint_tree(from);
  // What UpdateWindow drew is shown with everything else when the queue goes idle, so
  // that one key gives one present however many windows it updates. Only a window's first
  // picture after it was shown goes to the host at once: the program may not look at its
  // queue for a while (the start-up splash during its delay).
  if (Window* top = top_level_of(hwnd); top && top->surface.first_present_due) present_window(top);
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  Window* w = window_of(hwnd);
  if (!w || !ps) return 0;
  *ps = PAINTSTRUCT{};
  RECT update = w->update;
  bool erase = w->erase_pending;
  w->update = RECT{};
  w->erase_pending = false;
  w->in_paint = true;
  HDC dc = make_dc(w, update);
  if (!dc) return 0;
  ps->hdc = dc;
  ps->rcPaint = update;
  if (erase) ps->fErase = !SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
  return dc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  Window* w = window_of(hwnd);
  if (w) w->in_paint = false;
  if (ps && ps->hdc) gdi::destroy_surface_dc(ps->hdc);
}

HDC GetDC(HWND hwnd) {
  if (!hwnd || hwnd == task().desktop()) {
    int width, height;
    host::current().screen_size(width, height);
    gdi::set_screen_size(width, height);
    return CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  }
  Window* w = window_of(hwnd);
  if (!w) return 0;
  HDC dc = make_dc(w, client_rect_local(w));
  if (dc) task().window_dcs.push_back(dc);
  return dc;
}

// A device context on the whole window rectangle of a child, its border included, for
// the border lines that lie outside the client area (edit and list-box frames); clipped
// to what the parents show. A top-level window's frame belongs to the host, so its
// window DC is its client DC.
HDC GetWindowDC(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w || !(w->style & WS_CHILD)) return GetDC(hwnd);
  Window* top = top_level_of(hwnd);
  Window* parent = window_of(w->parent);
  if (!top || !parent) return 0;
  ensure_surface(top);
  POINT co = client_origin_in_surface(w);
  int ox = co.x - (w->client.left - w->rect.left);
  int oy = co.y - (w->client.top - w->rect.top);
  RECT clip{static_cast<int16_t>(ox), static_cast<int16_t>(oy),
            static_cast<int16_t>(ox + w->rect.right - w->rect.left),
            static_cast<int16_t>(oy + w->rect.bottom - w->rect.top)};
  RECT vis = visible_in_surface(parent);
  IntersectRect(&clip, &clip, &vis);
  HDC dc = gdi::create_surface_dc(top->surface.image, ox, oy, clip, hwnd, &top->surface.damage,
                                  top->surface.scale);
  if (dc) task().window_dcs.push_back(dc);
  return dc;
}

int ReleaseDC(HWND, HDC dc) {
  if (!dc) return 0;
  auto& mine = task().window_dcs;
  auto it = std::find(mine.begin(), mine.end(), dc);
  if (it != mine.end()) {
    mine.erase(it);
    gdi::destroy_surface_dc(dc);
  } else {
    DeleteDC(dc);
  }
  return 1;
}
