// The task's USER state: its windows, classes, queue, focus and activation. The program
// has one task with one thread, so one record holds it all.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "user/user_internal.h"

namespace win16::user {

struct Timer {
  HWND hwnd;
  UINT id;
  UINT elapse;
  FARPROC proc;
  DWORD due;
};

struct DialogState;  // dialog.h
struct Tracker;      // menu_track.cpp

// The caret of the task (caret.cpp): one at a time, in the window that made it.
struct CaretState {
  HWND owner = 0;
  int width = 0, height = 0;
  int x = 0, y = 0;
  int hide_count = 1;
  bool shown = false;
  bool blinking = false;
};

struct TaskState {
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> creation_order;
  // Top-level windows, first is the top of the Z order.
  std::vector<HWND> top_levels;
  std::map<host::HostWindowId, HWND> host_windows;

  std::deque<MSG> posted;  // PostMessage
  std::deque<MSG> input;   // keys and mouse, from the host
  bool quit_posted = false;
  int quit_code = 0;
  std::vector<Timer> timers;

  HWND active = 0;
  HWND focus = 0;
  HWND capture = 0;
  MSG current{};  // the message last retrieved (GetMessageTime, GetMessagePos)
  BYTE key_state[256] = {};
  POINT cursor_pos{0, 0};
  HCURSOR cursor = 0;
  bool session_end_pending = false;
  bool session_ending = false;
  bool session_end_escape = false;  // the pending session end was handed over as an Esc
  bool session_ended = false;       // every window agreed: the task winds down
  HWND desktop_hwnd = 0;
  std::vector<HDC> window_dcs;  // GetDC's contexts, until ReleaseDC

  CaretState caret;
  bool clipboard_open = false;  // OpenClipboard, until CloseClipboard
  HWND clipboard_opener = 0;
  // Each dialog's record, shared so that the modal loop can still read EndDialog's result
  // when the procedure destroyed the dialog itself (dialog.cpp).
  std::map<HWND, std::shared_ptr<DialogState>> dialogs;
  Tracker* menu_tracker = nullptr;  // the menu being tracked, 0 when none (menu_track.cpp)
  bool alt_alone = false;           // Alt went down with no key after it (defwnd.cpp)
  HINSTANCE ctl3d_registered = 0;   // Ctl3dRegister's instance (ctl3d.cpp)
  bool ctl3d_auto_subclass = false;
  UINT next_timer_id = 1;  // for SetTimer without a window
  // Beeps asked for, read by the tests from their own thread.
  std::atomic<int> beeps{0};
  // The layer's control and dialog classes are registered; they outlive a test's reset.
  bool layer_classes = false;
  // When the host was last shown a surface, on the real clock: during a long run of input
  // the screen is brought up to date once a frame's time has passed.
  std::chrono::steady_clock::time_point last_present{};

  // Removes every reference to a window about to be freed.
  void forget_window(HWND hwnd);
  HWND desktop();
};

TaskState& task();

WindowClass* find_class(LPCSTR name);
// Registers the layer's control and dialog classes once (layer_classes.cpp).
void ensure_layer_classes();
void compute_client(Window* w);
void ensure_surface(Window* w);
void update_host_geometry(Window* w);
host::WindowDesc host_desc(Window* w);
// A window text as the host shows it: in UTF-8, read by the layer's one rule.
std::string host_title(const std::string& text);
// The name the desktop shows for a top-level window (UTF-8): its caption, or for a window
// without one (a splash, an About box) the program's name.
std::string desktop_title(Window* w);
// The program's name: its module's file name, with a capital first letter when it is
// all lower case ("bytana" is "Bytana").
std::string program_name();

// Activation: makes the top-level window active (WM_NCACTIVATE, WM_ACTIVATE, focus).
// `from_host`: the desktop gave the window the focus itself, so the host is not asked to
// raise and focus it again. Asking would answer each focus event with a request whose own
// focus event comes later: two windows would pass the focus back and forth for ever.
void activate_window(HWND hwnd, int how, bool from_host = false);
// After the active window went away: activates its owner when it can, else the topmost
// visible enabled window of the task.
void activate_next_window(HWND owner_hint);
// The visible top-level window at a screen point, by Z order.
HWND top_level_at(int x, int y);
// Shows every changed top-level surface to the host; present_window one of them (true
// when it had changes to show).
void present_all();
bool present_window(Window* w);
// Whether any visible top-level surface has changes the host has not been shown.
bool has_damage();

// Translates one host event into queued input or direct actions.
void take_host_event(const host::Event& ev);
// Draws the menu bar of a top-level window into its surface (menu.cpp).
void paint_menu_bar(Window* w);

}  // namespace win16::user
