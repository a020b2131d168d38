// Menu objects built from the program's menu 1000, their states, and the accelerator
// table 1000 driven through a real message loop on the headless host.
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
using win16::host::MOD_CTRL;
using win16::host::MOD_SHIFT;

// The Accelerators set-up calls this for the class, the window and the accelerator table in turn,
// so it relies on repeated calls naming the same instance.
HINSTANCE program_instance() {
  return bytana::test::test_task("menu_test");
}

// `flags` decides whether `id` is a position or a command. The text is built from the returned
// length, so an item without text gives an empty string, and one longer than 127 characters would
// be cut to fit the buffer with its terminator.
std::string menu_string(HMENU menu, UINT id, UINT flags) {
  char buf[128];
  int n = GetMenuString(menu, id, buf, sizeof buf, flags);
  return std::string(buf, n);
}

TEST(Menu, LoadsTheProgramMenuWithItsPopupsInOrder) {
  HMENU bar = LoadMenu(program_instance(), MAKEINTRESOURCE(1000));
  ASSERT_TRUE(bar);
  struct Popup {
    const char* title;
    std::vector<UINT> ids;  // 0 for a separator
  };
  // A row's index doubles as the pop-up's position in the bar, so the rows have to stay in menu
  // order.
  const std::vector<Popup> want = {
      {"&File", {102, 103, 104, 0, 110, 113, 0, 121, 0, 133, 0, 199}},
      {"&Edit", {230, 231, 0, 240}},
      {"&View", {310, 0, 311, 312, 313, 314, 0, 399}},
      {"&Search", {402, 403, 0, 405}},
      {"&Help", {901, 902, 903, 0, 999}},
  };
  ASSERT_EQ(GetMenuItemCount(bar), static_cast<int>(want.size()));
  for (size_t p = 0; p < want.size(); ++p) {
    SCOPED_TRACE(want[p].title);
    EXPECT_EQ(menu_string(bar, p, MF_BYPOSITION), want[p].title);
    EXPECT_EQ(GetMenuItemID(bar, p), 0xFFFF);  // a pop-up item has no command
    HMENU sub = GetSubMenu(bar, p);
    ASSERT_TRUE(sub);
    ASSERT_EQ(GetMenuItemCount(sub), static_cast<int>(want[p].ids.size()));
    // For a pop-up item the high byte of the state is its item count and the low byte its flags:
    // "&Edit" has four entries with the separator, so (4 << 8) | MF_POPUP is expected.
    EXPECT_EQ(GetMenuState(bar, p, MF_BYPOSITION), (want[p].ids.size() << 8) | MF_POPUP);
    for (size_t i = 0; i < want[p].ids.size(); ++i) {
      EXPECT_EQ(GetMenuItemID(sub, i), want[p].ids[i]) << "item " << i;
      if (!want[p].ids[i]) {
        // Asked by position, because separators share the id 0 and a command search could not tell
        // them apart.
        EXPECT_EQ(GetMenuState(sub, i, MF_BYPOSITION), MF_SEPARATOR);
      }
    }
  }
  // The five pop-ups sit at positions 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(GetSubMenu(bar, 5), 0);
  // By command, the search goes into the pop-ups.
  EXPECT_EQ(menu_string(bar, 102, MF_BYCOMMAND), "&Open...\tCtrl+O");
  EXPECT_EQ(menu_string(bar, 999, MF_BYCOMMAND), "&About Bytana...");
  EXPECT_EQ(GetMenuState(bar, 555, MF_BYCOMMAND), 0xFFFF);
  EXPECT_TRUE(DestroyMenu(bar));
  // The handle is dead once the menu is destroyed, and a count of -1, unlike 0, tells that from an
  // empty menu.
  EXPECT_EQ(GetMenuItemCount(bar), -1);
}

