// The scroll-bar control on the headless host: the range and position calls, what the
// mouse and the keys make it tell its parent, auto-repeat on the virtual clock, and the
// thumb's place.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "control_test.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

namespace hl = win16::host::headless;

struct Scroll {
  UINT msg;
  WPARAM code;
  LPARAM lp;
};
std::vector<Scroll> g_scrolls;

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
    g_scrolls.push_back(Scroll{msg, wp, lp});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class ScrollBarControl : public bytana::test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    make_parent("ScrollTestParent", parent_proc, "Bars", 20, 20, 300, 300);
    g_scrolls.clear();
  }

  // A vertical bar 17 wide and 217 high: arrows of 17, the thumb's top between 16 and 184.
  HWND bar(DWORD style = SBS_VERT, int min = 0, int max = 100, int w = 17, int h = 217) {
    HWND b = CreateWindow("SCROLLBAR", "", WS_CHILD | WS_VISIBLE | style, 50, 20, w, h, parent_,
                          5001, 0, nullptr);
    EXPECT_TRUE(b);
    SetScrollRange(b, SB_CTL, min, max, TRUE);
    pump();
    g_scrolls.clear();
    return b;
  }
  void down(HWND b, int x, int y) {
    int hx, hy;
    host_point(b, x, y, hx, hy);
    host_.push_event(hl::mouse_move(host_id(), hx, hy));
    host_.push_event(hl::mouse_down(host_id(), hx, hy));
    pump();
  }
  void move(HWND b, int x, int y) {
    int hx, hy;
    host_point(b, x, y, hx, hy);
    host_.push_event(hl::mouse_move(host_id(), hx, hy, 1));
    pump();
  }
  void up(HWND b, int x, int y) {
    int hx, hy;
    host_point(b, x, y, hx, hy);
    host_.push_event(hl::mouse_up(host_id(), hx, hy));
    pump();
  }
  std::vector<WPARAM> codes(HWND b) {
    std::vector<WPARAM> out;
    for (const Scroll& s : g_scrolls) {
      EXPECT_EQ(s.msg, static_cast<UINT>(WM_VSCROLL));
      EXPECT_EQ(HIWORD(s.lp), b);
      out.push_back(s.code);
    }
    return out;
  }
};

