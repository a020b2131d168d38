// The mouse wheel, as the mouse drivers of Windows 3.1 gave it to programs that knew
// nothing of wheels: as the scroll bar's own messages.
//
// A notch turns into the messages the arrows of the scroll bar under the pointer would
// send: SB_LINEUP for a notch away from the user, SB_LINEDOWN for one towards the user.
// The window under the pointer and then its parents are looked at, nearest first:
// - a list box (a combo box's dropped list too) scrolls itself, three items a notch;
// - a vertical scroll bar control sends WM_VSCROLL to its parent, in the Win16 packing
//   (lParam: position 0, the control's handle), one line a notch, so the parent handles
//   the notch as it handles a click on the arrow;
// - a window with the WS_VSCROLL style gets WM_VSCROLL itself;
// - otherwise a window that has one visible, enabled vertical scroll bar control among
//   its children (Bytana's record bar) takes the notch as from that bar.
// Nothing happens over a disabled window (a modal dialog is up) or over the menu bar.
// The messages are posted, so they come in order with the other input.
#include <cstdlib>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

bool is_class(Window* w, const char* name) {
  return w && w->cls && !w->cls->name.empty() && lstrcmpi(w->cls->name.c_str(), name) == 0;
}

bool is_vertical_bar(Window* w) {
  return is_class(w, "SCROLLBAR") && (w->style & SBS_VERT) && w->visible && w->enabled;
}

// The one visible, enabled vertical scroll bar among the direct children; 0 for none or
// several (which one the wheel means would be a guess).
HWND only_vertical_bar(Window* w) {
  HWND found = 0;
  for (HWND c : w->children) {
    if (!is_vertical_bar(window_of(c))) continue;
    if (found) return 0;
    found = c;
  }
  return found;
}

void post_lines(HWND to, WPARAM code, LPARAM lp, int count) {
  for (int i = 0; i < count; ++i) PostMessage(to, WM_VSCROLL, code, lp);
}

}  // namespace

void wheel_event(const host::Event& ev) {
  TaskState& t = task();
  auto it = t.host_windows.find(ev.window);
  if (it == t.host_windows.end() || ev.wheel == 0) return;
  HWND top = it->second;
  Window* tw = window_of(top);
  if (!tw || !tw->enabled || !tw->visible) return;
  POINT p{static_cast<int16_t>(ev.x), static_cast<int16_t>(ev.y - menu_bar_height(tw))};
  if (p.y < 0) return;
  // The deepest visible child under the point.
  HWND target = top;
  for (;;) {
    HWND child = ChildWindowFromPoint(target, p);
    if (!child || child == target) break;
    Window* cw = window_of(child);
    p.x = static_cast<int16_t>(p.x - cw->client.left);
    p.y = static_cast<int16_t>(p.y - cw->client.top);
    target = child;
  }
  for (Window* w = window_of(target); w; w = (w->style & WS_CHILD) ? window_of(w->parent) : nullptr)
    if (!w->enabled) return;

  WPARAM code = ev.wheel > 0 ? SB_LINEUP : SB_LINEDOWN;
  int notches = std::abs(ev.wheel);
  for (Window* w = window_of(target); w;
       w = (w->style & WS_CHILD) ? window_of(w->parent) : nullptr) {
    if (is_class(w, "LISTBOX")) {
      post_lines(w->hwnd, code, 0, 3 * notches);
      return;
    }
    if (is_vertical_bar(w) && (w->style & WS_CHILD)) {
      post_lines(w->parent, code, MAKELPARAM(0, w->hwnd), notches);
      return;
    }
    if (w->style & WS_VSCROLL) {
      post_lines(w->hwnd, code, 0, notches);
      return;
    }
    if (HWND bar = only_vertical_bar(w)) {
      post_lines(w->hwnd, code, MAKELPARAM(0, bar), notches);
      return;
    }
  }
}

}  // namespace win16::user
