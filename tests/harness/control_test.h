// One fixture for the layer's control tests: the controls on a headless host of the test's
// own, without the program. A captioned parent window of a class of the test's own holds
// the controls; pump() runs what is queued, as a message loop would; the test's mouse and
// keys reach a control at its client points through the host, as a user's do.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace bytana::test {

// Starts the test process as a task of its own, once: a folder of its own for the instance
// lock (so that test processes running side by side do not see each other's task) and
// the start-up a program's entry point makes. Returns the task's instance.
inline HINSTANCE test_task(const char* name) {
  static HINSTANCE instance = [name] {
    std::string dir = std::string("/tmp/") + name + "-lock-XXXXXX";
    win16::testing::set_lock_dir(mkdtemp(dir.data()) ? dir : "/tmp");
    HINSTANCE inst = 0, prev = 0;
    Win16Startup(name, &inst, &prev);
    return inst;
  }();
  return instance;
}

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override { win16::host::install(&host_); }
  void TearDown() override {
    win16::testing::use_virtual_clock(false);
    win16::testing::reset_task();
    win16::host::install(nullptr);
  }

  // Registers the parent's class (grey background) and makes the parent window, of
  // `instance` when given; then runs what its creation queued.
  void make_parent(const char* class_name, WNDPROC proc, const char* title, int x, int y, int width,
                   int height, HINSTANCE instance = 0) {
    WNDCLASS wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = class_name;
    wc.hbrBackground = COLOR_BTNFACE + 1;
    ASSERT_TRUE(RegisterClass(&wc));
    parent_ = CreateWindow(class_name, title, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, x, y, width,
                           height, 0, 0, instance, nullptr);
    ASSERT_TRUE(parent_);
    pump();
  }

  void pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  // The host window of the parent, which every event of the test goes to.
  uint32_t host_id() { return win16::testing::host_window(parent_); }
  // The host's coordinates of a client point of a control.
  void host_point(HWND hwnd, int x, int y, int& hx, int& hy) {
    uint32_t id = 0;
    ASSERT_TRUE(win16::testing::client_to_host(hwnd, x, y, id, hx, hy));
  }

  win16::host::HeadlessHost host_;
  HWND parent_ = 0;
};

}  // namespace bytana::test
