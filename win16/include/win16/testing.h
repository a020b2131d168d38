// Test hooks of the layer. Only tests and the scenario harness include this header; the
// program never does.
#pragma once
#if !defined(WIN16_TESTING) && !defined(WIN16_LAYER)
#error "test hooks of the win16 layer: only the layer and its tests include this header"
#endif

#include <string>
#include <vector>

#include "win16.h"

namespace win16::testing {

// --- KERNEL ---
// Sets the program file's path that GetModuleFileName reports (default: /proc/self/exe).
void set_module_path(const std::string& path);
// Switches GetTickCount to a virtual clock starting at `start`. The virtual clock moves
// one millisecond each time it is read, so a busy wait on it ends at once in real time,
// and the harness may move it further with advance_clock.
void use_virtual_clock(bool on, DWORD start = 0);
void advance_clock(DWORD ms);
// How many times GetTickCount has been read since the virtual clock was switched on.
unsigned long clock_reads();
// Folder of the instance lock files (default $XDG_RUNTIME_DIR, else the system folder).
void set_lock_dir(const std::string& dir);
// The folder the instance lock goes to now (an empty set_lock_dir: the layer's own choice).
std::string instance_lock_dir();
// Resets the layer's task state between scenario runs in one process: windows, classes,
// queue, focus, menus. Does not touch files.
void reset_task();
// Live handles of every kind in the layer's table.
int live_handles();

}  // namespace win16::testing

namespace win16::testing {

// --- GDI ---
// One entry of the trace of drawn texts, kept for tests.
// `x`, `y` are the left and top of the drawn text's cells whatever the alignment; for
// DrawText one entry is made per line, with the prefix characters taken out.
struct TextTrace {
  HWND window;  // owner of the DC (0 for memory or printer DCs)
  int x, y;     // where the text was drawn, in the DC's logical coordinates
  std::string text;
};
void trace_enable(bool on);
std::vector<TextTrace> trace_take();  // returns and clears the trace

}  // namespace win16::testing

namespace win16::testing {

// --- USER ---
int beep_count();
bool ctl3d_registered();
// Top-level windows from the top of the Z order down.
std::vector<HWND> top_level_windows();
// The first top-level window with this text, 0 when none.
HWND find_top_level(const std::string& text);
// The first descendant of `parent` whose text, with "&" removed, is `text`.
HWND find_child(HWND parent, const std::string& text);
std::string window_text(HWND hwnd);
std::string class_name(HWND hwnd);  // "#1000" for numbered classes
// The host window of a top-level window and the host's coordinates of a client point of
// any window (for clicks).
uint32_t host_window(HWND hwnd);
bool client_to_host(HWND hwnd, int x, int y, uint32_t& host_id, int& hx, int& hy);
// The colour 0xRRGGBB of a client pixel as last drawn into the window's surface.
uint32_t client_pixel(HWND hwnd, int x, int y);
HWND owner_of(HWND hwnd);

}  // namespace win16::testing
