// The "SCROLLBAR" control and SetScrollRange / SetScrollPos / GetScrollPos /
// GetScrollRange for it (SB_CTL).
//
// The bar tells its parent what the user asks for and never moves its thumb itself:
// WM_VSCROLL (SBS_VERT) or WM_HSCROLL with the code in wParam and, in the Win16 packing,
// the position in the low word of lParam (for the two thumb codes, 0 otherwise) and the
// bar in the high word; the parent answers with SetScrollPos. A held arrow or page area
// repeats as every held control part does (press.h) while the mouse stays on it (and a
// page area only until the thumb reaches the mouse); a dragged thumb is drawn where the
// mouse takes it, with SB_THUMBTRACK on every move and SB_THUMBPOSITION on release, and
// goes back to its place when the mouse strays far from the bar. Every action ends with
// SB_ENDSCROLL on release. With the focus the thumb blinks (it carries the caret), and the
// arrow keys, PageUp, PageDown, Home and End scroll, each followed by SB_ENDSCROLL when
// the key comes up.
//
// The look is that of Windows 3.1: a black frame, square raised arrow buttons at both
// ends, the shaft in the parent's CTLCOLOR_SCROLLBAR brush, and a square raised thumb,
// absent while the range is empty or the bar is too short for it.
#include <algorithm>
#include <cstdint>

#include "user/controls/controls.h"
#include "user/controls/press.h"
#include "user/draw3d.h"

