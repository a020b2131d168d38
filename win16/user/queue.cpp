// The task's message queue: posted messages, input from the host, paint, timers and the
// quit message, in the order Windows delivers them.
//
// When nothing is left to deliver, the task waits for the host's next event no longer
// than its next timer allows: the timers (SetTimer, the caret's blink, a held scroll
// arrow's repeat) are served by the thread that waits, and need no thread of their own.
//
// The end of the desktop session (SIGTERM, SIGHUP) reaches the task as the host's
// SessionEnd event and is answered where the program takes messages of every kind: its
// message loop or any modal loop (dialog boxes, message boxes, menus, a print job's
// abort procedure), which is where Windows sends WM_QUERYENDSESSION too. A program busy
// with a long operation that only looks for keys (a search polling for Esc) is handed an
// Esc key press first, so that it stops as the user would stop it, and is asked when it
// next takes messages of every kind. When every window agrees, each is told
// (WM_ENDSESSION) and, as the system ends a task whose session ended, the quit message is
// posted if the program has not posted it: every modal loop ends and passes it on, and
// the program returns from WinMain.
#include <algorithm>
#include <chrono>
#include <cstdint>

#include "kernel/file_cache.h"
#include "kernel/handles.h"
#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

bool key_target(MSG& m);

namespace {

// A frame of a 60 Hz screen.
constexpr auto kFrame = std::chrono::microseconds(16667);

bool frame_due() {
  return std::chrono::steady_clock::now() - task().last_present >= kFrame;
}

bool in_filter(const MSG& m, HWND hwnd, UINT lo, UINT hi) {
  if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

bool take_from(std::deque<MSG>& q, MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  for (auto it = q.begin(); it != q.end();) {
    // A key from the host goes to the window that has the focus now; a key that no
    // window can take (its window disabled by a modal box) is dropped.
    if (it->hwnd == 0 && it->message >= WM_KEYFIRST && it->message <= WM_KEYLAST) {
      MSG m = *it;
      if (!key_target(m)) {
        it = q.erase(it);
        continue;
      }
      if (!in_filter(m, hwnd, lo, hi)) {
        ++it;
        continue;
      }
      out = m;
      if (remove) q.erase(it);
      return true;
    }
    if (!in_filter(*it, hwnd, lo, hi)) {
      ++it;
      continue;
    }
    out = *it;
    if (remove) q.erase(it);
    return true;
  }
  return false;
}

// Pre-order walk of a window tree: parents paint before their children.
HWND find_paint(HWND hwnd, HWND filter) {
  Window* w = window_of(hwnd);
  if (!w || !w->visible) return 0;
  bool match = !filter || filter == hwnd || IsChild(filter, hwnd);
  if (match && !IsRectEmpty(&w->update)) return hwnd;
  // Later children lie below earlier ones; paint the lower ones first.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
    if (HWND h = find_paint(*it, filter)) return h;
  return 0;
}

HWND next_paint_window(HWND filter) {
  for (auto it = task().top_levels.rbegin(); it != task().top_levels.rend(); ++it) {
    Window* w = window_of(*it);
    if (!w || w->minimized) continue;
    if (HWND h = find_paint(*it, filter)) return h;
  }
  return 0;
}

bool take_timer(MSG& out, HWND hwnd, UINT lo, UINT hi, bool remove) {
  if (!(lo == 0 && hi == 0) && !(WM_TIMER >= lo && WM_TIMER <= hi)) return false;
  DWORD now = GetTickCount();
  for (Timer& t : task().timers) {
    if (hwnd && t.hwnd != hwnd) continue;
    if (static_cast<int32_t>(now - t.due) < 0) continue;
    out = MSG{t.hwnd, WM_TIMER,         static_cast<WPARAM>(t.id), reinterpret_cast<LPARAM>(t.proc),
              now,    task().cursor_pos};
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

// How long the task may wait for input before its next timer is due: 0 when one is due,
// host::kWaitForever without timers.
int timer_wait() {
  auto& timers = task().timers;
  if (timers.empty()) return host::kWaitForever;
  DWORD now = GetTickCount();
  int32_t soonest = INT32_MAX;
  for (const Timer& t : timers) soonest = std::min(soonest, static_cast<int32_t>(t.due - now));
  return std::max<int32_t>(soonest, 0);
}

void set_down(BYTE* ks, int vk, bool down) {
  if (down)
    ks[vk] |= 0x80;
  else
    ks[vk] &= ~0x80;
}

// The key state follows the messages as the program removes them from the queue. The
// modifier keys are taken from the state the host reported with each input message
// (bits 41 to 43 of lParam), so they are right even when the host saw their key-down
// in another window.
void update_key_state(const MSG& m) {
  BYTE* ks = task().key_state;
  uint64_t lp = static_cast<uint64_t>(m.lParam);
  if ((m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
      (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)) {
    if ((lp >> 44) & 1) {
      set_down(ks, VK_SHIFT, (lp >> 41) & 1);
      set_down(ks, VK_CONTROL, (lp >> 42) & 1);
      set_down(ks, VK_MENU, (lp >> 43) & 1);
    }
  }
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (!(ks[m.wParam & 0xFF] & 0x80)) ks[m.wParam & 0xFF] ^= 0x01;  // toggle
      ks[m.wParam & 0xFF] |= 0x80;
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      ks[m.wParam & 0xFF] &= ~0x80;
      break;
  }
}

// The desktop session ends: every top-level window is asked; when all agree, they are
// told it ends and the task ends (see the top). A window that refuses keeps the program
// running with nothing lost.
void end_session() {
  TaskState& t = task();
  if (t.session_ending) return;
  t.session_ending = true;
  bool agree = true;
  for (HWND h : std::vector<HWND>(t.top_levels)) {
    Window* w = window_of(h);
    if (!w || (w->owner && window_of(w->owner))) continue;
    if (!SendMessage(h, WM_QUERYENDSESSION, 0, 0)) {
      agree = false;
      break;
    }
  }
  host::termination_answered(agree);
  for (HWND h : std::vector<HWND>(t.top_levels))
    if (IsWindow(h)) SendMessage(h, WM_ENDSESSION, agree, 0);
  if (agree) {
    t.session_ended = true;
    if (!t.quit_posted) PostQuitMessage(0);
  }
  t.session_ending = false;
}

// A call that takes every kind of message answers a pending session end (true); one that
// takes keys (a long operation looking for Esc) is handed an Esc key press first, once.
bool offer_session_end(HWND hwnd, UINT lo, UINT hi) {
  TaskState& t = task();
  if (hwnd == 0 && lo == 0 && hi == 0) {
    t.session_end_pending = false;
    t.session_end_escape = false;
    end_session();
    return true;
  }
  bool takes_keys = (lo == 0 && hi == 0) || (lo <= WM_KEYDOWN && WM_KEYDOWN <= hi);
  if (!takes_keys || t.session_end_escape) return false;
  t.session_end_escape = true;
  host::Event key;
  key.type = host::EventType::KeyDown;
  key.vk = VK_ESCAPE;
  key.ch = 0x1B;
  take_host_event(key);
  key.type = host::EventType::KeyUp;
  key.ch = 0;
  take_host_event(key);
  return false;
}

// Pulls every event the host has without waiting.
void drain_host() {
  host::Event ev;
  while (host::current().next_event(ev, 0)) take_host_event(ev);
}

bool get_or_peek(MSG* msg, HWND hwnd, UINT lo, UINT hi, bool remove, bool wait) {
  TaskState& t = task();
  for (;;) {
    drain_host();
    // A session end that comes while one is being asked waits for its answer.
    if (t.session_end_pending && !t.session_ending && offer_session_end(hwnd, lo, hi)) continue;
    MSG m{};
    if (take_from(t.posted, m, hwnd, lo, hi, remove)) {
      *msg = m;
      t.current = m;
      return true;
    }
    if (t.quit_posted && (lo == 0 && hi == 0)) {
      if (remove) t.quit_posted = false;
      *msg = MSG{0, WM_QUIT, static_cast<WPARAM>(t.quit_code), 0, GetTickCount(), t.cursor_pos};
      return true;
    }
    if (!t.input.empty() && frame_due()) {
      // A long run of input (keys that come faster than they are handled): once a frame's
      // time has passed, what waits to be painted is painted and shown before the next
      // input message, so the screen keeps up without a present for every key.
      bool paint_allowed = (lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi);
      if (HWND p = paint_allowed ? next_paint_window(hwnd) : 0) {
        *msg = MSG{p, WM_PAINT, 0, 0, GetTickCount(), t.cursor_pos};
        return true;
      }
      present_all();
      t.last_present = std::chrono::steady_clock::now();
    }
    if (take_from(t.input, m, hwnd, lo, hi, remove)) {
      if (remove) update_key_state(m);
      *msg = m;
      t.current = m;
      return true;
    }
    if ((lo == 0 && hi == 0) || (WM_PAINT >= lo && WM_PAINT <= hi)) {
      if (HWND p = next_paint_window(hwnd)) {
        *msg = MSG{p, WM_PAINT, 0, 0, GetTickCount(), t.cursor_pos};
        return true;
      }
    }
    if (take_timer(m, hwnd, lo, hi, remove)) {
      *msg = m;
      return true;
    }
    // Nothing to deliver: the queue is idle. Show what was drawn.
    present_all();
    if (!wait) return false;
    // While the task waits, other programs may change its files: the next read of each
    // checks the file again.
    win16::files::note_task_wait();
    host::Event ev;
    if (host::current().next_event(ev, timer_wait())) take_host_event(ev);
  }
}

}  // namespace

void post_session_end() {
  task().session_end_pending = true;
}

bool run_modal_loop(const std::function<bool()>& done, const std::function<bool(MSG&)>& pre) {
  MSG m;
  while (!done()) {
    if (!GetMessage(&m, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return false;
    }
    if (pre && pre(m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return true;
}

std::vector<HWND> disable_task_windows(HWND keep) {
  std::vector<HWND> out;
  for (HWND h : task().top_levels) {
    Window* w = window_of(h);
    if (!w || h == keep || !w->enabled) continue;
    EnableWindow(h, FALSE);
    out.push_back(h);
  }
  return out;
}

void enable_windows(const std::vector<HWND>& windows) {
  for (HWND h : windows)
    if (IsWindow(h)) EnableWindow(h, TRUE);
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

BOOL GetMessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi) {
  get_or_peek(msg, hwnd, lo, hi, true, true);
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT remove) {
  return get_or_peek(msg, hwnd, lo, hi, (remove & PM_REMOVE) != 0, false);
}

BOOL WaitMessage(void) {
  MSG m;
  get_or_peek(&m, 0, 0, 0, false, true);
  return TRUE;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (hwnd && !IsWindow(hwnd)) return FALSE;
  // The task looks at its posted messages before it waits, so it need not be woken.
  task().posted.push_back(MSG{hwnd, msg, wp, lp, GetTickCount(), task().cursor_pos});
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window* w = window_of(hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(hwnd, msg, wp, lp);
}

void PostQuitMessage(int code) {
  task().quit_posted = true;
  task().quit_code = code;
}

DWORD GetMessageTime(void) {
  return task().current.time;
}

DWORD GetMessagePos(void) {
  return static_cast<DWORD>(MAKELONG(task().current.pt.x, task().current.pt.y));
}

// A key-down that makes a character posts WM_CHAR (WM_SYSCHAR with Alt) right behind it.
// The host's character travels in bits 32 to 39 of lParam with bit 40 set; Ctrl with a
// letter gives the control characters 1 to 26, as in Windows.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  uint64_t lp = static_cast<uint64_t>(msg->lParam);
  bool alt = (lp >> 29) & 1;
  bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  int ch = -1;
  WPARAM vk = msg->wParam;
  if (ctrl && !alt) {
    if (vk >= 'A' && vk <= 'Z')
      ch = vk - 'A' + 1;
    else if (vk == VK_RETURN)
      ch = 0x0A;
    else if (vk == VK_BACK)
      ch = 0x7F;
    else if (vk == 0xDB)
      ch = 0x1B;  // Ctrl+[
    else if (vk == 0xDC)
      ch = 0x1C;
    else if (vk == 0xDD)
      ch = 0x1D;
    else if (vk == VK_CANCEL)
      ch = 0x03;
  } else if ((lp >> 40) & 1) {
    ch = static_cast<int>((lp >> 32) & 0xFF);
  } else if (alt) {
    if (vk >= 'A' && vk <= 'Z')
      ch = shift ? vk : vk + 32;
    else if (vk >= '0' && vk <= '9')
      ch = vk;
    else if (vk == VK_SPACE)
      ch = ' ';
  } else {
    switch (vk) {
      case VK_RETURN:
        ch = 0x0D;
        break;
      case VK_ESCAPE:
        ch = 0x1B;
        break;
      case VK_BACK:
        ch = 0x08;
        break;
      case VK_TAB:
        ch = 0x09;
        break;
      case VK_SPACE:
        ch = ' ';
        break;
    }
  }
  if (ch < 0) return FALSE;
  UINT m = alt ? WM_SYSCHAR : WM_CHAR;
  task().input.push_front(MSG{msg->hwnd, m, static_cast<WPARAM>(ch),
                              static_cast<LPARAM>(lp & 0xFFFFFFFFu), msg->time, msg->pt});
  return TRUE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<void(CALLBACK*)(HWND, UINT, UINT, DWORD)>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (msg->message == WM_PAINT) {
    Window* w = window_of(msg->hwnd);
    LRESULT r = SendMessage(msg->hwnd, WM_PAINT, 0, 0);
    // A window procedure that does not validate would be sent WM_PAINT for ever.
    if ((w = window_of(msg->hwnd)) && !IsRectEmpty(&w->update)) ValidateRect(msg->hwnd, nullptr);
    return r;
  }
  return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, FARPROC proc) {
  auto& timers = task().timers;
  if (!hwnd) {
    id = task().next_timer_id++;
  }
  for (Timer& t : timers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.elapse = elapse;
      t.proc = proc;
      t.due = GetTickCount() + elapse;
      return id ? id : 1;
    }
  }
  // The task's next wait ends when this timer is due.
  timers.push_back(Timer{hwnd, id, elapse, proc, GetTickCount() + elapse});
  return id ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  auto& timers = task().timers;
  auto it = std::remove_if(timers.begin(), timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  bool found = it != timers.end();
  timers.erase(it, timers.end());
  return found;
}

short GetKeyState(int vk) {
  BYTE s = task().key_state[vk & 0xFF];
  return static_cast<short>(((s & 0x80) ? 0x8000 : 0) | (s & 0x01));
}

short GetAsyncKeyState(int vk) {
  return GetKeyState(vk);
}
