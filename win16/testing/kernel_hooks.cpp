// Test hooks of the kernel (win16/testing.h): the module path, the instance lock's
// folder, the virtual clock and the count of live handles.
#include "kernel/handles.h"
#include "kernel/module.h"
#include "win16/testing.h"

namespace win16::testing {

using namespace win16::module;

void set_module_path(const std::string& path) {
  g_module_path = path;
}

void use_virtual_clock(bool on, DWORD start) {
  g_virtual_now = start;
  g_clock_reads = 0;
  g_virtual_clock = on;
}

void advance_clock(DWORD ms) {
  g_virtual_now += ms;
}

unsigned long clock_reads() {
  return g_clock_reads.load();
}

void set_lock_dir(const std::string& dir) {
  g_lock_dir = dir;
}

std::string instance_lock_dir() {
  return lock_dir();
}

int live_handles() {
  size_t n = 0;
  for (int k = static_cast<int>(HandleKind::None) + 1; k <= static_cast<int>(HandleKind::Global);
       ++k)
    n += handles_of(static_cast<HandleKind>(k)).size();
  return static_cast<int>(n);
}

}  // namespace win16::testing
