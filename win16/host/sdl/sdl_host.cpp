// The SDL host: one SDL window per top-level window of the layer.
//
// The SDL window is the layer-drawn area only (menu bar and client): the desktop's window
// manager adds its own caption and border around it, so the window is placed at the
// outer position plus the inner offset and sized to the inner area.
//
// The layer's picture is pixels that cairo drew, so it is shown through SDL's window
// surface: on X11 an image in shared memory that present() copies the changed rectangles
// into and puts on the screen with SDL_UpdateWindowSurfaceRects. SDL would otherwise back
// the window surface with an OpenGL texture, which a machine without a GPU emulates in
// software at many times the cost in CPU and memory (see bench/README.md), so the hint
// SDL_HINT_FRAMEBUFFER_ACCELERATION is off. The surface keeps the picture, so an Expose is
// answered from it; only when SDL made the surface anew (a new size) is the layer asked
// for the whole picture again.
//
// Events are translated on the thread that calls next_event, which is the thread that
// created the windows, as SDL requires. next_event waits at most as long as the layer's
// next timer allows. On X11 it waits itself (x11_wait.h), for the display, the signal pipe
// and an eventfd that wake() writes, so that no thread of ours ever calls into SDL. On
// other video drivers it waits in SDL_WaitEventTimeout, and wake() pushes a user event,
// which SDL allows from any thread (its wake-up there names no window).
#include <SDL.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/beep.h"
#include "host/sdl/keymap.h"
#include "host/sdl/sdl_drop.h"
#include "host/sdl/x11_errors.h"
#include "host/sdl/x11_hints.h"
#include "host/sdl/x11_wait.h"
#include "host/sdl/x11_xdnd.h"
#include "host/sdl/xft_dpi.h"
#include "kernel/cp1252.h"
#include "win16/host.h"

namespace win16::host {
namespace {

using text::next_utf8;
using text::unicode_to_cp1252;

struct SdlWindow {
  HostWindowId id = 0;
  SDL_Window* window = nullptr;
  WindowDesc desc;
  ShowState state = ShowState::Hidden;
  // The window surface holds the whole of the layer's last picture.
  bool complete = false;
  // The window was shown once; the window manager's move that frames it is still to come.
  bool placed = false;
  bool framed_move_due = false;
};

// A string SDL allocated, as a std::string; SDL's own copy is freed.
std::string taken(char* text) {
  if (!text) return {};
  std::string out(text);
  SDL_free(text);
  return out;
}

// Makes the whole pages of a fresh window surface present in one call before the first
// picture is copied in: its shared memory is new, and a fault on each page's first write
// costs about twice as much.
void make_present(void* pixels, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  auto start = reinterpret_cast<uintptr_t>(pixels);
  uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t first = (start + page - 1) & ~(page - 1), last = (start + bytes) & ~(page - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)pixels, (void)bytes;
#endif
}

uint8_t button_bits(Uint32 state) {
  uint8_t bits = 0;
  if (state & SDL_BUTTON_LMASK) bits |= 1;
  if (state & SDL_BUTTON_RMASK) bits |= 2;
  if (state & SDL_BUTTON_MMASK) bits |= 4;
  return bits;
}

// SDL numbers buttons left 1, middle 2, right 3; the host interface left 1, right 2,
// middle 3. Other buttons (back, forward) have no Windows 3.1 message.
uint8_t host_button(Uint8 sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 3;
    default:
      return 0;
  }
}

class SdlHost final : public Host {
 public:
  // `x11`: SDL runs on X11. `own_wait`: the host waits itself (see the top).
  SdlHost(int scale, bool x11, bool own_wait) : x11_(x11), scale_(std::max(1, scale)) {
    own_wait_ = own_wait;
    wake_type_ = SDL_RegisterEvents(1);
    if (wake_type_ == static_cast<Uint32>(-1)) wake_type_ = SDL_USEREVENT;
    if (own_wait_) wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // On X11 drops are the host's own (x11_xdnd.h); SDL's drop events serve elsewhere.
    if (x11_) {
      Uint32 xdnd_type = SDL_RegisterEvents(1);
      if (xdnd_type != static_cast<Uint32>(-1))
        xdnd_ = std::make_unique<sdl::XdndTarget>(
            [this](unsigned long xw) { return id_of_x11(xw); }, xdnd_type);
    }
    SDL_StartTextInput();
  }

