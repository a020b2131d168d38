// Input from the host: keys go to the focus window, mouse messages to the window under
// the mouse (or the capture), window events change activation, visibility and position.
#include <algorithm>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

void post_session_end();
void wheel_event(const host::Event& ev);  // wheel.cpp
bool drop_event(const host::Event& ev);   // drop.cpp
bool drop_wanted(const host::Event& ev);  // drop.cpp

namespace {

// Bits above the 32 that Windows defines carry what the host knew with the event: the
// character of a key (32..39, valid when bit 40 is set) and the modifier keys (41 shift,
// 42 ctrl, 43 alt, valid when bit 44 is set).
uint64_t extra_bits(const host::Event& ev) {
  uint64_t b = uint64_t{1} << 44;
  if (ev.mods & host::MOD_SHIFT) b |= uint64_t{1} << 41;
  if (ev.mods & host::MOD_CTRL) b |= uint64_t{1} << 42;
  if (ev.mods & host::MOD_ALT) b |= uint64_t{1} << 43;
  return b;
}

HWND window_for_host(host::HostWindowId id) {
  auto& m = task().host_windows;
  auto it = m.find(id);
  return it == m.end() ? 0 : it->second;
}

// The deepest visible, enabled child under a client point of `top`; a disabled child
// swallows the click as Windows does (the click reaches nobody).
HWND hit_test(HWND top, POINT client_pt, POINT& local) {
  HWND cur = top;
  local = client_pt;
  for (;;) {
    Window* w = window_of(cur);
    HWND next = 0;
    for (HWND c : w->children) {
      Window* cw = window_of(c);
      if (!cw || !cw->visible || cw->hit_transparent) continue;
      if (PtInRect(&cw->rect, local)) {
        next = c;
        break;
      }
    }
    if (!next) return cur;
    Window* nw = window_of(next);
    local.x -= nw->client.left;
    local.y -= nw->client.top;
    cur = next;
  }
}

WPARAM mouse_keys(const host::Event& ev) {
  WPARAM k = 0;
  if (ev.buttons & 1) k |= MK_LBUTTON;
  if (ev.buttons & 2) k |= MK_RBUTTON;
  if (ev.buttons & 4) k |= MK_MBUTTON;
  if (ev.mods & host::MOD_SHIFT) k |= MK_SHIFT;
  if (ev.mods & host::MOD_CTRL) k |= MK_CONTROL;
  return k;
}

void mouse_event(const host::Event& ev) {
  TaskState& t = task();
  HWND top = window_for_host(ev.window);
  Window* tw = window_of(top);
  if (!tw) return;
  POINT screen{static_cast<int16_t>(tw->client.left + ev.x),
               static_cast<int16_t>(tw->client.top - menu_bar_height(tw) + ev.y)};
  t.cursor_pos = screen;
  int bar = menu_bar_height(tw);

  if (ev.type == host::EventType::MouseDown) {
    BYTE vk = ev.button == 1 ? VK_LBUTTON : ev.button == 2 ? VK_RBUTTON : VK_MBUTTON;
    t.key_state[vk] |= 0x80;
  } else if (ev.type == host::EventType::MouseUp) {
    BYTE vk = ev.button == 1 ? VK_LBUTTON : ev.button == 2 ? VK_RBUTTON : VK_MBUTTON;
    t.key_state[vk] &= ~0x80;
  }

  // A click on a window that a modal window disabled: the modal window comes forward.
  if (!t.capture && !tw->enabled) {
    if (ev.type == host::EventType::MouseDown) {
      MessageBeep(0);
      for (HWND h : t.top_levels) {
        Window* w = window_of(h);
        if (w && w->visible && w->enabled && w->owner) {
          activate_window(h, 1);
          break;
        }
      }
    }
    return;
  }

  // A press on the menu bar reaches the window as a non-client click; DefWindowProc starts
  // the menu from it when the program dispatches it, not while the queue is being read.
  if (!t.capture && ev.y < bar && ev.type == host::EventType::MouseDown && ev.button == 1) {
    if (t.active != top) activate_window(top, 2);
    uint64_t lp = static_cast<uint32_t>(MAKELONG(screen.x, screen.y)) | extra_bits(ev);
    t.input.push_back(
        MSG{top, WM_NCLBUTTONDOWN, 0, static_cast<LPARAM>(lp), GetTickCount(), screen});
    return;
  }

  HWND target;
  POINT local;
  if (t.capture && IsWindow(t.capture)) {
    target = t.capture;
    local = screen;
    ScreenToClient(target, &local);
  } else {
    POINT client{static_cast<int16_t>(ev.x), static_cast<int16_t>(ev.y - bar)};
    if (client.y < 0) return;
    target = hit_test(top, client, local);
    Window* w = window_of(target);
    for (Window* p = w; p; p = (p->style & WS_CHILD) ? window_of(p->parent) : nullptr)
      if (!p->enabled) return;
  }

  UINT msg = 0;
  switch (ev.type) {
    case host::EventType::MouseMove:
      msg = WM_MOUSEMOVE;
      break;
    case host::EventType::MouseDown:
      // A click activates its window, unless the window never takes activation (menu
      // pop-ups, drop-down lists) or a window holds the mouse capture.
      if (t.active != top && !tw->no_activate && !t.capture) activate_window(top, 2);
      if (ev.button == 1)
        msg = ev.double_click ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
      else if (ev.button == 2)
        msg = ev.double_click ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
      else
        msg = ev.double_click ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN;
      // A double click reaches only windows whose class asks for it.
      if (ev.double_click) {
        Window* w = window_of(target);
        if (!w || !(w->cls->wc.style & CS_DBLCLKS)) msg -= 2;
      }
      break;
    case host::EventType::MouseUp:
      msg = ev.button == 1 ? WM_LBUTTONUP : ev.button == 2 ? WM_RBUTTONUP : WM_MBUTTONUP;
      break;
    default:
      return;
  }
  // Moves are folded: only the newest move waits in the queue.
  if (msg == WM_MOUSEMOVE && !t.input.empty() && t.input.back().message == WM_MOUSEMOVE &&
      t.input.back().hwnd == target)
    t.input.pop_back();
  uint64_t lp = static_cast<uint32_t>(MAKELONG(local.x, local.y)) | extra_bits(ev);
  t.input.push_back(
      MSG{target, msg, mouse_keys(ev), static_cast<LPARAM>(lp), GetTickCount(), screen});
}

void key_event(const host::Event& ev) {
  TaskState& t = task();
  bool down = ev.type == host::EventType::KeyDown;
  bool alt = (ev.mods & host::MOD_ALT) != 0;
  // The window a key goes to is found when the program reads the key (key_target), as
  // Windows does: keys typed ahead reach the window that has the focus by then.
  bool sys = alt || ev.vk == VK_F10 || ev.vk == VK_MENU;
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  uint64_t lp = ev.repeat ? ev.repeat : 1;
  lp |= static_cast<uint64_t>(ev.scan & 0xFF) << 16;
  if (ev.extended) lp |= uint64_t{1} << 24;
  if (alt) lp |= uint64_t{1} << 29;
  if (!down)
    lp |= (uint64_t{1} << 30) | (uint64_t{1} << 31);
  else if (t.key_state[ev.vk & 0xFF] & 0x80)
    lp |= uint64_t{1} << 30;  // auto-repeat
  if (down && ev.ch) lp |= (static_cast<uint64_t>(ev.ch) << 32) | (uint64_t{1} << 40);
  lp |= extra_bits(ev);
  t.input.push_back(MSG{0, msg, ev.vk, static_cast<LPARAM>(lp), GetTickCount(), t.cursor_pos});
}

}  // namespace

