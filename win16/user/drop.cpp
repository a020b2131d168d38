// Files dropped from the desktop: the window they reach and the WM_DROPFILES it gets.
#include "user/drop.h"

#include <cstring>
#include <string>

#include "user/user_internal.h"
#include "user/user_state.h"

namespace win16::user {

namespace {

bool accepts(Window* w) {
  return w && (w->ex_style & WS_EX_ACCEPTFILES);
}

// Looks at the window itself first, then depth first through its descendants, stopping at the
// first one with the style. Hidden and disabled windows count too.
bool any_accepts(Window* w) {
  if (accepts(w)) return true;
  for (HWND c : w->children)
    if (Window* cw = window_of(c); cw && any_accepts(cw)) return true;
  return false;
}

}  // namespace

void set_accepts_files(HWND hwnd, bool accept) {
  Window* w = window_of(hwnd);
  if (!w) return;
  if (accept)
    w->ex_style |= WS_EX_ACCEPTFILES;
  else
    w->ex_style &= ~static_cast<DWORD>(WS_EX_ACCEPTFILES);
  Window* top = top_level_of(hwnd);
  if (top && top->host_id) host::current().accept_files(top->host_id, any_accepts(top));
}

namespace {

// The window that takes files at the point of the host's event, or nullptr: the deepest
// visible window there that accepts files (or its nearest parent that does), enabled, in
// an enabled top-level window (a modal dialog up disables it). `top` is that top-level.
Window* receiver(const host::Event& ev, Window*& top) {
  TaskState& t = task();
  auto it = t.host_windows.find(ev.window);
  if (it == t.host_windows.end()) return nullptr;
  Window* tw = window_of(it->second);
  top = tw;
  if (!tw || !tw->visible || !tw->enabled) return nullptr;
  // The deepest visible window under the point; over the menu bar, the window itself.
  POINT p{static_cast<int16_t>(ev.x), static_cast<int16_t>(ev.y - menu_bar_height(tw))};
  HWND target = tw->hwnd;
  if (p.y >= 0) {
    for (;;) {
      HWND child = ChildWindowFromPoint(target, p);
      if (!child || child == target) break;
      Window* cw = window_of(child);
      p.x = static_cast<int16_t>(p.x - cw->client.left);
      p.y = static_cast<int16_t>(p.y - cw->client.top);
      target = child;
    }
  }
  Window* w = window_of(target);
  while (w && !accepts(w)) w = (w->style & WS_CHILD) ? window_of(w->parent) : nullptr;
  if (!w) return nullptr;  // nobody here takes files
  for (Window* p2 = w; p2; p2 = (p2->style & WS_CHILD) ? window_of(p2->parent) : nullptr)
    if (!p2->enabled) return nullptr;
  return w;
}

}  // namespace

bool drop_wanted(const host::Event& ev) {
  Window* top = nullptr;
  return receiver(ev, top) != nullptr;
}

bool drop_event(const host::Event& ev) {
  if (ev.files.empty()) return false;
  Window* tw = nullptr;
  Window* w = receiver(ev, tw);
  if (!w) return false;

  // The point in the receiver's client coordinates.
  POINT screen{static_cast<int16_t>(tw->client.left + ev.x),
               static_cast<int16_t>(tw->client.top - menu_bar_height(tw) + ev.y)};
  POINT at = screen;
  ScreenToClient(w->hwnd, &at);
  RECT client;
  GetClientRect(w->hwnd, &client);

  size_t bytes = sizeof(DropRecord) + 1;
  for (const std::string& f : ev.files) bytes += f.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, static_cast<DWORD>(bytes));
  auto* rec = block ? static_cast<DropRecord*>(GlobalLock(block)) : nullptr;
  if (!rec) {
    if (block) GlobalFree(block);
    return false;
  }
  rec->magic = kDropMagic;
  rec->count = static_cast<uint16_t>(ev.files.size() > 0xFFFE ? 0xFFFE : ev.files.size());
  rec->x = at.x;
  rec->y = at.y;
  rec->in_client = PtInRect(&client, at) ? 1 : 0;
  char* names = reinterpret_cast<char*>(rec + 1);
  for (size_t i = 0; i < rec->count; ++i) {
    memcpy(names, ev.files[i].data(), ev.files[i].size());
    names += ev.files[i].size() + 1;  // the zero is there from GHND
  }
  GlobalUnlock(block);
  if (PostMessage(w->hwnd, WM_DROPFILES, static_cast<WPARAM>(block), 0)) return true;
  GlobalFree(block);
  return false;
}

}  // namespace win16::user
