// The headless host's windows, input queue and lockstep with the test.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "kernel/module.h"
#include "win16/headless.h"

namespace win16::host {

// A non-positive width or height falls back to 640 or 480 on its own, and the scale is forced into
// 1..3.
HeadlessHost::HeadlessHost(int screen_width, int screen_height, int scale)
    : screen_width_(screen_width > 0 ? screen_width : 640),
      screen_height_(screen_height > 0 ? screen_height : 480),
      scale_(std::clamp(scale, 1, 3)) {}

HeadlessHost::~HeadlessHost() = default;

// Takes no lock itself, so callers must hold mutex_ and stop using the pointer once they release
// it. Returns null for an unknown id, which callers treat as a silent no-op.
HeadlessHost::Win* HeadlessHost::find(HostWindowId id) {
  for (Win& w : windows_) {
    if (w.info.id == id) return &w;
  }
  return nullptr;
}

void HeadlessHost::screen_size(int& width, int& height) {
  std::lock_guard lock(mutex_);
  width = screen_width_;
  height = screen_height_;
}

// Ids come from a growing counter, so a destroyed window's id is not handed out again. The new
// window goes to the top of its band but does not become active; that takes raise_and_focus or a
// FocusIn event.
HostWindowId HeadlessHost::create_window(const WindowDesc& desc) {
  std::lock_guard lock(mutex_);
  Win w;
  w.info.id = next_id_++;
  w.info.desc = desc;
  w.info.title = desc.title;
  w.info.topmost = desc.topmost;
  windows_.push_back(std::move(w));
  stack_.push_back(windows_.back().info.id);
  raise_locked(windows_.back().info.id);
  return windows_.back().info.id;
}

// Events still queued for the window go with it, so the program is not handed input for an id it
// has destroyed. No other window is activated in its place.
void HeadlessHost::destroy_window(HostWindowId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(windows_, [id](const Win& w) { return w.info.id == id; });
  std::erase(stack_, id);
  std::erase_if(queue_, [id](const Event& ev) { return ev.window == id; });
  // queued_ mirrors queue_.size() for the lock-free check in next_event, so each change to the
  // queue must be followed by this store.
  queued_.store(queue_.size(), std::memory_order_release);
  if (active_ == id) active_ = 0;
}

void HeadlessHost::set_title(HostWindowId id, const std::string& title_utf8) {
  std::lock_guard lock(mutex_);
  if (Win* w = find(id)) {
    w->info.title = title_utf8;
    w->info.desc.title = title_utf8;
  }
}

// Copies position, sizes and the resizable flag alone; title, owner and topmost in the stored
// description keep their values.
void HeadlessHost::set_geometry(HostWindowId id, const WindowDesc& desc) {
  std::lock_guard lock(mutex_);
  Win* w = find(id);
  if (!w) return;
  w->info.desc.x = desc.x;
  w->info.desc.y = desc.y;
  w->info.desc.width = desc.width;
  w->info.desc.height = desc.height;
  w->info.desc.inner_x = desc.inner_x;
  w->info.desc.inner_y = desc.inner_y;
  w->info.desc.inner_width = desc.inner_width;
  w->info.desc.inner_height = desc.inner_height;
  w->info.desc.resizable = desc.resizable;
}

void HeadlessHost::show(HostWindowId id, ShowState state) {
  std::lock_guard lock(mutex_);
  Win* w = find(id);
  if (!w) return;
  // Must be worked out before the state is overwritten. Only leaving Hidden counts, so a change
  // between two visible states does not restack the window.
  bool mapping = w->info.state == ShowState::Hidden && state != ShowState::Hidden;
  w->info.state = state;
  // A window that appears goes on top, as a window manager maps it.
  if (mapping) raise_locked(id);
  if (state != ShowState::Normal && active_ == id) active_ = 0;
}

void HeadlessHost::set_topmost(HostWindowId id, bool topmost) {
  std::lock_guard lock(mutex_);
  Win* w = find(id);
  // Setting the same value again returns early, so it does not raise the window within its band.
  if (!w || w->info.topmost == topmost) return;
  w->info.topmost = topmost;
  w->info.desc.topmost = topmost;
  // raise_locked picks the band from info.topmost, so the flag has to be stored first.
  raise_locked(id);
}

void HeadlessHost::raise_and_focus(HostWindowId id) {
  std::lock_guard lock(mutex_);
  if (!find(id)) return;
  raise_locked(id);
  active_ = id;
}

// Puts the window on top of its band (topmost windows form the upper band), then the
// windows it owns above it, keeping their order among themselves.
void HeadlessHost::raise_locked(HostWindowId id) {
  // Needs mutex_ held. stack_ runs from top to bottom. Example: with D1 and D2 owned by A and the
  // stack [B, D2, D1, A], raising A collects {A, D1, D2}; putting each in front in turn gives [D2,
  // D1, A, B], with D2 still above D1.
  std::vector<HostWindowId> group{id};
  // Owned windows, found transitively; taken from the bottom of the stack up so that
  // re-inserting each on top keeps their relative order.
  for (size_t i = 0; i < group.size(); ++i) {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
      Win* w = find(*it);
      // The membership test also ends the search when windows own each other in a circle; without
      // it the group would grow forever.
      if (w && w->info.desc.owner == group[i] &&
          std::find(group.begin(), group.end(), *it) == group.end()) {
        group.push_back(*it);
      }
    }
  }
  for (HostWindowId member : group) {
    std::erase(stack_, member);
    Win* w = find(member);
    bool topmost = w && w->info.topmost;
    // The top of the band: the first window of the same band, or for the lower band
    // the first window that is not topmost.
    auto pos = stack_.begin();
    // Relies on the topmost windows being contiguous at the front. With T1 and T2 topmost, raising
    // M in [T1, T2, N] stops at N and gives [T1, T2, M, N]. A topmost member goes straight to the
    // front.
    if (!topmost) {
      pos = std::find_if(stack_.begin(), stack_.end(), [this](HostWindowId other) {
        Win* o = find(other);
        return !(o && o->info.topmost);
      });
    }
    stack_.insert(pos, member);
  }
}

