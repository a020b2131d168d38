// Tracking the menu bar and its pop-ups with the mouse and the keyboard.
//
// Tracking is a nested message loop. While it runs, the window that owns the menu holds
// the mouse capture, so every mouse message comes to it with the screen position in
// MSG.pt, and the keys go to the focus window as before; the loop's hook takes both
// before they are dispatched. Everything else (painting, timers, posted messages) goes
// on as usual. A chosen command is posted as WM_COMMAND once the menu has closed, so the
// program handles it from its own message loop, as in Windows.
#include <algorithm>
#include <memory>
#include <vector>

#include "user/menu_internal.h"
#include "user/user_state.h"

namespace win16::user {

// The state of one tracking of a menu, on the stack of its loop; the task points to it
// while it runs.
struct Tracker {
  HWND owner = 0;
  bool has_bar = false;  // the bar of `owner` is tracked (else a TrackPopupMenu pop-up)
  HMENU bar = 0;
  int bar_sel = -1;
  std::vector<std::unique_ptr<PopupView>> popups;  // open pop-ups, the bar's first
  bool done = false;
  bool chosen = false;
  UINT command = 0;
  bool button_down = false;
  bool alt_down = false;  // an Alt key-down came with no other key after it
  POINT last_mouse{-32768, -32768};
};

namespace {

const MenuItemRec* item_at(HMENU menu, int index) {
  MenuRec* m = menu_of(menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return nullptr;
  return &m->items[index];
}

bool selectable(const MenuItemRec* it) {
  return it && !(it->flags & MF_SEPARATOR);
}
bool enabled(const MenuItemRec* it) {
  return it && !(it->flags & (MF_GRAYED | MF_DISABLED));
}

void send_select(Tracker& t, HMENU menu, int index, bool mouse) {
  const MenuItemRec* it = item_at(menu, index);
  if (!it) return;
  UINT flags = (it->flags & 0xFF) | MF_HILITE | (mouse ? MF_MOUSESELECT : 0);
  WPARAM id = it->popup ? it->popup : static_cast<WPARAM>(it->id);
  SendMessage(t.owner, WM_MENUSELECT, id, MAKELPARAM(flags, menu));
}

void redraw_bar(Tracker& t) {
  if (t.has_bar) mark_dirty(window_of(t.owner));
}

void close_popups_from(Tracker& t, size_t level) {
  while (t.popups.size() > level) {
    close_popup_window(*t.popups.back());
    t.popups.pop_back();
  }
}

// The next item of a menu that can be highlighted, from `from` in steps of `dir`,
// wrapping round; -1 when there is none.
int next_selectable(HMENU menu, int from, int dir) {
  MenuRec* m = menu_of(menu);
  if (!m || m->items.empty()) return -1;
  int n = static_cast<int>(m->items.size());
  int i = from;
  for (int k = 0; k < n; ++k) {
    i = ((i + dir) % n + n) % n;
    if (selectable(&m->items[i])) return i;
  }
  return -1;
}

void select_in(Tracker& t, size_t level, int index, bool mouse) {
  PopupView& v = *t.popups[level];
  if (v.selected == index) return;
  v.selected = index;
  redraw_popup(v);
  if (index >= 0) send_select(t, v.menu, index, mouse);
}

// Opens a pop-up menu below or beside an item: tells the owner first, so that it can set
// the states of the items, then lays it out and shows it.
void open_popup(Tracker& t, HMENU menu, int index_in_parent, int x, int y, bool select_first) {
  SendMessage(t.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(index_in_parent, 0));
  // The owner may have gone, or taken the menu away, in its answer.
  if (!IsWindow(t.owner) || !menu_of(menu)) return;
  auto view = std::make_unique<PopupView>();
  view->menu = menu;
  HDC dc = GetDC(t.owner);
  if (!dc) return;
  layout_popup(*view, dc);
  ReleaseDC(t.owner, dc);
  if (!open_popup_window(*view, t.owner, x, y)) return;
  t.popups.push_back(std::move(view));
  if (select_first) select_in(t, t.popups.size() - 1, next_selectable(menu, -1, 1), false);
}

void open_bar_popup(Tracker& t, bool select_first) {
  const MenuItemRec* it = item_at(t.bar, t.bar_sel);
  if (!it || !it->popup) return;
  Window* w = window_of(t.owner);
  RECT bar = menu_bar_screen_rect(w);
  open_popup(t, it->popup, t.bar_sel, bar.left + it->rect.left, bar.bottom, select_first);
}

// Opens the sub-menu of the highlighted item of pop-up `level`, beside it.
void open_cascade(Tracker& t, size_t level, bool select_first) {
  PopupView& v = *t.popups[level];
  const MenuItemRec* it = item_at(v.menu, v.selected);
  if (!it || !it->popup) return;
  if (t.popups.size() > level + 1 && t.popups[level + 1]->menu == it->popup) return;
  close_popups_from(t, level + 1);
  RECT wr;
  GetWindowRect(v.window, &wr);
  const RECT& ir = v.rects[v.selected];
  open_popup(t, it->popup, v.selected, wr.right - 3, wr.top + ir.top - 1, select_first);
}

void select_bar(Tracker& t, int index, bool open, bool select_first) {
  if (index != t.bar_sel) {
    close_popups_from(t, 0);
    t.bar_sel = index;
    redraw_bar(t);
    if (index >= 0) send_select(t, t.bar, index, !select_first);
  }
  if (open && t.popups.empty()) open_bar_popup(t, select_first);
}

// Acts on the highlighted item of the innermost level: opens its sub-menu, or chooses
// its command when the item is enabled.
void choose_current(Tracker& t) {
  HMENU menu;
  int index;
  if (!t.popups.empty()) {
    menu = t.popups.back()->menu;
    index = t.popups.back()->selected;
  } else {
    menu = t.bar;
    index = t.bar_sel;
  }
  const MenuItemRec* it = item_at(menu, index);
  if (!selectable(it)) return;
  if (it->popup) {
    if (t.popups.empty())
      open_bar_popup(t, true);
    else
      open_cascade(t, t.popups.size() - 1, true);
    return;
  }
  if (!enabled(it)) return;
  t.command = it->id;
  t.chosen = true;
  t.done = true;
}

// Where a screen point lies: in a pop-up (level >= 0), on the bar (level -1) or nowhere
// (level -2); `item` is the item under it, or -1.
struct Hit {
  int level = -2;
  int item = -1;
};

Hit hit_test(Tracker& t, POINT screen) {
  for (int l = static_cast<int>(t.popups.size()) - 1; l >= 0; --l) {
    RECT wr;
    GetWindowRect(t.popups[l]->window, &wr);
    if (!PtInRect(&wr, screen)) continue;
    POINT local{static_cast<int16_t>(screen.x - wr.left), static_cast<int16_t>(screen.y - wr.top)};
    return Hit{l, popup_item_at(*t.popups[l], local)};
  }
  if (t.has_bar) {
    Window* w = window_of(t.owner);
    RECT bar = menu_bar_screen_rect(w);
    if (PtInRect(&bar, screen))
      return Hit{-1, menu_bar_item_at(w, screen.x - bar.left, screen.y - bar.top)};
  }
  return Hit{};
}

// The mouse over a pop-up item highlights it and opens its sub-menu; over another bar
// item it moves the bar's highlight (and its pop-up, when one was open).
void mouse_over(Tracker& t, const Hit& h) {
  if (h.level == -1) {
    if (h.item >= 0 && h.item != t.bar_sel) select_bar(t, h.item, true, false);
    return;
  }
  if (h.level >= 0) {
    size_t level = static_cast<size_t>(h.level);
    PopupView& v = *t.popups[level];
    if (h.item < 0) {
      if (t.popups.size() == level + 1) select_in(t, level, -1, true);
      return;
    }
    if (h.item != v.selected) {
      close_popups_from(t, level + 1);
      select_in(t, level, h.item, true);
    }
    const MenuItemRec* it = item_at(v.menu, h.item);
    if (it && it->popup) open_cascade(t, level, false);
    return;
  }
  // Outside every menu: the innermost pop-up shows no highlight, unless a sub-menu
  // opened from it stays open.
  if (!t.popups.empty()) select_in(t, t.popups.size() - 1, -1, true);
}

bool on_mouse(Tracker& t, const MSG& m) {
  Hit h = hit_test(t, m.pt);
  switch (m.message) {
    case WM_MOUSEMOVE:
      if (m.pt.x == t.last_mouse.x && m.pt.y == t.last_mouse.y) return true;
      t.last_mouse = m.pt;
      if (h.level == -1 && t.popups.empty() && !t.button_down) {
        // Keyboard use of the bar with no pop-up open: the mouse moves the highlight.
        if (h.item >= 0 && h.item != t.bar_sel) select_bar(t, h.item, false, false);
        return true;
      }
      mouse_over(t, h);
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      t.button_down = true;
      t.last_mouse = m.pt;
      if (h.level == -2 || (h.level == -1 && h.item < 0)) {
        t.done = true;  // a click outside the menu closes it, and goes nowhere else
      } else if (h.level == -1) {
        // A second click on the item whose pop-up is open closes the menu.
        if (h.item == t.bar_sel && !t.popups.empty())
          t.done = true;
        else
          select_bar(t, h.item, true, false);
      } else {
        mouse_over(t, h);
      }
      return true;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
      if (h.level == -2) t.done = true;
      return true;
    case WM_LBUTTONUP:
      t.button_down = false;
      if (h.level >= 0) {
        if (h.item >= 0) {
          mouse_over(t, h);
          choose_current(t);
        }
      } else if (h.level == -1) {
        // A command on the bar itself is chosen on release; a pop-up stays open.
        const MenuItemRec* it = item_at(t.bar, h.item);
        if (it && !it->popup && h.item == t.bar_sel && t.popups.empty()) choose_current(t);
      } else {
        t.done = true;
      }
      return true;
  }
  return true;
}

// A letter picks the item of the innermost level with that mnemonic: one such item is
// chosen (or its pop-up opened); several are highlighted in turn.
void on_mnemonic(Tracker& t, uint8_t ch) {
  bool in_popup = !t.popups.empty();
  HMENU menu = in_popup ? t.popups.back()->menu : t.bar;
  int current = in_popup ? t.popups.back()->selected : t.bar_sel;
  MenuRec* m = menu_of(menu);
  if (!m) return;
  uint8_t want = lower_char(ch);
  std::vector<int> matches;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (selectable(&m->items[i]) && item_mnemonic(m->items[i].text) == want)
      matches.push_back(static_cast<int>(i));
  if (matches.empty()) {
    LRESULT r = SendMessage(t.owner, WM_MENUCHAR, ch, MAKELPARAM(in_popup ? MF_POPUP : 0, menu));
    switch (HIWORD(r)) {
      case 1:
        t.done = true;
        return;
      case 2:
        matches.push_back(LOWORD(r));
        break;
      default:
        MessageBeep(0);
        return;
    }
  }
  int pick = matches.front();
  if (matches.size() > 1) {
    auto after = std::upper_bound(matches.begin(), matches.end(), current);
    pick = after == matches.end() ? matches.front() : *after;
  }
  if (in_popup)
    select_in(t, t.popups.size() - 1, pick, false);
  else
    select_bar(t, pick, false, true);
  if (matches.size() == 1) choose_current(t);
}

void move_along_bar(Tracker& t, int dir) {
  bool was_open = !t.popups.empty();
  int next = next_selectable(t.bar, t.bar_sel, dir);
  if (next < 0) return;
  if (next == t.bar_sel) return;
  select_bar(t, next, was_open, true);
}

bool on_key(Tracker& t, MSG& m) {
  bool repeat = (m.lParam >> 30) & 1;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      WPARAM vk = m.wParam;
      if (vk == VK_MENU) {
        if (!repeat) t.alt_down = true;
        return true;
      }
      t.alt_down = false;
      // Characters for the mnemonics come from the key-downs, as in the program's loop.
      TranslateMessage(&m);
      bool in_popup = !t.popups.empty();
      switch (vk) {
        case VK_F10:
          t.done = true;
          break;
        case VK_ESCAPE:
          if (in_popup) close_popups_from(t, t.popups.size() - 1);
          if (!in_popup || (!t.has_bar && t.popups.empty())) t.done = true;
          break;
        case VK_LEFT:
          if (t.popups.size() >= 2)
            close_popups_from(t, t.popups.size() - 1);
          else if (t.has_bar)
            move_along_bar(t, -1);
          break;
        case VK_RIGHT: {
          const MenuItemRec* it =
              in_popup ? item_at(t.popups.back()->menu, t.popups.back()->selected) : nullptr;
          if (it && it->popup)
            open_cascade(t, t.popups.size() - 1, true);
          else if (t.has_bar)
            move_along_bar(t, 1);
          break;
        }
        case VK_UP:
        case VK_DOWN:
          if (in_popup) {
            PopupView& v = *t.popups.back();
            int from = v.selected < 0 && vk == VK_UP ? 0 : v.selected;
            select_in(t, t.popups.size() - 1, next_selectable(v.menu, from, vk == VK_UP ? -1 : 1),
                      false);
          } else if (t.bar_sel >= 0) {
            open_bar_popup(t, true);
          }
          break;
        case VK_HOME:
        case VK_END:
          if (in_popup) {
            PopupView& v = *t.popups.back();
            int n = GetMenuItemCount(v.menu);
            int to =
                vk == VK_HOME ? next_selectable(v.menu, -1, 1) : next_selectable(v.menu, n, -1);
            select_in(t, t.popups.size() - 1, to, false);
          }
          break;
        case VK_RETURN:
          choose_current(t);
          break;
      }
      return true;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // Alt pressed and released alone inside the menu leaves it, as it entered it.
      if (m.wParam == VK_MENU && t.alt_down) t.done = true;
      t.alt_down = false;
      return true;
    case WM_CHAR:
    case WM_SYSCHAR:
      if (m.wParam > ' ') on_mnemonic(t, static_cast<uint8_t>(m.wParam));
      return true;
  }
  return true;
}

bool hook(Tracker& t, MSG& m) {
  if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) return on_mouse(t, m);
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) return on_key(t, m);
  return false;
}

