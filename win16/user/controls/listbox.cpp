// The "LISTBOX" control: a single-selection list of text items, optionally sorted, with
// its own vertical scroll bar.
//
// The control's record lives in the window's first extra slot. The scroll bar is drawn
// and handled here, inside the client area, rather than by a SCROLLBAR child: a list box
// scrolls by whole items and knows its own range, so the bar is a view of the list's top
// index and needs none of the WM_VSCROLL traffic of a separate control. Its look comes
// from draw3d like every other bar: 17 pixels wide, overlapping the control's frame by
// one pixel as the bars of Windows 3.x do, with the fixed square thumb of that time.
//
// With WS_BORDER the list shows the kit's sunken field, as an edit field does: shadow and
// black at the top and left, white and face at the bottom and right, on the border line
// and the client area's first line. Without LBS_NOINTEGRALHEIGHT the list takes the
// height of whole items, worked out from the height its creator asked for. As the
// drop-down of a combo box (list_controls.h) the list is a top-level pop-up with a plain
// black frame that tells its combo box what the mouse did.
//
// This file keeps the items, the messages, the keys and the mouse; listbox_view.cpp lays
// out and paints the items and the scroll bar.
//
// Notifications go to the parent as WM_COMMAND (wParam = id, lParam = MAKELPARAM(hwnd,
// code)): LBN_SELCHANGE and LBN_DBLCLK only with LBS_NOTIFY, LBN_SETFOCUS and
// LBN_KILLFOCUS always. Only what the user does is notified; the program's own
// LB_SETCURSEL is not. A selection made with the mouse is notified when the button is
// released, one made with a key at once.
//
// LBS_OWNERDRAWFIXED lists ask their parent for the item height (WM_MEASUREITEM) and for
// every item's picture (WM_DRAWITEM: the whole item, then the focus rectangle of the
// caret item as a separate ODA_FOCUS call). Multiple selection, multiple columns, tab
// stops and variable item heights are not supported; an owner-drawn list without
// LBS_HASSTRINGS keeps LB_ADDSTRING's value as item data and adds at the end.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "user/controls/list_controls.h"
#include "user/controls/listbox_internal.h"
#include "user/controls/press.h"
#include "user/user_internal.h"

