// The "BUTTON" control: push buttons, check boxes (plain, automatic, three-state), radio
// buttons (plain and automatic), group boxes and owner-drawn buttons.
//
// The control's state lives in a record in the window's first extra slot. Behaviour is
// one press state machine (mouse press with capture, hover in and out while held,
// release inside to click; Space pressed and released to click), shared by every kind
// of button; each kind adds a paint routine and what a click does to its check state.
// Appearance comes from draw3d.
//
// Radio buttons: an automatic one that is chosen checks itself and unchecks the other
// radio buttons of its group (the group runs from a WS_GROUP control to the next one).
// A radio button that gets the focus other than by a mouse press is chosen: an automatic
// one checks itself, and either kind tells its parent (BN_CLICKED), so that the dialog
// manager's arrow keys move the choice along the group. A press chooses on the release
// instead, so that a press dragged away changes nothing.
//
// Owner-drawn buttons draw nothing themselves: the parent is sent WM_DRAWITEM with
// ODA_DRAWENTIRE for a paint, ODA_SELECT when the button is pressed or released and
// ODA_FOCUS when the focus comes or goes (itemState ODS_SELECTED, ODS_DISABLED,
// ODS_FOCUS). WM_MEASUREITEM is sent once when the button is created; the button keeps
// the size it was created with, whatever the answer.
#include <algorithm>
#include <memory>
#include <vector>

#include "user/controls/controls.h"
#include "user/controls/press.h"
#include "user/draw3d.h"
#include "user/user_internal.h"

