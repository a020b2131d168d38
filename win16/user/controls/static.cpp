// The "STATIC" control: text, icons, and filled or framed rectangles.
//
// Text kinds are drawn with DrawText on the brush the parent gives for CTLCOLOR_STATIC:
// SS_LEFT, SS_CENTER and SS_RIGHT wrap words, SS_LEFTNOWORDWRAP and SS_SIMPLE keep one
// line per line of text and cut it at the edge; "&" underlines the next character
// unless SS_NOPREFIX. A disabled static shows its text grey (SS_SIMPLE excepted, which
// Windows never greys).
//
// An icon static takes its icon from the program's resources by the name in its text
// ("#1000", or the number alone) and sizes itself to the icon, 32 x 32.
//
// The rectangle and frame kinds take their colours from the three-dimensional kit, in
// which a dialog's grey stands where Windows 3.0 had the desktop colour: black is the
// window frame colour, grey the button shadow, white the button highlight.
#include <cstdlib>
#include <cstring>

#include "user/controls/controls.h"
#include "user/draw3d.h"

namespace win16::user {

namespace {

struct Static {
  HICON icon = 0;
  bool own_icon = false;  // loaded by the control, given back when it goes
};

Static* static_of(HWND hwnd) {
  return reinterpret_cast<Static*>(GetWindowPtr(hwnd, 0));
}

UINT kind_of(HWND hwnd) {
  return static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & 0x0F);
}

void release_icon(Static* s) {
  if (s->icon && s->own_icon) DestroyIcon(s->icon);
  s->icon = 0;
  s->own_icon = false;
}

// Loads the icon a text names: "#1000" and "1000" name a number, anything else a name.
HICON load_named_icon(HWND hwnd, const char* name) {
  if (!name || !*name) return 0;
  HINSTANCE instance = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
  const char* digits = name[0] == '#' ? name + 1 : name;
  char* end = nullptr;
  long number = std::strtol(digits, &end, 10);
  if (*digits && end && *end == 0 && number > 0 && number <= 0xFFFF)
    return LoadIcon(instance, MAKEINTRESOURCE(number));
  return LoadIcon(instance, name);
}

// An icon static is as big as its icon.
void fit_to_icon(HWND hwnd) {
  SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void set_icon_from_text(HWND hwnd, Static* s, const char* name) {
  release_icon(s);
  s->icon = load_named_icon(hwnd, name);
  s->own_icon = s->icon != 0;
  fit_to_icon(hwnd);
}

UINT text_format(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  UINT format = DT_EXPANDTABS;
  switch (style & 0x0F) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_LEFTNOWORDWRAP:
      format |= DT_LEFT;
      break;
    case SS_SIMPLE:
      format |= DT_LEFT | DT_SINGLELINE;
      break;
    default:
      format |= DT_LEFT | DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  return format;
}

void paint_text(HWND hwnd, HDC dc, const RECT& r) {
  HBRUSH brush = control_colour(hwnd, dc, CTLCOLOR_STATIC);
  FillRect(dc, &r, brush);
  int n = GetWindowTextLength(hwnd);
  if (n <= 0) return;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowText(hwnd, text.data(), n + 1);
  HGDIOBJ old_font = SelectObject(dc, control_font(hwnd));
  if (!IsWindowEnabled(hwnd) && kind_of(hwnd) != SS_SIMPLE)
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  RECT box = r;
  DrawText(dc, text.data(), n, &box, text_format(hwnd));
  SelectObject(dc, old_font);
}

void paint(HWND hwnd, Static* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    RECT r;
    GetClientRect(hwnd, &r);
    switch (kind_of(hwnd)) {
      case SS_ICON: {
        HBRUSH brush = control_colour(hwnd, dc, CTLCOLOR_STATIC);
        FillRect(dc, &r, brush);
        if (s->icon) DrawIcon(dc, 0, 0, s->icon);
        break;
      }
      case SS_BLACKRECT:
        draw3d::fill(dc, r, GetSysColor(COLOR_WINDOWFRAME));
        break;
      case SS_GRAYRECT:
        draw3d::fill(dc, r, GetSysColor(COLOR_BTNSHADOW));
        break;
      case SS_WHITERECT:
        draw3d::fill(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
      case SS_BLACKFRAME:
        draw3d::frame(dc, r, GetSysColor(COLOR_WINDOWFRAME));
        break;
      case SS_GRAYFRAME:
        draw3d::frame(dc, r, GetSysColor(COLOR_BTNSHADOW));
        break;
      case SS_WHITEFRAME:
        draw3d::frame(dc, r, GetSysColor(COLOR_BTNHIGHLIGHT));
        break;
      default:
        paint_text(hwnd, dc, r);
        break;
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK static_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Static* s = static_of(hwnd);
  if (msg == WM_CREATE) {
    if (!s) {
      s = new Static;
      SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(s));
    }
    if (kind_of(hwnd) == SS_ICON) {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
      const char* name = cs ? cs->lpszName : nullptr;
      if (name && IS_INTRESOURCE(name)) {
        release_icon(s);
        s->icon = LoadIcon(static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE)), name);
        s->own_icon = s->icon != 0;
        fit_to_icon(hwnd);
      } else {
        set_icon_from_text(hwnd, s, name);
      }
    }
    return 0;
  }
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY:
      release_icon(s);
      SetWindowPtr(hwnd, 0, 0);
      delete s;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_ERASEBKGND:
      return 1;  // the paint covers what it must
    case WM_PAINT:
      paint(hwnd, s);
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      if (kind_of(hwnd) == SS_ICON) set_icon_from_text(hwnd, s, reinterpret_cast<const char*>(lp));
      InvalidateRect(hwnd, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      if (Window* w = window_of(hwnd)) w->font = static_cast<HFONT>(wp);
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT: {
      Window* w = window_of(hwnd);
      return w ? w->font : 0;
    }
    case STM_SETICON: {
      // The old icon goes to the caller, with the use the control held of it.
      HICON old = s->icon;
      s->icon = static_cast<HICON>(wp);
      s->own_icon = false;
      InvalidateRect(hwnd, nullptr, FALSE);
      return old;
    }
    case STM_GETICON:
      return s->icon;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_static_class() {
  register_layer_class("STATIC", static_proc, 1, 0, CS_PARENTDC);
}

}  // namespace win16::user