namespace win16::user {

namespace {

enum class Part { None, LineUp, LineDown, PageUp, PageDown, Thumb };

struct ScrollBar {
  int min = 0, max = 0, pos = 0;
  Part held = Part::None;
  bool over = false;  // the mouse is on the held part
  POINT mouse{};      // the mouse while a part is held
  int grab = 0;       // where in the thumb the mouse took it
  int drag_top = 0;   // where the dragged thumb is drawn
  int track_pos = 0;  // the position under the dragged thumb
  bool focused = false;
};

ScrollBar* bar_of(HWND hwnd) {
  return reinterpret_cast<ScrollBar*>(GetWindowPtr(hwnd, 0));
}

bool is_vertical(HWND hwnd) {
  return (GetWindowLong(hwnd, GWL_STYLE) & SBS_VERT) != 0;
}

// Lengths along the bar: the arrow buttons at both ends, the range of the thumb's top
// edge, and the thumb (0 when there is none).
struct Geometry {
  bool vertical;
  int length, breadth;
  int arrow;
  int track_start, track_end;
  int thumb;
};

Geometry geometry(HWND hwnd, const ScrollBar* sb) {
  RECT r;
  GetClientRect(hwnd, &r);
  Geometry g{};
  g.vertical = is_vertical(hwnd);
  g.length = g.vertical ? r.bottom : r.right;
  g.breadth = g.vertical ? r.right : r.bottom;
  g.arrow = std::min(g.breadth, g.length / 2);
  // The frame lines of the thumb lie on those of the arrow buttons at either end.
  g.track_start = g.arrow - 1;
  g.track_end = g.length - g.arrow + 1;
  g.thumb = g.breadth;
  if (sb->min >= sb->max || g.track_end - g.track_start < g.thumb || !IsWindowEnabled(hwnd))
    g.thumb = 0;
  return g;
}

int thumb_top(const Geometry& g, const ScrollBar* sb, int pos) {
  int slide = g.track_end - g.track_start - g.thumb;
  if (slide <= 0 || sb->max <= sb->min) return g.track_start;
  int offset = std::clamp(pos, sb->min, sb->max) - sb->min;
  return g.track_start + MulDiv(offset, slide, sb->max - sb->min);
}

int pos_for_top(const Geometry& g, const ScrollBar* sb, int top) {
  int slide = g.track_end - g.track_start - g.thumb;
  if (slide <= 0) return sb->min;
  int offset = std::clamp(top - g.track_start, 0, slide);
  return sb->min + MulDiv(offset, sb->max - sb->min, slide);
}

// A rectangle given along and across the bar, in client coordinates.
RECT along(const Geometry& g, int from, int to, int across_from, int across_to) {
  if (g.vertical)
    return RECT{static_cast<int16_t>(across_from), static_cast<int16_t>(from),
                static_cast<int16_t>(across_to), static_cast<int16_t>(to)};
  return RECT{static_cast<int16_t>(from), static_cast<int16_t>(across_from),
              static_cast<int16_t>(to), static_cast<int16_t>(across_to)};
}

int shown_thumb_top(const Geometry& g, const ScrollBar* sb) {
  return sb->held == Part::Thumb ? sb->drag_top : thumb_top(g, sb, sb->pos);
}

Part hit(HWND hwnd, const ScrollBar* sb, POINT p) {
  Geometry g = geometry(hwnd, sb);
  int a = g.vertical ? p.y : p.x, across = g.vertical ? p.x : p.y;
  if (across < 0 || across >= g.breadth || a < 0 || a >= g.length) return Part::None;
  if (a < g.arrow) return Part::LineUp;
  if (a >= g.length - g.arrow) return Part::LineDown;
  if (!g.thumb) return Part::None;
  int top = thumb_top(g, sb, sb->pos);
  if (a < top) return Part::PageUp;
  if (a >= top + g.thumb) return Part::PageDown;
  return Part::Thumb;
}

void tell_parent(HWND hwnd, UINT code, int pos = 0) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  bool thumb = code == SB_THUMBTRACK || code == SB_THUMBPOSITION;
  SendMessage(parent, is_vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, code,
              MAKELPARAM(thumb ? pos : 0, hwnd));
}

UINT code_of(Part part) {
  switch (part) {
    case Part::LineUp:
      return SB_LINEUP;
    case Part::LineDown:
      return SB_LINEDOWN;
    case Part::PageUp:
      return SB_PAGEUP;
    case Part::PageDown:
      return SB_PAGEDOWN;
    default:
      return SB_ENDSCROLL;
  }
}

// The blinking thumb of a focused bar is the caret, over the thumb's face.
void place_focus_caret(HWND hwnd, const ScrollBar* sb) {
  if (!sb->focused) return;
  Geometry g = geometry(hwnd, sb);
  if (!g.thumb) {
    SetCaretPos(-g.breadth * 4, -g.breadth * 4);  // nothing to blink: out of sight
    return;
  }
  RECT t = along(g, shown_thumb_top(g, sb), shown_thumb_top(g, sb) + g.thumb, 0, g.breadth);
  SetCaretPos(t.left + 1, t.top + 1);
}

void paint(HWND hwnd, ScrollBar* sb) {
  HideCaret(hwnd);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    Geometry g = geometry(hwnd, sb);
    bool disabled = !IsWindowEnabled(hwnd);
    HBRUSH shaft = control_colour(hwnd, dc, CTLCOLOR_SCROLLBAR);
    COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
    RECT all = along(g, 0, g.length, 0, g.breadth);
    draw3d::frame(dc, all, black);
    // The arrow buttons, each in a black box that shares its lines with the frame.
    auto button = [&](int from, int to, draw3d::Arrow dir, Part part) {
      RECT box = along(g, from, to, 0, g.breadth);
      draw3d::frame(dc, box, black);
      InflateRect(&box, -1, -1);
      bool pressed = sb->held == part && sb->over;
      draw3d::scroll_arrow(dc, box, dir, pressed, disabled);
    };
    button(0, g.arrow, g.vertical ? draw3d::Arrow::Up : draw3d::Arrow::Left, Part::LineUp);
    button(g.length - g.arrow, g.length, g.vertical ? draw3d::Arrow::Down : draw3d::Arrow::Right,
           Part::LineDown);
    RECT track = along(g, g.arrow, g.length - g.arrow, 1, g.breadth - 1);
    FillRect(dc, &track, shaft);
    if (g.thumb) {
      int top = shown_thumb_top(g, sb);
      // A held page area shows dark between the thumb and its arrow.
      if ((sb->held == Part::PageUp || sb->held == Part::PageDown) && sb->over) {
        RECT page = sb->held == Part::PageUp
                        ? along(g, g.arrow, top, 1, g.breadth - 1)
                        : along(g, top + g.thumb, g.length - g.arrow, 1, g.breadth - 1);
        draw3d::scroll_shaft(dc, page, true);
      }
      draw3d::scroll_thumb(dc, along(g, top, top + g.thumb, 0, g.breadth));
    }
  }
  EndPaint(hwnd, &ps);
  place_focus_caret(hwnd, sb);
  ShowCaret(hwnd);
}

void redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

bool near_bar(HWND hwnd, POINT p) {
  RECT r;
  GetClientRect(hwnd, &r);
  // As far again as the bar is broad, to either side; along it, the same margin.
  int margin = 2 * (is_vertical(hwnd) ? r.right : r.bottom);
  InflateRect(&r, margin, margin);
  return PtInRect(&r, p);
}

