// The "COMBOBOX" control: a field that shows the chosen item, with a button at its right
// that drops a list of the items below it.
//
// Every kind is shown as a drop-down list (CBS_DROPDOWNLIST): CBS_DROPDOWN and
// CBS_SIMPLE, which would put an edit field in place of the item, are not supported yet.
// The items live in the drop-down's list box (list_controls.h), a top-level pop-up made
// at creation and shown without activation, so that the keyboard focus stays here.
//
// As in Windows, the height given at creation (the template's) is the height of field
// and dropped list together; the control itself takes the field's height, worked out
// from its font, and the list gets what is left (fewer rows when there are fewer items).
//
// Keyboard: Up, Down, Left, Right, Page Up, Page Down, Home, End and letters change the
// selection at once, dropped or not (CBN_SELCHANGE each time); F4, Alt+Down and Alt+Up
// open and close the list; while it is open, Enter closes it keeping the selection and Esc
// closes it, both of them asking the dialog manager for these keys through
// WM_GETDLGCODE. Mouse: a press on the control opens the list; releasing over an item
// (after a drag, or a click in the open list) chooses it; a press anywhere outside the
// list closes it. A choice made with the mouse is notified when the list closes, in the
// order CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE; closing without a choice gives
// CBN_SELENDCANCEL and CBN_CLOSEUP, and the item the mouse merely passed over is dropped.
#include <algorithm>
#include <cstring>
#include <string>

#include "gdi/gdi_internal.h"
#include "user/controls/list_controls.h"
#include "user/draw3d.h"
#include "user/user_internal.h"

namespace win16::user {

namespace {

struct Combo {
  HWND list = 0;
  bool dropped = false;
  bool focused = false;
  int sel_at_drop = -1;  // the selection when the list opened: what Esc goes back to
  HFONT font = 0;
  int field_h = 0;  // the control's own height
  int drop_h = 0;   // the height the creator gave: field and list together
  bool adjusting = false;
};

Combo* combo_of(HWND hwnd) {
  return reinterpret_cast<Combo*>(GetWindowPtr(hwnd, 0));
}

HFONT font_of(Combo* c) {
  return c->font ? c->font : GetStockObject(SYSTEM_FONT);
}

int text_height(HWND hwnd, Combo* c) {
  return font_height(hwnd, font_of(c));
}

LRESULT to_list(Combo* c, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  return IsWindow(c->list) ? SendMessage(c->list, msg, wp, lp) : CB_ERR;
}

int count_of(Combo* c) {
  return static_cast<int>(std::max<LRESULT>(0, to_list(c, LB_GETCOUNT)));
}

// The selection as the field shows it: while the list is open the mouse may pass over
// other items, which count only once chosen.
int shown_sel(Combo* c) {
  return c->dropped ? c->sel_at_drop : static_cast<int>(to_list(c, LB_GETCURSEL));
}

void notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, code));
}

// The control keeps the field's height; a new height from outside sets the height of
// field and list together.
void fit_field(HWND hwnd, Combo* c) {
  c->field_h = text_height(hwnd, c) + 6;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  if (wr.bottom - wr.top == c->field_h) return;
  c->adjusting = true;
  SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, c->field_h,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  c->adjusting = false;
}

struct FieldLayout {
  RECT frame{}, text{}, button{};
};

FieldLayout field_layout(HWND hwnd) {
  FieldLayout f;
  GetClientRect(hwnd, &f.frame);
  RECT in = f.frame;
  InflateRect(&in, -2, -2);
  int bw = std::min<int>(GetSystemMetrics(SM_CXVSCROLL) - 1, std::max(0, in.right - in.left));
  f.button = RECT{static_cast<int16_t>(in.right - bw), in.top, in.right, in.bottom};
  f.text = RECT{in.left, in.top, f.button.left, in.bottom};
  return f;
}

// Where the list goes on the screen: under the field, or above it when the screen ends
// first; as many rows as there are items, up to what the creator's height leaves.
RECT drop_rect(HWND hwnd, Combo* c) {
  RECT wr;
  GetWindowRect(hwnd, &wr);
  int item_h = std::max<int>(1, static_cast<int>(to_list(c, LB_GETITEMHEIGHT)));
  int room = std::max(item_h, c->drop_h - c->field_h - 2);
  int rows = std::clamp(count_of(c), 1, std::max(1, room / item_h));
  int height = rows * item_h + 2;
  int top = wr.bottom;
  int screen_h = GetSystemMetrics(SM_CYSCREEN);
  if (top + height > screen_h && wr.top - height >= 0) top = wr.top - height;
  return RECT{wr.left, static_cast<int16_t>(top), wr.right, static_cast<int16_t>(top + height)};
}