  ~SdlHost() override {
    xdnd_.reset();
    for (auto& [id, w] : windows_) release(*w);
    windows_.clear();
    destroy_hidden_windows();
    for (SDL_Cursor*& c : cursors_) {
      if (c) SDL_FreeCursor(c);
      c = nullptr;
    }
    beeper_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (wake_fd_ >= 0) close(wake_fd_);
  }

  const char* name() const override { return "sdl"; }
  int scale() const override { return scale_; }

  void screen_size(int& width, int& height) override {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(0, &r) == 0) {
      width = r.w / scale_;
      height = r.h / scale_;
    } else {
      width = 640;
      height = 480;
    }
  }

  HostWindowId create_window(const WindowDesc& desc) override {
    Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (desc.frame == Frame::Popup) {
      flags |= SDL_WINDOW_BORDERLESS;
      // Pop-up menus and the like belong to their owner, not in the task bar, and never
      // take the keyboard focus: it stays with the owner, which the menu loop reads, and
      // is not lost when the pop-up goes.
      if (desc.owner) flags |= SDL_WINDOW_SKIP_TASKBAR | (x11_ ? SDL_WINDOW_POPUP_MENU : 0);
      // On Wayland SDL makes a pop-up menu an xdg_popup, whose request this SDL gets wrong
      // (a parent without a surface under libdecor, an incomplete positioner without it):
      // the compositor ends the connection, and the program with it, when a menu opens.
      // There a pop-up is a window of its own, which the compositor places.
    }
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.topmost) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    // Dialogs and message boxes are dialog windows to the window manager, which then gives
    // them no minimize or maximize box. SDL reads the type from a hint when it creates the
    // window, so the hint holds for this one creation only.
    if (desc.dialog) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
    SDL_Window* window = SDL_CreateWindow(
        desc.title.c_str(), px(desc.x + desc.inner_x), px(desc.y + desc.inner_y),
        px(std::max(1, desc.inner_width)), px(std::max(1, desc.inner_height)), flags);
    if (desc.dialog) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "");
    if (!window) return 0;
    if (own_wait_) x11_wait_.attach(window);
    // Until the layer says otherwise, the window takes no dropped files.
    sdl::set_drop_target(window, false);
    apply_wm_functions(window, desc);
    if (xdnd_) xdnd_->install(window);
    auto w = std::make_unique<SdlWindow>();
    w->id = next_id_++;
    w->window = window;
    w->desc = desc;
    // A transient window stays above its owner; the window manager reads the hint when the
    // window is first mapped, so it is set while the window is still hidden.
    if (SdlWindow* owner = find(desc.owner)) SDL_SetWindowModalFor(window, owner->window);
    HostWindowId id = w->id;
    windows_[id] = std::move(w);
    return id;
  }

  // A window manager puts a new window's frame where the window asked to be, and the
  // window itself lower and to the right by the frame, whose size is known only once it
  // is shown. Each start would then move the window by the frame (the position kept at
  // exit is the window's own). So when the window is first shown and has a frame (SDL
  // knows it from _NET_FRAME_EXTENTS then), the move that the window manager reports next
  // is answered with a move back: SDL takes the frame into account and puts the window
  // where the layer wants its inner area, so that the frame covers the layer's own
  // caption and border. Without a window manager there is no frame and no move.
  void note_shown(SdlWindow& w) {
    if (w.placed || !x11_) return;
    w.placed = true;
    int top = 0, left = 0;
    if (w.desc.frame == Frame::Popup ||
        SDL_GetWindowBordersSize(w.window, &top, &left, nullptr, nullptr) != 0 ||
        (top == 0 && left == 0))
      return;
    w.framed_move_due = true;
  }

  // True when the move was the window manager's framing of a new window, now undone.
  bool undo_framing_move(SdlWindow& w, int x, int y) {
    if (!w.framed_move_due) return false;
    w.framed_move_due = false;
    int want_x = px(w.desc.x + w.desc.inner_x), want_y = px(w.desc.y + w.desc.inner_y);
    if (x == want_x && y == want_y) return false;
    SDL_SetWindowPosition(w.window, want_x, want_y);
    return true;
  }

  // SDL gives an owned pop-up (a menu) the X input focus when it shows it, and X leaves
  // the focus nowhere when that window goes: it goes back to the owner instead.
  void return_focus_to_owner(const SdlWindow& w) {
    if (!x11_ || w.desc.frame != Frame::Popup || !w.desc.owner) return;
    SdlWindow* owner = find(w.desc.owner);
    if (!owner || owner->state != ShowState::Normal) return;
    SDL_Window* focus = SDL_GetKeyboardFocus();
    if (focus == nullptr || focus == w.window) {
      SDL_SetWindowInputFocus(owner->window);
      focus_on_its_way_ = true;
    }
  }

  // The window goes from the screen at once; the SDL window itself is destroyed when the
  // program next waits for input. Destroying it waits twice for the X server (its
  // surface's shared memory, then the window), and the window that often comes right
  // after (the main window after the splash) need not wait for that. Its events are no
  // longer anyone's: they are dropped as those of an unknown window.
  void destroy_window(HostWindowId id) override {
    auto it = windows_.find(id);
    if (it == windows_.end()) return;
    SdlWindow& w = *it->second;
    return_focus_to_owner(w);
    if (w.window && (SDL_GetWindowFlags(w.window) & SDL_WINDOW_SHOWN)) SDL_HideWindow(w.window);
    if (w.window) hidden_to_destroy_.push_back(w.window);
    if (w.window && !x11_) wayland_hidden_at_ = SDL_GetTicks64();
    w.window = nullptr;
    windows_.erase(it);
    std::erase_if(pending_, [id](const Event& ev) { return ev.window == id; });
  }

  void accept_files(HostWindowId id, bool accept) override {
    if (SdlWindow* w = find(id)) sdl::set_drop_target(w->window, accept);
  }

  void answer_drop(HostWindowId id, bool accepted) override {
    if (xdnd_) xdnd_->answer(id, accepted);
  }

  void set_icon(HostWindowId id, const uint32_t* pixels, int width, int height) override {
    SdlWindow* w = find(id);
    if (!w || !pixels || width <= 0 || height <= 0) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(w->window, icon);
    SDL_FreeSurface(icon);
  }

  void set_title(HostWindowId id, const std::string& title_utf8) override {
    if (SdlWindow* w = find(id)) {
      w->desc.title = title_utf8;
      SDL_SetWindowTitle(w->window, title_utf8.c_str());
    }
  }

  void set_geometry(HostWindowId id, const WindowDesc& desc) override {
    SdlWindow* w = find(id);
    if (!w) return;
    std::string title = w->desc.title;
    w->desc = desc;
    w->desc.title = title;
    SDL_SetWindowPosition(w->window, px(desc.x + desc.inner_x), px(desc.y + desc.inner_y));
    SDL_SetWindowSize(w->window, px(std::max(1, desc.inner_width)),
                      px(std::max(1, desc.inner_height)));
    SDL_SetWindowResizable(w->window, desc.resizable ? SDL_TRUE : SDL_FALSE);
  }

  // The window manager offers on a captioned window only what its styles give it.
  void apply_wm_functions(SDL_Window* window, const WindowDesc& desc) {
    if (!x11_ || desc.frame != Frame::Caption) return;
    sdl::WmFunctions f;
    f.minimize = desc.minimize_box;
    f.maximize = desc.maximize_box;
    f.resize = desc.resizable;
    f.close = desc.system_menu;
    f.modal = desc.modal && desc.owner != 0;
    sdl::set_wm_functions(window, f);
  }

  void show(HostWindowId id, ShowState state) override {
    SdlWindow* w = find(id);
    if (!w) return;
    // SDL rewrites a hidden window's _NET_WM_STATE when it changes one of its own states
    // (always on top): the modal state goes on again before the window is mapped.
    if (state != ShowState::Hidden && !(SDL_GetWindowFlags(w->window) & SDL_WINDOW_SHOWN))
      apply_wm_functions(w->window, w->desc);
    switch (state) {
      case ShowState::Hidden:
        return_focus_to_owner(*w);
        SDL_HideWindow(w->window);
        break;
      case ShowState::Normal: {
        bool minimized = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_MINIMIZED) != 0;
        SDL_ShowWindow(w->window);
        if (minimized || w->state == ShowState::Minimized) SDL_RestoreWindow(w->window);
        break;
      }
      case ShowState::Minimized:
        SDL_ShowWindow(w->window);
        SDL_MinimizeWindow(w->window);
        break;
    }
    w->state = state;
  }

  void set_topmost(HostWindowId id, bool topmost) override {
    if (SdlWindow* w = find(id)) {
      w->desc.topmost = topmost;
      SDL_SetWindowAlwaysOnTop(w->window, topmost ? SDL_TRUE : SDL_FALSE);
    }
  }

  void raise_and_focus(HostWindowId id) override {
    SdlWindow* w = find(id);
    if (!w) return;
    SDL_RaiseWindow(w->window);
    // The rest is X11's: a Wayland compositor alone stacks windows and gives the focus, and
    // SDL_RaiseWindow has asked it to activate this one.
    if (!x11_) return;
    // Always-on-top windows stay over the one raised. A window manager keeps them there
    // by their _NET_WM_STATE_ABOVE; without one, nothing does, so they are raised again.
    if (!w->desc.topmost)
      for (auto& [other_id, other] : windows_)
        if (other.get() != w && other->desc.topmost && other->state == ShowState::Normal)
          SDL_RaiseWindow(other->window);
    // Moving the keyboard focus between our own windows (main window to dialog and back)
    // must work without a window manager too; taking it from another program is left to
    // the window manager, which SDL_RaiseWindow asks.
    // The focus counts as ours while a focus we gave to one of our windows is still on its
    // way (a menu that just closed gave it back to its owner, and a command of that menu
    // opens a window): SDL learns of it only from the event to come.
    if (SDL_GetKeyboardFocus() != nullptr || focus_on_its_way_) {
      SDL_SetWindowInputFocus(w->window);
      focus_on_its_way_ = true;
    }
  }

  void present(HostWindowId id, const uint8_t* pixels, int width, int height, int stride,
               const Rect* changed, size_t count) override {
    SdlWindow* w = find(id);
    if (!w || width <= 0 || height <= 0 || !pixels) return;
    SDL_Surface* surface = SDL_GetWindowSurface(w->window);
    if (!surface) return;
    Rect whole{0, 0, width, height};
    bool full = !w->complete || count == 0 || surface->w != width || surface->h != height;
    if (full) {
      changed = &whole;
      count = 1;
      if (!w->complete)
        make_present(surface->pixels, static_cast<size_t>(surface->pitch) * surface->h);
    }
    // SDL_UpdateWindowSurfaceRects takes at most a few rectangles at a time well; the
    // layer sends a handful.
    SDL_Rect rects[kMaxRects];
    int n = 0;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (size_t i = 0; i < count; ++i) {
      SDL_Rect r{std::max(0, changed[i].x), std::max(0, changed[i].y), 0, 0};
      r.w = std::min({width, surface->w, changed[i].x + changed[i].width}) - r.x;
      r.h = std::min({height, surface->h, changed[i].y + changed[i].height}) - r.y;
      if (r.w <= 0 || r.h <= 0) continue;
      copy_rect(surface, pixels, stride, r);
      if (n == kMaxRects) {
        // More pieces than the array holds: the rest goes up as their bounding box.
        SDL_UnionRect(&rects[n - 1], &r, &rects[n - 1]);
      } else {
        rects[n++] = r;
      }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    w->complete = surface->w == width && surface->h == height;
    if (n > 0 && w->state != ShowState::Hidden) SDL_UpdateWindowSurfaceRects(w->window, rects, n);
  }

  bool next_event(Event& ev, int timeout_ms) override {
    const bool waits = timeout_ms != 0;
    const Uint64 until = timeout_ms > 0 ? SDL_GetTicks64() + static_cast<Uint64>(timeout_ms) : 0;
    if (waits) {
      destroy_hidden_windows();
      pumped_dry_ = false;  // a wait pumps: the next poll pumps again
    }
    for (;;) {
      if (take_termination_request()) {
        ev = Event{};
        ev.type = EventType::SessionEnd;
        return true;
      }
      if (!pending_.empty()) {
        ev = pending_.front();
        pending_.pop_front();
        return true;
      }
      SDL_Event e;
      if (poll(e)) {
        if (e.type == wake_type_) return false;
        ev = Event{};
        if (translate(e, ev)) return true;
        continue;
      }
      if (!waits) return false;
      int left = kWaitForever;
      if (timeout_ms > 0) {
        Uint64 now = SDL_GetTicks64();
        if (now >= until) return false;
        left = static_cast<int>(until - now);
      }
      // A beep that played closes its audio device meanwhile (beep.h).
      int beep_left = beeper_ ? beeper_->ms_until_played() : -1;
      if (beep_left >= 0 && (left < 0 || beep_left < left)) {
        if (beep_left == 0) {
          beeper_->close_when_played();
          continue;
        }
        left = beep_left;
      }
      if (!own_wait_) {
        // SDL's wait, which a wake() (the signal watcher's) ends with its user event.
        if (!SDL_WaitEventTimeout(&e, left)) {
          if (left == beep_left) continue;
          return false;
        }
        if (e.type == wake_type_) {
          if (!take_termination_request()) return false;
          ev = Event{};
          ev.type = EventType::SessionEnd;
          return true;
        }
        ev = Event{};
        if (translate(e, ev)) return true;
        continue;
      }
      int ready = x11_wait_.wait(termination_fd(), wake_fd_, left);
      if (ready == sdl::X11Wait::kTimedOut) {
        if (left == beep_left) continue;
        return false;
      }
      if (ready & sdl::X11Wait::kFirstFd) drain_termination_fd();
      if (ready & sdl::X11Wait::kSecondFd) {
        uint64_t count;
        ssize_t ignored = read(wake_fd_, &count, sizeof count);
        (void)ignored;
        if (!take_termination_request()) return false;
        ev = Event{};
        ev.type = EventType::SessionEnd;
        return true;
      }
      pumped_dry_ = false;  // what came is read by the next pump
    }
  }

  // A poll without waiting (a search or a print job looking for Esc between pieces of
  // work) asks the display for new input at most every kPumpInterval once a pump found
  // nothing: pumping costs far more than a piece of the work, and a few milliseconds keep
  // the key prompt. Between pumps it takes only what SDL already holds; while input keeps
  // coming, every poll pumps.
  bool poll(SDL_Event& e) {
    Uint64 now = SDL_GetTicks64();
    if (!pumped_dry_ || now - last_pump_ >= kPumpInterval) {
      last_pump_ = now;
      pumped_dry_ = SDL_PollEvent(&e) == 0;
      return !pumped_dry_;
    }
    return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  }

  // From any thread. On X11 the eventfd that the host's own wait watches; elsewhere an
  // SDL event, which ends SDL's wait.
  void wake() override {
    if (own_wait_) {
      uint64_t one = 1;
      ssize_t ignored = write(wake_fd_, &one, sizeof one);
      (void)ignored;
      return;
    }
    SDL_Event e{};
    e.type = wake_type_;
    SDL_PushEvent(&e);
  }

  bool watches_termination() const override { return own_wait_; }

  void beep() override {
    if (!beeper_) beeper_ = std::make_unique<sdl::Beeper>();
    beeper_->ring();
  }

  void set_cursor(Cursor c) override {
    int index = static_cast<int>(c);
    if (index < 0 || index >= kCursors) return;
    if (!cursors_[index]) {
      static constexpr SDL_SystemCursor kSystem[kCursors] = {
          SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT, SDL_SYSTEM_CURSOR_IBEAM,
          SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEALL};
      cursors_[index] = SDL_CreateSystemCursor(kSystem[index]);
    }
    if (cursors_[index]) SDL_SetCursor(cursors_[index]);
  }

  void set_clipboard_text(const std::string& utf8) override { SDL_SetClipboardText(utf8.c_str()); }

  std::string clipboard_text() override { return taken(SDL_GetClipboardText()); }

  // SDL offers the primary selection on X11 and on Wayland (its primary-selection
  // protocol) since 2.26; where the desktop has none, setting it fails quietly and
  // reading gives "". An older SDL has no call for it: the selection is then kept for
  // the program's own middle-button pastes only.
#if SDL_VERSION_ATLEAST(2, 26, 0)
  void set_primary_selection_text(const std::string& utf8) override {
    SDL_SetPrimarySelectionText(utf8.c_str());
  }

  std::string primary_selection_text() override {
    return taken(SDL_GetPrimarySelectionText());
  }
#else
  void set_primary_selection_text(const std::string& utf8) override {
    own_primary_ = utf8;
  }
  std::string primary_selection_text() override {
    return own_primary_;
  }
#endif

 private:
  static constexpr int kCursors = 5;
  static constexpr int kMaxRects = 32;
#if !SDL_VERSION_ATLEAST(2, 26, 0)
  std::string own_primary_;
#endif

  SdlWindow* find(HostWindowId id) {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : it->second.get();
  }

  SdlWindow* find_sdl(Uint32 sdl_id) {
    for (auto& [id, w] : windows_) {
      if (SDL_GetWindowID(w->window) == sdl_id) return w.get();
    }
    return nullptr;
  }

  HostWindowId id_of(Uint32 sdl_id) {
    SdlWindow* w = find_sdl(sdl_id);
    return w ? w->id : 0;
  }

  HostWindowId id_of_x11(unsigned long xw) {
    for (auto& [id, w] : windows_)
      if (sdl::x11_window_id(w->window) == xw) return id;
    return 0;
  }

  // The drag-and-drop messages that the X11 target took from SDL's stream.
  bool take_drops(Event& ev) {
    std::vector<Event> out;
    xdnd_->handle(out);
    for (Event& e : out) {
      e.x /= scale_;
      e.y /= scale_;
      pending_.push_back(std::move(e));
    }
    if (pending_.empty()) return false;
    ev = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }

  void release(SdlWindow& w) {
    if (w.window) SDL_DestroyWindow(w.window);
    w.window = nullptr;
  }

  // On Wayland (SDL 2.26 with libdecor's title bars) a window destroyed just before
  // another is made and shown (a menu closing on the command that opens a dialog) leaves
  // its decoration frame to be configured once more, into the freed window: the program
  // dies in SDL. Hidden windows are therefore destroyed there only once none was hidden
  // for a second, when the compositor is long done with them.
  static constexpr Uint64 kWaylandDestroyDelay = 1000;  // ms
  Uint64 wayland_hidden_at_ = 0;

  void destroy_hidden_windows() {
    if (hidden_to_destroy_.empty()) return;
    if (!x11_ && SDL_GetTicks64() - wayland_hidden_at_ < kWaylandDestroyDelay) return;
    for (SDL_Window* window : hidden_to_destroy_) SDL_DestroyWindow(window);
    hidden_to_destroy_.clear();
  }

  // Copies a rectangle of the layer's ARGB32 picture into the window surface. The layer
  // draws opaque pixels, so on the usual 32-bit X visual (XRGB8888) the rows are copied
  // as they are; any other surface format is converted.
  static void copy_rect(SDL_Surface* surface, const uint8_t* pixels, int stride,
                        const SDL_Rect& r) {
    const uint8_t* src = pixels + static_cast<size_t>(r.y) * stride + static_cast<size_t>(r.x) * 4;
    int bpp = surface->format->BytesPerPixel;
    uint8_t* dst = static_cast<uint8_t*>(surface->pixels) +
                   static_cast<size_t>(r.y) * surface->pitch + static_cast<size_t>(r.x) * bpp;
    Uint32 format = surface->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888) {
      for (int row = 0; row < r.h; ++row)
        std::memcpy(dst + static_cast<size_t>(row) * surface->pitch,
                    src + static_cast<size_t>(row) * stride, static_cast<size_t>(r.w) * 4);
    } else {
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, stride, format, dst,
                        surface->pitch);
    }
  }

  // Characters that came without a key of their own (an input method's result) arrive
  // as key-downs with no virtual key.
  void queue_characters(HostWindowId window, std::string_view utf8, size_t pos) {
    while (pos < utf8.size()) {
      uint8_t ch = unicode_to_cp1252(next_utf8(utf8, pos));
      if (ch == 0) continue;
      Event ev;
      ev.type = EventType::KeyDown;
      ev.window = window;
      ev.ch = ch;
      ev.mods = sdl::map_mods(SDL_GetModState());
      pending_.push_back(ev);
    }
  }

  void key_event(const SDL_KeyboardEvent& k, Event& ev) {
    sdl::KeyCode code = sdl::map_key(k.keysym);
    ev.type = k.type == SDL_KEYDOWN ? EventType::KeyDown : EventType::KeyUp;
    ev.window = id_of(k.windowID);
    ev.vk = code.vk;
    ev.scan = code.scan;
    ev.extended = code.extended;
    ev.mods = sdl::map_mods(k.keysym.mod);
    if (k.type != SDL_KEYDOWN) return;
    ev.was_down = k.repeat != 0;
    // SDL sends the text a key makes as a separate event right after the key-down.
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1) {
      std::string_view text = next.text.text;
      size_t pos = 0;
      char32_t first = next_utf8(text, pos);
      // AltGr (right Alt without left Alt) makes characters on many layouts; it is not
      // the Alt of menu keys.
      if ((k.keysym.mod & KMOD_RALT) && !(k.keysym.mod & KMOD_LALT)) ev.mods &= ~MOD_ALT;
      if (!(ev.mods & MOD_CTRL)) ev.ch = unicode_to_cp1252(first);
      queue_characters(ev.window, text, pos);
    } else {
      ev.ch = sdl::char_without_text(code, k.keysym);
    }
  }

  bool translate_window(const SDL_WindowEvent& e, Event& ev) {
    SdlWindow* w = find_sdl(e.windowID);
    if (!w) return false;
    ev.window = w->id;
    WindowDesc& d = w->desc;
    switch (e.event) {
      case SDL_WINDOWEVENT_SHOWN:
        note_shown(*w);
        return false;
      case SDL_WINDOWEVENT_EXPOSED:
        // The surface still holds the picture: put it up again. A surface that SDL made
        // anew is empty, and the layer draws it whole.
        if (w->complete) {
          SDL_UpdateWindowSurface(w->window);
          return false;
        }
        ev.type = EventType::Expose;
        return true;
      case SDL_WINDOWEVENT_MOVED: {
        if (undo_framing_move(*w, e.data1, e.data2)) return false;
        int x = e.data1 / scale_ - d.inner_x, y = e.data2 / scale_ - d.inner_y;
        if (x == d.x && y == d.y) return false;  // where the layer put it
        d.x = x;
        d.y = y;
        ev.type = EventType::Moved;
        ev.x = x;
        ev.y = y;
        return true;
      }
      case SDL_WINDOWEVENT_SIZE_CHANGED: {
        // SDL makes a new window surface for the new size; the layer presents it whole.
        w->complete = false;
        Event expose;
        expose.type = EventType::Expose;
        expose.window = w->id;
        pending_.push_back(expose);
        int width = e.data1 / scale_, height = e.data2 / scale_;
        if (width == d.inner_width && height == d.inner_height) return false;
        d.width += width - d.inner_width;
        d.height += height - d.inner_height;
        d.inner_width = width;
        d.inner_height = height;
        ev.type = EventType::Resized;
        ev.width = width;
        ev.height = height;
        return true;
      }
      // Minimize and restore that the layer asked for come back here too; only the ones
      // the user made are news.
      case SDL_WINDOWEVENT_MINIMIZED:
        if (w->state == ShowState::Minimized) return false;
        w->state = ShowState::Minimized;
        ev.type = EventType::Minimized;
        return true;
      case SDL_WINDOWEVENT_RESTORED:
        if (w->state != ShowState::Minimized) return false;
        w->state = ShowState::Normal;
        if (w->complete) SDL_UpdateWindowSurface(w->window);
        ev.type = EventType::Restored;
        return true;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        focus_on_its_way_ = false;
        drop_held_modifiers();
        ev.type = EventType::FocusIn;
        return true;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        ev.type = EventType::FocusOut;
        return true;
      case SDL_WINDOWEVENT_CLOSE:
        ev.type = EventType::CloseRequest;
        return true;
      default:
        return false;
    }
  }

  bool translate(const SDL_Event& e, Event& ev) {
    if (xdnd_ && e.type == xdnd_->wake_type()) return take_drops(ev);
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        key_event(e.key, ev);
        return true;
      case SDL_TEXTINPUT: {
        // Text that no key-down took with it.
        queue_characters(id_of(e.text.windowID), e.text.text, 0);
        if (pending_.empty()) return false;
        ev = pending_.front();
        pending_.pop_front();
        return true;
      }
      case SDL_MOUSEMOTION:
        ev.type = EventType::MouseMove;
        ev.window = id_of(e.motion.windowID);
        if (!ev.window) return false;
        ev.x = e.motion.x / scale_;
        ev.y = e.motion.y / scale_;
        buttons_ = button_bits(e.motion.state);
        ev.buttons = buttons_;
        ev.mods = sdl::map_mods(SDL_GetModState());
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        ev.button = host_button(e.button.button);
        ev.window = id_of(e.button.windowID);
        if (!ev.button || !ev.window) return false;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint8_t bit = static_cast<uint8_t>(1 << (ev.button - 1));
        buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
        ev.type = down ? EventType::MouseDown : EventType::MouseUp;
        ev.x = e.button.x / scale_;
        ev.y = e.button.y / scale_;
        ev.buttons = buttons_;
        // As in Windows, the click after a double click starts a new pair.
        ev.double_click = down && e.button.clicks >= 2 && e.button.clicks % 2 == 0;
        ev.mods = sdl::map_mods(SDL_GetModState());
        return true;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        ev.window = id_of(e.wheel.windowID);
        if (notches == 0 || !ev.window) return false;
        ev.type = EventType::MouseWheel;
        ev.wheel = notches;
#if SDL_VERSION_ATLEAST(2, 26, 0)
        ev.x = e.wheel.mouseX / scale_;
        ev.y = e.wheel.mouseY / scale_;
#else
        SDL_GetMouseState(&ev.x, &ev.y);
        ev.x /= scale_;
        ev.y /= scale_;
#endif
        ev.buttons = buttons_;
        ev.mods = sdl::map_mods(SDL_GetModState());
        return true;
      }
      case SDL_DROPBEGIN:
      case SDL_DROPFILE:
      case SDL_DROPTEXT:
      case SDL_DROPCOMPLETE:
        if (!drops_.take(e, id_of(e.drop.windowID), ev)) return false;
        ev.x /= scale_;
        ev.y /= scale_;
        return true;
      case SDL_WINDOWEVENT:
        return translate_window(e.window, ev);
      case SDL_APP_TERMINATING:
        ev.type = EventType::SessionEnd;
        return true;
      // SDL_QUIT follows the close of the last window, which came as a CloseRequest; the
      // layer decides whether the program ends.
      default:
        return false;
    }
  }

  std::map<HostWindowId, std::unique_ptr<SdlWindow>> windows_;
  HostWindowId next_id_ = 1;
  Uint32 wake_type_ = SDL_USEREVENT;
  bool own_wait_ = false;
  sdl::X11Wait x11_wait_;
  int wake_fd_ = -1;  // written by wake() when the host waits itself
  // Windows the layer destroyed, hidden already, to be destroyed at the next wait.
  std::vector<SDL_Window*> hidden_to_destroy_;
  static constexpr Uint64 kPumpInterval = 2;  // ms between display pumps of a poll
  Uint64 last_pump_ = 0;
  bool pumped_dry_ = false;  // the last pump found no event
  std::deque<Event> pending_;
  uint8_t buttons_ = 0;
  SDL_Cursor* cursors_[kCursors] = {};
  std::unique_ptr<sdl::Beeper> beeper_;
  sdl::DropCollector drops_;
  std::unique_ptr<sdl::XdndTarget> xdnd_;
  // A window of ours was given the focus, and SDL has not yet seen it arrive.
  bool focus_on_its_way_ = false;
  // When a window gets the focus, SDL reports the modifier keys that are held at that
  // moment as pressed then, queued right behind the focus event (an Alt still held after
  // the Alt+F4 that closed a dialog). They were pressed for another window: taken as new,
  // the Alt's release would open the menu bar. They are dropped; keys pressed while the
  // window has the focus come later, as events of their own.
  void drop_held_modifiers() {
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_KEYDOWN && !next.key.repeat && is_modifier(next.key.keysym.sym))
      SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN);
  }

  static bool is_modifier(SDL_Keycode k) {
    switch (k) {
      case SDLK_LALT:
      case SDLK_RALT:
      case SDLK_LCTRL:
      case SDLK_RCTRL:
      case SDLK_LSHIFT:
      case SDLK_RSHIFT:
      case SDLK_LGUI:
      case SDLK_RGUI:
        return true;
      default:
        return false;
    }
  }
  // SDL runs on X11: the calls that only X11 has (frame extents, focus and stacking
  // tricks, XDND per window) are made only then.
  bool x11_ = false;
  int scale_ = 1;

  // The layer's pixels in screen pixels.
  int px(int v) const {
    return v * scale_;
  }
};

}  // namespace

