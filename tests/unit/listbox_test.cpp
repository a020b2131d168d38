// The list box and combo box controls in a real window on the headless host: their
// messages, what keys and the mouse do to them, what they tell their parent, and how
// they look.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "control_test.h"
#include "user/controls/list_controls.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

namespace hl = win16::host::headless;
using win16::host::MOD_ALT;

struct Notice {
  WPARAM id;
  UINT code;
};
std::vector<Notice> g_notices;

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    g_notices.push_back(Notice{wp, HIWORD(lp)});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class ListControls : public bytana::test::ControlTest {
 protected:
  static void SetUpTestSuite() { bytana::test::test_task("listbox_test"); }

  void SetUp() override {
    ControlTest::SetUp();
    make_parent("ListParent", parent_proc, "Lists", 40, 40, 400, 300);
    g_notices.clear();
  }

  HWND make_list(DWORD style, int height = 100) {
    HWND lb = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, height,
                           parent_, static_cast<HMENU>(kListId), 0, nullptr);
    SendMessage(lb, WM_SETFONT, GetStockObject(ANSI_VAR_FONT), FALSE);
    return lb;
  }
  HWND make_combo(const std::vector<const char*>& items) {
    HWND cb = CreateWindow("COMBOBOX", "",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 10,
                           150, 150, 120, parent_, static_cast<HMENU>(kComboId), 0, nullptr);
    SendMessage(cb, WM_SETFONT, GetStockObject(ANSI_VAR_FONT), FALSE);
    for (const char* s : items) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    return cb;
  }

  void key(uint16_t vk, uint8_t mods = 0) {
    host_.push_events(hl::keystroke(win16::testing::host_window(parent_), vk, mods));
    pump();
  }
  void click(HWND hwnd, int x, int y, bool twice = false) {
    uint32_t id = 0;
    int hx = 0, hy = 0;
    ASSERT_TRUE(win16::testing::client_to_host(hwnd, x, y, id, hx, hy));
    host_.push_event(hl::mouse_move(id, hx, hy));
    host_.push_events(hl::click(id, hx, hy));
    if (twice) host_.push_events(hl::click(id, hx, hy, 1, true));
    pump();
  }
  // Presses at one point and releases at another, with moves between.
  void drag(HWND hwnd, POINT from, POINT to) {
    uint32_t id = 0, id2 = 0;
    int fx, fy, tx, ty;
    ASSERT_TRUE(win16::testing::client_to_host(hwnd, from.x, from.y, id, fx, fy));
    ASSERT_TRUE(win16::testing::client_to_host(hwnd, to.x, to.y, id2, tx, ty));
    host_.push_event(hl::mouse_move(id, fx, fy));
    host_.push_event(hl::mouse_down(id, fx, fy));
    for (int i = 1; i <= 4; ++i)
      host_.push_event(hl::mouse_move(id, fx + (tx - fx) * i / 4, fy + (ty - fy) * i / 4, 1));
    host_.push_event(hl::mouse_up(id, tx, ty));
    pump();
  }
  POINT item_centre(HWND lb, int index) {
    RECT r{};
    EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r)), LB_OKAY);
    return POINT{static_cast<int16_t>((r.left + r.right) / 2),
                 static_cast<int16_t>((r.top + r.bottom) / 2)};
  }
  std::vector<UINT> codes(WPARAM id) {
    std::vector<UINT> out;
    for (const Notice& n : g_notices)
      if (n.id == id) out.push_back(n.code);
    return out;
  }
  static std::string item_text(HWND lb, int i) {
    char buf[256] = {};
    int n = static_cast<int>(SendMessage(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf)));
    return n < 0 ? "<err>" : std::string(buf, n);
  }
  // The drop-down of the combo box: the pop-up list box shown on the screen.
  HWND dropped_list() {
    for (HWND h : win16::testing::top_level_windows())
      if (win16::testing::class_name(h) == "LISTBOX" && IsWindowVisible(h)) return h;
    return 0;
  }

  static constexpr int kListId = 300, kComboId = 301;
};

