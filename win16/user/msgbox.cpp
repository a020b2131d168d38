// MessageBox: a modal top-level window with an icon, a text and a row of push buttons.
//
// The box is laid out as in Windows 3.1: the icon at the top left, the text to its right
// (broken at "\r" and "\n", long lines wrapped at blanks so that the box is at most 5/8
// of the screen wide), the buttons of equal size centred along the bottom. The buttons
// are child windows of the "BUTTON" class with their texts and the result ids (IDOK ...),
// so that they can be found by text or id. The box runs its own message loop; its
// keyboard interface (Enter, Esc, arrows, Tab, mnemonics) is that of a dialog box.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "user/menu_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

const char kMsgBoxClass[] = "Win16MessageBox";

// Layout in pixels at 96 dpi.
constexpr int kButtonW = 75, kButtonH = 23, kButtonGap = 12;
constexpr int kMargin = 12;       // box edge to icon, text and buttons
constexpr int kIconTextGap = 14;  // icon to text
constexpr int kTextButtonGap = 14;
constexpr int kIconSize = 32;

struct ButtonDef {
  const char* text;
  int id;
};

struct BoxState {
  UINT flags = 0;
  std::vector<std::string> lines;
  HICON icon = 0;
  int icon_x = 0, icon_y = 0;
  int text_x = 0, text_y = 0, line_h = 0;
  std::vector<HWND> buttons;
  int focus = 0;          // the button with the focus (and the default look)
  int escape_result = 0;  // what Esc and closing the window give; 0 for nothing
  int result = 0;
  bool done = false;
};

