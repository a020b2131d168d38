// The headless host: a real host whose screen is memory.
//
// Windows live on a virtual screen (640 x 480 unless told otherwise), stacked in Z order
// with the topmost ones above the rest and owned windows above their owner, as a window
// manager keeps them. Each window keeps a copy of the pixels presented: a present copies
// only the rectangles it names, as the SDL host uploads only those, so a part the layer
// drew but did not name stays old here, as it would on a screen. Composing
// the screen draws a teal desktop and, for every visible window from the bottom up, a
// one-pixel black border, a 20-pixel caption bar (dark blue with a white title for the
// active window, grey with a black title for the others) and the window's pixels.
//
// Input comes from the test side: push_event() queues host events that next_event()
// hands to the program. The focus follows raise_and_focus() without events, since the
// layer knows what it asked for; a test stands in for the rest of the desktop by pushing
// FocusIn, FocusOut or CloseRequest events itself.
//
// Lockstep: the program runs in a thread of its own. When it waits for an event (a
// timeout other than 0) and the queue is empty, the host counts itself idle (each return
// to idle increments an epoch) and blocks until an event is pushed, wake() or resume() is
// called, or the timeout passes. run_until_idle() resumes the program and waits for an
// epoch later than the one it started in, with the queue empty; so "idle" always means the
// program has consumed everything the test gave it and found nothing more to do. On the
// test harness's virtual clock the timeout is virtual time too: it passes only when the
// test moves the clock on and lets the program run, so a timer is due when the test says.
#pragma once
#if !defined(WIN16_TESTING) && !defined(WIN16_LAYER)
#error "test hooks of the win16 layer: only the layer and its tests include this header"
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "win16/host.h"

namespace win16::host {

// An image as the layer draws it: ARGB32, one uint32_t per pixel, rows packed.
struct HeadlessImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  bool empty() const { return pixels.empty(); }
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // The colour without alpha, 0xRRGGBB.
  uint32_t rgb(int x, int y) const { return at(x, y) & 0xFFFFFF; }
};

struct HeadlessWindow {
  HostWindowId id = 0;
  WindowDesc desc;  // the current geometry and flags
  std::string title;
  ShowState state = ShowState::Hidden;
  bool topmost = false;
  bool active = false;         // the last window raise_and_focus() gave the focus to
  bool accepts_files = false;  // the layer said the window takes dropped files
  int z = 0;                   // 0 is the top of the stack
  bool presented = false;
  // How many presents the window has had, and what the last one changed (image pixels;
  // the whole image when the present named no rectangles or the size changed).
  int present_count = 0;
  std::vector<Rect> last_changed;
};

class HeadlessHost final : public Host {
 public:
  // `scale` (1 to 3) stands for a high-resolution screen: the layer then draws each window
  // at that many image pixels per pixel, and the composed screen is that much larger.
  explicit HeadlessHost(int screen_width = 640, int screen_height = 480, int scale = 1);
  ~HeadlessHost() override;

  // --- the host interface, used by the layer on the program's thread -----------------
  const char* name() const override { return "headless"; }
  int scale() const override { return scale_; }
  void screen_size(int& width, int& height) override;
  HostWindowId create_window(const WindowDesc& desc) override;
  void destroy_window(HostWindowId id) override;
  void set_title(HostWindowId id, const std::string& title_utf8) override;
  void set_geometry(HostWindowId id, const WindowDesc& desc) override;
  void show(HostWindowId id, ShowState state) override;
  void set_topmost(HostWindowId id, bool topmost) override;
  void raise_and_focus(HostWindowId id) override;
  void present(HostWindowId id, const uint8_t* pixels, int width, int height, int stride,
               const Rect* changed, size_t count) override;
  bool next_event(Event& ev, int timeout_ms) override;
  bool next_event(Event& ev, bool wait) = delete;
  void wake() override;
  void beep() override;
  void set_cursor(Cursor c) override;
  void set_clipboard_text(const std::string& utf8) override;
  std::string clipboard_text() override;
  void set_primary_selection_text(const std::string& utf8) override;
  std::string primary_selection_text() override;
  void set_icon(HostWindowId id, const uint32_t* pixels, int width, int height) override;
  void accept_files(HostWindowId id, bool accept) override;

  // --- the test side; every call is thread-safe ----------------------------------------
  void push_event(const Event& ev);
  void push_events(const std::vector<Event>& events);
  // The desktop session ends: queues a SessionEnd event.
  void session_end();

  // Lets the program run and waits until it is idle again: blocked in next_event with an
  // empty queue, in an idle epoch that began after this call. True when it got there (or
  // the program has ended), false when timeout_ms passed first.
  bool run_until_idle(int timeout_ms);
  // Makes a blocked next_event return false once (nothing to report), so that the program
  // looks again at what the test changed behind its back (posted messages, the clock).
  void resume();
  bool is_idle();
  // Called by the harness when WinMain has returned, so that run_until_idle returns.
  void program_ended();
  bool has_ended();