void drop(HWND hwnd, Combo* c) {
  if (c->dropped || !IsWindow(c->list)) return;
  notify(hwnd, CBN_DROPDOWN);  // the parent may fill the list now
  if (!IsWindow(hwnd) || !(c = combo_of(hwnd)) || !IsWindow(c->list)) return;
  RECT r = drop_rect(hwnd, c);
  c->sel_at_drop = static_cast<int>(to_list(c, LB_GETCURSEL));
  c->dropped = true;
  SetWindowPos(c->list, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  SendMessage(c->list, kLbDropped, 0, 0);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void close(HWND hwnd, Combo* c, bool chosen) {
  if (!c->dropped) return;
  c->dropped = false;
  int before = c->sel_at_drop;
  if (chosen) {
    notify(hwnd, CBN_SELENDOK);
  } else {
    to_list(c, LB_SETCURSEL, static_cast<WPARAM>(before));
    notify(hwnd, CBN_SELENDCANCEL);
  }
  if (!IsWindow(hwnd) || !(c = combo_of(hwnd))) return;
  if (IsWindow(c->list)) {
    SendMessage(c->list, kLbClosing, 0, 0);
    ShowWindow(c->list, SW_HIDE);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
  int now = static_cast<int>(to_list(c, LB_GETCURSEL));
  notify(hwnd, CBN_CLOSEUP);
  if (chosen && now != before && IsWindow(hwnd)) notify(hwnd, CBN_SELCHANGE);
}

void toggle(HWND hwnd, Combo* c) {
  if (c->dropped)
    close(hwnd, c, true);
  else
    drop(hwnd, c);
}

// A selection made with a key: at once, in the list too when it is open, and notified.
void key_select(HWND hwnd, Combo* c, int index) {
  int n = count_of(c);
  if (n == 0) return;
  index = std::clamp(index, 0, n - 1);
  int before = shown_sel(c);
  to_list(c, LB_SETCURSEL, static_cast<WPARAM>(index));
  if (c->dropped) c->sel_at_drop = index;
  if (index == before) return;
  InvalidateRect(hwnd, nullptr, FALSE);
  notify(hwnd, CBN_SELCHANGE);
}

bool key_down(HWND hwnd, Combo* c, WPARAM vk, bool alt) {
  if (alt) {
    if (vk != VK_DOWN && vk != VK_UP) return false;
    toggle(hwnd, c);
    return true;
  }
  int cur = static_cast<int>(to_list(c, LB_GETCURSEL));
  int page = std::max(1, static_cast<int>(to_list(c, kLbVisibleCount)) - 1);
  switch (vk) {
    case VK_F4:
      toggle(hwnd, c);
      return true;
    case VK_RETURN:
      if (!c->dropped) return false;
      close(hwnd, c, true);
      return true;
    case VK_ESCAPE:
      if (!c->dropped) return false;
      close(hwnd, c, false);
      return true;
    case VK_UP:
    case VK_LEFT:
      key_select(hwnd, c, cur < 0 ? 0 : cur - 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      key_select(hwnd, c, cur + 1);
      return true;
    case VK_PRIOR:
      key_select(hwnd, c, cur - page);
      return true;
    case VK_NEXT:
      key_select(hwnd, c, cur + page);
      return true;
    case VK_HOME:
      key_select(hwnd, c, 0);
      return true;
    case VK_END:
      key_select(hwnd, c, count_of(c) - 1);
      return true;
  }
  return false;
}

// A path wider than the field shows its end: its first folders give way to "...", as
// Windows shortens a long path in a narrow place (the Open dialog's Drives box holds the
// home folder). The list shows every entry whole.
std::string fit_path(HDC dc, const std::string& text, int room) {
  auto width = [dc](const std::string& t) {
    return static_cast<int>(LOWORD(GetTextExtent(dc, t.data(), static_cast<int>(t.size()))));
  };
  if (text.size() < 2 || text[0] != '/' || width(text) <= room) return text;
  std::string shown = text;
  for (size_t at = text.find('/', 1); at != std::string::npos; at = text.find('/', at + 1)) {
    shown = "..." + text.substr(at);
    if (width(shown) <= room) break;
  }
  return shown;
}

void paint(HWND hwnd, Combo* c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) {
    EndPaint(hwnd, &ps);
    return;
  }
  FieldLayout f = field_layout(hwnd);
  HWND parent = GetParent(hwnd);
  HBRUSH brush = parent ? static_cast<HBRUSH>(SendMessage(parent, WM_CTLCOLOR, dc,
                                                          MAKELPARAM(hwnd, CTLCOLOR_LISTBOX)))
                        : 0;
  if (!brush)
    brush = static_cast<HBRUSH>(
        DefWindowProc(hwnd, WM_CTLCOLOR, dc, MAKELPARAM(hwnd, CTLCOLOR_LISTBOX)));
  draw3d::sunken_field(dc, f.frame);
  FillRect(dc, &f.text, brush);
  bool enabled = IsWindowEnabled(hwnd);
  draw3d::combo_button(dc, f.button, c->dropped, enabled);

  HGDIOBJ old_font = SelectObject(dc, font_of(c));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  // The item stands in a box one pixel inside the field, highlighted with the focus.
  RECT box = f.text;
  InflateRect(&box, -1, -1);
  bool hilite = c->focused && enabled;
  if (hilite) draw3d::fill(dc, box, GetSysColor(COLOR_HIGHLIGHT));
  int sel = shown_sel(c);
  int len = sel >= 0 ? static_cast<int>(to_list(c, LB_GETTEXTLEN, static_cast<WPARAM>(sel))) : 0;
  if (len > 0) {
    std::string text(static_cast<size_t>(len) + 1, '\0');
    to_list(c, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    text = fit_path(dc, text, box.right - box.left - 4);
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT)
                     : hilite ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : GetTextColor(dc));
    int old_mode = SetBkMode(dc, TRANSPARENT);
    gdi::ext_text_out_shown(dc, box.left + 2, box.top + (box.bottom - box.top - tm.tmHeight) / 2,
                            ETO_CLIPPED, &box, text.data(), static_cast<UINT>(text.size()));
    SetBkMode(dc, old_mode);
  }
  if (hilite) draw3d::focus_rect(dc, box);
  SelectObject(dc, old_font);
  EndPaint(hwnd, &ps);
}

LRESULT create(HWND hwnd, const CREATESTRUCT* cs) {
  auto* c = new Combo;
  SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(c));
  c->drop_h = cs ? cs->cy : 0;
  DWORD style = WS_POPUP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_HASSTRINGS;
  if (cs && (cs->style & CBS_SORT)) style |= LBS_SORT;
  // The list is owned by the dialog (the combo box's top-level window), so it goes with
  // it, and stays above it while shown.
  c->list = CreateWindowEx(WS_EX_TOPMOST, "LISTBOX", "", style, 0, 0, cs ? cs->cx : 100,
                           std::max(20, c->drop_h), hwnd, 0, cs ? cs->hInstance : 0, nullptr);
  if (!c->list) return -1;
  // Clicks on the list, and the host's focus, leave the dialog the active window.
  if (Window* w = window_of(c->list)) w->no_activate = true;
  SendMessage(c->list, kLbAttachCombo, hwnd, 0);
  fit_field(hwnd, c);
  return 0;
}

LRESULT CALLBACK combobox_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Combo* c = combo_of(hwnd);
  if (msg == WM_CREATE) return c ? 0 : create(hwnd, reinterpret_cast<const CREATESTRUCT*>(lp));
  if (!c) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY:
      if (IsWindow(c->list)) DestroyWindow(c->list);
      c->list = 0;
      return 0;
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      delete c;
      return 0;
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      // While the list is open, Enter and Esc are the list's (Tab still moves on).
      auto* m = reinterpret_cast<const MSG*>(lp);
      if (c->dropped && !(m && m->message == WM_KEYDOWN && m->wParam == VK_TAB))
        code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(hwnd, c);
      return 0;
    case WM_SIZE: {
      RECT wr;
      GetWindowRect(hwnd, &wr);
      if (!c->adjusting && wr.bottom - wr.top != c->field_h) {
        c->drop_h = wr.bottom - wr.top;
        fit_field(hwnd, c);
      }
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    }
    case WM_SETFONT:
      c->font = static_cast<HFONT>(wp);
      to_list(c, WM_SETFONT, wp, 0);
      fit_field(hwnd, c);
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return c->font;
    case WM_ENABLE:
      if (!wp) close(hwnd, c, false);
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS:
      c->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      close(hwnd, c, false);
      if (!IsWindow(hwnd) || !(c = combo_of(hwnd))) return 0;
      c->focused = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      notify(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd) || !(c = combo_of(hwnd)) || GetFocus() != hwnd) return 0;
      if (c->dropped)
        close(hwnd, c, false);
      else
        drop(hwnd, c);
      return 0;
    case WM_KEYDOWN:
      if (key_down(hwnd, c, wp, false)) return 0;
      break;
    case WM_SYSKEYDOWN:
      // Alt+Down and Alt+Up; DefWindowProc still sees the key, so that Alt released
      // afterwards does not open the menu bar.
      key_down(hwnd, c, wp, true);
      break;
    case WM_CHAR:
      if (wp >= ' ') {
        char prefix[2] = {static_cast<char>(wp), 0};
        int i = static_cast<int>(
            to_list(c, LB_FINDSTRING, to_list(c, LB_GETCURSEL), reinterpret_cast<LPARAM>(prefix)));
        if (i >= 0) key_select(hwnd, c, i);
      }
      return 0;
    case kCbListDone:
      close(hwnd, c, wp != 0);
      return 0;
    case WM_SETTEXT:
      return CB_ERR;  // a drop-down list shows only its items
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lp);
      if (!out || wp == 0) return 0;
      out[0] = 0;
      int sel = shown_sel(c);
      int len =
          sel >= 0 ? static_cast<int>(to_list(c, LB_GETTEXTLEN, static_cast<WPARAM>(sel))) : 0;
      if (len <= 0) return 0;
      std::string text(static_cast<size_t>(len) + 1, '\0');
      to_list(c, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text.data()));
      size_t n = std::min(static_cast<size_t>(len), static_cast<size_t>(wp - 1));
      memcpy(out, text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
      int sel = shown_sel(c);
      return sel >= 0 ? std::max<LRESULT>(0, to_list(c, LB_GETTEXTLEN, static_cast<WPARAM>(sel)))
                      : 0;
    }
    // --- the combo box messages, most of them answered by the list ---
    case CB_ADDSTRING: {
      LRESULT r = to_list(c, LB_ADDSTRING, 0, lp);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_INSERTSTRING: {
      LRESULT r = to_list(c, LB_INSERTSTRING, wp, lp);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_DELETESTRING: {
      LRESULT r = to_list(c, LB_DELETESTRING, wp, 0);
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_RESETCONTENT:
      to_list(c, LB_RESETCONTENT);
      c->sel_at_drop = -1;
      InvalidateRect(hwnd, nullptr, FALSE);
      return CB_OKAY;
    case CB_SETCURSEL: {
      LRESULT r = to_list(c, LB_SETCURSEL, wp, 0);
      c->sel_at_drop = static_cast<int>(to_list(c, LB_GETCURSEL));
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_SELECTSTRING: {
      LRESULT r = to_list(c, LB_SELECTSTRING, wp, lp);
      c->sel_at_drop = static_cast<int>(to_list(c, LB_GETCURSEL));
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case CB_GETCURSEL:
      return shown_sel(c);
    case CB_GETLBTEXT:
      return to_list(c, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN:
      return to_list(c, LB_GETTEXTLEN, wp, 0);
    case CB_GETCOUNT:
      return to_list(c, LB_GETCOUNT);
    case CB_FINDSTRING:
      return to_list(c, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT:
      return to_list(c, LB_FINDSTRINGEXACT, wp, lp);
    case CB_GETITEMDATA:
      return to_list(c, LB_GETITEMDATA, wp, 0);
    case CB_SETITEMDATA:
      return to_list(c, LB_SETITEMDATA, wp, lp);
    case CB_SHOWDROPDOWN:
      if (wp)
        drop(hwnd, c);
      else
        close(hwnd, c, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: {
      RECT* r = reinterpret_cast<RECT*>(lp);
      if (!r) return CB_ERR;
      if (c->dropped)
        GetWindowRect(c->list, r);
      else
        *r = drop_rect(hwnd, c);
      return CB_OKAY;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_combobox_class() {
  register_listbox_class();
  register_layer_class("COMBOBOX", combobox_proc, 1, 0, CS_DBLCLKS | CS_PARENTDC);
}

}  // namespace win16::user