namespace win16::user {

namespace {

// BM_GETSTATE bits besides the check state: the button is shown pushed; it has the focus.
constexpr UINT kPushed = 0x0004, kFocus = 0x0008;
constexpr UINT kCheckMask = BST_CHECKED | BST_INDETERMINATE;

// Check box and radio button layout: the kit's square and circle, the text after them.
constexpr int kCheckSize = 13, kRadioSize = 12, kTextGap = 4;
// The group box's text starts this far from its left edge.
constexpr int kGroupTextX = 8;

struct Button {
  UINT state = 0;           // kPushed, kFocus, and the check state for the kinds that check
  bool mouse_held = false;  // the left button went down on the control and holds the capture
  bool space_held = false;  // Space went down while the control had the focus
};

Button* button_of(HWND hwnd) {
  return reinterpret_cast<Button*>(GetWindowPtr(hwnd, 0));
}

DWORD style_of(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
}
UINT kind_of(HWND hwnd) {
  return static_cast<UINT>(style_of(hwnd) & 0x0F);
}

bool is_radio(UINT kind) {
  return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}
bool is_three_state(UINT kind) {
  return kind == BS_3STATE || kind == BS_AUTO3STATE;
}
bool is_check_box(UINT kind) {
  return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || is_three_state(kind);
}

void draw_owner(HWND hwnd, Button* b, UINT action, HDC dc);

void set_pushed(HWND hwnd, Button* b, bool pushed) {
  bool was = (b->state & kPushed) != 0;
  if (was == pushed) return;
  if (pushed)
    b->state |= kPushed;
  else
    b->state &= ~kPushed;
  if (kind_of(hwnd) == BS_OWNERDRAW) {
    draw_owner(hwnd, b, ODA_SELECT, 0);
    return;
  }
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

void set_check(HWND hwnd, Button* b, UINT check) {
  if ((b->state & kCheckMask) == check) return;
  b->state = (b->state & ~kCheckMask) | check;
  InvalidateRect(hwnd, nullptr, FALSE);
}

// Checks an automatic radio button and unchecks the other radio buttons of its group,
// the disabled and hidden ones too.
void choose_radio(HWND hwnd, Button* b) {
  set_check(hwnd, b, BST_CHECKED);
  Window* parent = window_of(GetParent(hwnd));
  if (!parent || !(style_of(hwnd) & WS_CHILD)) return;
  std::vector<HWND> kids = parent->children;
  size_t at = 0;
  while (at < kids.size() && kids[at] != hwnd) ++at;
  if (at == kids.size()) return;
  size_t first = at;
  while (first > 0 && !(style_of(kids[first]) & WS_GROUP)) --first;
  for (size_t i = first; i < kids.size(); ++i) {
    if (i > at && (style_of(kids[i]) & WS_GROUP)) break;
    if (kids[i] == hwnd) continue;
    if (SendMessage(kids[i], WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON)
      SendMessage(kids[i], BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

// What a click does to the check state before the parent is told.
void click_action(HWND hwnd, Button* b) {
  switch (kind_of(hwnd)) {
    case BS_AUTOCHECKBOX:
      set_check(hwnd, b, (b->state & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE: {
      UINT now = b->state & kCheckMask;
      set_check(hwnd, b,
                now == BST_UNCHECKED ? BST_CHECKED
                : now == BST_CHECKED ? BST_INDETERMINATE
                                     : BST_UNCHECKED);
      break;
    }
    case BS_AUTORADIOBUTTON:
      choose_radio(hwnd, b);
      break;
  }
}

// The text of a button, for painting.
struct Label {
  char text[256];
  int length;
};

Label label_of(HWND hwnd) {
  Label l;
  l.length = GetWindowText(hwnd, l.text, sizeof l.text);
  return l;
}

// Where a text of `extent` goes vertically in `height`: centred, an odd extra row below.
int centred_y(int top, int height, int extent) {
  int spare = height - extent;
  return top + (spare >= 0 ? spare / 2 : (spare - 1) / 2);
}

void draw_label(HWND hwnd, HDC dc, int x, int y, const Label& l) {
  if (IsWindowEnabled(hwnd))
    draw3d::mnemonic_text(dc, x, y, l.text, l.length);
  else
    draw3d::disabled_text(dc, x, y, l.text, l.length, false, true);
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

  Label l = label_of(hwnd);
  HGDIOBJ old_font = SelectObject(dc, control_font(hwnd));
  SIZE ext = draw3d::mnemonic_text_extent(dc, l.text, l.length);
  // Centred; a text taller than the face gives its extra row at the bottom, where the
  // cell is empty, so that the underline and the focus rectangle stay apart.
  int x = face.left + (face.right - face.left - ext.cx) / 2;
  int y = centred_y(face.top, face.bottom - face.top, ext.cy);
  COLORREF old_colour = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  draw_label(hwnd, dc, x, y, l);
  SetTextColor(dc, old_colour);
  SelectObject(dc, old_font);
  if ((b->state & kFocus) && l.length > 0) {
    RECT f{static_cast<int16_t>(x - 2), static_cast<int16_t>(y),
           static_cast<int16_t>(x + ext.cx + 2), static_cast<int16_t>(y + ext.cy)};
    IntersectRect(&f, &f, &face);
    draw3d::focus_rect(dc, f);
  }
}

// A check box or radio button: the box (at the right with BS_LEFTTEXT) centred on the
// height, the text beside it in the colours the parent's WM_CTLCOLOR answer chose, and
// the focus rectangle round the text.
void paint_check(HWND hwnd, Button* b, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, control_colour(hwnd, dc, CTLCOLOR_BTN));
  UINT kind = kind_of(hwnd);
  bool radio = is_radio(kind);
  bool left_text = (style_of(hwnd) & BS_LEFTTEXT) != 0;
  int size = radio ? kRadioSize : kCheckSize;
  int box_x = left_text ? r.right - size : 0;
  int box_y = std::max(0, (r.bottom - size) / 2);
  RECT box{static_cast<int16_t>(box_x), static_cast<int16_t>(box_y),
           static_cast<int16_t>(box_x + size), static_cast<int16_t>(box_y + size)};
  bool pushed = (b->state & kPushed) != 0;
  UINT check = b->state & kCheckMask;
  if (radio)
    draw3d::radio_button(dc, box, check != BST_UNCHECKED, pushed);
  else
    draw3d::check_box(dc, box, check == BST_CHECKED, check == BST_INDETERMINATE, pushed);

  Label l = label_of(hwnd);
  HGDIOBJ old_font = SelectObject(dc, control_font(hwnd));
  SIZE ext = draw3d::mnemonic_text_extent(dc, l.text, l.length);
  int x = left_text ? 0 : kCheckSize + kTextGap;
  int y = centred_y(0, r.bottom, ext.cy);
  draw_label(hwnd, dc, x, y, l);
  SelectObject(dc, old_font);
  if ((b->state & kFocus) && l.length > 0) {
    // One pixel round the text, so that the frame stays clear of the underline.
    RECT f{static_cast<int16_t>(x - 1), static_cast<int16_t>(y - 1),
           static_cast<int16_t>(x + ext.cx + 1), static_cast<int16_t>(y + ext.cy + 1)};
    IntersectRect(&f, &f, &r);
    draw3d::focus_rect(dc, f);
  }
}

// A group box: an etched frame (a shadow line with a highlight line inside and below
// it) whose top runs through the middle of the text at the top left. Only the frame and
// the text are drawn; the controls inside show through.
void paint_group(HWND hwnd, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH back = control_colour(hwnd, dc, CTLCOLOR_BTN);
  Label l = label_of(hwnd);
  HGDIOBJ old_font = SelectObject(dc, control_font(hwnd));
  SIZE ext = draw3d::mnemonic_text_extent(dc, l.text, l.length);
  int top = l.length > 0 ? ext.cy / 2 : 0;
  draw3d::etched_frame(dc, RECT{0, static_cast<int16_t>(top), r.right, r.bottom});
  if (l.length > 0) {
    // The text stands on the background, breaking the frame's top line.
    RECT behind{static_cast<int16_t>(kGroupTextX - 2), 0,
                static_cast<int16_t>(kGroupTextX + ext.cx + 2), ext.cy};
    IntersectRect(&behind, &behind, &r);
    FillRect(dc, &behind, back);
    draw_label(hwnd, dc, kGroupTextX, 0, l);
  }
  SelectObject(dc, old_font);
}

// Asks the parent to draw an owner-drawn button; with dc 0 on a DC of the button's own.
void draw_owner(HWND hwnd, Button* b, UINT action, HDC dc) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  HDC use = dc ? dc : GetDC(hwnd);
  if (!use) return;
  DRAWITEMSTRUCT d{};
  d.CtlType = ODT_BUTTON;
  d.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  d.itemAction = action;
  d.itemState = ((b->state & kPushed) ? ODS_SELECTED : 0) |
                (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED) | ((b->state & kFocus) ? ODS_FOCUS : 0);
  d.hwndItem = hwnd;
  d.hDC = use;
  GetClientRect(hwnd, &d.rcItem);
  SendMessage(parent, WM_DRAWITEM, d.CtlID, reinterpret_cast<LPARAM>(&d));
  if (!dc) ReleaseDC(hwnd, use);
}

void measure_owner(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  RECT r;
  GetClientRect(hwnd, &r);
  MEASUREITEMSTRUCT m{};
  m.CtlType = ODT_BUTTON;
  m.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  m.itemWidth = static_cast<UINT>(r.right);
  m.itemHeight = static_cast<UINT>(r.bottom);
  SendMessage(parent, WM_MEASUREITEM, m.CtlID, reinterpret_cast<LPARAM>(&m));
}

void paint(HWND hwnd, Button* b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    UINT kind = kind_of(hwnd);
    if (kind == BS_GROUPBOX)
      paint_group(hwnd, dc);
    else if (kind == BS_OWNERDRAW)
      draw_owner(hwnd, b, ODA_DRAWENTIRE, dc);
    else if (is_check_box(kind) || is_radio(kind))
      paint_check(hwnd, b, dc);
    else
      paint_push(hwnd, b, dc);
  }
  EndPaint(hwnd, &ps);
}

// Shows a change of focus: owner-drawn buttons are told, the others repaint.
void show_focus(HWND hwnd, Button* b) {
  if (kind_of(hwnd) == BS_OWNERDRAW)
    draw_owner(hwnd, b, ODA_FOCUS, 0);
  else
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Ends a press: the button comes up, and when `click` says so its check state changes
// and the parent is told.
void release(HWND hwnd, Button* b, bool click) {
  set_pushed(hwnd, b, false);
  if (!click) return;
  click_action(hwnd, b);
  notify_clicked(hwnd);
}

// A change of text or style: a group box shows what was behind its old text again.
void invalidate_text(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (w && kind_of(hwnd) == BS_GROUPBOX && (w->style & WS_CHILD) && w->parent) {
    RECT in_parent = w->rect;
    InvalidateRect(w->parent, &in_parent, TRUE);
  } else {
    InvalidateRect(hwnd, nullptr, FALSE);
  }
}

LRESULT CALLBACK button_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Button* b = button_of(hwnd);
  if (!b && msg != WM_NCCREATE && msg != WM_CREATE) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      if (!b) SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(new Button));
      // Clicks on a group box reach the controls inside it.
      if (Window* w = window_of(hwnd)) w->hit_transparent = kind_of(hwnd) == BS_GROUPBOX;
      if (kind_of(hwnd) == BS_OWNERDRAW) measure_owner(hwnd);
      return 0;
    case WM_NCDESTROY:
      SetWindowPtr(hwnd, 0, 0);
      delete b;
      return 0;
    case WM_GETDLGCODE:
      // The dialog manager moves the default border only among push buttons, and the
      // arrows only among radio buttons.
      switch (kind_of(hwnd)) {
        case BS_PUSHBUTTON:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
      }
      return DLGC_BUTTON;
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel (a group box leaves its inside alone)
    case WM_PAINT:
      paint(hwnd, b);
      return 0;
    case WM_SETFOCUS:
      b->state |= kFocus;
      show_focus(hwnd, b);
      // A radio button that the keyboard reaches is chosen (a plain one tells the parent,
      // which checks it); a mouse press chooses on the release.
      if (is_radio(kind_of(hwnd)) && !b->mouse_held && (b->state & kCheckMask) == BST_UNCHECKED) {
        if (kind_of(hwnd) == BS_AUTORADIOBUTTON) choose_radio(hwnd, b);
        notify_clicked(hwnd);
      }
      return 0;
    case WM_KILLFOCUS:
      b->state &= ~kFocus;
      // A press the focus leaves does not click.
      b->space_held = false;
      if (b->mouse_held) {
        b->mouse_held = false;
        press_release(hwnd);
      }
      if (kind_of(hwnd) == BS_OWNERDRAW) {
        set_pushed(hwnd, b, false);
        draw_owner(hwnd, b, ODA_FOCUS, 0);
        return 0;
      }
      b->state &= ~kPushed;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind_of(hwnd) == BS_GROUPBOX) return 0;
      b->mouse_held = true;
      press_capture(hwnd);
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
        press_release(hwnd);
        release(hwnd, b, inside(hwnd, lp) && !b->space_held);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && !((lp >> 30) & 1) && !b->mouse_held && kind_of(hwnd) != BS_GROUPBOX) {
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
      invalidate_text(hwnd);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      if (Window* w = window_of(hwnd)) w->font = static_cast<HFONT>(wp);
      if (LOWORD(lp)) invalidate_text(hwnd);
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
      return b->state & kCheckMask;
    case BM_SETCHECK: {
      UINT kind = kind_of(hwnd);
      if (!is_check_box(kind) && !is_radio(kind)) return 0;  // the other kinds do not check
      UINT check = wp == BST_UNCHECKED                                 ? BST_UNCHECKED
                   : (wp == BST_INDETERMINATE && is_three_state(kind)) ? BST_INDETERMINATE
                                                                       : BST_CHECKED;
      set_check(hwnd, b, check);
      return 0;
    }
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, (style & ~0xFFFFL) | (wp & 0xFFFF));
      if (Window* w = window_of(hwnd)) w->hit_transparent = kind_of(hwnd) == BS_GROUPBOX;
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
