// The list box's view: where its items and scroll bar go, and how they are painted.
#include <algorithm>

#include "gdi/gdi_internal.h"
#include "user/controls/list_controls.h"
#include "user/controls/listbox_internal.h"
#include "user/draw3d.h"
#include "user/user_internal.h"

namespace win16::user {

namespace lb {

namespace {

// The sunken field of a list with WS_BORDER lies on the window's border line and the
// first line of the client area, as the edit control's does, so that lists and edit
// fields line up in a dialog. The border line is outside the client area, so it is drawn
// on the window DC (the whole window rectangle, clipped to what the parents show).
void paint_frame(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return;
  if (HDC dc = GetWindowDC(hwnd)) {
    draw3d::sunken_field(dc, RECT{0, 0, static_cast<int16_t>(w->rect.right - w->rect.left),
                                  static_cast<int16_t>(w->rect.bottom - w->rect.top)});
    ReleaseDC(hwnd, dc);
  }
}

// The bar in its black frame: an arrow box at each end, parted from the shaft by a black
// line, and the thumb where the top index stands (none while nothing can scroll).
void paint_bar(HDC dc, ListBox* lb, const Layout& L) {
  if (IsRectEmpty(&L.bar)) return;
  BarParts p = bar_parts(lb, L);
  COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  draw3d::frame(dc, L.bar, black);
  draw3d::fill(dc, RECT{p.up.left, p.up.bottom, p.up.right, static_cast<int16_t>(p.up.bottom + 1)},
               black);
  draw3d::fill(
      dc, RECT{p.down.left, static_cast<int16_t>(p.down.top - 1), p.down.right, p.down.top}, black);
  bool off = !L.bar_enabled;
  bool over_held = PtInRect(lb->held == Part::Up ? &p.up : &p.down, lb->last_mouse);
  draw3d::scroll_arrow(dc, p.up, draw3d::Arrow::Up, lb->held == Part::Up && over_held, off);
  draw3d::scroll_arrow(dc, p.down, draw3d::Arrow::Down, lb->held == Part::Down && over_held, off);
  if (!p.has_thumb) {
    draw3d::scroll_shaft(dc, p.shaft, false);
    return;
  }
  RECT above = p.shaft, below = p.shaft;
  above.bottom = std::max(above.top, p.thumb.top);
  below.top = std::min(below.bottom, p.thumb.bottom);
  draw3d::scroll_shaft(dc, above, lb->held == Part::PageUp);
  draw3d::scroll_shaft(dc, below, lb->held == Part::PageDown);
  draw3d::scroll_thumb(dc, p.thumb);
}

void draw_owner_item(HWND hwnd, ListBox* lb, HDC dc, int index, const RECT& r, UINT action) {
  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_LISTBOX;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  di.itemID = static_cast<UINT>(index);
  di.itemAction = action;
  if (index == lb->sel) di.itemState |= ODS_SELECTED;
  if (lb->focused && index == lb->caret) di.itemState |= ODS_FOCUS;
  if (!IsWindowEnabled(hwnd)) di.itemState |= ODS_DISABLED;
  di.hwndItem = hwnd;
  di.hDC = dc;
  di.rcItem = r;
  di.itemData = index < count_of(lb) ? lb->items[index].data : 0;
  int saved = SaveDC(dc);
  SendMessage(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(di.CtlID),
              reinterpret_cast<LPARAM>(&di));
  RestoreDC(dc, saved);
}

}  // namespace

int item_height(HWND hwnd, ListBox* lb) {
  if (lb->item_h > 0) return lb->item_h;
  lb->item_h = font_height(hwnd, font_of(lb));
  return lb->item_h;
}

int border_of(HWND hwnd, ListBox* lb) {
  if (lb->combo) return 1;
  DWORD s = style_of(hwnd);
  return ((s & WS_CHILD) && (s & WS_BORDER)) ? 1 : 0;
}

Layout layout_of(HWND hwnd, ListBox* lb) {
  Layout L;
  RECT c;
  GetClientRect(hwnd, &c);
  int b = border_of(hwnd, lb);
  RECT in = c;
  InflateRect(&in, -b, -b);
  if (in.right < in.left) in.right = in.left;
  if (in.bottom < in.top) in.bottom = in.top;
  L.items = in;
  int h = item_height(hwnd, lb);
  L.page = std::max(1, (in.bottom - in.top) / h);
  DWORD s = style_of(hwnd);
  bool need = count_of(lb) > L.page;
  if ((s & WS_VSCROLL) && (need || (s & LBS_DISABLENOSCROLL))) {
    int w = GetSystemMetrics(SM_CXVSCROLL);
    int overlap = b > 0 ? 1 : 0;
    L.bar =
        RECT{static_cast<int16_t>(in.right + overlap - w), static_cast<int16_t>(in.top - overlap),
             static_cast<int16_t>(in.right + overlap), static_cast<int16_t>(in.bottom + overlap)};
    L.items.right = std::max(L.items.left, L.bar.left);
    L.bar_enabled = need;
  }
  return L;
}

int max_top(ListBox* lb, const Layout& L) {
  return std::max(0, count_of(lb) - L.page);
}

BarParts bar_parts(ListBox* lb, const Layout& L) {
  BarParts p;
  const RECT& b = L.bar;
  int inner_h = b.bottom - b.top - 2;
  int a = std::min(b.right - b.left - 2, std::max(0, (inner_h - 1) / 2));
  p.up = RECT{static_cast<int16_t>(b.left + 1), static_cast<int16_t>(b.top + 1),
              static_cast<int16_t>(b.right - 1), static_cast<int16_t>(b.top + 1 + a)};
  p.down = RECT{static_cast<int16_t>(b.left + 1), static_cast<int16_t>(b.bottom - 1 - a),
                static_cast<int16_t>(b.right - 1), static_cast<int16_t>(b.bottom - 1)};
  p.shaft = RECT{p.up.left, static_cast<int16_t>(p.up.bottom + 1), p.up.right,
                 static_cast<int16_t>(p.down.top - 1)};
  // The thumb is as tall as an arrow box with its two lines, and shares the lines that
  // part the arrows from the shaft when it stands at either end.
  int thumb_h = a + 2;
  p.thumb_min = p.up.bottom;
  p.thumb_max = p.down.top - thumb_h;
  if (L.bar_enabled && p.thumb_max >= p.thumb_min) {
    int range = max_top(lb, L);
    int y = p.thumb_min + (range ? (p.thumb_max - p.thumb_min) * lb->top / range : 0);
    p.thumb = RECT{b.left, static_cast<int16_t>(y), b.right, static_cast<int16_t>(y + thumb_h)};
    p.has_thumb = true;
  }
  return p;
}

Part bar_part_at(ListBox* lb, const Layout& L, POINT p) {
  if (IsRectEmpty(&L.bar) || !PtInRect(&L.bar, p)) return Part::None;
  BarParts b = bar_parts(lb, L);
  if (p.y < b.up.bottom) return Part::Up;
  if (p.y >= b.down.top) return Part::Down;
  if (!b.has_thumb) return Part::None;
  if (p.y < b.thumb.top) return Part::PageUp;
  if (p.y >= b.thumb.bottom) return Part::PageDown;
  return Part::Thumb;
}

void paint(HWND hwnd, ListBox* lb) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) {
    EndPaint(hwnd, &ps);
    return;
  }
  RECT client;
  GetClientRect(hwnd, &client);
  Layout L = layout_of(hwnd, lb);
  int h = item_height(hwnd, lb);
  // The colours come from the parent (the combo box's parent for a drop-down), which may
  // set the text and background colours in the DC and gives the brush; a parent that
  // answers nothing leaves the defaults of DefWindowProc.
  HWND asked = lb->combo ? GetParent(lb->combo) : GetParent(hwnd);
  HWND about = lb->combo ? lb->combo : hwnd;
  HBRUSH brush = asked ? static_cast<HBRUSH>(SendMessage(asked, WM_CTLCOLOR, dc,
                                                         MAKELPARAM(about, CTLCOLOR_LISTBOX)))
                       : 0;
  if (!brush)
    brush = static_cast<HBRUSH>(
        DefWindowProc(hwnd, WM_CTLCOLOR, dc, MAKELPARAM(about, CTLCOLOR_LISTBOX)));
  COLORREF text_colour = GetTextColor(dc);