namespace win16::user {

namespace {

using namespace lb;

constexpr int kMaxItems = 32767;  // indices travel in 16-bit WPARAMs

void invalidate(HWND hwnd, ListBox* lb) {
  if (lb->redraw) InvalidateRect(hwnd, nullptr, FALSE);
}

void set_top(HWND hwnd, ListBox* lb, int top) {
  Layout L = layout_of(hwnd, lb);
  top = std::clamp(top, 0, max_top(lb, L));
  if (top == lb->top) return;
  lb->top = top;
  invalidate(hwnd, lb);
}

void ensure_visible(HWND hwnd, ListBox* lb, int index) {
  if (index < 0 || index >= count_of(lb)) return;
  Layout L = layout_of(hwnd, lb);
  if (index < lb->top)
    set_top(hwnd, lb, index);
  else if (index >= lb->top + L.page)
    set_top(hwnd, lb, index - L.page + 1);
}

void clamp_top(HWND hwnd, ListBox* lb) {
  set_top(hwnd, lb, lb->top);
}

// The item under a client point of the items area, or -1.
int item_at(HWND hwnd, ListBox* lb, POINT p) {
  Layout L = layout_of(hwnd, lb);
  if (!PtInRect(&L.items, p)) return -1;
  int index = lb->top + (p.y - L.items.top) / item_height(hwnd, lb);
  return index < count_of(lb) ? index : -1;
}

// Folds ASCII letters only, so that UTF-8 names and cp1252 texts compare bytewise above.
unsigned char fold(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

int compare_text(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

bool starts_with_folded(const std::string& s, const char* prefix) {
  size_t n = strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (fold(s[i]) != fold(static_cast<unsigned char>(prefix[i]))) return false;
  return true;
}

// LB_FINDSTRING and LB_FINDSTRINGEXACT: from the item after `start` round to `start`.
int find_text(ListBox* lb, int start, const char* text, bool exact) {
  int n = count_of(lb);
  if (n == 0 || !text) return LB_ERR;
  if (start < -1 || start >= n) start = -1;
  for (int k = 1; k <= n; ++k) {
    int i = (start + k) % n;
    const std::string& t = lb->items[i].text;
    if (exact ? compare_text(t, text) == 0 : starts_with_folded(t, text)) return i;
  }
  return LB_ERR;
}

void notify(HWND hwnd, ListBox* lb, UINT code) {
  if (lb->combo) return;
  if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && !(style_of(hwnd) & LBS_NOTIFY)) return;
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, code));
}

// Moves the selection and the caret to `index` (the program's LB_SETCURSEL and the
// user's choices alike); -1 clears the selection.
void select(HWND hwnd, ListBox* lb, int index) {
  if (index >= count_of(lb)) index = -1;
  if (index == lb->sel && (index < 0 || index == lb->caret)) return;
  lb->sel = index;
  if (index >= 0) lb->caret = index;
  ensure_visible(hwnd, lb, index);
  invalidate(hwnd, lb);
}

// A choice of the user's by key: selected, shown, and notified at once.
void user_select(HWND hwnd, ListBox* lb, int index) {
  if (count_of(lb) == 0) return;
  index = std::clamp(index, 0, count_of(lb) - 1);
  bool changed = index != lb->sel;
  select(hwnd, lb, index);
  if (changed) notify(hwnd, lb, LBN_SELCHANGE);
}

int add_item(HWND hwnd, ListBox* lb, LPARAM lp, int at) {
  if (count_of(lb) >= kMaxItems) return LB_ERRSPACE;
  Item it;
  if (has_strings(hwnd)) {
    const char* s = reinterpret_cast<const char*>(lp);
    it.text = s ? s : "";
  } else {
    it.data = static_cast<DWORD>(lp);
  }
  int n = count_of(lb);
  if (at < 0 || at > n) {
    at = n;
    if ((style_of(hwnd) & LBS_SORT) && has_strings(hwnd)) {
      auto pos = std::upper_bound(
          lb->items.begin(), lb->items.end(), it,
          [](const Item& a, const Item& b) { return compare_text(a.text, b.text) < 0; });
      at = static_cast<int>(pos - lb->items.begin());
    }
  }
  lb->items.insert(lb->items.begin() + at, std::move(it));
  if (lb->sel >= at) ++lb->sel;
  if (lb->caret >= at && n > 0) ++lb->caret;
  invalidate(hwnd, lb);
  return at;
}

int delete_item(HWND hwnd, ListBox* lb, int index) {
  if (index < 0 || index >= count_of(lb)) return LB_ERR;
  lb->items.erase(lb->items.begin() + index);
  if (lb->sel == index)
    lb->sel = -1;
  else if (lb->sel > index)
    --lb->sel;
  if (lb->caret > index || lb->caret >= count_of(lb)) lb->caret = std::max(0, lb->caret - 1);
  clamp_top(hwnd, lb);
  invalidate(hwnd, lb);
  return count_of(lb);
}

// The window height of a list that shows whole items only (unless LBS_NOINTEGRALHEIGHT),
// always worked out from the height the creator asked for, so that changes of font do not
// shrink the list step by step.
void fit_height(HWND hwnd, ListBox* lb) {
  DWORD s = style_of(hwnd);
  if (lb->combo || !(s & WS_CHILD) || (s & LBS_NOINTEGRALHEIGHT) || lb->asked_h <= 0) return;
  RECT wr, cr;
  GetWindowRect(hwnd, &wr);
  GetClientRect(hwnd, &cr);
  int frame = (wr.bottom - wr.top) - cr.bottom + 2 * border_of(hwnd, lb);
  int h = item_height(hwnd, lb);
  int inside = lb->asked_h - frame;
  if (inside < h) return;
  int want = lb->asked_h - inside % h;
  if (want == wr.bottom - wr.top) return;
  lb->adjusting = true;
  SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, want, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  lb->adjusting = false;
}

// --- the scroll bar and the mouse --------------------------------------------------------

// One step of what the held part of the bar does; on the press and at each timer tick.
void bar_step(HWND hwnd, ListBox* lb) {
  Layout L = layout_of(hwnd, lb);
  if (!L.bar_enabled) return;
  BarParts b = bar_parts(lb, L);
  POINT m = lb->last_mouse;
  int page = std::max(1, L.page - 1);
  switch (lb->held) {
    case Part::Up:
      if (PtInRect(&b.up, m)) set_top(hwnd, lb, lb->top - 1);
      break;
    case Part::Down:
      if (PtInRect(&b.down, m)) set_top(hwnd, lb, lb->top + 1);
      break;
    // Paging goes on while the mouse stays in the shaft beyond the thumb.
    case Part::PageUp:
      if (PtInRect(&L.bar, m) && m.y < b.thumb.top) set_top(hwnd, lb, lb->top - page);
      break;
    case Part::PageDown:
      if (PtInRect(&L.bar, m) && m.y >= b.thumb.bottom) set_top(hwnd, lb, lb->top + page);
      break;
    default:
      break;
  }
  invalidate(hwnd, lb);
}

void drag_thumb(HWND hwnd, ListBox* lb) {
  Layout L = layout_of(hwnd, lb);
  BarParts b = bar_parts(lb, L);
  int span = b.thumb_max - b.thumb_min;
  if (span <= 0) return;
  int y = std::clamp(lb->last_mouse.y - lb->thumb_grab, b.thumb_min, b.thumb_max);
  int range = max_top(lb, L);
  set_top(hwnd, lb, ((y - b.thumb_min) * range + span / 2) / span);
}

// The mouse held on the items: the selection follows it, and past the top or bottom
// edge the list scrolls by one item at each move and each tick of the timer.
void drag_items(HWND hwnd, ListBox* lb) {
  if (count_of(lb) == 0) return;
  Layout L = layout_of(hwnd, lb);
  POINT m = lb->last_mouse;
  int index;
  if (m.y < L.items.top)
    index = lb->top - 1;
  else if (m.y >= L.items.bottom)
    index = lb->top + L.page;
  else
    index = (lb->top + (m.y - L.items.top) / item_height(hwnd, lb));
  index = std::clamp(index, 0, count_of(lb) - 1);
  select(hwnd, lb, index);
}

void press(HWND hwnd, ListBox* lb, POINT p, bool double_click) {
  lb->last_mouse = p;
  Layout L = layout_of(hwnd, lb);
  Part part = bar_part_at(lb, L, p);
  if (!IsRectEmpty(&L.bar) && PtInRect(&L.bar, p)) {
    if (part == Part::None || !L.bar_enabled) return;
    lb->held = part;
    press_capture(hwnd);
    if (part == Part::Thumb) {
      lb->thumb_grab = p.y - bar_parts(lb, L).thumb.top;
    } else {
      bar_step(hwnd, lb);
      press_arm_repeat(hwnd);
    }
    invalidate(hwnd, lb);
    return;
  }
  if (lb->combo) {
    if (!PtInRect(&L.items, p)) {
      SendMessage(lb->combo, kCbListDone, FALSE, 0);
      return;
    }
    lb->pressed_in_list = true;
    lb->held = Part::Items;
    int i = item_at(hwnd, lb, p);
    if (i >= 0) select(hwnd, lb, i);
    return;
  }
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd) || !(lb = lb_of(hwnd))) return;
  int i = item_at(hwnd, lb, p);
  if (i < 0) return;
  lb->held = Part::Items;
  lb->sel_at_press = lb->sel;
  press_capture(hwnd);
  select(hwnd, lb, i);
  if (double_click) {
    // The double click tells of the item it landed on, chosen by its first click.
    if (lb->sel != lb->sel_at_press) {
      lb->sel_at_press = lb->sel;
      notify(hwnd, lb, LBN_SELCHANGE);
      if (!IsWindow(hwnd)) return;
    }
    notify(hwnd, lb, LBN_DBLCLK);
  }
}