TEST_F(ScrollBarControl, PositionIsClampedAndThePreviousOneReturned) {
  HWND b = bar(SBS_VERT, 0, 0);
  int lo = -1, hi = -1;
  GetScrollRange(b, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(SetScrollPos(b, SB_CTL, 5, TRUE), 0);
  EXPECT_EQ(GetScrollPos(b, SB_CTL), 0);  // the empty range holds only 0
  SetScrollRange(b, SB_CTL, 10, 20, FALSE);
  EXPECT_EQ(GetScrollPos(b, SB_CTL), 10);  // a new range takes the position along
  struct Case {
    int set, previous, now;
  };
  const Case cases[] = {{15, 10, 15}, {25, 15, 20}, {-3, 20, 10}, {20, 10, 20}, {20, 20, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(SetScrollPos(b, SB_CTL, c.set, TRUE), c.previous);
    EXPECT_EQ(GetScrollPos(b, SB_CTL), c.now);
  }
  // A range is 16 bits wide at most.
  SetScrollRange(b, SB_CTL, 0, 40000, FALSE);
  GetScrollRange(b, SB_CTL, &lo, &hi);
  EXPECT_EQ(hi, 32767);
  // The standard bars of a window are not kept: the calls answer 0.
  EXPECT_EQ(SetScrollPos(parent_, SB_VERT, 4, TRUE), 0);
  EXPECT_EQ(GetScrollPos(parent_, SB_VERT), 0);
  EXPECT_EQ(GetScrollPos(parent_, SB_CTL), 0);
}

TEST_F(ScrollBarControl, ClicksOnArrowsAndPagesEndWithEndScroll) {
  HWND b = bar();
  SetScrollPos(b, SB_CTL, 50, TRUE);  // thumb top at 16 + 84 = 100
  g_scrolls.clear();
  struct Case {
    int y;
    std::vector<WPARAM> codes;
  };
  const Case cases[] = {
      {5, {SB_LINEUP, SB_ENDSCROLL}},
      {210, {SB_LINEDOWN, SB_ENDSCROLL}},
      {40, {SB_PAGEUP, SB_ENDSCROLL}},
      {160, {SB_PAGEDOWN, SB_ENDSCROLL}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    g_scrolls.clear();
    down(b, 8, c.y);
    EXPECT_EQ(GetCapture(), b);
    up(b, 8, c.y);
    EXPECT_EQ(codes(b), c.codes);
    EXPECT_EQ(GetCapture(), 0);
    for (const Scroll& s : g_scrolls) EXPECT_EQ(LOWORD(s.lp), 0);
  }
  EXPECT_EQ(GetScrollPos(b, SB_CTL), 50) << "the bar never moves its own thumb";
}

TEST_F(ScrollBarControl, DraggingTheThumbTracksThenGivesOnePosition) {
  HWND b = bar();
  down(b, 8, 24);  // on the thumb at the top (16..32)
  EXPECT_TRUE(g_scrolls.empty());
  move(b, 8, 60);
  move(b, 8, 100);
  move(b, 8, 240);  // past the end: the thumb stops at the bottom
  up(b, 8, 240);
  std::vector<WPARAM> want = {SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION,
                              SB_ENDSCROLL};
  EXPECT_EQ(codes(b), want);
  ASSERT_EQ(g_scrolls.size(), want.size());
  // The mouse went 36 and 76 pixels down a slide of 168 for a range of 100.
  EXPECT_EQ(LOWORD(g_scrolls[0].lp), 21);
  EXPECT_EQ(LOWORD(g_scrolls[1].lp), 45);
  EXPECT_EQ(LOWORD(g_scrolls[2].lp), 100);
  EXPECT_EQ(LOWORD(g_scrolls[3].lp), 100);
  EXPECT_EQ(GetScrollPos(b, SB_CTL), 0);
}

TEST_F(ScrollBarControl, ADragFarFromTheBarPutsTheThumbBack) {
  HWND b = bar();
  SetScrollPos(b, SB_CTL, 10, FALSE);
  int top = 16 + (10 * 168 + 50) / 100;
  down(b, 8, top + 8);
  move(b, 8, top + 58);
  move(b, 200, top + 58);  // far to the side
  up(b, 200, top + 58);
  ASSERT_EQ(g_scrolls.size(), 4u);
  EXPECT_GT(LOWORD(g_scrolls[0].lp), 10);
  EXPECT_EQ(LOWORD(g_scrolls[1].lp), 10);
  EXPECT_EQ(g_scrolls[2].code, SB_THUMBPOSITION);
  EXPECT_EQ(LOWORD(g_scrolls[2].lp), 10);
}

TEST_F(ScrollBarControl, EveryPositionOfTheWholeRangeMapsToTheNearestPixel) {
  HWND b = bar(SBS_VERT, 0, 32767);
  // Dragging from the top by d pixels of the 168-pixel slide gives d * 32767 / 168 to
  // the nearest position, half a position up (84 pixels: 16383.5).
  struct Drag {
    int d, want;
  } drags[] = {{0, 0}, {1, 195}, {84, 16384}, {167, 32572}, {168, 32767}};
  for (auto [d, want] : drags) {
    SCOPED_TRACE(d);
    SetScrollPos(b, SB_CTL, 0, TRUE);
    g_scrolls.clear();
    down(b, 8, 20);
    move(b, 8, 20 + d);
    up(b, 8, 20 + d);
    ASSERT_GE(g_scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(g_scrolls[0].lp), want);
    // Set there, the thumb comes back to the same pixel: a drag of 0 keeps it.
    SetScrollPos(b, SB_CTL, want, TRUE);
    g_scrolls.clear();
    down(b, 8, 20 + d);
    move(b, 8, 20 + d);
    up(b, 8, 20 + d);
    ASSERT_GE(g_scrolls.size(), 1u);
    EXPECT_EQ(LOWORD(g_scrolls[0].lp), want);
  }
}

TEST_F(ScrollBarControl, HeldArrowRepeatsWhileTheMouseStaysOnIt) {
  win16::testing::use_virtual_clock(true, 1000);
  HWND b = bar();
  down(b, 8, 210);
  EXPECT_EQ(codes(b), (std::vector<WPARAM>{SB_LINEDOWN}));
  win16::testing::advance_clock(200);
  pump();
  EXPECT_EQ(g_scrolls.size(), 1u) << "no repeat before 350 ms";
  win16::testing::advance_clock(200);
  pump();
  EXPECT_EQ(g_scrolls.size(), 2u);
  for (int i = 0; i < 3; ++i) {
    win16::testing::advance_clock(60);
    pump();
  }
  EXPECT_EQ(g_scrolls.size(), 5u);
  move(b, 8, 100);  // off the arrow: the repeat waits
  for (int i = 0; i < 3; ++i) {
    win16::testing::advance_clock(60);
    pump();
  }
  EXPECT_EQ(g_scrolls.size(), 5u);
  move(b, 8, 212);  // back on it: the repeat goes on
  win16::testing::advance_clock(60);
  pump();
  EXPECT_EQ(g_scrolls.size(), 6u);
  up(b, 8, 212);
  std::vector<WPARAM> got = codes(b);
  EXPECT_EQ(got.back(), static_cast<WPARAM>(SB_ENDSCROLL));
  EXPECT_EQ(std::count(got.begin(), got.end(), SB_LINEDOWN), 6);
  win16::testing::advance_clock(200);
  pump();
  EXPECT_EQ(g_scrolls.size(), 7u) << "nothing after the release";
}

// The parent that moves the thumb as Windows programs do.
LRESULT CALLBACK following_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VSCROLL) {
    HWND b = static_cast<HWND>(HIWORD(lp));
    int pos = GetScrollPos(b, SB_CTL);
    if (wp == SB_PAGEDOWN) SetScrollPos(b, SB_CTL, pos + 10, TRUE);
  }
  return parent_proc(hwnd, msg, wp, lp);
}

TEST_F(ScrollBarControl, HeldPageAreaStopsWhenTheThumbReachesTheMouse) {
  win16::testing::use_virtual_clock(true, 1000);
  SetWindowPtr(parent_, GWL_WNDPROC, reinterpret_cast<LPARAM>(following_proc));
  HWND b = bar();
  // The thumb's top moves 16.8 pixels a page; the mouse holds the page area at 75.
  down(b, 8, 75);
  for (int i = 0; i < 20; ++i) {
    win16::testing::advance_clock(400);
    pump();
  }
  up(b, 8, 75);
  std::vector<WPARAM> got = codes(b);
  int pages = static_cast<int>(std::count(got.begin(), got.end(), SB_PAGEDOWN));
  // Pages until the thumb (17 high) covers y = 75: its top passes 58 at position 30.
  EXPECT_EQ(pages, 3);
  EXPECT_EQ(GetScrollPos(b, SB_CTL), 30);
  EXPECT_EQ(got.back(), static_cast<WPARAM>(SB_ENDSCROLL));
}

// A parent whose answer to the first repeat opens a box: the box takes the mouse (as
// MessageBox does) and runs its own loop, in which time passes.
int g_line_downs = 0;
LRESULT CALLBACK boxing_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_VSCROLL && wp == SB_LINEDOWN && ++g_line_downs == 2) {
    parent_proc(hwnd, msg, wp, lp);
    ReleaseCapture();
    for (int i = 0; i < 5; ++i) {
      win16::testing::advance_clock(400);
      MSG m;
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    return 0;
  }
  return parent_proc(hwnd, msg, wp, lp);
}