TEST_F(ListControls, SortedListKeepsOrderAndFindsByPrefixWithoutRegardToCase) {
  HWND lb = make_list(LBS_STANDARD);
  for (const char* s : {"pear", "Apple", "banana", "apricot", "Cherry", "apple"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  std::vector<std::string> got;
  for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) got.push_back(item_text(lb, i));
  // Equal texts keep the order they came in.
  EXPECT_EQ(got,
            (std::vector<std::string>{"Apple", "apple", "apricot", "banana", "Cherry", "pear"}));
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 3, 0), 6);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 6, 0), LB_ERR);

  struct Find {
    UINT msg;
    int start;
    const char* text;
    int want;
  };
  const Find finds[] = {
      {LB_FINDSTRING, -1, "AP", 0},
      {LB_FINDSTRING, 0, "ap", 1},
      {LB_FINDSTRING, 2, "ap", 0},  // from the item after `start`, round the end
      {LB_FINDSTRING, -1, "ch", 4},
      {LB_FINDSTRING, -1, "kiwi", LB_ERR},
      {LB_FINDSTRINGEXACT, -1, "APPLE", 0},
      {LB_FINDSTRINGEXACT, 0, "apple", 1},
      {LB_FINDSTRINGEXACT, -1, "app", LB_ERR},
  };
  for (const Find& f : finds) {
    SCOPED_TRACE(f.text);
    EXPECT_EQ(
        SendMessage(lb, f.msg, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)),
        f.want);
  }
  EXPECT_EQ(
      SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BAN")),
      3);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  // Inserting before the selection moves it with its item; deleting it clears it.
  SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zebra"));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(item_text(lb, 0), "zebra");
  SendMessage(lb, LB_SETITEMDATA, 4, 77);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 4, 0), 77);
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 4, 0), 6);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>("x")), LB_ERR);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
  // The program's own choices are not notified.
  pump();
  EXPECT_TRUE(codes(kListId).empty());
}

TEST_F(ListControls, KeysMoveTheSelectionAndScrollIt) {
  HWND lb = make_list(LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  for (char c = 'a'; c <= 't'; ++c) {
    std::string s = std::string(1, c) + "-item";
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  SetFocus(lb);
  pump();
  EXPECT_EQ(codes(kListId), std::vector<UINT>{LBN_SETFOCUS});
  int page = static_cast<int>(SendMessage(lb, win16::user::kLbVisibleCount, 0, 0));
  ASSERT_GT(page, 2);
  ASSERT_LT(page, 20);
  struct Step {
    uint16_t vk;
    int sel;
  };
  const Step steps[] = {
      {VK_DOWN, 0},  // nothing was selected: the first key selects the caret item
      {VK_DOWN, 1},        {VK_END, 19}, {VK_UP, 18}, {VK_HOME, 0}, {VK_UP, 0},
      {VK_NEXT, page - 1}, {'K', 10},    {'K', 10},   {'C', 2},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.vk);
    g_notices.clear();
    if (s.vk >= 'A' && s.vk <= 'Z')
      key(s.vk);
    else
      key(s.vk);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), s.sel);
    int top = static_cast<int>(SendMessage(lb, LB_GETTOPINDEX, 0, 0));
    EXPECT_LE(top, s.sel);
    EXPECT_GT(top + page, s.sel);
  }
  // Only keys that changed the selection told the parent.
  g_notices.clear();
  key(VK_HOME);
  key(VK_HOME);
  EXPECT_EQ(codes(kListId), std::vector<UINT>{LBN_SELCHANGE});
  EXPECT_EQ(SendMessage(lb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  SetFocus(parent_);
  EXPECT_EQ(codes(kListId).back(), static_cast<UINT>(LBN_KILLFOCUS));
}

TEST_F(ListControls, ClickSelectsOnReleaseDragFollowsAndDoubleClickNotifies) {
  HWND lb = make_list(LBS_NOTIFY | WS_BORDER);
  for (const char* s : {"zero", "one", "two", "three", "four"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  POINT p = item_centre(lb, 2);
  click(lb, p.x, p.y);
  EXPECT_EQ(GetFocus(), lb);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(codes(kListId), (std::vector<UINT>{LBN_SETFOCUS, LBN_SELCHANGE}));

  g_notices.clear();
  drag(lb, item_centre(lb, 0), item_centre(lb, 3));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(codes(kListId), std::vector<UINT>{LBN_SELCHANGE});

  g_notices.clear();
  p = item_centre(lb, 1);
  click(lb, p.x, p.y, true);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(codes(kListId), (std::vector<UINT>{LBN_SELCHANGE, LBN_DBLCLK}));

  // Without LBS_NOTIFY the parent hears of the focus only.
  HWND quiet = CreateWindow("LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 10, 120, 80,
                            parent_, static_cast<HMENU>(kListId + 5), 0, nullptr);
  SendMessage(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("only"));
  g_notices.clear();
  p = item_centre(quiet, 0);
  click(quiet, p.x, p.y, true);
  EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(codes(kListId + 5), std::vector<UINT>{LBN_SETFOCUS});
}

TEST_F(ListControls, TheScrollBarScrollsByItemsAndPages) {
  HWND lb = make_list(LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  for (int i = 0; i < 30; ++i) {
    std::string s = "line " + std::to_string(i);
    SendMessage(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
  }
  int page = static_cast<int>(SendMessage(lb, win16::user::kLbVisibleCount, 0, 0));
  RECT c;
  GetClientRect(lb, &c);
  int bar_x = c.right - 8;
  click(lb, bar_x, c.bottom - 6);  // the down arrow
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
  click(lb, bar_x, c.bottom - 30);  // the shaft below the thumb
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1 + page - 1);
  click(lb, bar_x, 6);  // the up arrow
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), page - 1);
  EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 29, 0), LB_OKAY);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 30 - page);  // never past the last page
  // Scrolling moves no selection and tells nothing.
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(codes(kListId).empty());
}