// The loop itself, for the bar or a pop-up; returns when the menu closed.
void run(Tracker& t) {
  task().menu_tracker = &t;
  SetCapture(t.owner);
  run_modal_loop([&] { return t.done || !IsWindow(t.owner); }, [&](MSG& m) { return hook(t, m); });
  close_popups_from(t, 0);
  t.bar_sel = -1;
  task().menu_tracker = nullptr;
  if (GetCapture() == t.owner) ReleaseCapture();
  if (!IsWindow(t.owner)) return;
  redraw_bar(t);
  SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
  if (t.chosen) PostMessage(t.owner, WM_COMMAND, t.command, 0);
}

// The bar's items must have their places before the first hit test.
void lay_out_bar(Window* w) {
  if (HDC dc = GetDC(w->hwnd)) {
    layout_menu_bar(w, dc);
    ReleaseDC(w->hwnd, dc);
  }
}

bool start_bar(Tracker& t, Window* w) {
  // A minimized or hidden window shows no bar to track.
  if (task().menu_tracker || !w || !menu_of(w->menu) || w->minimized || !w->visible) return false;
  t.owner = w->hwnd;
  t.has_bar = true;
  t.bar = w->menu;
  lay_out_bar(w);
  SendMessage(t.owner, WM_INITMENU, t.bar, 0);
  return IsWindow(t.owner) && menu_of(t.bar);
}

}  // namespace