// The scale of the layer's pixels on this screen: WIN16_SCALE when it says 1, 2 or 3;
// else 2 from 192 dpi (3 from 288), read from the desktop's Xft.dpi setting, which is how
// X desktops state their scale, or else from the display's own size.
int choose_scale(const char* driver) {
  if (const char* asked = SDL_getenv("WIN16_SCALE")) {
    int v = std::atoi(asked);
    if (v >= 1 && v <= 3) return v;
  }
  double dpi = 0;
  if (driver && !std::strcmp(driver, "x11")) dpi = sdl::xft_dpi();
  float ddpi = 0;
  if (dpi <= 0 && SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0) dpi = ddpi;
  return dpi >= 288 ? 3 : dpi >= 192 ? 2 : 1;
}

std::unique_ptr<Host> make_sdl_host(std::string& why) {
  // The layer turns SIGTERM into SessionEnd itself (host_select.cpp); SDL's own handler
  // would turn it into an SDL_QUIT that looks like the last window closing.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // A desktop program, not a game: let the screen saver run and the compositor work.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // A click that activates a window also reaches it, as in Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return nullptr;
  }
  // With no display SDL settles for a driver that draws nowhere. Unless someone asked for
  // it by name (SDL_VIDEODRIVER), that is no screen for a user: the caller falls back to
  // the headless host.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
      !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = std::string("SDL found only its ") + driver + " video driver";
    return nullptr;
  }
  bool x11 = driver && !std::strcmp(driver, "x11");
  // The window surface is shared memory on X11, not an OpenGL texture (see the top). SDL
  // reads the hint when it makes the first window surface. Other drivers (Wayland) have
  // no surface of their own: SDL backs it with a texture, and with the hint off the window
  // would have no surface and never a picture.
  if (x11) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (x11) sdl::forgive_late_focus();
  return std::make_unique<SdlHost>(choose_scale(driver), x11, x11 && sdl::X11Wait::available());
}

}  // namespace win16::host
