// The dialog manager's keyboard interface: IsDialogMessage, the tab and group order, the
// default button and mnemonics.
//
// Every control says which keys it keeps through WM_GETDLGCODE (asked with the key
// message in lParam); the dialog manager takes the others:
//   Tab, Shift+Tab   the next or previous WS_TABSTOP control that is visible and enabled,
//                    wrapping; into a group of radio buttons, the checked one;
//   arrows           the next or previous control of the group (a group starts at a
//                    WS_GROUP control and runs to the next one), wrapping, passing over
//                    statics and group boxes;
//   Enter            the push button with the focus, else the default button (DM_GETDEFID)
//                    or IDOK, as WM_COMMAND; nothing but a beep for a disabled one;
//   Esc              WM_COMMAND IDCANCEL, lParam the Cancel control;
//   a mnemonic       Alt+letter, or the letter alone when the focus control takes no
//                    characters: the control whose text has "&letter", searched from the
//                    one after the focus. A static or a group box gives the focus to the
//                    next tab stop after it; a push button is chosen (WM_COMMAND); a radio
//                    button gets the focus (which chooses it); a check box gets the focus
//                    and is clicked (Space pressed and released on it, as the user would).
// Focus moves made here select the whole text of an edit control (EM_SETSEL 0, -1).
//
// What the buttons must do for this: a radio button that gets the focus other than by a
// mouse press is chosen (an automatic one checks itself, and the parent is sent
// BN_CLICKED), so arrows in a group move and check; push buttons answer
// DLGC_DEFPUSHBUTTON or DLGC_UNDEFPUSHBUTTON and take BM_SETSTYLE to change their look.
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "user/dialog.h"
#include "user/user_internal.h"

namespace win16::user {

namespace {

constexpr UINT kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;

const std::vector<HWND>* children_of(HWND dialog) {
  Window* d = window_of(dialog);
  return d ? &d->children : nullptr;
}

// The child of the dialog that holds `hwnd` (itself, or the control an inner window such
// as a combo box's edit belongs to); 0 when it is not in the dialog.
HWND direct_child(HWND dialog, HWND hwnd) {
  Window* w = window_of(hwnd);
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == dialog) return w->hwnd;
    w = window_of(w->parent);
  }
  return 0;
}

bool usable(HWND c) {
  Window* w = window_of(c);
  return w && w->visible && w->enabled;
}

DWORD style_of(HWND c) {
  return static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
}

bool is_tab_stop(HWND c) {
  return usable(c) && (style_of(c) & WS_TABSTOP);
}

bool shift_down() {
  return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

uint8_t lower(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

// The mnemonic character of a text ("&&" is a plain "&"), lower case; 0 for none.
uint8_t mnemonic_of(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return lower(static_cast<uint8_t>(text[i + 1]));
  }
  return 0;
}

std::string text_of(HWND c) {
  int n = GetWindowTextLength(c);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowText(c, s.data(), n + 1);
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

bool is_static_class(HWND c) {
  Window* w = window_of(c);
  return w && w->cls && strcasecmp(w->cls->name.c_str(), "STATIC") == 0;
}

// The next control of the group that is not a static or a group box; `from` itself when
// there is none.
HWND next_in_group(HWND dialog, HWND from, bool previous) {
  HWND cur = from;
  const std::vector<HWND>* kids = children_of(dialog);
  size_t limit = kids ? kids->size() : 0;
  for (size_t i = 0; i < limit; ++i) {
    HWND c = GetNextDlgGroupItem(dialog, cur, previous);
    if (!c || c == from) return from;
    if (!(dialog_code(c) & DLGC_STATIC)) return c;
    cur = c;
  }
  return from;
}

// The control a mnemonic names, searched from the one after the focus, wrapping.
HWND find_mnemonic(HWND dialog, HWND focus, uint8_t ch) {
  const std::vector<HWND>* kids = children_of(dialog);
  if (!kids || kids->empty()) return 0;
  std::vector<HWND> list(*kids);
  size_t n = list.size();
  size_t start = 0;
  auto it = std::find(list.begin(), list.end(), focus);
  if (it != list.end()) start = static_cast<size_t>(it - list.begin()) + 1;
  for (size_t k = 0; k < n; ++k) {
    HWND c = list[(start + k) % n];
    if (!usable(c)) continue;
    if (is_static_class(c) && (style_of(c) & SS_NOPREFIX)) continue;
    if (mnemonic_of(text_of(c)) == ch) return c;
  }
  return 0;
}

// A static's (or group box's) mnemonic: the first tab stop after it.
HWND tab_stop_after(HWND dialog, HWND label) {
  const std::vector<HWND>* kids = children_of(dialog);
  if (!kids) return 0;
  std::vector<HWND> list(*kids);
  auto it = std::find(list.begin(), list.end(), label);
  if (it == list.end()) return 0;
  size_t n = list.size(), at = static_cast<size_t>(it - list.begin());
  for (size_t k = 1; k < n; ++k) {
    HWND c = list[(at + k) % n];
    if (is_tab_stop(c)) return c;
  }
  return 0;
}

void command(HWND dialog, HWND control, int id) {
  SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id), MAKELPARAM(control, BN_CLICKED));
}