int tracked_bar_item(Window* w) {
  if (!task().menu_tracker || !w || !task().menu_tracker->has_bar ||
      task().menu_tracker->owner != w->hwnd)
    return -1;
  return task().menu_tracker->bar_sel;
}

void menu_bar_click(Window* w, int x_in_bar) {
  Tracker t;
  if (task().menu_tracker || !w || !menu_of(w->menu)) return;
  lay_out_bar(w);
  int item = menu_bar_item_at(w, x_in_bar, 0);
  if (item < 0) return;
  if (!start_bar(t, w)) return;
  t.button_down = true;
  select_bar(t, item, true, false);
  run(t);
}

void menu_bar_keyboard(Window* w, uint8_t mnemonic) {
  Tracker t;
  if (!start_bar(t, w)) return;
  if (mnemonic) {
    // Alt with a letter opens the pop-up with that mnemonic at once; a letter that no
    // item has leaves the bar as it was, with a beep.
    on_mnemonic(t, mnemonic);
    if (t.bar_sel < 0 && !t.done) {
      SendMessage(t.owner, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
      return;
    }
  } else {
    select_bar(t, next_selectable(t.bar, -1, 1), false, true);
  }
  run(t);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

// The pop-up appears with its top left at (x, y), or its top centre with TPM_CENTERALIGN
// (4), or its top right with TPM_RIGHTALIGN (8).
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND hwnd, LPCRECT) {
  Window* w = window_of(hwnd);
  if (task().menu_tracker || !w || !menu_of(menu)) return FALSE;
  Tracker t;
  t.owner = hwnd;
  SendMessage(hwnd, WM_INITMENU, menu, 0);
  if (!IsWindow(hwnd) || !menu_of(menu)) return FALSE;
  PopupView probe;
  probe.menu = menu;
  if (HDC dc = GetDC(hwnd)) {
    layout_popup(probe, dc);
    ReleaseDC(hwnd, dc);
  }
  if (flags & 0x8)
    x -= probe.width;
  else if (flags & 0x4)
    x -= probe.width / 2;
  open_popup(t, menu, 0, x, y, false);
  if (t.popups.empty()) return FALSE;
  t.button_down = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  run(t);
  return TRUE;
}