void release(HWND hwnd, ListBox* lb, POINT p) {
  lb->last_mouse = p;
  Part was = lb->held;
  lb->held = Part::None;
  // A drop-down's list keeps the mouse until the combo box closes it.
  if (lb->combo)
    press_stop_repeat(hwnd);
  else
    press_release(hwnd);
  if (was != Part::None && was != Part::Items) {
    invalidate(hwnd, lb);
    return;
  }
  if (lb->combo) {
    Layout L = layout_of(hwnd, lb);
    if (PtInRect(&L.items, p) && (lb->pressed_in_list || lb->moved_in) && item_at(hwnd, lb, p) >= 0)
      SendMessage(lb->combo, kCbListDone, TRUE, 0);
    else if (IsWindow(hwnd))
      lb->pressed_in_list = false;
    return;
  }
  if (was == Part::Items && lb->sel != lb->sel_at_press) notify(hwnd, lb, LBN_SELCHANGE);
}

void mouse_move(HWND hwnd, ListBox* lb, POINT p) {
  lb->last_mouse = p;
  switch (lb->held) {
    case Part::Thumb:
      drag_thumb(hwnd, lb);
      return;
    case Part::Up:
    case Part::Down:
    case Part::PageUp:
    case Part::PageDown:
      invalidate(hwnd, lb);  // the arrow pops up and down as the mouse leaves and returns
      return;
    case Part::Items:
      if (!lb->combo) {
        drag_items(hwnd, lb);
        press_next_repeat(hwnd);
        return;
      }
      break;
    case Part::None:
      break;
  }
  if (lb->combo) {
    Layout L = layout_of(hwnd, lb);
    if (!PtInRect(&L.items, p)) return;
    lb->moved_in = true;
    int i = item_at(hwnd, lb, p);
    if (i >= 0) select(hwnd, lb, i);
  }
}