// Enter: the push button with the focus, else the default button, else IDOK.
void press_default(HWND dialog, HWND focus) {
  if (focus && (dialog_code(focus) & kPushButton) && IsWindowEnabled(focus)) {
    command(dialog, focus, GetDlgCtrlID(focus));
    return;
  }
  LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
  int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  command(dialog, button, id);
}

void press_cancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return;
  }
  command(dialog, cancel, IDCANCEL);
}

// Clicks a check box or radio button as Space does.
void click_by_space(HWND button) {
  SendMessage(button, WM_KEYDOWN, VK_SPACE, 1);
  if (IsWindow(button)) SendMessage(button, WM_KEYUP, VK_SPACE, static_cast<LPARAM>(0xC0000001u));
}

void choose_mnemonic(HWND dialog, HWND target) {
  UINT code = dialog_code(target);
  if (code & DLGC_STATIC) {
    HWND next = dialog_tab_landing(dialog, tab_stop_after(dialog, target));
    if (next) dialog_set_focus(dialog, next, true);
  } else if (code & kPushButton) {
    command(dialog, target, GetDlgCtrlID(target));
  } else if (code & DLGC_RADIOBUTTON) {
    // The radio button is chosen by getting the focus.
    dialog_set_focus(dialog, target, true);
  } else if (code & DLGC_BUTTON) {
    dialog_set_focus(dialog, target, true);
    if (IsWindow(target) && GetFocus() == target) click_by_space(target);
  } else {
    dialog_set_focus(dialog, target, true);
  }
}

bool key_down(HWND dialog, const MSG& m) {
  HWND focus = direct_child(dialog, m.hwnd);
  UINT code = dialog_code(m.hwnd, &m);
  if (code & DLGC_WANTMESSAGE) return false;
  switch (m.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      bool back = shift_down();
      HWND next = dialog_tab_landing(dialog, GetNextDlgTabItem(dialog, focus, back));
      if (next) dialog_set_focus(dialog, next, true);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      if (!focus) return true;
      bool back = m.wParam == VK_LEFT || m.wParam == VK_UP;
      HWND next = next_in_group(dialog, focus, back);
      if (next && next != focus) dialog_set_focus(dialog, next, true);
      return true;
    }
    case VK_RETURN:
      press_default(dialog, focus);
      return true;
    case VK_ESCAPE:
      press_cancel(dialog);
      return true;
  }
  return false;
}

bool character(HWND dialog, const MSG& m, bool with_alt) {
  if (!with_alt && (dialog_code(m.hwnd, &m) & (DLGC_WANTCHARS | DLGC_WANTMESSAGE))) return false;
  if (m.wParam <= ' ' || m.wParam > 0xFF) return false;
  HWND focus = direct_child(dialog, m.hwnd);
  HWND target = find_mnemonic(dialog, focus, lower(static_cast<uint8_t>(m.wParam)));
  if (!target) return false;
  choose_mnemonic(dialog, target);
  return true;
}

}  // namespace