// A held part lets go when the bar lost the mouse or its window was disabled meanwhile:
// the parent's answer to a scroll message opened a message box or a dialog, whose own
// loop then runs. The action ends there, so that the repeat cannot scroll on, or open a
// second box, behind the first.
bool interrupted(HWND hwnd) {
  Window* top = top_level_of(hwnd);
  return GetCapture() != hwnd || (top && !top->enabled);
}

void cancel(HWND hwnd, ScrollBar* sb) {
  if (sb->held == Part::None) return;
  press_release(hwnd);
  sb->held = Part::None;
  sb->over = false;
  tell_parent(hwnd, SB_ENDSCROLL);
  if (IsWindow(hwnd)) redraw(hwnd);
}

void button_down(HWND hwnd, ScrollBar* sb, POINT p) {
  if ((GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd) || !(sb = bar_of(hwnd))) return;
  Part part = hit(hwnd, sb, p);
  if (part == Part::None) return;
  press_capture(hwnd);
  sb->held = part;
  sb->over = true;
  sb->mouse = p;
  Geometry g = geometry(hwnd, sb);
  if (part == Part::Thumb) {
    int top = thumb_top(g, sb, sb->pos);
    sb->grab = (g.vertical ? p.y : p.x) - top;
    sb->drag_top = top;
    sb->track_pos = sb->pos;
    redraw(hwnd);
    return;
  }
  redraw(hwnd);
  tell_parent(hwnd, code_of(part));
  if (!IsWindow(hwnd) || !(sb = bar_of(hwnd))) return;
  if (interrupted(hwnd))
    cancel(hwnd, sb);
  else
    press_arm_repeat(hwnd);
}

void mouse_move(HWND hwnd, ScrollBar* sb, POINT p) {
  if (sb->held == Part::None) return;
  if (interrupted(hwnd)) {
    cancel(hwnd, sb);
    return;
  }
  sb->mouse = p;
  Geometry g = geometry(hwnd, sb);
  if (sb->held == Part::Thumb) {
    if (near_bar(hwnd, p)) {
      int a = g.vertical ? p.y : p.x;
      sb->drag_top = std::clamp(a - sb->grab, g.track_start, g.track_end - g.thumb);
      sb->track_pos = pos_for_top(g, sb, sb->drag_top);
    } else {
      sb->drag_top = thumb_top(g, sb, sb->pos);
      sb->track_pos = sb->pos;
    }
    redraw(hwnd);
    tell_parent(hwnd, SB_THUMBTRACK, sb->track_pos);
    return;
  }
  if (press_hover(sb->over, hit(hwnd, sb, p) == sb->held)) redraw(hwnd);
}

void repeat(HWND hwnd, ScrollBar* sb) {
  if (sb->held == Part::None || sb->held == Part::Thumb) {
    press_stop_repeat(hwnd);
    return;
  }
  if (interrupted(hwnd)) {
    cancel(hwnd, sb);
    return;
  }
  press_next_repeat(hwnd);
  // A page area stops once the thumb has come to the mouse.
  if (press_hover(sb->over, hit(hwnd, sb, sb->mouse) == sb->held)) redraw(hwnd);
  if (sb->over) tell_parent(hwnd, code_of(sb->held));
}

void button_up(HWND hwnd, ScrollBar* sb) {
  if (sb->held == Part::None) return;
  if (interrupted(hwnd)) {
    cancel(hwnd, sb);
    return;
  }
  press_release(hwnd);
  Part was = sb->held;
  int track_pos = sb->track_pos;
  sb->held = Part::None;
  sb->over = false;
  if (was == Part::Thumb) tell_parent(hwnd, SB_THUMBPOSITION, track_pos);
  if (IsWindow(hwnd)) tell_parent(hwnd, SB_ENDSCROLL);
  if (IsWindow(hwnd)) redraw(hwnd);
}

bool key_code(HWND hwnd, WPARAM vk, UINT& code) {
  (void)hwnd;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      code = SB_LINEUP;
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      code = SB_LINEDOWN;
      return true;
    case VK_PRIOR:
      code = SB_PAGEUP;
      return true;
    case VK_NEXT:
      code = SB_PAGEDOWN;
      return true;
    case VK_HOME:
      code = SB_TOP;
      return true;
    case VK_END:
      code = SB_BOTTOM;
      return true;
  }
  return false;
}