  if (lb->combo)
    draw3d::frame(dc, client, GetSysColor(COLOR_WINDOWFRAME));
  else if (border_of(hwnd, lb))
    paint_frame(hwnd);

  FillRect(dc, &L.items, brush);
  HGDIOBJ old_font = SelectObject(dc, font_of(lb));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  bool enabled = IsWindowEnabled(hwnd);
  bool owner = owner_drawn(hwnd);
  int save = SaveDC(dc);
  IntersectClipRect(dc, L.items.left, L.items.top, L.items.right, L.items.bottom);
  int last = std::min(count_of(lb), lb->top + L.page + 1);
  for (int i = lb->top; i < last; ++i) {
    int y = L.items.top + (i - lb->top) * h;
    RECT r{L.items.left, static_cast<int16_t>(y), L.items.right, static_cast<int16_t>(y + h)};
    if (owner) {
      draw_owner_item(hwnd, lb, dc, i, r, ODA_DRAWENTIRE);
      continue;
    }
    bool selected = i == lb->sel && enabled;
    if (selected) draw3d::fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, !enabled   ? GetSysColor(COLOR_GRAYTEXT)
                     : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                : text_colour);
    const std::string& t = lb->items[i].text;
    // Items that are UTF-8 (file names) show as UTF-8, as TextOut shows them.
    gdi::ext_text_out_shown(dc, r.left + 2, y + (h - tm.tmHeight) / 2, ETO_CLIPPED, &r, t.data(),
                            static_cast<UINT>(t.size()));
  }
  // The focus rectangle marks the caret item, or where the first item would be.
  if (lb->focused && !lb->combo) {
    int i = count_of(lb) ? lb->caret : 0;
    if (i >= lb->top && i < lb->top + L.page + 1) {
      int y = L.items.top + (i - lb->top) * h;
      RECT r{L.items.left, static_cast<int16_t>(y), L.items.right, static_cast<int16_t>(y + h)};
      if (owner && i < count_of(lb))
        draw_owner_item(hwnd, lb, dc, i, r, ODA_FOCUS);
      else if (!owner)
        draw3d::focus_rect(dc, r);
    }
  }
  RestoreDC(dc, save);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old_font);
  paint_bar(dc, lb, L);
  EndPaint(hwnd, &ps);
}

}  // namespace lb

}  // namespace win16::user
