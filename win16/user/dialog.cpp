// Dialog boxes: windows made from templates, the modal loop, DefDlgProc and the calls
// that address a dialog's controls by id. The keyboard interface is in dialog_keys.cpp;
// dialog units and fonts are described in dialog.h.
#include "user/dialog.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

const char kDialogClass[] = "#32770";

// Messages whose answer is the dialog procedure's BOOL itself, not DWL_MSGRESULT.
constexpr UINT kVKeyToItem = 0x002E, kCharToItem = 0x002F, kQueryDragIcon = 0x0037,
               kCompareItem = 0x0039;

std::map<HWND, std::shared_ptr<DialogState>>& states() {
  return task().dialogs;
}

int16_t px(int v) {
  return static_cast<int16_t>(v);
}

// The base units of a template's font; see dialog.h for the rule.
void base_units_for(DialogState& s, HFONT font, int points) {
  if (!font) return;
  if (points == 8) {
    s.base_x = 6;
    s.base_y = 13;
    return;
  }
  HDC dc = GetDC(0);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  int width = LOWORD(GetTextExtent(dc, kLetters, 52));
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  if (tm.tmHeight > 0) s.base_y = tm.tmHeight;
  if (width > 0) s.base_x = (width + 26) / 52;
}

HWND first_tab_item(HWND dialog) {
  return GetNextDlgTabItem(dialog, 0, FALSE);
}

// Tells the dialog that its Cancel control was chosen, unless that control is disabled.
void post_cancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
}

LRESULT erase_background(HWND dialog, HDC dc) {
  HBRUSH brush =
      static_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLOR, dc, MAKELPARAM(dialog, CTLCOLOR_DLG)));
  RECT r;
  GetClientRect(dialog, &r);
  if (brush) {
    FillRect(dc, &r, brush);
  } else {
    HBRUSH grey = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &r, grey);
    DeleteObject(grey);
  }
  return 1;
}

// The default handling of DefDlgProc, for a message the dialog procedure left alone.
LRESULT default_handling(HWND dialog, DialogState* s, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return erase_background(dialog, static_cast<HDC>(wp));
    case WM_CLOSE:
      post_cancel(dialog);
      return 0;
    case WM_ACTIVATE:
      if (s->creating) return 0;  // the first focus is given once the dialog is shown
      if (LOWORD(wp) == 0) {
        HWND f = GetFocus();
        if (f && IsChild(dialog, f)) s->saved_focus = f;
      } else if (!HIWORD(lp)) {
        HWND f = s->saved_focus;
        bool select = s->select_saved;
        s->select_saved = false;
        if (!IsWindow(f) || !IsChild(dialog, f)) f = first_tab_item(dialog);
        if (f)
          dialog_set_focus(dialog, f, select);
        else
          SetFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS: {
      // The dialog itself holds no focus: it goes to the control that last had it.
      HWND f = s->saved_focus;
      if (!IsWindow(f) || !IsChild(dialog, f)) f = first_tab_item(dialog);
      if (f) dialog_set_focus(dialog, f, false);
      return 0;
    }
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      return s->font;
    case DM_GETDEFID:
      return s->def_id ? MAKELONG(s->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      s->def_id = static_cast<uint16_t>(wp);
      dialog_update_default(dialog, true);
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target;
      if (LOWORD(lp)) {
        target = static_cast<HWND>(wp);
      } else {
        HWND f = GetFocus();
        target = GetNextDlgTabItem(dialog, IsChild(dialog, f) ? f : 0, wp != 0);
        target = dialog_tab_landing(dialog, target);
      }
      if (target && IsChild(dialog, target)) dialog_set_focus(dialog, target, true);
      return 0;
    }
  }
  return DefWindowProc(dialog, msg, wp, lp);
}

// The dialog's record and its font go with the window, whatever the procedure answered.
void forget_dialog(HWND dialog, DialogState* s) {
  if (s->own_font && s->font) DeleteObject(s->font);
  states().erase(dialog);
}

