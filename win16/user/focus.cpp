// Visibility, Z order, activation, keyboard focus and enabling.
#include <algorithm>

#include "kernel/cp1252.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

// Moves activation, keyboard focus, visibility and the enabled state between a task's windows,
// keeping them in the shared TaskState and telling the windows through sent messages. The
// top_levels list runs from front to back, and activation is what reorders it. ShowWindow,
// SetFocus, BringWindowToTop and SetActiveWindow all reach activate_window, which deactivates the
// old window before the new one hears of its activation. A sent message runs its handler before
// returning, and that handler may change the same state, so several steps look up a handle or test
// the state again afterwards.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// With [A, B, C], moving C gives [C, A, B]. A handle that is not in the list is not added.
void move_to_top(HWND hwnd) {
  auto& v = task().top_levels;
  auto it = std::find(v.begin(), v.end(), hwnd);
  if (it == v.end()) return;
  v.erase(it);
  v.insert(v.begin(), hwnd);
}

}  // namespace

std::string host_title(const std::string& text) {
  return text::to_utf8(text);
}

std::string name_of_file(const std::string& path) {
  std::string name = path.substr(path.rfind('/') + 1);
  if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
  bool lower = !name.empty() &&
               std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  if (lower && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

std::string program_name() {
  char path[1024];
  int n = GetModuleFileName(0, path, sizeof path);
  std::string name =
      host_title(name_of_file(std::string(path, n > 0 ? static_cast<size_t>(n) : 0)));
  return name.empty() ? "Windows" : name;
}

// A window without a caption has no name of its own on the desktop (its text, if any, is
// the program's business: the splash box's "Splash" is its class's): the task bar and the
// window list name it for the program.
std::string desktop_title(Window* w) {
  if ((w->style & WS_CAPTION) != WS_CAPTION) return program_name();
  return host_title(w->text);
}

void TaskState::forget_window(HWND hwnd) {
  top_levels.erase(std::remove(top_levels.begin(), top_levels.end(), hwnd), top_levels.end());
  creation_order.erase(std::remove(creation_order.begin(), creation_order.end(), hwnd),
                       creation_order.end());
  posted.erase(
      std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
      posted.end());
  input.erase(
      std::remove_if(input.begin(), input.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
      input.end());
  timers.erase(
      std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
      timers.end());
  if (active == hwnd) active = 0;
  if (focus == hwnd) focus = 0;
  if (capture == hwnd) capture = 0;
  for (auto& [h, w] : windows)
    if (w->last_focus == hwnd) w->last_focus = 0;
}

// The desktop window has no record of its own: it is a reserved handle that
// GetClientRect and GetDC understand.
HWND TaskState::desktop() {
  if (!desktop_hwnd) desktop_hwnd = 0xFFFD;
  return desktop_hwnd;
}

// The first hit is the frontmost window, as the list runs front to back. Disabled windows count
// too. PtInRect leaves out the right and bottom edges: a rect from 0 to 100 holds x = 99 but not
// 100.
HWND top_level_at(int x, int y) {
  for (HWND h : task().top_levels) {
    Window* w = window_of(h);
    if (!w || !w->visible || w->minimized) continue;
    POINT p{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    if (PtInRect(&w->rect, p)) return h;
  }
  return 0;
}

// Visibility and enabling are not tested here; callers that care check them first. A window that
// is already active returns early, without messages or a change in Z order.
void activate_window(HWND hwnd, int how, bool from_host) {
  TaskState& t = task();
  Window* w = window_of(hwnd);
  if (!w || (w->style & WS_CHILD)) return;
  if (t.active == hwnd) return;
  HWND old = t.active;
  if (Window* ow = window_of(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, ow->minimized));
    // Looked up again because the handlers just run may have destroyed the old window. Its focus
    // is remembered only if it lies in that window or a descendant.
    if (Window* still = window_of(old)) {
      if (t.focus && (t.focus == old || IsChild(old, t.focus))) still->last_focus = t.focus;
    }
  }
  // Set before the new window gets its messages, so a SetFocus from its WM_ACTIVATE handler finds
  // it active and does not activate it again.
  t.active = hwnd;
  move_to_top(hwnd);
  // An activation that came from the host is not sent back to it.
  if (w->host_id && w->visible && !from_host) host::current().raise_and_focus(w->host_id);
  SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
  SendMessage(hwnd, WM_ACTIVATE, static_cast<WPARAM>(how), MAKELPARAM(old, w->minimized));
}

// The owner is preferred, even when minimized; otherwise the frontmost visible, enabled,
// unminimized window is taken. With no candidate, nothing is active.
void activate_next_window(HWND owner_hint) {
  TaskState& t = task();
  Window* o = window_of(owner_hint);
  if (o && o->visible && o->enabled) {
    activate_window(owner_hint, WA_ACTIVE);
    return;
  }
  for (HWND h : t.top_levels) {
    Window* w = window_of(h);
    if (w && w->visible && w->enabled && !w->minimized) {
      activate_window(h, WA_ACTIVE);
      return;
    }
  }
  t.active = 0;
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = window_of(hwnd);
  if (!w) return FALSE;
  BOOL was_visible = w->visible;
  bool top = !(w->style & WS_CHILD);
  // Once the session has ended the task only winds down: a window it shows on its way
  // out (the main window whose creation a box of the ending interrupted, a report) stays
  // off the screen.
  if (top && !w->visible && cmd != SW_HIDE && task().session_ended) return FALSE;
  switch (cmd) {
    case SW_HIDE:
      if (!w->visible) return was_visible;
      SendMessage(hwnd, WM_SHOWWINDOW, FALSE, 0);
      w->visible = false;
      if (top) {
        if (w->host_id) host::current().show(w->host_id, host::ShowState::Hidden);
        if (task().active == hwnd) activate_next_window(w->owner);
      } else if (Window* p = window_of(w->parent)) {
        RECT r = w->rect;
        InvalidateRect(p->hwnd, &r, TRUE);
      }
      if (task().focus == hwnd || IsChild(hwnd, task().focus)) {
        if (top)
          task().focus = 0;
        else
          SetFocus(w->parent);
      }
      return was_visible;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      if (!w->visible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
      w->visible = true;
      if (top && !w->minimized) {
        w->minimized = true;
        if (w->host_id) host::current().show(w->host_id, host::ShowState::Minimized);
        SendMessage(hwnd, WM_SIZE, 1, 0);
      }
      return was_visible;
    default:
      break;
  }
  bool restoring = w->minimized && (cmd == SW_RESTORE || cmd == SW_SHOWNORMAL);
  if (!w->visible) SendMessage(hwnd, WM_SHOWWINDOW, TRUE, 0);
  if (!(w = window_of(hwnd))) return was_visible;
  bool newly_shown = !w->visible;
  w->visible = true;
  if (top) {
    if (restoring) w->minimized = false;
    ensure_surface(w);
    // The host shows nothing of the window until its first present.
    if (newly_shown || restoring) {
      damage_all(w);
      w->surface.first_present_due = true;
    }
    if (w->host_id)
      host::current().show(w->host_id,
                           w->minimized ? host::ShowState::Minimized : host::ShowState::Normal);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (restoring)
      SendMessage(hwnd, WM_SIZE, 0,
                  MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
    bool activate = cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && w->enabled;
    // A window made active while it was hidden (a dialog whose procedure set the focus
    // before it was shown) is brought forward on the host now that it shows.
    if (activate && task().active == hwnd && w->host_id)
      host::current().raise_and_focus(w->host_id);
    else if (activate)
      activate_window(hwnd, 1);
  } else {
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  return was_visible;
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w) return FALSE;
  if (!(w->style & WS_CHILD)) activate_window(hwnd, 1);
  return TRUE;
}

HWND SetActiveWindow(HWND hwnd) {
  HWND old = task().active;
  Window* w = window_of(hwnd);
  if (w && !(w->style & WS_CHILD)) activate_window(hwnd, 1);
  return old;
}

HWND GetActiveWindow(void) {
  return task().active;
}

HWND SetFocus(HWND hwnd) {
  TaskState& t = task();
  HWND old = t.focus;
  if (hwnd == old) return old;
  Window* w = window_of(hwnd);
  if (hwnd && !w) return 0;
  if (w) {
    // Focusing a window activates its top-level window first.
    Window* top = top_level_of(hwnd);
    if (top && t.active != top->hwnd) activate_window(top->hwnd, 1);
    // Activation handlers may already have focused this window; sending the focus messages again
    // would repeat them.
    if (t.focus == hwnd) return old;
    old = t.focus;
  }
  // Stored before the messages go out, so GetFocus inside a WM_KILLFOCUS handler gives the new
  // window.
  t.focus = hwnd;
  if (IsWindow(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // Withheld if the WM_KILLFOCUS handler moved the focus elsewhere.
  if (t.focus == hwnd && hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus(void) {
  return task().focus;
}

// Returns whether the window was disabled before the call. Asking for the state it already has
// sends no WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = window_of(hwnd);
  if (!w) return FALSE;
  BOOL was_disabled = !w->enabled;
  bool want = enable != 0;
  if (w->enabled == want) return was_disabled;
  w->enabled = want;
  if (!want) {
    TaskState& t = task();
    if (t.focus == hwnd || IsChild(hwnd, t.focus)) {
      // The focus leaves a window that is disabled; a top-level window keeps it for later.
      if (!(w->style & WS_CHILD)) w->last_focus = t.focus;
      SetFocus(0);
    }
    if (t.capture == hwnd) t.capture = 0;
  }
  SendMessage(hwnd, WM_ENABLE, want, 0);
  return was_disabled;
}