// The source has 4 bytes per pixel and rows stride bytes apart, while the stored image is packed
// at width pixels per row. Pixels are copied under the lock, so the caller's buffer is not needed
// after the return.
void HeadlessHost::present(HostWindowId id, const uint8_t* pixels, int width, int height,
                           int stride, const Rect* changed, size_t count) {
  std::lock_guard lock(mutex_);
  Win* w = find(id);
  if (!w || width <= 0 || height <= 0) return;
  Rect whole{0, 0, width, height};
  if (w->image.width != width || w->image.height != height) {
    w->image.width = width;
    w->image.height = height;
    w->image.pixels.assign(static_cast<size_t>(width) * height, 0);
    // A resized image starts out zeroed, so the caller's partial rectangles would leave the rest
    // blank; a zero count forces a full copy.
    count = 0;
  }
  // With a zero count the caller's rectangle pointer is not read.
  if (count == 0) {
    changed = &whole;
    count = 1;
  }
  w->info.last_changed.clear();
  for (size_t i = 0; i < count; ++i) {
    Rect r = changed[i];
    // Clips to the image, and the clipped rectangle is what gets recorded. At width 100, x = -5
    // with width 20 becomes x0 = 0, x1 = 15, a width of 15. A rectangle wholly outside is neither
    // copied nor recorded.
    int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    int x1 = std::min(width, r.x + r.width), y1 = std::min(height, r.y + r.height);
    if (x1 <= x0 || y1 <= y0) continue;
    for (int row = y0; row < y1; ++row) {
      std::memcpy(&w->image.pixels[static_cast<size_t>(row) * width + x0],
                  pixels + static_cast<size_t>(row) * stride + static_cast<size_t>(x0) * 4,
                  static_cast<size_t>(x1 - x0) * 4);
    }
    w->info.last_changed.push_back(Rect{x0, y0, x1 - x0, y1 - y0});
  }
  w->info.presented = true;
  ++w->info.present_count;
}