TEST_F(ScrollBarControl, AnAnswerThatTakesTheMouseEndsTheAction) {
  win16::testing::use_virtual_clock(true, 1000);
  SetWindowPtr(parent_, GWL_WNDPROC, reinterpret_cast<LPARAM>(boxing_proc));
  g_line_downs = 0;
  HWND b = bar();
  down(b, 8, 210);
  win16::testing::advance_clock(400);
  pump();
  EXPECT_EQ(codes(b), (std::vector<WPARAM>{SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  win16::testing::advance_clock(400);
  pump();
  up(b, 8, 210);
  EXPECT_EQ(g_scrolls.size(), 3u) << "no repeat and no second end";
  EXPECT_EQ(GetCapture(), 0);
}

TEST_F(ScrollBarControl, KeysScrollWithTheFocus) {
  HWND b = bar(SBS_VERT | WS_TABSTOP);
  SetFocus(b);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
  struct Case {
    uint16_t vk;
    WPARAM code;
  };
  const Case cases[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                        {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    g_scrolls.clear();
    host_.push_events(hl::keystroke(host_id(), c.vk));
    pump();
    EXPECT_EQ(codes(b), (std::vector<WPARAM>{c.code, SB_ENDSCROLL}));
  }
}

TEST_F(ScrollBarControl, HorizontalBarTellsWithHScroll) {
  HWND b = bar(SBS_HORZ, 0, 10, 200, 17);
  down(b, 195, 8);
  up(b, 195, 8);
  ASSERT_EQ(g_scrolls.size(), 2u);
  EXPECT_EQ(g_scrolls[0].msg, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(g_scrolls[0].code, static_cast<WPARAM>(SB_LINERIGHT));
  EXPECT_EQ(HIWORD(g_scrolls[0].lp), b);
}

TEST_F(ScrollBarControl, AlignedBarTakesTheStandardBreadth) {
  HWND left = bar(SBS_VERT | SBS_LEFTALIGN, 0, 0, 16, 238);
  RECT r;
  GetWindowRect(left, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(r.bottom - r.top, 238);
  HWND right = bar(SBS_VERT | SBS_RIGHTALIGN, 0, 0, 40, 100);
  RECT rr;
  GetWindowRect(right, &rr);
  EXPECT_EQ(rr.right - rr.left, 17);
  EXPECT_EQ(rr.left - r.left, 40 - 17);
}

TEST_F(ScrollBarControl, ThumbShowsAtItsPositionAndOnlyWithARange) {
  HWND b = bar(SBS_VERT, 0, 0);
  auto px = [&](int y) { return win16::testing::client_pixel(b, 8, y); };
  const uint32_t shaft = 0xC0C0C0u;
  // No thumb: the shaft is plain from arrow to arrow.
  for (int y = 17; y < 200; ++y) ASSERT_EQ(px(y), shaft) << y;
  SetScrollRange(b, SB_CTL, 0, 100, TRUE);
  SetScrollPos(b, SB_CTL, 100, TRUE);
  // At the end, the thumb's black frame shares the down arrow's line at 200.
  EXPECT_EQ(px(184), 0x000000u);
  EXPECT_EQ(px(150), shaft);
  // Disabled: grey arrows and no thumb.
  EnableWindow(b, FALSE);
  pump();
  EXPECT_EQ(px(190), shaft);
}

}  // namespace
