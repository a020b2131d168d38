// USER's inner records: classes, windows and the task's queue state.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gdi/damage.h"
#include "kernel/resources.h"
#include "win16.h"
#include "win16/host.h"

namespace win16::user {

// Windows 3.1 metrics at 96 dpi.
constexpr int kCaptionHeight = 20;  // SM_CYCAPTION, includes the border line under it
constexpr int kMenuHeight = 18;     // SM_CYMENU
constexpr int kBorder = 1;          // SM_CXBORDER
constexpr int kDlgFrame = 4;        // SM_CXDLGFRAME
constexpr int kFrame = 4;           // SM_CXFRAME

struct WindowClass {
  std::string name;     // for a name given as text; empty for a numbered class
  uint16_t number = 0;  // MAKEINTRESOURCE class identifier; 0 for a named class
  WNDCLASS wc{};
  bool layer_class = false;  // a class the layer registers for every task (controls, dialogs)
};

struct Window;

// The pixels of one top-level window: the menu bar and the client area. Drawing notes
// what it changed in `damage`; a present hands the host only those rectangles.
struct Surface {
  cairo_surface_t* image = nullptr;
  int width = 0, height = 0;  // in the program's pixels
  // Image pixels per program pixel: the host's integer scale on a high-resolution screen.
  // The image is width * scale by height * scale; the damage is in image pixels.
  int scale = 1;
  gdi::Damage damage;        // changed since the host was last shown the surface
  bool menu_changed = true;  // the menu bar must be drawn again before the next present
  // The window was shown and has not had a present since: UpdateWindow shows its first
  // picture at once (a splash box before a wait that reads no messages).
  bool first_present_due = true;
};

struct Window {
  HWND hwnd = 0;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = 0;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string text;
  uint16_t id = 0;             // child id (the hMenu argument of CreateWindow for a child)
  HMENU menu = 0;              // the menu bar of a top-level window
  HWND parent = 0;             // for a child
  HWND owner = 0;              // for a top-level window
  std::vector<HWND> children;  // in creation order (Z order: first is on top)
  // Outer rectangle: screen coordinates for a top-level window, the parent's client
  // coordinates for a child.
  RECT rect{};
  // The client area inside `rect`, in the same coordinates.
  RECT client{};
  RECT normal_rect{};  // the restored position of a top-level window
  bool visible = false;
  bool enabled = true;
  bool minimized = false;
  bool topmost = false;
  bool destroying = false;
  bool hit_transparent = false;  // clicks pass through to the window below (group boxes)
  // Never becomes the active window, neither by a click nor by the host's focus (menu
  // pop-ups): the window that owns the menu stays active while it is open.
  bool no_activate = false;
  // The window stands for another program (the help viewer): the program's accelerators
  // do not see its keys.
  bool separate_program = false;
  // Paint state.
  RECT update{};  // update rectangle, client coordinates; empty when valid
  bool erase_pending = false;
  bool in_paint = false;
  // Extra window bytes (cbWndExtra), each slot pointer-sized.
  std::vector<LPARAM> extra;
  HFONT font = 0;  // WM_SETFONT of the layer's controls
  // Top-level windows only.
  Surface surface;
  host::HostWindowId host_id = 0;
  HWND last_focus = 0;  // the focus to give back when the window is activated again
};

// The window of a handle, or nullptr.
Window* window_of(HWND hwnd);
// The top-level window that holds hwnd (itself for a top-level window).
Window* top_level_of(HWND hwnd);
// Offset of the window's client area in its top-level surface.
POINT client_origin_in_surface(Window* w);
// Screen position of the window's client origin.
POINT client_origin_on_screen(Window* w);
// The menu bar of the top-level window of w changed: it is drawn again before the next
// present.
void mark_dirty(Window* w);
// The whole surface of a top-level window is to be shown again (a new surface, the host
// lost the pixels).
void damage_all(Window* w);
// The height of the menu bar of a top-level window (0 without a menu).
int menu_bar_height(Window* w);

// Registers a layer class (button, static, dialog, message box, menu pop-up ...) that every
// task can use; called once at start-up by the module that implements it.
void register_layer_class(const char* name, WNDPROC proc, int extra_slots, HBRUSH background,
                          UINT style);

// Runs a nested message loop until `done` returns true (modal dialogs, message boxes,
// menu tracking); returns false when WM_QUIT arrived meanwhile (the quit is re-posted).
// `pre` sees each message first and returns true when it handled it (no dispatch).
bool run_modal_loop(const std::function<bool()>& done,
                    const std::function<bool(MSG&)>& pre = nullptr);

// Disables every enabled top-level window of the task except `keep`; returns those it
// disabled, to be given back to enable_windows.
std::vector<HWND> disable_task_windows(HWND keep);
void enable_windows(const std::vector<HWND>& windows);

// The menu bar: the mouse/keyboard tracking lives in menu_track.cpp.
// A left click at client-area-relative y < 0 (on the bar) of a top-level window.
void menu_bar_click(Window* w, int x_in_bar);
// Alt pressed and released, or F10: activates the bar with keyboard navigation.
void menu_bar_keyboard(Window* w, uint8_t mnemonic);

// Registers the layer's "BUTTON" class (controls/button.cpp); safe to call again. The
// dialog manager and the message box call it before they create buttons.
void register_button_class();

// The compiled picture of an icon handle (LoadIcon), or nullptr.
const res::Picture* icon_picture(HICON icon);

// Host events as they reach USER, for the host selection code.
void host_event(const host::Event& ev);

// A file's name as a program's name: no folder, no extension, a capital first letter
// when it is all lower case ("bytana.hlp" is "Bytana").
std::string name_of_file(const std::string& path);

}  // namespace win16::user
