// Rectangles, system metrics and colours, cursors and the warning sound.
#include <algorithm>
#include <atomic>

#include "user/user_internal.h"
#include "user/user_state.h"

using namespace win16;
using namespace win16::user;

// The casts keep the low 16 bits of each edge, so a value outside -32768..32767 wraps: 40000 is
// stored as -25536. Edges are stored as given, even when right is less than left.
void SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return;
  *r = RECT{static_cast<int16_t>(left), static_cast<int16_t>(top), static_cast<int16_t>(right),
            static_cast<int16_t>(bottom)};
}

void SetRectEmpty(LPRECT r) {
  if (r) *r = RECT{};
}

// Null counts as empty, and so does an inverted rectangle, not just one of zero width or height.
// UnionRect leans on the null case for its inputs.
BOOL IsRectEmpty(LPCRECT r) {
  return !r || r->right <= r->left || r->bottom <= r->top;
}

// Left and top are inside, right and bottom are not: a rectangle from 0 to 10 holds 0 and 9 but
// not 10. Rectangles that share an edge therefore never both claim a point, and an empty one holds
// none.
BOOL PtInRect(LPCRECT r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

// The result is built in a local first, so `out` may be the same rectangle as `a` or `b`. None of
// the three pointers may be null.
BOOL IntersectRect(LPRECT out, LPCRECT a, LPCRECT b) {
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  // Without overlap the edges come out inverted: 0..10 and 20..30 give left 20 and right 10. Such
  // a result is stored as all zeros.
  if (IsRectEmpty(&r)) r = RECT{};
  *out = r;
  return !IsRectEmpty(out);
}

// An empty input is left out, so its coordinates cannot stretch the result: 10..20 joined with an
// empty rectangle at 0 stays 10..20. `out` must not be null.
BOOL UnionRect(LPRECT out, LPCRECT a, LPCRECT b) {
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{} : *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(out);
}

void OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
}

// Each side moves, so the width changes by twice dx: 10..20 with dx 2 becomes 8..22. Negative
// amounts shrink, and shrinking too far inverts the rectangle, which IsRectEmpty then reports as
// empty.
void InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
}

// Compares edges, not areas: two empty rectangles with different edges differ, and a null on
// either side gives FALSE, even when both are null.
BOOL EqualRect(LPCRECT a, LPCRECT b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

void CopyRect(LPRECT d, LPCRECT s) {
  if (d && s) *d = *s;
}

// Windows 3.1 metrics at 96 dpi on a VGA screen.
int GetSystemMetrics(int index) {
  switch (index) {
    // The screen size is asked of the host on each call, while the other metrics are constants.
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: {
      int w, h;
      host::current().screen_size(w, h);
      return w;
    }
    case SM_CYSCREEN: {
      int w, h;
      host::current().screen_size(w, h);
      return h;
    }
    case SM_CYFULLSCREEN: {
      int w, h;
      host::current().screen_size(w, h);
      // Only the height loses the caption: a screen 480 high gives 460.
      return h - kCaptionHeight;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return 17;
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
      return 17;
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 17;
    case SM_CYCAPTION:
      return kCaptionHeight;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return kDlgFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return kFrame;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return kMenuHeight;
  }
  return 0;
}

// The colours of the Windows 3.1 default scheme.
DWORD GetSysColor(int index) {
  switch (index) {
    case COLOR_SCROLLBAR:
      return RGB(192, 192, 192);
    case COLOR_BACKGROUND:
      return RGB(0, 128, 128);
    case COLOR_ACTIVECAPTION:
      return RGB(0, 0, 128);
    case COLOR_INACTIVECAPTION:
      return RGB(255, 255, 255);
    case COLOR_MENU:
      return RGB(255, 255, 255);
    case COLOR_WINDOW:
      return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
      return RGB(0, 0, 0);
    case COLOR_MENUTEXT:
      return RGB(0, 0, 0);
    case COLOR_WINDOWTEXT:
      return RGB(0, 0, 0);
    case COLOR_CAPTIONTEXT:
      return RGB(255, 255, 255);
    case COLOR_ACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_INACTIVEBORDER:
      return RGB(192, 192, 192);
    case COLOR_APPWORKSPACE:
      return RGB(255, 255, 232);
    case COLOR_HIGHLIGHT:
      return RGB(0, 0, 128);
    case COLOR_HIGHLIGHTTEXT:
      return RGB(255, 255, 255);
    case COLOR_BTNFACE:
      return RGB(192, 192, 192);
    case COLOR_BTNSHADOW:
      return RGB(128, 128, 128);
    case COLOR_GRAYTEXT:
      return RGB(128, 128, 128);
    case COLOR_BTNTEXT:
      return RGB(0, 0, 0);
    case COLOR_INACTIVECAPTIONTEXT:
      return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT:
      return RGB(255, 255, 255);
  }
  // An unknown index gives the same value as black, so a caller cannot tell the two apart.
  return 0;
}

namespace {

// The system cursors are small fixed handles; a program's own cursors are not used.
constexpr HCURSOR kArrow = 0xFF00, kIBeam = 0xFF01, kWait = 0xFF02, kCross = 0xFF03, kUp = 0xFF04;

}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  // A program's own cursor, or one named by text, becomes the arrow instead of failing; only an
  // unknown number with instance 0 gives 0.
  if (instance || !IS_INTRESOURCE(name)) return kArrow;
  switch (LOWORD(name)) {
    case 32512:
      return kArrow;
    case 32513:
      return kIBeam;
    case 32514:
      return kWait;
    case 32515:
      return kCross;
    case 32516:
      return kUp;
  }
  return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = task().cursor;
  // The host is called only on a change, so repeated calls with the same cursor cost nothing.
  if (cursor == old) return old;
  task().cursor = cursor;
  host::Cursor c = host::Cursor::Arrow;
  switch (cursor) {
    case kIBeam:
      c = host::Cursor::IBeam;
      break;
    case kWait:
      c = host::Cursor::Wait;
      break;
    case kCross:
      c = host::Cursor::Cross;
      break;
    // A handle without a case, such as kUp, is shown as the arrow, yet the task keeps the handle
    // itself and the next call returns it.
    default:
      break;
  }
  host::current().set_cursor(c);
  return old;
}

// The requested sound type is ignored: every call counts one beep and asks the host for the same
// sound.
void MessageBeep(UINT) {
  ++task().beeps;
  host::current().beep();
}