// A timeout of 0 polls, a positive one waits that long, and a negative one waits without limit.
// False means no event: an empty poll, a wake, a resume or a timeout, after which the caller can
// look at its timers and other work.
bool HeadlessHost::next_event(Event& ev, int timeout_ms) {
  const bool wait = timeout_ms != 0;
  // Lets a busy program poll an empty queue without taking the mutex. An event pushed at the same
  // moment is found by the next call.
  if (!wait && queued_.load(std::memory_order_acquire) == 0) {
    if (!take_termination_request()) return false;
    std::lock_guard lock(mutex_);
    ev = Event{};
    ev.type = EventType::SessionEnd;
    idle_ = false;
    return true;
  }
  // Real time runs out for a timer of a program run without the harness (screenshots);
  // the harness's virtual clock moves only when the test moves it, and resumes us then.
  const bool timed = timeout_ms > 0 && !module::g_virtual_clock.load();
  // The deadline is fixed once, before the loop, so notifications meant for others do not stretch
  // the wait.
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timed ? timeout_ms : 0);
  std::unique_lock lock(mutex_);
  for (;;) {
    // Checked ahead of the queue, so a termination request overtakes events that are already
    // waiting.
    if (take_termination_request()) {
      ev = Event{};
      ev.type = EventType::SessionEnd;
      idle_ = false;
      return true;
    }
    if (!queue_.empty()) {
      ev = queue_.front();
      queue_.pop_front();
      queued_.store(queue_.size(), std::memory_order_release);
      idle_ = false;
      return true;
    }
    // A poll never blocks and never counts as idle: the program is busy between polls.
    if (!wait) return false;
    // Queued events are delivered before these flags are looked at, and polls leave the flags set.
    // Several wakes before a blocking call merge into one false return.
    if (woken_ || resumed_) {
      woken_ = false;
      resumed_ = false;
      idle_ = false;
      return false;
    }
    // The epoch counts entries into idleness, not turns of this loop. The notification is for the
    // test thread, which waits on the same condition variable in run_until_idle.
    if (!idle_) {
      idle_ = true;
      ++idle_epoch_;
      cv_.notify_all();
    }
    if (!timed) {
      cv_.wait(lock);
    } else if (cv_.wait_until(lock, until) == std::cv_status::timeout) {
      // An event that arrives just as the time runs out stays queued for the next call.
      idle_ = false;
      return false;
    }
  }
}

void HeadlessHost::wake() {
  std::lock_guard lock(mutex_);
  woken_ = true;
  cv_.notify_all();
}

void HeadlessHost::beep() {
  std::lock_guard lock(mutex_);
  ++beeps_;
}

void HeadlessHost::set_cursor(Cursor c) {
  // Taken before the lock, so time spent waiting for the mutex does not shift the timestamp.
  auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  cursor_ = c;
  cursor_changes_.push_back(CursorChange{c, now});
  // Keeps the latest 64 changes if nobody collects them.
  if (cursor_changes_.size() > 64) cursor_changes_.pop_front();
}

void HeadlessHost::set_clipboard_text(const std::string& utf8) {
  std::lock_guard lock(mutex_);
  clipboard_ = utf8;
}

std::string HeadlessHost::clipboard_text() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

void HeadlessHost::set_primary_selection_text(const std::string& utf8) {
  std::lock_guard lock(mutex_);
  primary_ = utf8;
}

std::string HeadlessHost::primary_selection_text() {
  std::lock_guard lock(mutex_);
  return primary_;
}

void HeadlessHost::push_event(const Event& ev) {
  push_events({ev});
}

// The whole batch goes in under one lock, so the program cannot run between two events of a
// keystroke or click.
void HeadlessHost::push_events(const std::vector<Event>& events) {
  std::lock_guard lock(mutex_);
  for (const Event& ev : events) {
    // What the desktop did to a window is true before the program hears of it.
    if (Win* w = find(ev.window)) {
      switch (ev.type) {
        case EventType::Minimized:
          w->info.state = ShowState::Minimized;
          if (active_ == ev.window) active_ = 0;
          break;
        case EventType::Restored:
          w->info.state = ShowState::Normal;
          break;
        case EventType::Moved:
          w->info.desc.x = ev.x;
          w->info.desc.y = ev.y;
          break;
        case EventType::Resized:
          // The frame keeps its thickness: outer width 208 around inner 200, resized to inner 300,
          // becomes 208 + (300 - 200) = 308. The old inner size is needed here, so it is
          // overwritten afterwards.
          w->info.desc.width += ev.width - w->info.desc.inner_width;
          w->info.desc.height += ev.height - w->info.desc.inner_height;
          w->info.desc.inner_width = ev.width;
          w->info.desc.inner_height = ev.height;
          break;
        case EventType::FocusIn:
          active_ = ev.window;
          raise_locked(ev.window);
          break;
        case EventType::FocusOut:
          if (active_ == ev.window) active_ = 0;
          break;
        default:
          break;
      }
    }
    queue_.push_back(ev);
    queued_.store(queue_.size(), std::memory_order_release);
  }
  cv_.notify_all();
}