// SBS_LEFTALIGN / SBS_RIGHTALIGN (and TOP / BOTTOM for a horizontal bar) give the bar
// the standard breadth of a window's scroll bar at that edge of the given rectangle.
void align(HWND hwnd, const CREATESTRUCT* cs) {
  DWORD style = static_cast<DWORD>(cs->style);
  if (!(style & (SBS_LEFTALIGN | SBS_RIGHTALIGN))) return;
  int x = cs->x, y = cs->y, w = cs->cx, h = cs->cy;
  if (style & SBS_VERT) {
    int breadth = GetSystemMetrics(SM_CXVSCROLL);
    if (style & SBS_RIGHTALIGN) x += w - breadth;
    w = breadth;
  } else {
    int breadth = GetSystemMetrics(SM_CYHSCROLL);
    if (style & SBS_BOTTOMALIGN) y += h - breadth;
    h = breadth;
  }
  SetWindowPos(hwnd, 0, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK scrollbar_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ScrollBar* sb = bar_of(hwnd);
  if (msg == WM_CREATE) {
    if (!sb) SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(new ScrollBar));
    if (lp) align(hwnd, reinterpret_cast<const CREATESTRUCT*>(lp));
    return 0;
  }
  if (!sb) return DefWindowProc(hwnd, msg, wp, lp);
  POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
  switch (msg) {
    case WM_DESTROY:
      if (sb->focused) DestroyCaret();
      return 0;
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      delete sb;
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      paint(hwnd, sb);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFOCUS: {
      sb->focused = true;
      Geometry g = geometry(hwnd, sb);
      CreateCaret(hwnd, 0, std::max(1, g.breadth - 2), std::max(1, g.breadth - 2));
      place_focus_caret(hwnd, sb);
      ShowCaret(hwnd);
      return 0;
    }
    case WM_KILLFOCUS:
      sb->focused = false;
      DestroyCaret();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      button_down(hwnd, sb, p);
      return 0;
    case WM_MOUSEMOVE:
      mouse_move(hwnd, sb, p);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_LBUTTONUP:
      button_up(hwnd, sb);
      return 0;
    case WM_TIMER:
      if (wp == kPressRepeatTimer) repeat(hwnd, sb);
      return 0;
    case WM_KEYDOWN: {
      UINT code;
      if (key_code(hwnd, wp, code)) tell_parent(hwnd, code);
      return 0;
    }
    case WM_KEYUP: {
      UINT code;
      if (key_code(hwnd, wp, code)) tell_parent(hwnd, SB_ENDSCROLL);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

ScrollBar* control_bar(HWND hwnd, int bar) {
  // A window's own scroll bars (SB_HORZ, SB_VERT) are not kept by the layer.
  if (bar != SB_CTL) return nullptr;
  Window* w = window_of(hwnd);
  if (!w || !w->cls || w->cls->wc.lpfnWndProc != scrollbar_proc) return nullptr;
  return bar_of(hwnd);
}

}  // namespace

void register_scrollbar_class() {
  register_layer_class("SCROLLBAR", scrollbar_proc, 1, 0, CS_DBLCLKS | CS_PARENTDC);
}

}  // namespace win16::user

using namespace win16::user;

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  ScrollBar* sb = control_bar(hwnd, bar);
  if (!sb) return 0;
  int old = sb->pos;
  sb->pos = std::clamp(pos, std::min(sb->min, sb->max), std::max(sb->min, sb->max));
  if (redraw && sb->pos != old) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  place_focus_caret(hwnd, sb);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  ScrollBar* sb = control_bar(hwnd, bar);
  return sb ? sb->pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  ScrollBar* sb = control_bar(hwnd, bar);
  if (!sb) return;
  // The range is 16 bits wide, as in Windows: at most 32,767 from end to end.
  min = std::clamp(min, -32768, 32767);
  max = std::clamp(max, -32768, 32767);
  if (max - min > 32767) max = min + 32767;
  sb->min = min;
  sb->max = max;
  sb->pos = std::clamp(sb->pos, std::min(min, max), std::max(min, max));
  if (redraw) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
  }
  place_focus_caret(hwnd, sb);
}

void GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  ScrollBar* sb = control_bar(hwnd, bar);
  if (min) *min = sb ? sb->min : 0;
  if (max) *max = sb ? sb->max : 0;
}
