// Pop-up menus on the screen: their layout, their window and how they are drawn.
//
// A pop-up is a top-level window of its own (so that it can reach past the edges of the
// window it belongs to), shown without being activated: the keyboard focus stays where
// it was, and the tracking in menu_track.cpp reads the keys and the mouse.
#include <algorithm>
#include <string>

#include "user/draw3d.h"
#include "user/menu_internal.h"
#include "user/user_state.h"

namespace win16::user {

const char kMenuPopupClass[] = "Win16MenuPopup";

namespace {

// Split of an item text into its two columns: the part before "\t" or "\a", and the part
// after it; `right` tells an "\a" (the second column is right-aligned).
struct Columns {
  std::string first, second;
  bool right = false;
};

Columns split(const std::string& text) {
  Columns c;
  size_t cut = text.find_first_of("\t\a");
  if (cut == std::string::npos) {
    c.first = text;
  } else {
    c.first = text.substr(0, cut);
    c.second = text.substr(cut + 1);
    c.right = text[cut] == '\a';
  }
  return c;
}

int width_of(HDC dc, const std::string& s) {
  return s.empty() ? 0 : LOWORD(GetTextExtent(dc, s.data(), static_cast<int>(s.size())));
}

// Sizes in pixels, from the font's average character width so that they follow the font.
struct Metrics {
  int item_h, separator_h, check_w, gap, right_margin, text_y;
};

Metrics metrics_of(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int ave = std::max<int>(4, tm.tmAveCharWidth);
  Metrics m;
  m.item_h = std::max<int>(kMenuHeight, tm.tmHeight + 2);
  m.separator_h = m.item_h / 2;
  m.check_w = std::max(12, 2 * ave);
  m.gap = 2 * ave;
  m.right_margin = 2 * ave;
  m.text_y = (m.item_h - tm.tmHeight) / 2;
  return m;
}

void paint_popup(PopupView& v, HDC dc) {
  MenuRec* m = menu_of(v.menu);
  RECT all{0, 0, static_cast<int16_t>(v.width), static_cast<int16_t>(v.height)};
  draw3d::fill(dc, all, GetSysColor(COLOR_MENU));
  draw3d::frame(dc, all, GetSysColor(COLOR_WINDOWFRAME));
  if (!m) return;
  HGDIOBJ old_font = SelectObject(dc, menu_font());
  Metrics mt = metrics_of(dc);
  COLORREF old_colour = GetTextColor(dc);
  int old_mode = SetBkMode(dc, TRANSPARENT);
  for (size_t i = 0; i < m->items.size() && i < v.rects.size(); ++i) {
    const MenuItemRec& it = m->items[i];
    const RECT& r = v.rects[i];
    if (it.flags & MF_SEPARATOR) {
      int y = (r.top + r.bottom) / 2;
      draw3d::fill(dc, RECT{r.left, static_cast<int16_t>(y), r.right, static_cast<int16_t>(y + 1)},
                   GetSysColor(COLOR_GRAYTEXT));
      continue;
    }
    bool hilite = static_cast<int>(i) == v.selected;
    bool grayed = (it.flags & MF_GRAYED) != 0;
    if (hilite) draw3d::fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    COLORREF ink = grayed   ? GetSysColor(COLOR_GRAYTEXT)
                   : hilite ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                            : GetSysColor(COLOR_MENUTEXT);
    SetTextColor(dc, ink);
    if (it.flags & MF_CHECKED)
      draw3d::menu_check(dc, RECT{r.left, r.top, static_cast<int16_t>(v.text_x), r.bottom}, ink);
    Columns c = split(it.text);
    int y = r.top + mt.text_y;
    draw3d::mnemonic_text(dc, v.text_x, y, c.first.data(), static_cast<int>(c.first.size()));
    // The second column is shown as written: an "&" there is not a mnemonic.
    if (!c.second.empty()) {
      int x = c.right ? v.accel_right - width_of(dc, c.second) : v.accel_x;
      TextOut(dc, x, y, c.second.data(), static_cast<int>(c.second.size()));
    }
    if (it.popup) {
      RECT cell{static_cast<int16_t>(r.right - mt.right_margin), r.top, r.right, r.bottom};
      draw3d::arrow(dc, cell, draw3d::Arrow::Right, 4, ink);
    }
  }
  SetBkMode(dc, old_mode);
  SetTextColor(dc, old_colour);
  SelectObject(dc, old_font);
}

LRESULT CALLBACK popup_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* view = reinterpret_cast<PopupView*>(GetWindowPtr(hwnd, 0));
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && view) paint_popup(*view, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: a click on a menu leaves the active window as it is
    case WM_ACTIVATE:
    case WM_SETFOCUS:
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void layout_popup(PopupView& v, HDC dc) {
  MenuRec* m = menu_of(v.menu);
  v.rects.clear();
  HGDIOBJ old_font = SelectObject(dc, menu_font());
  Metrics mt = metrics_of(dc);
  int first_w = 0, second_w = 0;
  if (m) {
    for (const MenuItemRec& it : m->items) {
      if (it.flags & MF_SEPARATOR) continue;
      Columns c = split(it.text);
      SIZE ext = draw3d::mnemonic_text_extent(dc, c.first.data(), static_cast<int>(c.first.size()));
      first_w = std::max<int>(first_w, ext.cx);
      second_w = std::max(second_w, width_of(dc, c.second));
    }
  }
  v.text_x = 1 + mt.check_w;
  v.accel_x = v.text_x + first_w + (second_w ? mt.gap : 0);
  v.accel_right = v.accel_x + second_w;
  v.width = v.accel_right + mt.right_margin + 1;
  int y = 1;
  if (m) {
    for (const MenuItemRec& it : m->items) {
      int h = (it.flags & MF_SEPARATOR) ? mt.separator_h : mt.item_h;
      v.rects.push_back(RECT{1, static_cast<int16_t>(y), static_cast<int16_t>(v.width - 1),
                             static_cast<int16_t>(y + h)});
      y += h;
    }
  }
  v.height = y + 1;
  if (v.rects.empty()) v.height = std::max(v.height, 2 + mt.separator_h);
  SelectObject(dc, old_font);
}

HWND open_popup_window(PopupView& v, HWND owner, int x, int y) {
  register_layer_class(kMenuPopupClass, popup_proc, 1, 0, CS_SAVEBITS);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  x = std::max(0, std::min(x, sw - v.width));
  y = std::max(0, std::min(y, sh - v.height));
  HWND hwnd = CreateWindowEx(WS_EX_TOPMOST, kMenuPopupClass, "", WS_POPUP, x, y, v.width, v.height,
                             owner, 0, 0, nullptr);
  if (!hwnd) return 0;
  SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(&v));
  if (Window* w = window_of(hwnd)) w->no_activate = true;
  v.window = hwnd;
  ShowWindow(hwnd, SW_SHOWNA);
  UpdateWindow(hwnd);
  return hwnd;
}

void close_popup_window(PopupView& v) {
  if (v.window && IsWindow(v.window)) {
    SetWindowPtr(v.window, 0, 0);
    DestroyWindow(v.window);
  }
  v.window = 0;
}

void redraw_popup(PopupView& v) {
  if (!v.window) return;
  InvalidateRect(v.window, nullptr, FALSE);
  UpdateWindow(v.window);
}

int popup_item_at(const PopupView& v, POINT p) {
  MenuRec* m = menu_of(v.menu);
  if (!m) return -1;
  for (size_t i = 0; i < v.rects.size() && i < m->items.size(); ++i) {
    if (!PtInRect(&v.rects[i], p)) continue;
    return (m->items[i].flags & MF_SEPARATOR) ? -1 : static_cast<int>(i);
  }
  return -1;
}

}  // namespace win16::user
