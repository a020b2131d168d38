// DefWindowProc: the default answer to every message a window procedure passes on.
#include <cstring>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {
namespace {

// Returns 1 only after filling, so the answer to WM_ERASEBKGND tells whether the background was
// erased; an unknown window or a class without a brush gives 0.
LRESULT fill_background(HWND hwnd, HDC dc) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  HBRUSH br = w->cls->wc.hbrBackground;
  if (!br) return 0;
  // As in Windows, a class brush may be given as a system colour index plus one.
  bool sys_colour = br <= COLOR_BTNHIGHLIGHT + 1;
  // This brush belongs to the function and is deleted after the fill; a real class brush is left
  // alone, since later erases need it.
  if (sys_colour) br = CreateSolidBrush(GetSysColor(br - 1));
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, br);
  if (sys_colour) DeleteObject(br);
  return 1;
}

}  // namespace
}  // namespace win16::user

using namespace win16;
using namespace win16::user;

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = window_of(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // A name that is a resource number is no pointer to characters and must not be read as a
      // string, so the text then stays as it was.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      if (!(w->style & WS_CHILD) && w->host_id)
        host::current().set_title(w->host_id, desktop_title(w));
      return TRUE;
    }
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lp);
      w->text = text ? text : "";
      if (!(w->style & WS_CHILD) && w->host_id)
        host::current().set_title(w->host_id, desktop_title(w));
      return TRUE;
    }
    case WM_GETTEXT: {
      char* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      // wp counts the closing zero: with wp 5 and a text of 6 characters, 4 are copied, buf[4]
      // becomes 0 and 4 is returned.
      size_t n = std::min(w->text.size(), static_cast<size_t>(wp - 1));
      memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND:
      return fill_background(hwnd, static_cast<HDC>(wp));
    case WM_PAINT: {
      // The empty BeginPaint and EndPaint pair validates the update region; without it WM_PAINT
      // would keep coming.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_NCACTIVATE:
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wp) != 0 && !HIWORD(lp)) {
        // The remembered focus may have been destroyed or moved elsewhere since, so it is used
        // only while it is still a child; otherwise the window itself takes the focus.
        HWND f = w->last_focus;
        SetFocus(IsWindow(f) && IsChild(hwnd, f) ? f : hwnd);
      }
      return 0;
    case WM_CTLCOLOR: {
      HDC dc = static_cast<HDC>(wp);
      UINT type = HIWORD(lp);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      if (type == CTLCOLOR_EDIT || type == CTLCOLOR_LISTBOX) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetStockObject(WHITE_BRUSH);
      }
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return GetStockObject(LTGRAY_BRUSH);
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system, so 0xF063 must still
      // match SC_CLOSE, 0xF060.
      switch (wp & 0xFFF0) {
        case SC_CLOSE:
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          return 0;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          return 0;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          return 0;
        case SC_KEYMENU: {
          // The low word of lp is the character typed with Alt, or 0 when F10 or Alt alone asked
          // for the menu; without a menu only a character beeps.
          Window* top = top_level_of(hwnd);
          if (top && top->menu)
            menu_bar_keyboard(top, static_cast<uint8_t>(LOWORD(lp)));
          else if (LOWORD(lp))
            MessageBeep(0);
          return 0;
        }
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wp == VK_MENU) {
        // Bit 30 marks auto-repeat, so holding Alt down does not set the flag again after another
        // key has cleared it.
        if (!(lp & (1 << 30))) task().alt_alone = true;
        return 0;
      }
      task().alt_alone = false;
      // Bit 29 is set while Alt is held. The close is posted, so this key message finishes before
      // the window goes.
      if (wp == VK_F4 && (lp & (1 << 29))) {
        Window* top = top_level_of(hwnd);
        if (top) PostMessage(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wp == VK_F10) {
        Window* top = top_level_of(hwnd);
        if (top) SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSKEYUP:
      if (wp == VK_MENU && task().alt_alone) {
        task().alt_alone = false;
        Window* top = top_level_of(hwnd);
        if (top) SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_KEYDOWN:
      task().alt_alone = false;
      return 0;
    case WM_SYSCHAR:
      // Alt with space or a control character, such as Enter (13), does not reach the menu.
      if (wp != VK_SPACE && wp >= ' ') {
        Window* top = top_level_of(hwnd);
        if (top) SendMessage(top->hwnd, WM_SYSCOMMAND, SC_KEYMENU, wp);
      }
      return 0;
    case WM_NCLBUTTONDOWN: {
      Window* top = top_level_of(hwnd);
      // The casts keep the sign of screen coordinates: 0xFFF6 is -10, not 65526.
      POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      if (top && top->menu) menu_bar_click(top, pt.x - top->client.left);
      return 0;
    }
    case WM_SETCURSOR: {
      HCURSOR c = w->cls->wc.hCursor;
      if (c) SetCursor(c);
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      HCURSOR c = w->cls->wc.hCursor;
      // The class cursor is only a fallback here and does not replace one the task already has,
      // unlike in WM_SETCURSOR.
      if (c && !task().cursor) SetCursor(c);
      return 0;
    }
  }
  return 0;
}