// A held arrow of the list's scroll bar repeats as the scroll bar's own arrows do: once at
// the press, not again within 350 ms, then every 50 ms until the release.
TEST_F(ListControls, AHeldArrowRepeatsAtTheScrollBarsPace) {
  win16::testing::use_virtual_clock(true, 1000);
  HWND lb = make_list(LBS_NOTIFY | WS_VSCROLL | WS_BORDER);
  for (int i = 0; i < 60; ++i) {
    std::string s = "line " + std::to_string(i);
    SendMessage(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
  }
  RECT c;
  GetClientRect(lb, &c);
  uint32_t id = 0;
  int hx = 0, hy = 0;
  ASSERT_TRUE(win16::testing::client_to_host(lb, c.right - 8, c.bottom - 6, id, hx, hy));
  host_.push_event(hl::mouse_move(id, hx, hy));
  host_.push_event(hl::mouse_down(id, hx, hy));
  pump();
  auto top = [&] { return SendMessage(lb, LB_GETTOPINDEX, 0, 0); };
  EXPECT_EQ(top(), 1);
  win16::testing::advance_clock(300);
  pump();
  EXPECT_EQ(top(), 1) << "no repeat before 350 ms";
  win16::testing::advance_clock(60);
  pump();
  EXPECT_EQ(top(), 2);
  for (int i = 0; i < 3; ++i) {
    win16::testing::advance_clock(60);
    pump();
  }
  EXPECT_EQ(top(), 5);
  host_.push_event(hl::mouse_up(id, hx, hy));
  pump();
  win16::testing::advance_clock(400);
  pump();
  EXPECT_EQ(top(), 5) << "nothing after the release";
}

TEST_F(ListControls, SelectionIsDrawnInTheHighlightColours) {
  HWND lb = make_list(LBS_NOTIFY | WS_BORDER);
  for (const char* s : {"alpha", "beta", "gamma"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  pump();
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  RECT c;
  GetClientRect(lb, &c);
  // Past the text, the selected row is the highlight; the others are the window colour.
  EXPECT_EQ(win16::testing::client_pixel(lb, r.right - 4, (r.top + r.bottom) / 2), 0x000080u);
  EXPECT_EQ(win16::testing::client_pixel(lb, r.right - 4, r.top - 3), 0xFFFFFFu);
  // The selected text is light on the dark row (its edges are smoothed).
  int light = 0;
  for (int x = r.left; x < r.left + 30; ++x)
    for (int y = r.top; y < r.bottom; ++y)
      light += (win16::testing::client_pixel(lb, x, y) & 0xC0C0C0) == 0xC0C0C0;
  EXPECT_GT(light, 5);
  // The kit's sunken field, on the border line and the client's first line as an edit
  // field's: shadow and black at the top left, white and face at the bottom right.
  EXPECT_EQ(win16::testing::client_pixel(lb, -1, -1), 0x808080u);
  EXPECT_EQ(win16::testing::client_pixel(lb, 0, 0), 0x000000u);
  EXPECT_EQ(win16::testing::client_pixel(lb, c.right, c.bottom), 0xFFFFFFu);
  EXPECT_EQ(win16::testing::client_pixel(lb, c.right - 1, c.bottom - 1), 0xC0C0C0u);
}

TEST_F(ListControls, ComboOpensWithAltDownAndEnterKeepsTheNewItem) {
  HWND cb = make_combo({"Text Files (*.txt)", "All Files (*.*)", "Programs (*.exe)"});
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  SetFocus(cb);
  pump();
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 30);  // the field's height, not the creator's 120
  g_notices.clear();
  key(VK_DOWN, MOD_ALT);
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = dropped_list();
  ASSERT_TRUE(list);
  RECT lr;
  GetWindowRect(list, &lr);
  EXPECT_EQ(lr.top, wr.bottom);
  EXPECT_EQ(lr.left, wr.left);
  EXPECT_EQ(GetFocus(), cb);  // the list never takes the focus
  key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_FALSE(dropped_list());
  EXPECT_EQ(codes(kComboId),
            (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);  // sorted: "All", "Programs", "Text"
  EXPECT_EQ(win16::testing::window_text(cb), "Programs (*.exe)");

  // Closed, the arrows change the selection without opening; F4 opens, Esc closes.
  g_notices.clear();
  key(VK_UP);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  key(VK_F4);
  EXPECT_TRUE(dropped_list());
  key(VK_ESCAPE);
  EXPECT_FALSE(dropped_list());
  EXPECT_EQ(codes(kComboId),
            (std::vector<UINT>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  char buf[64] = {};
  EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buf)), 15);
  EXPECT_STREQ(buf, "All Files (*.*)");
}

// The wheel (see user/wheel.cpp) scrolls a list and a combo box's dropped list by three
// items a notch, and never changes what is selected.
TEST_F(ListControls, TheWheelScrollsAListAndADroppedListWithoutChoosing) {
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("item " + std::to_string(100 + i));
  HWND lb = make_list(LBS_NOTIFY | WS_VSCROLL, 80);
  for (const std::string& n : names)
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  auto wheel = [&](HWND over, int notches) {
    uint32_t id;
    int hx, hy;
    ASSERT_TRUE(win16::testing::client_to_host(over, 10, 10, id, hx, hy));
    host_.push_event(hl::mouse_wheel(id, hx, hy, notches));
    pump();
  };
  g_notices.clear();
  wheel(lb, -1);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 3);
  wheel(lb, -100);
  int last_top = static_cast<int>(SendMessage(lb, LB_GETTOPINDEX, 0, 0));
  EXPECT_GT(last_top, 20);
  EXPECT_LT(last_top, 30);  // the last page stays full
  wheel(lb, 2);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), last_top - 6);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(codes(kListId).empty());

  std::vector<const char*> items;
  for (const std::string& n : names) items.push_back(n.c_str());
  HWND cb = make_combo(items);
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  pump();
  HWND list = dropped_list();
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 0);
  wheel(list, -1);
  EXPECT_EQ(SendMessage(list, LB_GETTOPINDEX, 0, 0), 3);
  EXPECT_TRUE(dropped_list());
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListControls, ComboChoosesWithTheMouseAndClosesOnAClickOutside) {
  HWND cb = make_combo({"one", "two", "three", "four"});
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  RECT c;
  GetClientRect(cb, &c);
  click(cb, c.right - 8, c.bottom / 2);  // the drop button
  EXPECT_EQ(GetFocus(), cb);
  HWND list = dropped_list();
  ASSERT_TRUE(list);
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 4);
  g_notices.clear();
  POINT p = item_centre(list, 3);  // sorted: four one three two -> "two"
  click(list, p.x, p.y);
  EXPECT_FALSE(dropped_list());
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(codes(kComboId), (std::vector<UINT>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_EQ(GetFocus(), cb);
  EXPECT_EQ(GetActiveWindow(), parent_);  // a click on the list never activates it

  // Open again; the mouse passes over an item, then a click outside closes the list and
  // keeps the old choice.
  click(cb, c.right / 2, c.bottom / 2);
  list = dropped_list();
  ASSERT_TRUE(list);
  g_notices.clear();
  p = item_centre(list, 0);
  uint32_t id;
  int hx, hy;
  ASSERT_TRUE(win16::testing::client_to_host(list, p.x, p.y, id, hx, hy));
  host_.push_event(hl::mouse_move(id, hx, hy));
  pump();
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 3);
  click(parent_, 300, 250);
  EXPECT_FALSE(dropped_list());
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(codes(kComboId), (std::vector<UINT>{CBN_SELENDCANCEL, CBN_CLOSEUP}));

  // Pressing on the field, dragging into the list and releasing on an item chooses it.
  g_notices.clear();
  RECT cw;
  GetWindowRect(cb, &cw);
  uint32_t top_id;
  int fx, fy;
  ASSERT_TRUE(win16::testing::client_to_host(cb, c.right / 2, c.bottom / 2, top_id, fx, fy));
  host_.push_event(hl::mouse_move(top_id, fx, fy));
  host_.push_event(hl::mouse_down(top_id, fx, fy));
  pump();
  list = dropped_list();
  ASSERT_TRUE(list);
  p = item_centre(list, 1);
  ASSERT_TRUE(win16::testing::client_to_host(list, p.x, p.y, id, hx, hy));
  host_.push_event(hl::mouse_move(id, hx, hy, 1));
  host_.push_event(hl::mouse_up(id, hx, hy));
  pump();
  EXPECT_FALSE(dropped_list());
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(codes(kComboId),
            (std::vector<UINT>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
}

}  // namespace