  // Windows from the top of the Z order down, hidden ones included.
  std::vector<HeadlessWindow> windows();
  HostWindowId active_window();
  // The pixels last presented for a window (empty before the first present), or with
  // id 0 the composed screen (opaque, 0xFF in the alpha byte).
  HeadlessImage pixels(HostWindowId id);
  // Writes the same image as a PNG file; false for an unknown or never presented window
  // or when the file cannot be written.
  bool write_png(HostWindowId id, const std::string& path);

  int beep_count();
  // The pixels of the icon the layer gave a window (empty when none).
  HeadlessImage icon(HostWindowId id);
  Cursor cursor();
  // The cursor changes since the last call, each with the time it was made (the last 64),
  // so that a test can time what the program did between two of them.
  struct CursorChange {
    Cursor cursor;
    std::chrono::steady_clock::time_point at;
  };
  std::vector<CursorChange> take_cursor_changes();
  // The clipboard and the primary selection as the desktop holds them: UTF-8, LF lines.
  std::string clipboard() { return clipboard_text(); }
  std::string primary_selection() { return primary_selection_text(); }

 private:
  struct Win {
    HeadlessWindow info;
    HeadlessImage image;
  };

  Win* find(HostWindowId id);
  void raise_locked(HostWindowId id);
  HeadlessImage compose_locked();

  std::mutex mutex_;
  std::condition_variable cv_;
  int screen_width_, screen_height_;
  int scale_ = 1;
  std::vector<Win> windows_;         // creation order
  std::vector<HostWindowId> stack_;  // Z order, top first
  HostWindowId next_id_ = 1;
  HostWindowId active_ = 0;
  std::deque<Event> queue_;
  // The queue's length, readable without the lock: a poll of an empty queue (a search
  // asks before each piece of its work) then costs one load.
  std::atomic<size_t> queued_{0};
  bool woken_ = false;
  bool resumed_ = false;
  bool idle_ = false;
  bool ended_ = false;
  uint64_t idle_epoch_ = 0;
  int beeps_ = 0;
  std::map<HostWindowId, HeadlessImage> icons_;
  Cursor cursor_ = Cursor::Arrow;
  std::deque<CursorChange> cursor_changes_;
  std::string clipboard_;
  std::string primary_;
};

// --- events as a user makes them (US keyboard layout) -----------------------------------
namespace headless {

Event key_down(HostWindowId window, uint16_t vk, uint8_t mods = 0, uint8_t ch = 0);
Event key_up(HostWindowId window, uint16_t vk, uint8_t mods = 0);
// The character a key gives on a US keyboard with the given modifiers, as the SDL host
// reports it: 0 with Ctrl; Return, Tab, Backspace, Escape only without Ctrl and Alt.
uint8_t key_char(uint16_t vk, uint8_t mods);
// Presses and releases a key with its character; with modifiers, their keys go down
// before and up after it (Ctrl+S is Ctrl down, S down, S up, Ctrl up).
std::vector<Event> keystroke(HostWindowId window, uint16_t vk, uint8_t mods = 0);
// Types cp1252 text: each character as the keystroke that makes it on a US keyboard
// (Shift where needed, Ctrl+letter for 1..26 other than Backspace, Tab and Return, "\n" as
// Return); characters the keyboard has no key for (é) come as an input method sends them,
// a key-down without a virtual key.
std::vector<Event> type_text(HostWindowId window, std::string_view cp1252);

Event mouse_move(HostWindowId window, int x, int y, uint8_t buttons = 0, uint8_t mods = 0);
// button: 1 left, 2 right, 3 middle. `buttons` of the event is the state after the press.
Event mouse_down(HostWindowId window, int x, int y, uint8_t button = 1, bool double_click = false,
                 uint8_t mods = 0);
Event mouse_up(HostWindowId window, int x, int y, uint8_t button = 1, uint8_t mods = 0);
// Down and up at one point; with double_click the pair that follows a first click.
std::vector<Event> click(HostWindowId window, int x, int y, uint8_t button = 1,
                         bool double_click = false, uint8_t mods = 0);
// notches > 0 turns the wheel away from the user.
Event mouse_wheel(HostWindowId window, int x, int y, int notches, uint8_t mods = 0);
// Files let go over a point of the window, as a file manager drops them. A host that
// advertises drops only where the layer takes them would not deliver this to a window
// that does not (HeadlessWindow::accepts_files); tests may, to see the layer refuse it.
Event drop_files(HostWindowId window, int x, int y, std::vector<std::string> files);
// CloseRequest, FocusIn, FocusOut, Minimized, Restored, Expose.
Event window_event(EventType type, HostWindowId window);

}  // namespace headless
}  // namespace win16::host
