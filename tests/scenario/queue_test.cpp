// The message queue as the program sees it: order, filters, paint, quit, translation.
#include <gtest/gtest.h>

#include <vector>

#include "harness.h"
#include "wapi/wapi.h"

using bytana::test::Scenario;
namespace hl = win16::host::headless;

namespace {

// Filled by RecordingProc, which as a plain callback can't capture a test's locals. Messages are
// kept as their number and characters as 0x10000 plus their code, so 'a' is 0x10061 and can't be
// taken for a message.
std::vector<uint32_t> g_seen;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT || msg == WM_USER + 1 || msg == WM_USER + 2 || msg == WM_CHAR ||
      msg == WM_KEYDOWN)
    g_seen.push_back(msg == WM_CHAR ? 0x10000u + wp : msg);
  // Recorded messages still go on to the default handling: for WM_PAINT it validates the window,
  // without which the paint would come again and again.
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND MakeWindow(const char* name) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hbrBackground = WapiState.GreyBrush;
  wc.lpszClassName = name;
  RegisterClass(&wc);
  HWND w = CreateWindow(name, name, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 10, 10, 200, 120, 0, 0,
                        WapiState.Instance, nullptr);
  // Paints now rather than from the queue, so the tests clear g_seen after this call to drop that
  // first paint.
  UpdateWindow(w);
  return w;
}

}  // namespace

TEST(Queue, PostedMessagesComeBeforePaintAndFiltersTakeOnlyTheirRange) {
  Scenario s;
  std::vector<UINT> peeked;
  int quit_code = -1;
  s.start_with([&] {
    HWND w = MakeWindow("QueueTest");
    InvalidateRect(w, nullptr, TRUE);
    PostMessage(w, WM_USER + 1, 0, 0);
    PostMessage(w, WM_USER + 2, 0, 0);
    MSG m;
    // A range filter takes only its messages, and PM_NOREMOVE leaves them queued.
    if (PeekMessage(&m, 0, WM_USER + 2, WM_USER + 2, PM_NOREMOVE)) peeked.push_back(m.message);
    if (PeekMessage(&m, w, WM_USER + 2, WM_USER + 2, PM_REMOVE)) peeked.push_back(m.message);
    // The 0 stands for "nothing found": it shows that PM_REMOVE took the message that PM_NOREMOVE
    // had left.
    if (!PeekMessage(&m, 0, WM_USER + 2, WM_USER + 2, PM_REMOVE)) peeked.push_back(0);
    g_seen.clear();
    // WM_USER + 1 still waits from before the peeks, so this one queues behind it.
    PostMessage(w, WM_USER + 2, 0, 0);
    PostQuitMessage(7);
    while (GetMessage(&m, 0, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    quit_code = static_cast<int>(m.wParam);
    return 0;
  });
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(peeked, (std::vector<UINT>{WM_USER + 2, WM_USER + 2, 0}));
  // The posted messages first, then the quit: the paint waits for an empty queue and the
  // quit came before the queue was empty.
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0], static_cast<uint32_t>(WM_USER + 1));
  EXPECT_EQ(g_seen[1], static_cast<uint32_t>(WM_USER + 2));
  EXPECT_EQ(quit_code, 7);
}

TEST(Queue, AKeyDownIsFollowedByItsCharacterAndCtrlLettersAreControlCodes) {
  Scenario s;
  HWND w = 0;
  s.start_with([&] {
    w = MakeWindow("KeyTest");
    SetFocus(w);
    g_seen.clear();
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      // Queues the WM_CHAR of a key down, which a later turn of the loop dispatches.
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    return 0;
  });
  s.type("a");
  s.key('S', bytana::test::MOD_CTRL);
  s.key(VK_RETURN);
  std::vector<uint32_t> chars;
  // Key downs, that of Ctrl included, lie below 0x10000 and drop out. Ctrl+S leaves 'S' & 0x1F =
  // 19.
  for (uint32_t v : g_seen)
    if (v >= 0x10000) chars.push_back(v - 0x10000);
  EXPECT_EQ(chars, (std::vector<uint32_t>{'a', 19, 13}));
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0], static_cast<uint32_t>(WM_KEYDOWN));
  EXPECT_EQ(g_seen[1], 0x10000u + 'a');
  PostMessage(w, WM_CLOSE, 0, 0);
  // RecordingProc posts no quit when its window is destroyed, so the loop needs this one to end.
  PostQuitMessage(0);
  s.settle();
}
