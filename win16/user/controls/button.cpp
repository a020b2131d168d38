// The "BUTTON" control: push buttons and default push buttons.
//
// The control's state lives in a record in the window's first extra slot. Behaviour is
// one press state machine (mouse press with capture, hover in and out while held,
// release inside to click; Space pressed and released to click), shared by every kind
// of button, so that check boxes and radio buttons can join it in this file with only a
// paint routine and a click action of their own. Appearance comes from draw3d.
#include <memory>

#include "user/controls/controls.h"
#include "user/draw3d.h"
#include "user/user_internal.h"

namespace win16::user {

namespace {

// BM_GETSTATE bits besides the check state: the button is shown pushed; it has the focus.
constexpr UINT kPushed = 0x0004, kFocus = 0x0008;

struct Button {
  UINT state = 0;          // kPushed, kFocus (BST_CHECKED for the kinds that check)
  bool mouse_held = false; // the left button went down on the control and holds the capture
  bool space_held = false; // Space went down while the control had the focus
};

Button* button_of(HWND hwnd) { return reinterpret_cast<Button*>(GetWindowPtr(hwnd, 0)); }

UINT kind_of(HWND hwnd) { return static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

void set_pushed(HWND hwnd, Button* b, bool pushed) {
  bool was = (b->state & kPushed) != 0;
  if (was == pushed) return;
  if (pushed) b->state |= kPushed;
  else b->state &= ~kPushed;
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// Tells the parent that the button was clicked (BN_CLICKED), as every kind does.
void notify_clicked(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessage(parent, WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                MAKELPARAM(hwnd, BN_CLICKED));
}

bool inside(HWND hwnd, LPARAM lp) {
  RECT r;
  GetClientRect(hwnd, &r);
  POINT p{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
  return PtInRect(&r, p);
}

// A push button: the kit's bevelled face, the text centred on it (grey when disabled),
// the dotted focus rectangle round the text, and the thick border of the default button.
void paint_push(HWND hwnd, Button* b, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  // The parent's WM_CTLCOLOR answer paints the corners the rounded outline leaves out.
  FillRect(dc, &r, control_colour(hwnd, dc, CTLCOLOR_BTN));
  bool pushed = (b->state & kPushed) != 0;
  RECT face = draw3d::push_button(dc, r, pushed, kind_of(hwnd) == BS_DEFPUSHBUTTON);

  char text[256];
  int n = GetWindowText(hwnd, text, sizeof text);
  HGDIOBJ old_font = SelectObject(dc, control_font(hwnd));
  SIZE ext = draw3d::mnemonic_text_extent(dc, text, n);
  // Centred; a text taller than the face gives its extra row at the bottom, where the
  // cell is empty, so that the underline and the focus rectangle stay apart.
  int x = face.left + (face.right - face.left - ext.cx) / 2;
  int spare = face.bottom - face.top - ext.cy;
  int y = face.top + (spare >= 0 ? spare / 2 : (spare - 1) / 2);
  COLORREF old_colour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  if (IsWindowEnabled(hwnd)) draw3d::mnemonic_text(dc, x, y, text, n);
  else draw3d::disabled_text(dc, x, y, text, n, false, true);
  SetTextColor(dc, old_colour);
  SelectObject(dc, old_font);
  if ((b->state & kFocus) && n > 0) {
    RECT f{static_cast<int16_t>(x - 2), static_cast<int16_t>(y),
           static_cast<int16_t>(x + ext.cx + 2), static_cast<int16_t>(y + ext.cy)};
    IntersectRect(&f, &f, &face);
    draw3d::focus_rect(dc, f);
  }
}

void paint(HWND hwnd, Button* b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    switch (kind_of(hwnd)) {
      // Check boxes, radio buttons, group boxes and owner-drawn buttons get their own
      // paint routines here; until then every kind shows as a push button.
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON:
      default:
        paint_push(hwnd, b, dc);
        break;
    }
  }
  EndPaint(hwnd, &ps);
}

// Ends a press: the button comes up, and when `click` says so the parent is told.
void release(HWND hwnd, Button* b, bool click) {
  set_pushed(hwnd, b, false);
  if (click) notify_clicked(hwnd);
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Button* b = button_of(hwnd);
  if (!b && msg != WM_NCCREATE && msg != WM_CREATE) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      if (!b) SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(new Button));
      return 0;
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      delete b;
      return 0;
    case WM_GETDLGCODE:
      // The dialog manager moves the default border only among push buttons, and the
      // arrows only among radio buttons.
      switch (kind_of(hwnd)) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
      }
      return DLGC_BUTTON;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT:
      paint(hwnd, b);
      return 0;
    case WM_SETFOCUS:
      b->state |= kFocus;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      b->state &= ~kFocus;
      // A press the focus leaves does not click.
      b->space_held = false;
      if (b->mouse_held) {
        b->mouse_held = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      b->state &= ~kPushed;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      b->mouse_held = true;
      SetCapture(hwnd);
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (IsWindow(hwnd) && (b = button_of(hwnd))) set_pushed(hwnd, b, true);
      return 0;
    case WM_MOUSEMOVE:
      // While held, the face follows the mouse: pushed inside, up outside.
      if (b->mouse_held) set_pushed(hwnd, b, inside(hwnd, lp));
      return 0;
    case WM_LBUTTONUP:
      if (b->mouse_held) {
        b->mouse_held = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        release(hwnd, b, inside(hwnd, lp) && !b->space_held);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && !((lp >> 30) & 1) && !b->mouse_held) {
        b->space_held = true;
        set_pushed(hwnd, b, true);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_KEYUP:
      if (wp == VK_SPACE && b->space_held) {
        b->space_held = false;
        release(hwnd, b, true);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_CHAR:
      return 0;  // Space was handled as a key; a button takes no characters
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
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
    case BM_GETSTATE:
      return b->state;
    case BM_SETSTATE:
      set_pushed(hwnd, b, wp != 0);
      return 0;
    case BM_GETCHECK:
      return b->state & (BST_CHECKED | BST_INDETERMINATE);
    case BM_SETCHECK:
      return 0;  // push buttons do not check
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, (style & ~0xFFFFL) | (wp & 0xFFFF));
      if (LOWORD(lp)) {
        InvalidateRect(hwnd, nullptr, FALSE);
        UpdateWindow(hwnd);
      }
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_button_class() {
  register_layer_class("BUTTON", button_proc, 1, 0, CS_DBLCLKS | CS_PARENTDC);
}

}  // namespace win16::user
