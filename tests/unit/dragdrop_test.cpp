// SHELL's drag and drop on the headless host: DragAcceptFiles, the WM_DROPFILES that a
// drop posts, DragQueryFile, DragQueryPoint and DragFinish.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "control_test.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

namespace hl = win16::host::headless;

// Drives file drops through the headless host and checks what the receiving window can read from
// them. A test pushes a drop event at a client point of a window and pumps the queue; the window
// procedure then queries the handle, finishes it and appends a record to a shared list. The
// assertions read that list afterwards, because the handle is already finished by then. The
// fixture installs its host before it creates windows and clears the list, which outlives the
// fixture.
struct Received {
  HWND hwnd;
  std::vector<std::string> files;
  POINT point;
  BOOL in_client;
  UINT size_after_finish;
};
std::vector<Received> g_received;

LRESULT CALLBACK target_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DROPFILES) {
    HDROP drop = static_cast<HDROP>(wp);
    Received r{hwnd, {}, {}, FALSE, 0};
    UINT n = DragQueryFile(drop, 0xFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      // Asked without a buffer, the call gives the name's length without the closing zero, so the
      // string gets just that many characters. The second call may then write length + 1 bytes,
      // and its zero lands on the string's own terminator.
      std::string name(DragQueryFile(drop, i, nullptr, 0), '\0');
      DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size() + 1));
      r.files.push_back(name);
    }
    r.in_client = DragQueryPoint(drop, &r.point);
    DragFinish(drop);
    // Read only after DragFinish: a size of 0 shows that the handle no longer names a global
    // block.
    r.size_after_finish = GlobalSize(drop);
    g_received.push_back(r);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class DragDrop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bytana::test::test_task("dragdrop_test"); }
  void SetUp() override {
    win16::host::install(&host_);
    WNDCLASS wc{};
    wc.lpfnWndProc = target_proc;
    wc.lpszClassName = "DropTarget";
    wc.hbrBackground = COLOR_WINDOW + 1;
    ASSERT_TRUE(RegisterClass(&wc));
    top_ = CreateWindow("DropTarget", "Target", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20,
                        300, 200, 0, 0, 0, nullptr);
    child_ = CreateWindow("DropTarget", "", WS_CHILD | WS_VISIBLE, 150, 100, 100, 50, top_, 0, 0,
                          nullptr);
    plain_ = CreateWindow("STATIC", "label", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top_, 0, 0,
                          nullptr);
    pump();
    g_received.clear();
  }
  void TearDown() override {
    // The task is reset while the host is still installed. The host is a member and dies with the
    // fixture, so its pointer must be withdrawn before then.
    win16::testing::reset_task();
    win16::host::install(nullptr);
  }
  void pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
  }
  // Matches by host window id, so a window that the host does not list counts as not advertised.
  bool advertised(HWND hwnd) {
    for (const auto& w : host_.windows())
      if (w.id == win16::testing::host_window(hwnd)) return w.accepts_files;
    return false;
  }
  void drop(HWND over, int x, int y, std::vector<std::string> files) {
    uint32_t id;
    int hx, hy;
    // A failed ASSERT here leaves only this helper, not the test that called it; the test then
    // goes on without the drop.
    ASSERT_TRUE(win16::testing::client_to_host(over, x, y, id, hx, hy));
    host_.push_event(hl::drop_files(id, hx, hy, std::move(files)));
    pump();
  }

  win16::host::HeadlessHost host_;
  HWND top_ = 0, child_ = 0, plain_ = 0;
};