TEST(Menu, EnableAndCheckReturnThePreviousState) {
  HMENU bar = LoadMenu(program_instance(), MAKEINTRESOURCE(1000));
  ASSERT_TRUE(bar);
  HMENU view = GetSubMenu(bar, 2);
  struct Step {
    bool check;  // CheckMenuItem, else EnableMenuItem
    HMENU menu;
    UINT id;
    UINT flags;
    int previous;
    UINT state_after;  // of the item, by command in the bar (ignored after -1)
  };
  // The steps share one menu and depend on their order, as each `previous` is what an earlier step
  // left. Item 110 goes from enabled to grayed, stays grayed, gains MF_DISABLED, then is enabled
  // again, and that last call returns both old bits. "&View" has eight entries, so position 7 is
  // its last item and position 8 fails with -1.
  const Step steps[] = {
      {false, bar, 110, MF_BYCOMMAND | MF_GRAYED, MF_ENABLED, MF_GRAYED},
      {false, bar, 110, MF_BYCOMMAND | MF_GRAYED, MF_GRAYED, MF_GRAYED},
      {false, bar, 110, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED, MF_GRAYED, MF_GRAYED | MF_DISABLED},
      {false, bar, 110, MF_BYCOMMAND | MF_ENABLED, MF_GRAYED | MF_DISABLED, 0},
      {true, bar, 399, MF_BYCOMMAND | MF_CHECKED, MF_UNCHECKED, MF_CHECKED},
      {true, bar, 399, MF_BYCOMMAND | MF_CHECKED, MF_CHECKED, MF_CHECKED},
      {true, view, 7, MF_BYPOSITION | MF_UNCHECKED, MF_CHECKED, 0},        // 399 by position
      {false, view, 2, MF_BYPOSITION | MF_GRAYED, MF_ENABLED, MF_GRAYED},  // 311 by position
      {false, bar, 777, MF_BYCOMMAND | MF_GRAYED, -1, 0},
      {true, view, 8, MF_BYPOSITION | MF_CHECKED, -1, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "id " << s.id << " flags " << s.flags);
    int prev =
        s.check ? CheckMenuItem(s.menu, s.id, s.flags) : EnableMenuItem(s.menu, s.id, s.flags);
    EXPECT_EQ(prev, s.previous);
    // After a failed call there is no item whose state could be read.
    if (s.previous < 0) continue;
    // The state is read back through the bar by command even when the change was made by position
    // in the pop-up, which shows that both handles reach the same item.
    UINT id = (s.flags & MF_BYPOSITION) ? GetMenuItemID(s.menu, s.id) : s.id;
    // Only the bits this kind of call may change are compared. MF_ENABLED and MF_UNCHECKED are
    // zero, so a cleared state is expected as 0.
    UINT mask = s.check ? MF_CHECKED : (MF_GRAYED | MF_DISABLED);
    EXPECT_EQ(GetMenuState(bar, id, MF_BYCOMMAND) & mask, s.state_after);
  }
  DestroyMenu(bar);
}