void timer_tick(HWND hwnd, ListBox* lb) {
  switch (lb->held) {
    case Part::Up:
    case Part::Down:
    case Part::PageUp:
    case Part::PageDown:
      bar_step(hwnd, lb);
      press_next_repeat(hwnd);
      return;
    case Part::Items: {
      Layout L = layout_of(hwnd, lb);
      if (!PtInRect(&L.items, lb->last_mouse))
        drag_items(hwnd, lb);
      else
        press_stop_repeat(hwnd);
      return;
    }
    default:
      press_stop_repeat(hwnd);
  }
}

// --- the keyboard ------------------------------------------------------------------------

bool key_down(HWND hwnd, ListBox* lb, WPARAM vk) {
  int n = count_of(lb);
  Layout L = layout_of(hwnd, lb);
  int page = std::max(1, L.page - 1);
  int from = lb->sel >= 0 ? lb->sel : lb->caret;
  int to;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      to = lb->sel < 0 ? from : from - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      to = lb->sel < 0 ? from : from + 1;
      break;
    case VK_PRIOR:
      to = from - page;
      break;
    case VK_NEXT:
      to = from + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    default:
      return false;
  }
  if (n) user_select(hwnd, lb, to);
  return true;
}

// A typed character jumps to the next item that starts with it, round the list.
void char_typed(HWND hwnd, ListBox* lb, WPARAM ch) {
  if (ch < ' ' || count_of(lb) == 0 || !has_strings(hwnd)) return;
  char prefix[2] = {static_cast<char>(ch), 0};
  int start = lb->sel >= 0 ? lb->sel : -1;
  int i = find_text(lb, start, prefix, false);
  if (i >= 0) user_select(hwnd, lb, i);
}