// Creates the dialog window and its controls and sends WM_SETFONT and WM_INITDIALOG;
// shows it when `show` (modal dialogs, or WS_VISIBLE). Returns 0 when it cannot be made.
HWND make_dialog(const res::Dialog& t, HINSTANCE instance, HWND owner, DLGPROC proc, LPARAM param,
                 bool modal) {
  register_dialog_class();
  register_button_class();
  if (owner && !IsWindow(owner)) owner = 0;

  auto state = std::make_shared<DialogState>();
  DialogState& s = *state;
  s.proc = proc;
  s.modal = modal;
  HFONT font = 0;
  if ((t.style & DS_SETFONT) && t.font_face) {
    font = CreateFont(-MulDiv(t.font_points, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      VARIABLE_PITCH | FF_SWISS, t.font_face);
    base_units_for(s, font, t.font_points);
  }

  DWORD style = t.style & ~WS_VISIBLE;
  DWORD ex = 0;
  if (t.style & DS_MODALFRAME) ex |= WS_EX_DLGMODALFRAME;
  if (t.style & DS_SYSMODAL) ex |= WS_EX_TOPMOST;
  bool child = (style & WS_CHILD) != 0;
  if (child && !owner) {
    if (font) DeleteObject(font);
    return 0;
  }
  HMENU menu = 0;
  if (t.menu && !child) menu = LoadMenu(instance, t.menu);

  // The template gives the client area; the frame goes round it.
  Window probe;
  probe.style = style;
  probe.ex_style = ex;
  probe.menu = menu;
  probe.rect = RECT{0, 0, 1000, 1000};
  compute_client(&probe);
  int frame_l = probe.client.left, frame_t = probe.client.top;
  int frame_w = 1000 - (probe.client.right - probe.client.left);
  int frame_h = 1000 - (probe.client.bottom - probe.client.top);
  int cw = dlu_to_x(s, t.cx), ch = dlu_to_y(s, t.cy);
  POINT origin{px(dlu_to_x(s, t.x)), px(dlu_to_y(s, t.y))};
  if (!child && owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  int x = origin.x - frame_l, y = origin.y - frame_t;
  int w = cw + frame_w, h = ch + frame_h;
  if (!child) {
    // A dialog is kept on the screen, its top-left corner first.
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    if (x + w > sw) x = sw - w;
    if (y + h > sh) y = sh - h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
  }

  LPCSTR cls = t.class_name ? t.class_name : kDialogClass;
  HWND dialog = CreateWindowEx(ex, cls, t.caption ? t.caption : "", style, x, y, w, h, owner,
                               child ? static_cast<HMENU>(0) : menu, instance, nullptr);
  if (!dialog) {
    if (font) DeleteObject(font);
    if (menu) DestroyMenu(menu);
    return 0;
  }
  states()[dialog] = std::move(state);
  if (proc && GetWindowPtr(dialog, DWL_DLGPROC) == 0)
    SetWindowPtr(dialog, DWL_DLGPROC, reinterpret_cast<LPARAM>(proc));
  if (font) {
    s.font = font;
    s.own_font = true;
    SendMessage(dialog, WM_SETFONT, font, FALSE);
  }

  // Creation order is the tab order and the Z order.
  for (uint16_t i = 0; i < t.count; ++i) {
    const res::DialogItem& item = t.items[i];
    HWND c = CreateWindowEx(0, item.class_name, item.text ? item.text : "", item.style,
                            dlu_to_x(s, item.x), dlu_to_y(s, item.y), dlu_to_x(s, item.cx),
                            dlu_to_y(s, item.cy), dialog, static_cast<HMENU>(item.id), instance,
                            nullptr);
    if (!c || !IsWindow(dialog)) {
      if (IsWindow(dialog)) DestroyWindow(dialog);
      return 0;
    }
    if (font) SendMessage(c, WM_SETFONT, font, FALSE);
    if (!s.def_id && (dialog_code(c) & DLGC_DEFPUSHBUTTON)) s.def_id = item.id;
  }

  HWND first = first_tab_item(dialog);
  LRESULT set_focus = SendMessage(dialog, WM_INITDIALOG, first, param);
  if (!IsWindow(dialog)) return 0;
  DialogState* st = dialog_state(dialog);
  if (!st) return dialog;
  HWND initial = (set_focus && first) ? first : 0;

  bool show = !st->ended && (modal || (t.style & WS_VISIBLE));
  if (show) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    if (!IsWindow(dialog)) return 0;
    // A focus set by the procedure while the dialog was hidden activated it then, so the
    // host has not yet been asked to raise it.
    Window* dw = window_of(dialog);
    if (!child && dw && task().active == dialog && dw->host_id)
      host::current().raise_and_focus(dw->host_id);
  }
  if (!(st = dialog_state(dialog))) return dialog;
  st->creating = false;
  if (initial) {
    if (show) {
      dialog_set_focus(dialog, initial, true);
    } else {
      // A hidden modeless dialog gives this focus when it is first activated.
      st->saved_focus = initial;
      st->select_saved = true;
    }
  } else if (show && IsWindow(dialog)) {
    // With no control to give the focus to, the dialog keeps it, so that Enter and Esc
    // still reach the dialog manager.
    HWND f = GetFocus();
    if (f != dialog && !IsChild(dialog, f)) SetFocus(dialog);
  }
  dialog_update_default(dialog, true);
  if (show) UpdateWindow(dialog);
  return dialog;
}

const res::Dialog* find_template(HINSTANCE instance, LPCSTR name) {
  uint16_t id = 0;
  if (!name || !res::resource_number(name, id)) return nullptr;
  return res::find_dialog(instance ? res::program_module() : res::layer_module(), id);
}

}  // namespace

