// What tests may set of the program's module: its path, the folder of the instance lock
// and a virtual tick count. The kernel reads them here; the hooks that set them
// (win16/testing.h) are built into the tests only, from win16/testing/.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <atomic>
#include <string>

#include "win16/types.h"

namespace win16::module {

extern std::string g_module_path;  // empty: /proc/self/exe, read when first asked
// Empty: the first private one of $XDG_RUNTIME_DIR, the system folder and a folder of the
// user's own in the temporary folder (see lock_dir()).
extern std::string g_lock_dir;

// While on, GetTickCount reads g_virtual_now and moves it one millisecond, counting the
// reads, so that a busy wait on the clock ends at once in real time.
extern std::atomic<bool> g_virtual_clock;
extern std::atomic<DWORD> g_virtual_now;
extern std::atomic<unsigned long> g_clock_reads;

// The folder the instance lock goes to now.
std::string lock_dir();

}  // namespace win16::module