bool key_target(MSG& m) {
  TaskState& t = task();
  // Alt pressed and released alone opens the menu bar; any other key read in between
  // (the F4 of Alt+F4, which a dialog takes and closes on) means it was not alone, even
  // when that key went to another window than the Alt's release.
  if ((m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) && m.wParam != VK_MENU)
    t.alt_alone = false;
  HWND target = t.focus;
  // Without a focus window the active window receives the keys as system keys.
  if (!target) {
    target = t.active;
    if (m.message == WM_KEYDOWN)
      m.message = WM_SYSKEYDOWN;
    else if (m.message == WM_KEYUP)
      m.message = WM_SYSKEYUP;
  }
  Window* top = top_level_of(target);
  if (!target || (top && !top->enabled)) return false;
  m.hwnd = target;
  return true;
}

void take_host_event(const host::Event& ev) {
  TaskState& t = task();
  HWND top = window_for_host(ev.window);
  Window* w = window_of(top);
  switch (ev.type) {
    case host::EventType::KeyDown:
    case host::EventType::KeyUp:
      key_event(ev);
      break;
    case host::EventType::MouseMove:
    case host::EventType::MouseDown:
    case host::EventType::MouseUp:
      mouse_event(ev);
      break;
    case host::EventType::MouseWheel:
      wheel_event(ev);
      break;
    // The source of a drag learns whether its files are taken here, and were.
    case host::EventType::DropFiles:
      host::current().answer_drop(ev.window, drop_event(ev));
      break;
    case host::EventType::DropQuery:
      host::current().answer_drop(ev.window, drop_wanted(ev));
      break;
    case host::EventType::CloseRequest:
      if (w && w->enabled) PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case host::EventType::FocusIn:
      if (w && w->enabled && !w->no_activate && t.active != top) activate_window(top, 1, true);
      break;
    case host::EventType::FocusOut:
      break;
    case host::EventType::Minimized:
      // Windows never minimizes a window without a minimize box, but a window manager may
      // offer it whatever the window's hints say (openbox does on every dialog). A modal
      // box hidden so would leave the program with no way back to it and its file still
      // open: such a window is put back on the screen at once.
      if (w && !(w->style & WS_MINIMIZEBOX) && w->host_id && w->visible) {
        host::current().show(w->host_id, host::ShowState::Normal);
        host::current().raise_and_focus(w->host_id);
        break;
      }
      if (w && !w->minimized) {
        w->minimized = true;
        SendMessage(top, WM_SIZE, 1 /*SIZE_MINIMIZED*/, 0);
      }
      break;
    case host::EventType::Restored:
      if (w && w->minimized) {
        w->minimized = false;
        SendMessage(top, WM_SIZE, 0,
                    MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
        InvalidateRect(top, nullptr, TRUE);
      }
      break;
    case host::EventType::Moved:
      if (w && !w->minimized) {
        RECT r = w->rect;
        OffsetRect(&r, ev.x - r.left, ev.y - r.top);
        if (!EqualRect(&r, &w->rect)) {
          w->rect = r;
          compute_client(w);
          w->normal_rect = r;
          SendMessage(top, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
        }
      }
      break;
    case host::EventType::Expose:
      if (w) {
        damage_all(w);
        present_window(w);
      }
      break;
    case host::EventType::SessionEnd:
      post_session_end();
      break;
    case host::EventType::Resized:  // the layer's windows keep their size
    case host::EventType::Wake:
    case host::EventType::None:
      break;
  }
}

}  // namespace win16::user

using namespace win16;
using namespace win16::user;

HWND SetCapture(HWND hwnd) {
  HWND old = task().capture;
  task().capture = IsWindow(hwnd) ? hwnd : 0;
  return old;
}

void ReleaseCapture(void) {
  task().capture = 0;
}

HWND GetCapture(void) {
  return task().capture;
}