TEST(Menu, BuiltMenusOwnTheirPopups) {
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  ASSERT_TRUE(bar && popup);
  EXPECT_TRUE(AppendMenu(popup, MF_STRING, 10, "&New"));
  EXPECT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
  EXPECT_TRUE(AppendMenu(popup, MF_STRING | MF_GRAYED | MF_CHECKED, 11, "&Old\tCtrl+O"));
  // With MF_POPUP the id argument carries the pop-up's handle. From here the bar owns the pop-up,
  // and the test must not count on destroying it separately.
  EXPECT_TRUE(AppendMenu(bar, MF_POPUP, popup, "&Thing"));
  EXPECT_FALSE(AppendMenu(bar, MF_POPUP, 0x7777, "&Nothing"));  // not a menu
  EXPECT_FALSE(AppendMenu(bar, MF_BITMAP, 12, nullptr));
  EXPECT_EQ(GetSubMenu(bar, 0), popup);
  EXPECT_EQ(GetMenuState(bar, 11, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);
  EXPECT_EQ(GetMenuItemID(popup, 1), 0);
  EXPECT_TRUE(DestroyMenu(bar));
  // Destroying the bar took the pop-up with it, so its handle no longer counts items and a second
  // destroy fails.
  EXPECT_EQ(GetMenuItemCount(popup), -1);
  EXPECT_FALSE(DestroyMenu(popup));
}

// --- accelerators ------------------------------------------------------------------------

struct Seen {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
// Global because the window procedure is a plain callback with no pointer to the fixture. Set-up
// and each `press` empty it.
std::vector<Seen> g_seen;
UINT g_gray_on_init = 0;  // a command the window grays when its pop-up is about to open

LRESULT CALLBACK recording_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITMENUPOPUP:
      // Grays the item while the message is still being handled, so the change is in place before
      // the accelerator code goes on to decide about the command.
      if (g_gray_on_init) EnableMenuItem(GetMenu(hwnd), g_gray_on_init, MF_GRAYED);
      [[fallthrough]];
    case WM_INITMENU:
    case WM_COMMAND:
    case WM_KEYDOWN:
    case WM_CHAR:
      g_seen.push_back(Seen{msg, wp, lp});
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class Accelerators : public ::testing::Test {
 protected:
  void SetUp() override {
    win16::host::install(&host_);
    WNDCLASS wc{};
    wc.lpfnWndProc = recording_proc;
    wc.hInstance = program_instance();
    wc.lpszClassName = "AccelTest";
    // The window gets its menu from the class, since CreateWindow below is given none.
    wc.lpszMenuName = MAKEINTRESOURCE(1000);
    ASSERT_TRUE(RegisterClass(&wc));
    hwnd_ = CreateWindow("AccelTest", "Accelerators", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400,
                         300, 0, 0, program_instance(), nullptr);
    ASSERT_TRUE(hwnd_);
    accel_ = LoadAccelerators(program_instance(), MAKEINTRESOURCE(1000));
    ASSERT_TRUE(accel_);
    // Needs both the window and the table, as the loop uses them. It drains what creation queued,
    // and the clear after it lets a test start with no messages recorded.
    pump();
    g_seen.clear();
    g_gray_on_init = 0;
  }
  void TearDown() override {
    // The task is reset while the host is still installed. The next test registers the class
    // "AccelTest" again, which would fail if the old registration were still there.
    win16::testing::reset_task();
    win16::host::install(nullptr);
  }

  // The program's message loop, for as long as there are messages.
  void pump() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      // A message the table takes is neither translated nor dispatched. Otherwise TranslateMessage
      // may queue a WM_CHAR, which comes through here on a later round: that is how Ctrl+O is
      // first dispatched as a key-down and then matched as a character.
      if (TranslateAccelerator(hwnd_, accel_, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  void press(uint16_t vk, uint8_t mods = 0) {
    // Afterwards the list holds this key's messages only, so results have to be read before the
    // next press.
    g_seen.clear();
    host_.push_events(hl::keystroke(win16::testing::host_window(hwnd_), vk, mods));
    pump();
  }
  std::vector<WPARAM> commands() {
    std::vector<WPARAM> out;
    for (const Seen& s : g_seen)
      if (s.msg == WM_COMMAND) {
        // A low word of 0 means no control sent the command, and a high word of 1 marks it as
        // coming from an accelerator, where a menu choice has 0.
        EXPECT_EQ(s.lp, MAKELPARAM(0, 1));
        out.push_back(s.wp);
      }
    return out;
  }
  // Whether the key reached the window procedure: as its character, or as the key-down of
  // `vk` itself (with Ctrl+letter the key-down always does; its character is what the
  // table matches).
  bool key_reached_window(uint16_t vk) {
    // Virtual-key codes of letters equal their capital ASCII codes. Ctrl+Z counts as arrived by
    // its WM_CHAR, while F4, which makes no character, counts by its key-down.
    bool letter = vk >= 'A' && vk <= 'Z';
    for (const Seen& s : g_seen)
      if (s.msg == WM_CHAR || (s.msg == WM_KEYDOWN && s.wp == vk && !letter)) return true;
    return false;
  }
  // Leaves out key messages, such as the key-down of the S in Ctrl+S, so that tests can compare
  // the exact number and order of the rest.
  std::vector<Seen> menu_messages() {
    std::vector<Seen> out;
    for (const Seen& s : g_seen)
      if (s.msg == WM_INITMENU || s.msg == WM_INITMENUPOPUP || s.msg == WM_COMMAND)
        out.push_back(s);
    return out;
  }

  win16::host::HeadlessHost host_;
  HWND hwnd_ = 0;
  HACCEL accel_ = 0;
};

TEST_F(Accelerators, KeysOfTheTableGiveTheirCommands) {
  struct Case {
    uint16_t vk;
    uint8_t mods;
    UINT command;  // 0: no accelerator, the key reaches the window
  };
  // Modifiers must match exactly: Page Up alone gives 312 and with Ctrl 311, but with Shift
  // nothing. A plain or shifted O is a different character from Ctrl+O and passes through.
  const Case cases[] = {
      {'O', MOD_CTRL, 102}, {'Q', MOD_CTRL, 199},     {'W', MOD_CTRL, 104},
      {'T', MOD_CTRL, 399}, {VK_F2, 0, 403},          {VK_F3, 0, 405},
      {VK_ESCAPE, 0, 240},  {VK_PRIOR, 0, 312},       {VK_PRIOR, MOD_CTRL, 311},
      {VK_NEXT, 0, 313},    {VK_NEXT, MOD_CTRL, 314}, {VK_F2, MOD_SHIFT, 0},
      {VK_F2, MOD_CTRL, 0}, {VK_PRIOR, MOD_SHIFT, 0}, {'O', 0, 0},
      {'O', MOD_SHIFT, 0},  {'Z', MOD_CTRL, 0},       {VK_F4, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vk " << c.vk << " mods " << int(c.mods));
    press(c.vk, c.mods);
    if (c.command) {
      EXPECT_EQ(commands(), std::vector<WPARAM>{c.command});
      EXPECT_FALSE(key_reached_window(c.vk));
    } else {
      EXPECT_TRUE(commands().empty());
      EXPECT_TRUE(key_reached_window(c.vk));
    }
  }
}

TEST_F(Accelerators, TheMenuIsToldBeforeTheCommand) {
  press('S', MOD_CTRL);
  HMENU bar = GetMenu(hwnd_);
  std::vector<Seen> seen = menu_messages();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].msg, WM_INITMENU);
  EXPECT_EQ(seen[0].wp, bar);
  EXPECT_EQ(seen[1].msg, WM_INITMENUPOPUP);
  EXPECT_EQ(seen[1].wp, GetSubMenu(bar, 0));
  // The low word is the pop-up's position in the bar, and the high word is 0 because it is not the
  // system menu.
  EXPECT_EQ(seen[1].lp, MAKELPARAM(0, 0));
  EXPECT_EQ(seen[2].msg, WM_COMMAND);
  EXPECT_EQ(seen[2].wp, 110);
  // A key of the Search menu is announced with that pop-up's position.
  press(VK_F3);
  seen = menu_messages();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].wp, GetSubMenu(bar, 3));
  EXPECT_EQ(seen[1].lp, MAKELPARAM(3, 0));
}

TEST_F(Accelerators, AGrayedCommandIsEatenWithoutACommand) {
  HMENU bar = GetMenu(hwnd_);
  EnableMenuItem(bar, 901, MF_GRAYED);
  press(VK_F1);
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(key_reached_window(VK_F1));
  // Grayed by the window itself while it is told that the pop-up opens.
  g_gray_on_init = 231;
  press('E', MOD_CTRL);
  // The state has to be looked at after WM_INITMENUPOPUP has been handled; one read before it
  // would still show 231 enabled and send the command.
  EXPECT_TRUE(commands().empty());
  EXPECT_FALSE(key_reached_window('E'));
  EXPECT_TRUE(GetMenuState(bar, 231, MF_BYCOMMAND) & MF_GRAYED);
  // Enabled again, the key works.
  g_gray_on_init = 0;
  // `g_gray_on_init` has to be cleared as well, or the next press would gray the item again before
  // its command was sent.
  EnableMenuItem(bar, 231, MF_ENABLED);
  press('E', MOD_CTRL);
  EXPECT_EQ(commands(), std::vector<WPARAM>{231});
}

TEST_F(Accelerators, AMinimizedWindowGetsNoMenuCommands) {
  ShowWindow(hwnd_, SW_MINIMIZE);
  pump();
  SetFocus(hwnd_);
  press('O', MOD_CTRL);
  EXPECT_TRUE(commands().empty());
  // Not even the menu announcement goes out, so the key is turned down before the window hears of
  // it.
  for (const Seen& s : g_seen) EXPECT_NE(s.msg, WM_INITMENU);
}

}  // namespace