LRESULT list_message(HWND hwnd, ListBox* lb, UINT msg, WPARAM wp, LPARAM lp) {
  int index = static_cast<int16_t>(wp);
  switch (msg) {
    case LB_ADDSTRING:
      return add_item(hwnd, lb, lp, -1);
    case LB_INSERTSTRING:
      if (index > count_of(lb)) return LB_ERR;
      return add_item(hwnd, lb, lp, index < 0 ? count_of(lb) : index);
    case LB_DELETESTRING:
      return delete_item(hwnd, lb, index);
    case LB_RESETCONTENT:
      lb->items.clear();
      lb->sel = -1;
      lb->caret = 0;
      lb->top = 0;
      invalidate(hwnd, lb);
      return LB_OKAY;
    case LB_SETCURSEL:
      if (index < 0 || index >= count_of(lb)) {
        select(hwnd, lb, -1);
        return LB_ERR;
      }
      select(hwnd, lb, index);
      return index;
    case LB_GETCURSEL:
      return lb->sel;
    case LB_GETSEL:
      if (index < 0 || index >= count_of(lb)) return LB_ERR;
      return index == lb->sel ? 1 : 0;
    case LB_SETSEL:
      return LB_ERR;  // only lists with multiple selection take it
    case LB_GETTEXT: {
      if (index < 0 || index >= count_of(lb)) return LB_ERR;
      char* out = reinterpret_cast<char*>(lp);
      if (!out) return LB_ERR;
      if (!has_strings(hwnd)) {
        memcpy(out, &lb->items[index].data, sizeof(DWORD));
        return sizeof(DWORD);
      }
      const std::string& t = lb->items[index].text;
      memcpy(out, t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN:
      if (index < 0 || index >= count_of(lb)) return LB_ERR;
      return has_strings(hwnd) ? static_cast<LRESULT>(lb->items[index].text.size()) : sizeof(DWORD);
    case LB_GETCOUNT:
      return count_of(lb);
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return find_text(lb, index, reinterpret_cast<const char*>(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int i = find_text(lb, index, reinterpret_cast<const char*>(lp), false);
      if (i >= 0) select(hwnd, lb, i);
      return i;
    }
    case LB_SETTOPINDEX:
      if (index < 0 || index >= count_of(lb)) return LB_ERR;
      set_top(hwnd, lb, index);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return lb->top;
    case LB_GETITEMDATA:
      if (index < 0 || index >= count_of(lb)) return LB_ERR;
      return static_cast<LRESULT>(lb->items[index].data);
    case LB_SETITEMDATA:
      if (index < 0 || index >= count_of(lb)) return LB_ERR;
      lb->items[index].data = static_cast<DWORD>(lp);
      return LB_OKAY;
    case LB_GETITEMRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r || index < 0 || (index >= count_of(lb) && index != 0)) return LB_ERR;
      Layout L = layout_of(hwnd, lb);
      int h = item_height(hwnd, lb);
      int y = L.items.top + (index - lb->top) * h;
      *r = RECT{L.items.left, static_cast<int16_t>(y), L.items.right, static_cast<int16_t>(y + h)};
      return LB_OKAY;
    }
    case LB_SETITEMHEIGHT:
      if (LOWORD(lp) == 0 || LOWORD(lp) > 255) return LB_ERR;
      lb->item_h = LOWORD(lp);
      lb->item_h_fixed = true;
      fit_height(hwnd, lb);
      clamp_top(hwnd, lb);
      InvalidateRect(hwnd, nullptr, FALSE);
      return LB_OKAY;
    case LB_GETITEMHEIGHT:
      return item_height(hwnd, lb);
    case kLbVisibleCount:
      return layout_of(hwnd, lb).page;
  }
  return LB_ERR;
}

void create(HWND hwnd, const CREATESTRUCT* cs) {
  auto* lb = new ListBox;
  SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(lb));
  lb->redraw = !(cs && (cs->style & LBS_NOREDRAW));
  lb->asked_h = cs ? cs->cy : 0;
  if ((style_of(hwnd) & LBS_OWNERDRAWFIXED) && (style_of(hwnd) & WS_CHILD)) {
    MEASUREITEMSTRUCT mi{};
    mi.CtlType = ODT_LISTBOX;
    mi.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    mi.itemWidth = cs ? static_cast<UINT>(cs->cx) : 0;
    mi.itemHeight = static_cast<UINT>(item_height(hwnd, lb));
    SendMessage(GetParent(hwnd), WM_MEASUREITEM, static_cast<WPARAM>(mi.CtlID),
                reinterpret_cast<LPARAM>(&mi));
    if (IsWindow(hwnd) && mi.itemHeight > 0) {
      lb->item_h = static_cast<int>(mi.itemHeight);
      lb->item_h_fixed = true;
    }
  }
}