void register_dialog_class() {
  register_layer_class(kDialogClass, DefDlgProc, DLGWINDOWEXTRA / sizeof(LPARAM), 0, CS_SAVEBITS);
}

DialogState* dialog_state(HWND dialog) {
  auto it = states().find(dialog);
  return it == states().end() ? nullptr : it->second.get();
}

int dlu_to_x(const DialogState& s, int dlu) {
  return MulDiv(dlu, s.base_x, 4);
}
int dlu_to_y(const DialogState& s, int dlu) {
  return MulDiv(dlu, s.base_y, 8);
}

UINT dialog_code(HWND control, const MSG* msg) {
  if (!control) return 0;
  return static_cast<UINT>(
      SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

int dialog_box_template(const res::Dialog& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc,
                        LPARAM param) {
  // The owner's top-level window takes no input while the dialog runs.
  Window* top = owner ? top_level_of(owner) : nullptr;
  HWND owner_top = top ? top->hwnd : 0;
  HWND dialog = make_dialog(tmpl, instance, owner, proc, param, true);
  if (!dialog) return -1;
  auto found = states().find(dialog);
  std::shared_ptr<DialogState> kept = found == states().end() ? nullptr : found->second;
  bool disabled_owner = false;
  if (owner_top && IsWindowEnabled(owner_top)) {
    EnableWindow(owner_top, FALSE);
    disabled_owner = true;
  }
  auto ended = [dialog, &kept] {
    if (!kept || kept->ended || !dialog_state(dialog)) return true;
    // A focus moved by the mouse moves the default button's look too.
    dialog_update_default(dialog);
    return kept->ended;
  };
  run_modal_loop(ended, [dialog](MSG& m) { return IsDialogMessage(dialog, &m) != 0; });
  // A dialog that went without EndDialog (WM_QUIT, or destroyed with its owner) is
  // answered as if cancelled, so that the program keeps what it had.
  int result = (kept && kept->ended) ? kept->result : IDCANCEL;
  // The owner comes back before the dialog goes, so that it becomes the active window.
  if (disabled_owner && IsWindow(owner_top)) EnableWindow(owner_top, TRUE);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

HWND create_dialog_template(const res::Dialog& tmpl, HINSTANCE instance, HWND owner, DLGPROC proc,
                            LPARAM param) {
  return make_dialog(tmpl, instance, owner, proc, param, false);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const res::Dialog* t = find_template(instance, name);
  if (!t) return -1;
  return dialog_box_template(*t, instance, owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, name, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const res::Dialog* t = find_template(instance, name);
  if (!t) return 0;
  return create_dialog_template(*t, instance, owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, name, owner, proc, 0);
}

void EndDialog(HWND dialog, int result) {
  DialogState* s = dialog_state(dialog);
  if (!s) return;
  s->ended = true;
  s->result = result;
  // A modeless dialog has no loop to end: it is hidden, and the program destroys it.
  if (!s->modal) ShowWindow(dialog, SW_HIDE);
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  DialogState* s = dialog_state(dialog);
  if (!s) return DefWindowProc(dialog, msg, wp, lp);
  auto proc = reinterpret_cast<DLGPROC>(GetWindowPtr(dialog, DWL_DLGPROC));
  if (!proc) proc = s->proc;
  if (proc) {
    SetWindowPtr(dialog, DWL_MSGRESULT, 0);
    BOOL handled = proc(dialog, msg, wp, lp);
    if (!(s = dialog_state(dialog))) return handled;
    if (msg == WM_NCDESTROY) {
      forget_dialog(dialog, s);
      return DefWindowProc(dialog, msg, wp, lp);
    }
    switch (msg) {
      case WM_INITDIALOG:
        return handled;
      case WM_CTLCOLOR:
      case kCompareItem:
      case kVKeyToItem:
      case kCharToItem:
      case kQueryDragIcon:
        // The procedure returns a handle or a number in its BOOL.
        return static_cast<uint16_t>(handled);
    }
    if (handled) return GetWindowPtr(dialog, DWL_MSGRESULT);
  }
  if (msg == WM_NCDESTROY) {
    forget_dialog(dialog, s);
    return DefWindowProc(dialog, msg, wp, lp);
  }
  return default_handling(dialog, s, msg, wp, lp);
}

void MapDialogRect(HWND dialog, LPRECT rect) {
  if (!rect) return;
  DialogState fallback;
  DialogState* s = dialog_state(dialog);
  if (!s) s = &fallback;
  rect->left = px(dlu_to_x(*s, rect->left));
  rect->right = px(dlu_to_x(*s, rect->right));
  rect->top = px(dlu_to_y(*s, rect->top));
  rect->bottom = px(dlu_to_y(*s, rect->bottom));
}

// The system font's base units: 8 x 16 on a VGA screen.
LONG GetDialogBaseUnits(void) {
  return MAKELONG(8, 16);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessage(item, msg, wp, lp) : 0;
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int first, int last, int check) {
  Window* d = window_of(dialog);
  if (!d) return;
  for (HWND c : std::vector<HWND>(d->children)) {
    int id = GetDlgCtrlID(c);
    if (id >= first && id <= last) SendMessage(c, BM_SETCHECK, id == check, 0);
  }
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  char text[8];
  if (is_signed)
    snprintf(text, sizeof text, "%d", static_cast<int16_t>(value));
  else
    snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dialog, id, text);
}

// Leading blanks are skipped, a minus sign is taken for a signed number, then every
// other character must be a digit; a number outside the 16-bit range is refused.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL is_signed) {
  if (translated) *translated = FALSE;
  HWND item = GetDlgItem(dialog, id);
  if (!item) return 0;
  std::string text(static_cast<size_t>(GetWindowTextLength(item)) + 1, '\0');
  int n = GetWindowText(item, text.data(), static_cast<int>(text.size()));
  int i = 0;
  while (i < n && text[i] == ' ') ++i;
  bool negative = false;
  if (is_signed && i < n && text[i] == '-') {
    negative = true;
    ++i;
  }
  if (i >= n) return 0;
  long value = 0;
  for (; i < n; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    if (value > 65535) return 0;
  }
  if (negative) value = -value;
  if (is_signed ? (value < -32768 || value > 32767) : value > 65535) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}
