// Test hooks of USER (win16/testing.h): finding windows, reading what they show, the
// beeps, CTL3D and the reset of the task between runs.
#include <algorithm>

#include "user/user_internal.h"
#include "user/user_state.h"
#include "win16/testing.h"

namespace win16::testing {

using namespace win16::user;

int beep_count() {
  return task().beeps.load();
}

bool ctl3d_registered() {
  return task().ctl3d_registered != 0 && task().ctl3d_auto_subclass;
}

std::vector<HWND> top_level_windows() {
  return task().top_levels;
}

HWND find_top_level(const std::string& text) {
  for (HWND h : task().top_levels) {
    Window* w = window_of(h);
    if (w && w->text == text) return h;
  }
  return 0;
}

static std::string without_prefix(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}

HWND find_child(HWND parent, const std::string& text) {
  Window* p = window_of(parent);
  if (!p) return 0;
  for (HWND c : p->children) {
    Window* w = window_of(c);
    if (!w) continue;
    if (without_prefix(w->text) == text || w->text == text) return c;
    if (HWND d = find_child(c, text)) return d;
  }
  return 0;
}

std::string window_text(HWND hwnd) {
  char buf[1024];
  int n = GetWindowText(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::string class_name(HWND hwnd) {
  Window* w = window_of(hwnd);
  if (!w || !w->cls) return {};
  return w->cls->number ? "#" + std::to_string(w->cls->number) : w->cls->name;
}

uint32_t host_window(HWND hwnd) {
  Window* top = top_level_of(hwnd);
  return top ? top->host_id : 0;
}

bool client_to_host(HWND hwnd, int x, int y, uint32_t& host_id, int& hx, int& hy) {
  Window* w = window_of(hwnd);
  Window* top = top_level_of(hwnd);
  if (!w || !top) return false;
  POINT o = client_origin_in_surface(w);
  host_id = top->host_id;
  hx = o.x + x;
  hy = o.y + y;
  return host_id != 0;
}

uint32_t client_pixel(HWND hwnd, int x, int y) {
  Window* w = window_of(hwnd);
  Window* top = top_level_of(hwnd);
  if (!w || !top || !top->surface.image) return 0;
  POINT o = client_origin_in_surface(w);
  int sx = o.x + x, sy = o.y + y;
  if (sx < 0 || sy < 0 || sx >= top->surface.width || sy >= top->surface.height) return 0;
  cairo_surface_flush(top->surface.image);
  const uint8_t* data = cairo_image_surface_get_data(top->surface.image);
  int stride = cairo_image_surface_get_stride(top->surface.image);
  int k = top->surface.scale;
  uint32_t px = *reinterpret_cast<const uint32_t*>(data + sy * k * stride + sx * k * 4);
  return px & 0xFFFFFF;
}

HWND owner_of(HWND hwnd) {
  Window* w = window_of(hwnd);
  return w ? w->owner : 0;
}

// Destroys every window and forgets the program's classes and queued messages, so a
// second run of WinMain in the same process starts from a clean task.
void reset_task() {
  TaskState& t = task();
  for (HWND h : std::vector<HWND>(t.top_levels)) DestroyWindow(h);
  t.posted.clear();
  t.input.clear();
  t.timers.clear();
  t.quit_posted = false;
  t.active = t.focus = t.capture = 0;
  std::fill(std::begin(t.key_state), std::end(t.key_state), 0);
  t.classes.erase(
      std::remove_if(t.classes.begin(), t.classes.end(),
                     [](const std::unique_ptr<WindowClass>& c) { return !c->layer_class; }),
      t.classes.end());
  // The rest of USER's record goes as well; the layer's classes stay registered, and so
  // does the flag that says so.
  t.caret = CaretState{};
  t.clipboard_open = false;
  t.clipboard_opener = 0;
  t.dialogs.clear();
  t.menu_tracker = nullptr;
  t.alt_alone = false;
  t.ctl3d_registered = 0;
  t.ctl3d_auto_subclass = false;
  t.next_timer_id = 1;
  t.beeps = 0;
  t.session_end_pending = t.session_ending = t.session_end_escape = t.session_ended = false;
  // A session end the last run agreed to is over: the next signal asks the next run.
  host::termination_answered(false);
}

}  // namespace win16::testing