LRESULT CALLBACK listbox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ListBox* lb = lb_of(hwnd);
  if (msg == WM_CREATE) {
    if (!lb) create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lp));
    return 0;
  }
  if (!lb) return DefWindowProc(hwnd, msg, wp, lp);
  if ((msg >= LB_ADDSTRING && msg <= LB_FINDSTRINGEXACT) || msg == kLbVisibleCount)
    return list_message(hwnd, lb, msg, wp, lp);
  POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
  switch (msg) {
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      delete lb;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      paint(hwnd, lb);
      return 0;
    case WM_SIZE:
      if (!lb->adjusting && (style_of(hwnd) & WS_CHILD)) {
        RECT wr;
        GetWindowRect(hwnd, &wr);
        lb->asked_h = wr.bottom - wr.top;
        fit_height(hwnd, lb);
      }
      clamp_top(hwnd, lb);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      lb->font = static_cast<HFONT>(wp);
      if (!lb->item_h_fixed) lb->item_h = 0;
      fit_height(hwnd, lb);
      clamp_top(hwnd, lb);
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return lb->font;
    case WM_SETREDRAW:
      lb->redraw = wp != 0;
      if (lb->redraw) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      if (lb->combo) {
        SetFocus(lb->combo);
        return 0;
      }
      lb->focused = true;
      invalidate(hwnd, lb);
      notify(hwnd, lb, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      lb->focused = false;
      invalidate(hwnd, lb);
      if (!lb->combo) notify(hwnd, lb, LBN_KILLFOCUS);
      return 0;
    case WM_MOUSEACTIVATE:
      return lb->combo ? 3 /* MA_NOACTIVATE */ : DefWindowProc(hwnd, msg, wp, lp);
    case WM_ACTIVATE:
      if (lb->combo) return 0;  // the drop-down never takes the focus from its combo box
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      press(hwnd, lb, p, msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      mouse_move(hwnd, lb, p);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_LBUTTONUP:
      release(hwnd, lb, p);
      return 0;
    case WM_TIMER:
      if (wp == kPressRepeatTimer) timer_tick(hwnd, lb);
      return 0;
    case WM_KEYDOWN:
      if (key_down(hwnd, lb, wp)) return 0;
      break;
    case WM_CHAR:
      char_typed(hwnd, lb, wp);
      return 0;
    case WM_VSCROLL: {
      // The list's own bar is drawn here, so these come from elsewhere: the mouse wheel
      // (user/wheel.cpp) or a program. They move the view, not the selection.
      Layout L = layout_of(hwnd, lb);
      int page = std::max(1, L.page);
      switch (wp) {
        case SB_LINEUP:
          set_top(hwnd, lb, lb->top - 1);
          break;
        case SB_LINEDOWN:
          set_top(hwnd, lb, lb->top + 1);
          break;
        case SB_PAGEUP:
          set_top(hwnd, lb, lb->top - page);
          break;
        case SB_PAGEDOWN:
          set_top(hwnd, lb, lb->top + page);
          break;
        case SB_TOP:
          set_top(hwnd, lb, 0);
          break;
        case SB_BOTTOM:
          set_top(hwnd, lb, max_top(lb, L));
          break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
          set_top(hwnd, lb, static_cast<int16_t>(LOWORD(lp)));
          break;
      }
      return 0;
    }
    case kLbAttachCombo:
      lb->combo = static_cast<HWND>(wp);
      return 0;
    case kLbDropped:
      lb->pressed_in_list = false;
      lb->moved_in = false;
      lb->held = Part::None;
      if (lb->sel >= 0) {
        Layout L = layout_of(hwnd, lb);
        if (lb->sel < lb->top || lb->sel >= lb->top + L.page) set_top(hwnd, lb, lb->sel);
      }
      press_capture(hwnd);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case kLbClosing:
      press_release(hwnd);
      lb->held = Part::None;
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_listbox_class() {
  register_layer_class("LISTBOX", listbox_proc, 1, 0, CS_DBLCLKS | CS_PARENTDC);
}

}  // namespace win16::user
