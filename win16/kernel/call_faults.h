// A fault that tests arm in one family of system calls (the file functions', the
// settings store's): the n-th call from arming fails with an errno, or moves fewer bytes
// than asked (testing::kShort), once or from then on. The layer only asks at each call
// whether it fails; the hooks that arm a fault (win16/testing_files.h) are built into
// the tests only, from win16/testing/.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <atomic>

namespace win16 {

// The program's thread makes the calls; the test's thread arms and reads between its
// steps, in lockstep.
struct CallFaults {
  std::atomic<unsigned long> calls{0}, fired{0};
  std::atomic<unsigned long> at{0};  // 0: none armed
  std::atomic<int> error_number{0};
  std::atomic<bool> persistent{false};

  // 0 to go on, an errno to fail with, or testing::kShort for a transfer cut short.
  int next() {
    unsigned long n = ++calls;
    unsigned long armed = at.load();
    if (armed == 0 || n < armed || (n > armed && !persistent.load())) return 0;
    ++fired;
    return error_number.load();
  }
};

// The file functions' system calls (files_syscalls.cpp) and the settings store's
// (profile_store.cpp).
extern CallFaults file_call_faults;
extern CallFaults settings_call_faults;

}  // namespace win16
