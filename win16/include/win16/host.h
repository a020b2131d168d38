// The host: the small interface between the layer and the machine's windowing system.
//
// Every top-level window of the layer (main window, dialog, message box, splash, pop-up
// menu) is one host window. The layer owns the pixels: each top-level window has one
// ARGB32 image (cairo's CAIRO_FORMAT_ARGB32 layout, premultiplied, native endian) that
// holds the part the layer draws (menu bar and client area). The host shows that image
// and reports input. Captions and borders belong to the desktop's window manager on the
// SDL host; the headless host draws simple ones on its virtual screen.
//
// Only files under host/ include SDL. host_select.cpp picks the host at start-up.
#pragma once
#if !defined(WIN16_TESTING) && !defined(WIN16_LAYER)
#error "test hooks of the win16 layer: only the layer and its tests include this header"
#endif

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace win16::host {

using HostWindowId = uint32_t;  // 0 is never a window

// A timeout of next_event: no limit.
inline constexpr int kWaitForever = -1;

// A rectangle of a window's image, in image pixels.
struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

enum class Frame : uint8_t {
  Caption,  // overlapped window or dialog: the window manager adds caption and border
  Popup,    // no caption, no border (splash, pop-up menus, tooltips)
};

struct WindowDesc {
  // Outer rectangle in screen pixels, as Windows counts it (caption and border included).
  int x = 0, y = 0, width = 0, height = 0;
  // Offset and size of the layer-drawn area (menu bar + client) inside the outer rectangle.
  int inner_x = 0, inner_y = 0, inner_width = 0, inner_height = 0;
  Frame frame = Frame::Caption;
  bool topmost = false;
  // What the window manager offers on a captioned window, from the window's styles:
  // WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME (resizable) and WS_SYSMENU (Close).
  bool minimize_box = false;
  bool maximize_box = false;
  bool resizable = false;
  bool system_menu = false;
  // A dialog with the modal frame (DS_MODALFRAME) or a message box: the desktop keeps it
  // above its owner as a modal window.
  bool modal = false;
  std::string title;  // UTF-8
  // A transient owner (dialog, message box, menu pop-up); 0 for none.
  HostWindowId owner = 0;
  // A pop-up window with a caption: a dialog box or a message box, which the desktop
  // shows as a dialog (no minimize or maximize box, kept above its owner).
  bool dialog = false;
};

enum class ShowState : uint8_t { Hidden, Normal, Minimized };

enum class Cursor : uint8_t { Arrow, Wait, IBeam, Cross, SizeAll };

enum class EventType : uint8_t {
  None,
  KeyDown,       // vk, scan, repeat, ch
  KeyUp,         // vk, scan
  MouseMove,     // x, y (inner coordinates of `window`), buttons
  MouseDown,     // x, y, button (1 left, 2 right, 3 middle), double_click
  MouseUp,       // x, y, button
  MouseWheel,    // x, y, wheel (positive: away from the user)
  CloseRequest,  // the user closed the window with the window manager
  FocusIn,
  FocusOut,
  Minimized,
  Restored,
  Moved,       // x, y: new outer position
  Resized,     // width, height: new size of the inner area (the user resized the window)
  Expose,      // the host lost the window's pixels: present the whole image again
  SessionEnd,  // the desktop session ends, or the process got SIGTERM or SIGHUP
  Wake,        // posted by wake()
  DropFiles,   // files: dropped on the window from the desktop; x, y: where
  DropQuery,   // files are dragged over the window at x, y: would it take them now?
};

// Key modifier bits as the host reports them at the time of the event.
enum : uint8_t { MOD_SHIFT = 1, MOD_CTRL = 2, MOD_ALT = 4 };

struct Event {
  EventType type = EventType::None;
  HostWindowId window = 0;
  // Keys: the Windows virtual key (VK_*), the scan code, and the cp1252 character the key
  // produces with the current modifiers, 0 for none. Characters with Ctrl are not given
  // here: TranslateMessage forms Ctrl+letter itself.
  uint16_t vk = 0;
  uint16_t scan = 0;
  uint16_t repeat = 1;
  // KeyDown: the key was already down (auto-repeat), bit 30 of the key message's lParam.
  bool was_down = false;
  uint8_t ch = 0;
  bool extended = false;
  uint8_t mods = 0;
  // Mouse.
  int x = 0, y = 0;
  uint8_t button = 0;
  uint8_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
  bool double_click = false;
  int wheel = 0;  // notches
  // Resized.
  int width = 0, height = 0;
  // DropFiles: full paths, as the file system spells them.
  std::vector<std::string> files;
};

class Host {
 public:
  virtual ~Host() = default;

  virtual const char* name() const = 0;
  // Screen pixels per pixel of the layer (1, 2 or 3) on a high-resolution screen. Every
  // rectangle, position and event of this interface is in the layer's pixels; only the
  // images given to present() have `scale` x `scale` pixels for each of them, drawn at
  // that resolution by the layer.
  virtual int scale() const { return 1; }
  virtual void screen_size(int& width, int& height) = 0;

  virtual HostWindowId create_window(const WindowDesc& desc) = 0;
  virtual void destroy_window(HostWindowId id) = 0;
  virtual void set_title(HostWindowId id, const std::string& title_utf8) = 0;
  // Moves and sizes the window; the rectangle has the meaning of WindowDesc.
  virtual void set_geometry(HostWindowId id, const WindowDesc& desc) = 0;
  virtual void show(HostWindowId id, ShowState state) = 0;
  virtual void set_topmost(HostWindowId id, bool topmost) = 0;
  virtual void raise_and_focus(HostWindowId id) = 0;

  // Shows the layer's image of the window. `pixels` points to `height` rows of `stride`
  // bytes, ARGB32 premultiplied, covering the inner area. `changed` lists the `count`
  // rectangles of the image that changed since the last present (they do not overlap);
  // with count 0 the whole image is new. The host copies what it needs before returning
  // and uploads only what changed, except when it has lost the window's pixels.
  virtual void present(HostWindowId id, const uint8_t* pixels, int width, int height, int stride,
                       const Rect* changed, size_t count) = 0;

  // Next input event, waiting for one at most timeout_ms milliseconds: 0 only looks,
  // kWaitForever waits as long as it takes. The layer waits as long as its next timer
  // allows, so that timers need no thread of their own. Returns false when nothing came
  // in that time, or when woken with nothing to report.
  virtual bool next_event(Event& ev, int timeout_ms) = 0;
  // The old yes-or-no wait would pass for a timeout of 0 or 1 ms.
  bool next_event(Event& ev, bool wait) = delete;
  // Makes a waiting next_event return. The one call of this interface that may come from
  // another thread: the signal watcher of host_select.cpp (for a host that does not watch
  // the signal pipe itself) and a test's own thread call it; nothing else does.
  virtual void wake() = 0;
  // True when next_event watches termination_fd() itself while it waits, so that no
  // thread has to wake it when a signal comes.
  virtual bool watches_termination() const { return false; }

  virtual void beep() = 0;
  virtual void set_cursor(Cursor c) = 0;

  // The desktop clipboard, and the primary selection (what was last selected, pasted with
  // the middle mouse button). Both carry the desktop's text: UTF-8, lines ended by LF.
  // The host passes it on as it is; the layer decides what the bytes of its own text are.
  virtual void set_clipboard_text(const std::string& utf8) = 0;
  virtual std::string clipboard_text() = 0;
  virtual void set_primary_selection_text(const std::string& utf8) = 0;
  virtual std::string primary_selection_text() = 0;

  // The picture the desktop shows for a window (task bar, window list), 0xAARRGGBB
  // pixels, rows from the top. A host without such a place ignores it.
  virtual void set_icon(HostWindowId id, const uint32_t* pixels, int width, int height) {
    (void)id, (void)pixels, (void)width, (void)height;
  }

  // Whether the desktop may drop files on the window (drag and drop). Windows start
  // without; the layer calls this as its windows call DragAcceptFiles.
  virtual void accept_files(HostWindowId id, bool accept) { (void)id, (void)accept; }

  // The layer's answer to a DropQuery (a window there takes files now) or a DropFiles (a
  // window took them), which the host passes on to the drag's source, so that a file
  // manager learns the truth. A host whose drops cannot be answered ignores it.
  virtual void answer_drop(HostWindowId id, bool accepted) { (void)id, (void)accepted; }
};

// The host in use; created on first call by host_select.cpp: the headless host when the
// environment variable WIN16_HOST is "headless" or when a test harness installed one,
// else the SDL host (or the headless host, with a line on stderr, when there is no display).
Host& current();
// Installs a host (tests); the layer does not own it. nullptr goes back to the host that
// current() creates.
void install(Host* host);

// SIGTERM and SIGHUP: current() and install() put in place a handler that records the
// signal and writes a byte to a pipe (see host_select.cpp). Each host's next_event reports
// it as one SessionEnd event, taking it with this call (true once per signal).
bool take_termination_request();
// The pipe's end to wait on (readable once a signal came), -1 when there is none; and the
// call that empties it once it was seen readable.
int termination_fd();
void drain_termination_fd();
// The program answered the end of the session: when it refused, the next signal asks it
// again; while it is ending, a further signal ends the process at once.
void termination_answered(bool ending);

// Null when SDL cannot start its video subsystem (no display); `why` then says why.
std::unique_ptr<Host> make_sdl_host(std::string& why);
std::unique_ptr<Host> make_headless_host(int screen_width, int screen_height);

}  // namespace win16::host