TEST_F(DragDrop, OnlyAWindowThatAcceptsFilesGetsThemAndTheHostAdvertisesItsWindow) {
  EXPECT_FALSE(advertised(top_));
  drop(top_, 50, 50, {"/tmp/a.bin"});
  EXPECT_TRUE(g_received.empty()) << "a window that never called DragAcceptFiles got a drop";

  DragAcceptFiles(top_, TRUE);
  EXPECT_TRUE(advertised(top_));
  EXPECT_TRUE(GetWindowLong(top_, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // Over the static child, which takes no files, the drop goes to its parent, with the
  // point in the parent's client coordinates.
  drop(plain_, 5, 5, {"/tmp/a b.bin", "/tmp/\xC3\xA9t\xC3\xA9.bin"});
  ASSERT_EQ(g_received.size(), 1u);
  EXPECT_EQ(g_received[0].hwnd, top_);
  EXPECT_EQ(g_received[0].files,
            (std::vector<std::string>{"/tmp/a b.bin", "/tmp/\xC3\xA9t\xC3\xA9.bin"}));
  // The label stands at (10,10) in its parent and the drop is at (5,5) in the label, so the parent
  // sees 10 + 5 = 15 on both axes.
  EXPECT_EQ(g_received[0].point.x, 15);
  EXPECT_EQ(g_received[0].point.y, 15);
  EXPECT_TRUE(g_received[0].in_client);
  EXPECT_EQ(g_received[0].size_after_finish, 0u) << "DragFinish did not free the drop";

  // A child that accepts files gets those dropped on it, in its own coordinates.
  DragAcceptFiles(child_, TRUE);
  drop(child_, 7, 9, {"/tmp/c.bin"});
  ASSERT_EQ(g_received.size(), 2u);
  EXPECT_EQ(g_received[1].hwnd, child_);
  EXPECT_EQ(g_received[1].point.x, 7);
  EXPECT_EQ(g_received[1].point.y, 9);

  // The top-level window is advertised while any of its windows accepts files.
  DragAcceptFiles(top_, FALSE);
  EXPECT_TRUE(advertised(top_));
  DragAcceptFiles(child_, FALSE);
  EXPECT_FALSE(advertised(top_));
  drop(top_, 50, 50, {"/tmp/d.bin"});
  // Still two records: the refused drop never reached the window procedure.
  EXPECT_EQ(g_received.size(), 2u);

  // A disabled window refuses drops.
  DragAcceptFiles(top_, TRUE);
  EnableWindow(top_, FALSE);
  drop(top_, 50, 50, {"/tmp/e.bin"});
  EXPECT_EQ(g_received.size(), 2u);
}

TEST_F(DragDrop, QueriesOfAHandleThatIsNoDropAndShortBuffers) {
  HGLOBAL other = GlobalAlloc(GHND, 64);
  char buf[16] = "unchanged";
  EXPECT_EQ(DragQueryFile(other, 0xFFFF, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFile(other, 0, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "unchanged");
  POINT p{1, 1};
  EXPECT_FALSE(DragQueryPoint(other, &p));
  DragFinish(other);  // not a drop: left alone
  EXPECT_EQ(GlobalSize(other), 64u);
  GlobalFree(other);
  EXPECT_EQ(DragQueryFile(0, 0xFFFF, nullptr, 0), 0u);

  // A short buffer takes what fits and a zero; a file the drop does not hold gives 0.
  static std::string got;
  // These are static because a member function of a local struct cannot use the automatic
  // variables around it. The 1 in the second one shows that the later 0 was really returned.
  static UINT copied = 0, beyond = 1;
  struct Local {
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
      if (msg == WM_DROPFILES) {
        // Six bytes hold five characters and the zero, so the path is cut to "/tmp/" and the call
        // returns 5.
        char small[6];
        copied = DragQueryFile(static_cast<HDROP>(wp), 0, small, sizeof small);
        got = small;
        // The drop holds one file, so index 1 is the first one past its end.
        beyond = DragQueryFile(static_cast<HDROP>(wp), 1, small, sizeof small);
        DragFinish(static_cast<HDROP>(wp));
        return 0;
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    }
  };
  WNDCLASS wc{};
  wc.lpfnWndProc = Local::proc;
  wc.lpszClassName = "ShortTarget";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND w = CreateWindow("ShortTarget", "Short", WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 20, 20,
                        200, 100, 0, 0, 0, nullptr);
  DragAcceptFiles(w, TRUE);
  drop(w, 10, 10, {"/tmp/longer-name.bin"});
  EXPECT_EQ(copied, 5u);
  EXPECT_EQ(got, "/tmp/");
  EXPECT_EQ(beyond, 0u);
}

}  // namespace