void dialog_set_focus(HWND dialog, HWND control, bool select_text) {
  if (!control || !IsWindow(control)) return;
  SetFocus(control);
  if (select_text && IsWindow(control) && (dialog_code(control) & DLGC_HASSETSEL))
    SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  dialog_update_default(dialog);
}

void dialog_update_default(HWND dialog, bool force) {
  DialogState* s = dialog_state(dialog);
  if (!s) return;
  HWND f = GetFocus();
  if (!force && f == s->last_focus) return;
  s->last_focus = f;
  HWND focus = direct_child(dialog, f);
  // Remembered for the dialog's next activation: by the time a message box or another
  // window takes the activation, the focus may already have left (a disabled dialog
  // loses it at once).
  if (focus) s->saved_focus = f;
  // While the focus is outside the dialog, its buttons keep the look they have.
  if (!focus && !force) return;
  HWND want = (focus && (dialog_code(focus) & kPushButton)) ? focus
              : s->def_id                                   ? GetDlgItem(dialog, s->def_id)
                                                            : 0;
  const std::vector<HWND>* kids = children_of(dialog);
  if (!kids) return;
  for (HWND c : std::vector<HWND>(*kids)) {
    UINT code = dialog_code(c);
    if (!(code & kPushButton)) continue;
    bool shown = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (shown != (c == want))
      SendMessage(c, BM_SETSTYLE, c == want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

HWND dialog_tab_landing(HWND dialog, HWND control) {
  if (!control || !(dialog_code(control) & DLGC_RADIOBUTTON)) return control;
  if (SendMessage(control, BM_GETCHECK, 0, 0)) return control;
  HWND cur = control;
  const std::vector<HWND>* kids = children_of(dialog);
  size_t limit = kids ? kids->size() : 0;
  for (size_t i = 0; i < limit; ++i) {
    cur = GetNextDlgGroupItem(dialog, cur, FALSE);
    if (!cur || cur == control) break;
    if ((dialog_code(cur) & DLGC_RADIOBUTTON) && SendMessage(cur, BM_GETCHECK, 0, 0)) return cur;
  }
  return control;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

BOOL IsDialogMessage(HWND dialog, LPMSG msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  dialog_update_default(dialog);
  bool handled = false;
  switch (msg->message) {
    case WM_KEYDOWN:
      handled = key_down(dialog, *msg);
      break;
    case WM_CHAR:
      handled = character(dialog, *msg, false);
      break;
    case WM_SYSCHAR:
      handled = character(dialog, *msg, true);
      break;
  }
  if (!handled) {
    // Whatever the dialog manager does not take goes on to its window, translated.
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
  if (IsWindow(dialog)) dialog_update_default(dialog);
  return TRUE;
}

// The next (or previous) WS_TABSTOP control after `control` that is visible and enabled,
// wrapping; with no control, the first (or last) one. The control itself when no other
// qualifies; 0 when the dialog has none at all.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND>* kids = children_of(dialog);
  if (!kids || kids->empty()) return 0;
  std::vector<HWND> list(*kids);
  if (previous) std::reverse(list.begin(), list.end());
  HWND from = direct_child(dialog, control);
  auto it = std::find(list.begin(), list.end(), from);
  size_t n = list.size();
  size_t start = it == list.end() ? 0 : static_cast<size_t>(it - list.begin()) + 1;
  for (size_t k = 0; k < n; ++k) {
    HWND c = list[(start + k) % n];
    if (is_tab_stop(c)) return c;
  }
  return from;
}

// The next (or previous) visible, enabled control of the group that holds `control`,
// wrapping within the group; the control itself when no other qualifies.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND>* kids = children_of(dialog);
  HWND from = direct_child(dialog, control);
  if (!kids || !from) return 0;
  std::vector<HWND> list(*kids);
  size_t at = static_cast<size_t>(std::find(list.begin(), list.end(), from) - list.begin());
  size_t first = at;
  while (first > 0 && !(style_of(list[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < list.size() && !(style_of(list[end]) & WS_GROUP)) ++end;
  size_t n = end - first;
  for (size_t k = 1; k < n; ++k) {
    size_t i = previous ? first + (at - first + n - k) % n : first + (at - first + k) % n;
    if (usable(list[i])) return list[i];
  }
  return from;
}