// Goes through the queue, so the program first handles the events pushed earlier.
void HeadlessHost::session_end() {
  Event ev;
  ev.type = EventType::SessionEnd;
  push_event(ev);
}

bool HeadlessHost::run_until_idle(int timeout_ms) {
  std::unique_lock lock(mutex_);
  // Idleness from before the call does not count. If the program is blocked at epoch 7, resumed_
  // makes next_event return false, and its next blocking call with nothing to deliver moves the
  // epoch to 8, which satisfies the wait. The result is false on timeout, and true as well when
  // the program has ended.
  uint64_t start = idle_epoch_;
  resumed_ = true;
  cv_.notify_all();
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                      [&] { return ended_ || (idle_epoch_ > start && idle_ && queue_.empty()); });
}

// The same nudge as in run_until_idle, without waiting for the program to settle.
void HeadlessHost::resume() {
  std::lock_guard lock(mutex_);
  resumed_ = true;
  cv_.notify_all();
}

bool HeadlessHost::is_idle() {
  std::lock_guard lock(mutex_);
  // idle_ stays true between a push and the program's waking, so the queue has to be checked too.
  return idle_ && queue_.empty();
}

void HeadlessHost::program_ended() {
  std::lock_guard lock(mutex_);
  // Releases a test blocked in run_until_idle, since an ended program will not become idle again.
  ended_ = true;
  idle_ = false;
  cv_.notify_all();
}

bool HeadlessHost::has_ended() {
  std::lock_guard lock(mutex_);
  return ended_;
}

// Returns copies from top to bottom, with z = 0 for the topmost entry. Hidden windows are
// included; z and active are filled in here rather than kept up to date in the stored records.
std::vector<HeadlessWindow> HeadlessHost::windows() {
  std::lock_guard lock(mutex_);
  std::vector<HeadlessWindow> out;
  int z = 0;
  for (HostWindowId id : stack_) {
    Win* w = find(id);
    if (!w) continue;
    HeadlessWindow info = w->info;
    info.z = z++;
    info.active = id == active_;
    out.push_back(std::move(info));
  }
  return out;
}

HostWindowId HeadlessHost::active_window() {
  std::lock_guard lock(mutex_);
  return active_;
}

int HeadlessHost::beep_count() {
  std::lock_guard lock(mutex_);
  return beeps_;
}

void HeadlessHost::set_icon(HostWindowId id, const uint32_t* pixels, int width, int height) {
  std::lock_guard lock(mutex_);
  HeadlessImage& image = icons_[id];
  image.width = width;
  image.height = height;
  // Expects width * height packed pixels and copies them, replacing any earlier icon for this id.
  image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
}

void HeadlessHost::accept_files(HostWindowId id, bool accept) {
  std::lock_guard lock(mutex_);
  if (Win* w = find(id)) w->info.accepts_files = accept;
}

HeadlessImage HeadlessHost::icon(HostWindowId id) {
  std::lock_guard lock(mutex_);
  auto it = icons_.find(id);
  // An id without an icon gives an empty image.
  return it == icons_.end() ? HeadlessImage{} : it->second;
}

Cursor HeadlessHost::cursor() {
  std::lock_guard lock(mutex_);
  return cursor_;
}

// Copies and clears under one lock, so each change is handed out once and none is lost in between.
std::vector<HeadlessHost::CursorChange> HeadlessHost::take_cursor_changes() {
  std::lock_guard lock(mutex_);
  std::vector<CursorChange> out(cursor_changes_.begin(), cursor_changes_.end());
  cursor_changes_.clear();
  return out;
}

std::unique_ptr<Host> make_headless_host(int screen_width, int screen_height) {
  // WIN16_SCALE asks for the pictures of a high-resolution screen, as on the SDL host.
  int scale = 1;
  // Text that is not a number yields 0 and so scale 1. Out-of-range values also become 1 here,
  // before the constructor could clamp them: 5 gives 1, not 3.
  if (const char* asked = std::getenv("WIN16_SCALE")) scale = std::atoi(asked);
  return std::make_unique<HeadlessHost>(screen_width, screen_height,
                                        scale >= 1 && scale <= 3 ? scale : 1);
}

}  // namespace win16::host