std::vector<ButtonDef> buttons_for(UINT type) {
  switch (type) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{"&Abort", IDABORT}, {"&Retry", IDRETRY}, {"&Ignore", IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{"&Yes", IDYES}, {"&No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
      return {{"&Yes", IDYES}, {"&No", IDNO}};
    case MB_RETRYCANCEL:
      return {{"&Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default:
      return {{"OK", IDOK}};
  }
}

LPCSTR icon_name(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
  }
  return nullptr;
}

int text_width(HDC dc, const std::string& s) {
  return s.empty() ? 0 : LOWORD(GetTextExtent(dc, s.data(), static_cast<int>(s.size())));
}

// Breaks the text into lines at "\r", "\n" and "\r\n", then wraps each line at blanks so
// that none is wider than `max_w`; a word wider than that alone is cut where it must.
std::vector<std::string> break_lines(HDC dc, const char* text, int max_w) {
  std::vector<std::string> paragraphs(1);
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      if (*p == '\r' && p[1] == '\n') ++p;
      paragraphs.emplace_back();
    } else {
      paragraphs.back() += *p;
    }
  }
  std::vector<std::string> out;
  for (const std::string& para : paragraphs) {
    if (text_width(dc, para) <= max_w) {
      out.push_back(para);
      continue;
    }
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t end = para.find(' ', i);
      if (end == std::string::npos) end = para.size();
      std::string word = para.substr(i, end - i);
      std::string candidate = line.empty() ? word : line + " " + word;
      if (text_width(dc, candidate) <= max_w) {
        line = candidate;
      } else if (!line.empty()) {
        out.push_back(line);
        line.clear();
        continue;  // the word starts the next line
      } else {
        // A single word wider than the line: as many characters as fit, at least one.
        size_t n = 1;
        while (n < word.size() && text_width(dc, word.substr(0, n + 1)) <= max_w) ++n;
        out.push_back(word.substr(0, n));
        i += n;
        continue;
      }
      i = end + 1;
    }
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

BoxState* state_of(HWND hwnd) {
  return reinterpret_cast<BoxState*>(GetWindowPtr(hwnd, 0));
}

void finish(BoxState* s, int id) {
  s->result = id;
  s->done = true;
}

// Moves the focus to button `index`; the default button's thick border goes with it, as
// the dialog manager does for push buttons.
void focus_button(BoxState* s, int index) {
  int n = static_cast<int>(s->buttons.size());
  if (n == 0) return;
  index = ((index % n) + n) % n;
  if (index != s->focus) SendMessage(s->buttons[s->focus], BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  s->focus = index;
  SendMessage(s->buttons[index], BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  SetFocus(s->buttons[index]);
}

void paint_box(HWND hwnd, BoxState* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    if (s->icon) DrawIcon(dc, s->icon_x, s->icon_y, s->icon);
    HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    int old_mode = SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < s->lines.size(); ++i) {
      const std::string& line = s->lines[i];
      if (!line.empty())
        TextOut(dc, s->text_x, s->text_y + static_cast<int>(i) * s->line_h, line.data(),
                static_cast<int>(line.size()));
    }
    SetBkMode(dc, old_mode);
    SelectObject(dc, old_font);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK box_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  BoxState* s = state_of(hwnd);
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      SetWindowPtr(hwnd, 0, reinterpret_cast<LPARAM>(cs->lpCreateParams));
      return 0;
    }
    case WM_ERASEBKGND: {
      // The box asks itself for its colours, as a dialog does; the default answer is the
      // kit's grey.
      HDC dc = static_cast<HDC>(wp);
      HBRUSH br = static_cast<HBRUSH>(
          SendMessage(hwnd, WM_CTLCOLOR, dc, MAKELPARAM(hwnd, CTLCOLOR_MSGBOX)));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(dc, &r, br ? br : GetStockObject(LTGRAY_BRUSH));
      return 1;
    }
    case WM_PAINT:
      if (!s) break;
      paint_box(hwnd, s);
      return 0;
    case WM_ACTIVATE:
      // Coming back to the box gives the focus back to its button.
      if (s && LOWORD(wp) != 0 && !s->buttons.empty() && IsWindow(s->buttons[s->focus]))
        SetFocus(s->buttons[s->focus]);
      return 0;
    case WM_COMMAND:
      if (s && HIWORD(lp) == BN_CLICKED) {
        for (HWND b : s->buttons)
          if (GetDlgCtrlID(b) == wp) finish(s, wp);
      }
      return 0;
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_CLOSE) {
        if (s && s->escape_result) finish(s, s->escape_result);
        return 0;
      }
      break;
    case WM_CLOSE:
      if (s && s->escape_result) finish(s, s->escape_result);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// The box's keyboard interface, ahead of the buttons: Enter presses the button with the
// focus, Esc cancels, arrows and Tab move the focus, a mnemonic presses its button.
// Space reaches the button, which presses itself on the key-down and clicks on the key-up.
bool box_key(HWND box, BoxState* s, MSG& m) {
  if (m.hwnd != box && !IsChild(box, m.hwnd)) return false;
  if (m.message == WM_KEYDOWN) {
    switch (m.wParam) {
      case VK_RETURN:
        finish(s, GetDlgCtrlID(s->buttons[s->focus]));
        return true;
      case VK_ESCAPE:
        if (s->escape_result) finish(s, s->escape_result);
        return true;
      case VK_LEFT:
      case VK_UP:
        focus_button(s, s->focus - 1);
        return true;
      case VK_RIGHT:
      case VK_DOWN:
        focus_button(s, s->focus + 1);
        return true;
      case VK_TAB:
        focus_button(s, s->focus + ((GetKeyState(VK_SHIFT) & 0x8000) ? -1 : 1));
        return true;
    }
    return false;
  }
  if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
    if (m.wParam <= ' ') return m.message == WM_CHAR && m.wParam != ' ';
    uint8_t want = lower_char(static_cast<uint8_t>(m.wParam));
    for (HWND b : s->buttons) {
      char text[64];
      GetWindowText(b, text, sizeof text);
      if (item_mnemonic(text) == want) {
        finish(s, GetDlgCtrlID(b));
        return true;
      }
    }
    // An unknown letter does nothing; with Alt it beeps, as a dialog box does.
    if (m.message == WM_SYSCHAR) MessageBeep(0);
    return true;
  }
  return false;
}

}  // namespace

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  register_button_class();
  register_layer_class(kMsgBoxClass, box_proc, 1, 0, 0);
  if (owner && !IsWindow(owner)) owner = 0;

  BoxState state;
  state.flags = flags;
  std::vector<ButtonDef> defs = buttons_for(flags & MB_TYPEMASK);
  for (const ButtonDef& d : defs)
    if (d.id == IDCANCEL) state.escape_result = IDCANCEL;
  if ((flags & MB_TYPEMASK) == MB_OK || defs.size() == 1) state.escape_result = IDOK;

  // Measure with a DC of the screen in the box's font.
  HDC dc = GetDC(0);
  if (!dc) return 0;
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  state.line_h = tm.tmHeight;
  if (LPCSTR name = icon_name(flags)) state.icon = LoadIcon(0, name);
  int screen_w = GetSystemMetrics(SM_CXSCREEN), screen_h = GetSystemMetrics(SM_CYSCREEN);
  int frame_w = 2 * kDlgFrame;
  state.text_x = state.icon ? kMargin + kIconSize + kIconTextGap : kMargin + 4;
  int max_text_w = screen_w * 5 / 8 - frame_w - state.text_x - kMargin;
  state.lines = break_lines(dc, text, std::max(40, max_text_w));
  int text_w = 0;
  for (const std::string& l : state.lines) text_w = std::max(text_w, text_width(dc, l));
  int caption_w = text_width(dc, caption ? caption : "Error");
  SelectObject(dc, old_font);
  ReleaseDC(0, dc);

  int text_h = static_cast<int>(state.lines.size()) * state.line_h;
  int buttons_w =
      static_cast<int>(defs.size()) * kButtonW + (static_cast<int>(defs.size()) - 1) * kButtonGap;
  int client_w = std::max({state.text_x + text_w + kMargin + 4, buttons_w + 2 * kMargin,
                           std::min(caption_w + 48, screen_w * 5 / 8 - frame_w)});
  int top = kMargin + 4;
  state.icon_x = kMargin + 4;
  state.icon_y = top;
  // A short text stands level with the middle of the icon.
  state.text_y = (state.icon && text_h < kIconSize) ? top + (kIconSize - text_h) / 2 : top;
  int content_bottom = std::max(state.text_y + text_h, state.icon ? top + kIconSize : 0);
  int buttons_y = content_bottom + kTextButtonGap;
  int client_h = buttons_y + kButtonH + kMargin;

  DWORD ex = WS_EX_DLGMODALFRAME;
  Window* ow = window_of(owner);
  if ((flags & MB_SYSTEMMODAL) || (ow && ow->topmost)) ex |= WS_EX_TOPMOST;
  HWND box = CreateWindowEx(ex, kMsgBoxClass, caption ? caption : "Error",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, client_w, client_h, owner, 0,
                            0, &state);
  if (!box) return 0;
  // The outer size follows from the client size the layout needs.
  RECT wr, cr;
  GetWindowRect(box, &wr);
  GetClientRect(box, &cr);
  int outer_w = client_w + (wr.right - wr.left) - cr.right;
  int outer_h = client_h + (wr.bottom - wr.top) - cr.bottom;
  RECT over{0, 0, static_cast<int16_t>(screen_w), static_cast<int16_t>(screen_h)};
  if (ow) GetWindowRect(owner, &over);
  int x = (over.left + over.right - outer_w) / 2;
  int y = (over.top + over.bottom - outer_h) / 2;
  x = std::max(0, std::min(x, screen_w - outer_w));
  y = std::max(0, std::min(y, screen_h - outer_h));
  SetWindowPos(box, 0, x, y, outer_w, outer_h, SWP_NOZORDER | SWP_NOACTIVATE);

  int bx = (client_w - buttons_w) / 2;
  for (size_t i = 0; i < defs.size(); ++i) {
    HWND b = CreateWindow("BUTTON", defs[i].text, WS_CHILD | WS_VISIBLE | WS_TABSTOP, bx, buttons_y,
                          kButtonW, kButtonH, box, static_cast<HMENU>(defs[i].id), 0, nullptr);
    if (!b) {
      DestroyWindow(box);
      return 0;
    }
    SendMessage(b, WM_SETFONT, GetStockObject(SYSTEM_FONT), FALSE);
    state.buttons.push_back(b);
    bx += kButtonW + kButtonGap;
  }
  int def = static_cast<int>((flags & MB_DEFMASK) >> 8);
  state.focus = std::min(def, static_cast<int>(defs.size()) - 1);

  // Every other window of the task takes no input while the box is up, when the box has
  // an owner or is task-modal; an application-modal box without owner leaves them be.
  std::vector<HWND> disabled;
  if (owner || (flags & (MB_TASKMODAL | MB_SYSTEMMODAL))) disabled = disable_task_windows(box);
  // A window that held the mouse (a button pressed when the box was called for) lets go,
  // so that the box's own buttons get the clicks.
  if (GetCapture()) ReleaseCapture();
  ShowWindow(box, SW_SHOWNORMAL);
  // The box is painted before a button repaints itself for the focus, so that the box's
  // background does not cover the button afterwards.
  UpdateWindow(box);
  focus_button(&state, state.focus);

  run_modal_loop([&] { return state.done || !IsWindow(box); },
                 [&](MSG& m) { return box_key(box, &state, m); });
  if (!state.done) {
    // The program is ending (WM_QUIT, which the loop posts again for the program's own
    // loop) or the box went with its owner: answer as Esc would, or 0 where the box has
    // no way to decline.
    state.result = state.escape_result;
  }
  // The owner is enabled before the box goes, so that it becomes the active window.
  enable_windows(disabled);
  if (IsWindow(box)) {
    SetWindowPtr(box, 0, 0);
    DestroyWindow(box);
  }
  if (state.icon) DestroyIcon(state.icon);  // gives back this box's use of the shared icon
  return state.result;
}
