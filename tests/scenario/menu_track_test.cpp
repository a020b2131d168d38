// The menu bar and its pop-ups used with the keyboard and the mouse, on a window with the
// program's menu 1000, on the headless host in lockstep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "wapi/wapi.h"

using bytana::test::MOD_ALT;
using bytana::test::Scenario;
namespace hl = win16::host::headless;

namespace {

struct Seen {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
// Written by the program's thread, read by the test's while the program waits for input.
std::vector<Seen> g_seen;

LRESULT CALLBACK menu_owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_COMMAND:
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
      g_seen.push_back(Seen{msg, wp, lp});
      return 0;
    case WM_ENDSESSION:
      if (wp) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

int menu_program() {
  WNDCLASS wc{};
  wc.lpfnWndProc = menu_owner_proc;
  wc.hInstance = WapiState.Instance;
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszMenuName = MAKEINTRESOURCE(1000);
  wc.lpszClassName = "MenuOwner";
  RegisterClass(&wc);
  HWND hwnd = CreateWindow("MenuOwner", "Menus", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 460, 300,
                           0, 0, WapiState.Instance, nullptr);
  // As the program does: some items grayed, one checked.
  HMENU bar = GetMenu(hwnd);
  EnableMenuItem(bar, 103, MF_GRAYED);
  EnableMenuItem(bar, 311, MF_GRAYED);
  EnableMenuItem(bar, 312, MF_GRAYED);
  CheckMenuItem(bar, 399, MF_CHECKED);
  MSG m;
  while (GetMessage(&m, 0, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return static_cast<int>(m.wParam);
}

class MenuTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    win16::testing::trace_enable(true);
    s_.start_with(menu_program);
    main_ = s_.find("Menus");
    ASSERT_TRUE(main_);
    bar_ = GetMenu(main_);
  }
  void TearDown() override { win16::testing::trace_enable(false); }

  std::vector<WPARAM> commands() {
    std::vector<WPARAM> out;
    for (const Seen& s : g_seen)
      if (s.msg == WM_COMMAND) {
        EXPECT_EQ(s.lp, 0);
        out.push_back(s.wp);
      }
    return out;
  }
  std::vector<WPARAM> popups_opened() {
    std::vector<WPARAM> out;
    for (const Seen& s : g_seen)
      if (s.msg == WM_INITMENUPOPUP) out.push_back(s.wp);
    return out;
  }
  // The visible pop-up menu windows.
  std::vector<HWND> popups() {
    std::vector<HWND> out;
    for (HWND h : win16::testing::top_level_windows())
      if (win16::testing::class_name(h) == "Win16MenuPopup" && IsWindowVisible(h)) out.push_back(h);
    return out;
  }
  // Where a text was last drawn in a window (client coordinates; for the bar, coordinates
  // of the surface, where the bar begins at 0).
  bool find_text(HWND window, const std::string& text, POINT& at) {
    for (const auto& t : win16::testing::trace_take()) trace_.push_back(t);
    for (auto it = trace_.rbegin(); it != trace_.rend(); ++it)
      if (it->window == window && it->text == text) {
        at = POINT{static_cast<int16_t>(it->x), static_cast<int16_t>(it->y)};
        return true;
      }
    return false;
  }
  // A point on a bar item, in the main window's client coordinates (above the client area).
  POINT bar_item(const std::string& text) {
    POINT at{};
    EXPECT_TRUE(find_text(main_, text, at)) << text;
    return POINT{static_cast<int16_t>(at.x + 3), static_cast<int16_t>(at.y + 6 - 19)};
  }
  POINT popup_item(HWND popup, const std::string& text) {
    POINT at{};
    EXPECT_TRUE(find_text(popup, text, at)) << text;
    return POINT{static_cast<int16_t>(at.x + 3), static_cast<int16_t>(at.y + 6)};
  }
  // A plain key after the menu closed reaches the window again.
  void expect_menu_closed() {
    EXPECT_TRUE(popups().empty());
    g_seen.clear();
    s_.key('A');
    bool reached = false;
    for (const Seen& s : g_seen) reached = reached || (s.msg == WM_KEYDOWN && s.wp == 'A');
    EXPECT_TRUE(reached) << "the menu still takes the keys";
  }

  Scenario s_;
  HWND main_ = 0;
  HMENU bar_ = 0;
  std::vector<win16::testing::TextTrace> trace_;
};

TEST_F(MenuTracking, AltWithALetterOpensThePopupAndEnterChooses) {
  s_.alt('F');
  ASSERT_EQ(popups().size(), 1u);
  ASSERT_GE(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].msg, WM_INITMENU);
  EXPECT_EQ(g_seen[0].wp, bar_);
  EXPECT_EQ(popups_opened(), std::vector<WPARAM>{GetSubMenu(bar_, 0)});
  // The first item is highlighted and the window is told.
  EXPECT_EQ(g_seen.back().msg, WM_MENUSELECT);
  EXPECT_EQ(g_seen.back().wp, 102);
  EXPECT_EQ(HIWORD(g_seen.back().lp), GetSubMenu(bar_, 0));
  EXPECT_TRUE(LOWORD(g_seen.back().lp) & MF_HILITE);
  // Down moves to the grayed item too (it can be highlighted, not chosen), and over the
  // separator.
  s_.key(VK_DOWN);
  EXPECT_EQ(g_seen.back().wp, 103);
  s_.key(VK_DOWN);
  s_.key(VK_DOWN);
  EXPECT_EQ(g_seen.back().wp, 110);
  EXPECT_TRUE(commands().empty());
  s_.key(VK_RETURN);
  EXPECT_EQ(commands(), std::vector<WPARAM>{110});
  EXPECT_TRUE(popups().empty());
  // The window heard that the menu closed, before the command came.
  bool closed = false;
  for (const Seen& s : g_seen) {
    if (s.msg == WM_MENUSELECT && LOWORD(s.lp) == 0xFFFF && HIWORD(s.lp) == 0) closed = true;
    if (s.msg == WM_COMMAND) {
      EXPECT_TRUE(closed);
    }
  }
  expect_menu_closed();
}

TEST_F(MenuTracking, KeyboardNavigation) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint8_t>> keys;
    UINT command;  // 0: none
  };
  const Case cases[] = {
      {"Alt, Enter opens, Enter chooses", {{VK_MENU, 0}, {VK_RETURN, 0}, {VK_RETURN, 0}}, 102},
      {"F10, Right, Down", {{VK_F10, 0}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}}, 230},
      {"Left wraps to Help", {{'F', MOD_ALT}, {VK_LEFT, 0}, {VK_RETURN, 0}}, 901},
      {"Right moves the open pop-up",
       {{'F', MOD_ALT}, {VK_RIGHT, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
       231},
      {"Up wraps to the last item", {{'F', MOD_ALT}, {VK_UP, 0}, {VK_RETURN, 0}}, 199},
      {"letter in the pop-up", {{'F', MOD_ALT}, {'X', 0}}, 199},
      {"letter of another pop-up", {{'V', MOD_ALT}, {'E', 0}}, 314},
      {"letter on the bar", {{VK_MENU, 0}, {'S', 0}, {'N', 0}}, 405},
      {"Esc leaves the bar open",
       {{'F', MOD_ALT}, {VK_ESCAPE, 0}, {VK_DOWN, 0}, {VK_RETURN, 0}},
       102},
      {"Esc twice leaves", {{'F', MOD_ALT}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}}, 0},
      {"Alt twice leaves", {{VK_MENU, 0}, {VK_MENU, 0}}, 0},
      {"Alt leaves an open pop-up", {{'E', MOD_ALT}, {VK_MENU, 0}}, 0},
      {"a grayed item is not chosen",
       {{'F', MOD_ALT}, {'I', 0}, {VK_RETURN, 0}, {VK_ESCAPE, 0}, {VK_ESCAPE, 0}},
       0},
      {"grayed by Enter neither", {{'V', MOD_ALT}, {'P', 0}, {VK_RETURN, 0}, {VK_MENU, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    for (auto [vk, mods] : c.keys) s_.key(vk, mods);
    if (c.command)
      EXPECT_EQ(commands(), std::vector<WPARAM>{c.command});
    else
      EXPECT_TRUE(commands().empty());
    expect_menu_closed();
  }
}

TEST_F(MenuTracking, ClicksOpenToggleAndChoose) {
  // Drawn once, so that the bar's texts are in the trace.
  InvalidateRect(main_, nullptr, TRUE);
  s_.settle();
  POINT file = bar_item("File");
  s_.click(main_, file.x, file.y);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(popups_opened(), std::vector<WPARAM>{GetSubMenu(bar_, 0)});
  // A second click on the same bar item closes the menu.
  s_.click(main_, file.x, file.y);
  EXPECT_TRUE(popups().empty());
  EXPECT_TRUE(commands().empty());
  // Open again and choose an item with a click.
  s_.click(main_, file.x, file.y);
  ASSERT_EQ(popups().size(), 1u);
  HWND popup = popups()[0];
  POINT close = popup_item(popup, "Close...");
  s_.click(popup, close.x, close.y);
  EXPECT_EQ(commands(), std::vector<WPARAM>{104});
  EXPECT_TRUE(popups().empty());
  // A click on a grayed item leaves the menu open; a click outside closes it and reaches
  // nobody.
  g_seen.clear();
  s_.click(main_, file.x, file.y);
  popup = popups().at(0);
  POINT info = popup_item(popup, "Get Info...");
  s_.click(popup, info.x, info.y);
  EXPECT_EQ(popups().size(), 1u);
  s_.click(main_, 300, 200);
  EXPECT_TRUE(popups().empty());
  EXPECT_TRUE(commands().empty());
  for (const Seen& s : g_seen) EXPECT_NE(s.msg, WM_LBUTTONDOWN);
  expect_menu_closed();
}

TEST_F(MenuTracking, DraggingFromTheBarChoosesOnRelease) {
  InvalidateRect(main_, nullptr, TRUE);
  s_.settle();
  POINT file = bar_item("File");
  POINT edit = bar_item("Edit");
  POINT view = bar_item("View");
  uint32_t id;
  int x, y;
  ASSERT_TRUE(win16::testing::client_to_host(main_, file.x, file.y, id, x, y));
  s_.push(hl::mouse_move(id, x, y));
  s_.push(hl::mouse_down(id, x, y));
  s_.settle();
  ASSERT_EQ(popups().size(), 1u);
  // Dragging along the bar moves the pop-up with it.
  ASSERT_TRUE(win16::testing::client_to_host(main_, view.x, view.y, id, x, y));
  s_.push(hl::mouse_move(id, x, y, 1));
  s_.settle();
  ASSERT_TRUE(win16::testing::client_to_host(main_, edit.x, edit.y, id, x, y));
  s_.push(hl::mouse_move(id, x, y, 1));
  s_.settle();
  EXPECT_EQ(popups_opened(),
            (std::vector<WPARAM>{GetSubMenu(bar_, 0), GetSubMenu(bar_, 2), GetSubMenu(bar_, 1)}));
  ASSERT_EQ(popups().size(), 1u);
  HWND popup = popups()[0];
  POINT item = popup_item(popup, "Edit String...");
  ASSERT_TRUE(win16::testing::client_to_host(popup, item.x, item.y, id, x, y));
  s_.push(hl::mouse_move(id, x, y, 1));
  s_.settle();
  EXPECT_EQ(g_seen.back().msg, WM_MENUSELECT);
  EXPECT_EQ(g_seen.back().wp, 231);
  EXPECT_TRUE(LOWORD(g_seen.back().lp) & MF_MOUSESELECT);
  s_.screenshot("edit-popup");
  s_.push(hl::mouse_up(id, x, y));
  s_.settle();
  EXPECT_EQ(commands(), std::vector<WPARAM>{231});
  expect_menu_closed();
}

TEST_F(MenuTracking, APopupShowsChecksGrayedItemsAndTheSecondColumn) {
  s_.alt('V');
  ASSERT_EQ(popups().size(), 1u);
  HWND popup = popups()[0];
  InvalidateRect(popup, nullptr, TRUE);
  s_.settle();
  POINT top{}, keys{}, prev{};
  ASSERT_TRUE(find_text(popup, "Top of File", top));
  ASSERT_TRUE(find_text(popup, "Ctrl+PgUp", keys));
  ASSERT_TRUE(find_text(popup, "PgUp", prev));
  // The second column starts at one place for every item, right of the widest text.
  EXPECT_EQ(keys.x, prev.x);
  POINT goto_item{};
  ASSERT_TRUE(find_text(popup, "Goto Record...", goto_item));
  EXPECT_EQ(goto_item.x, top.x);
  EXPECT_GT(keys.x, top.x);
  // The grayed item is grey, the highlighted first one white on dark blue.
  auto pixel_in_row = [&](int y, uint32_t colour) {
    RECT r;
    GetClientRect(popup, &r);
    for (int x = 1; x < r.right - 1; ++x)
      for (int dy = 0; dy < 14; ++dy)
        if (win16::testing::client_pixel(popup, x, y + dy) == colour) return true;
    return false;
  };
  EXPECT_TRUE(pixel_in_row(top.y, 0x808080));
  EXPECT_FALSE(pixel_in_row(top.y, 0x000000));
  EXPECT_TRUE(pixel_in_row(goto_item.y, 0x000080));
  s_.screenshot("view-popup");
  s_.key(VK_ESCAPE);
  s_.key(VK_ESCAPE);
  expect_menu_closed();
}

// A pop-up of its own, tracked where the program asks for it.
LRESULT CALLBACK popup_owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_USER) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 501, "&First");
    AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenu(popup, MF_STRING | MF_GRAYED, 502, "&Grayed");
    AppendMenu(popup, MF_STRING, 503, "&Last\tF9");
    BOOL shown = TrackPopupMenu(popup, 0, 100, 120, 0, hwnd, nullptr);
    g_seen.push_back(Seen{WM_USER, static_cast<WPARAM>(shown), 0});
    DestroyMenu(popup);
    return 0;
  }
  return menu_owner_proc(hwnd, msg, wp, lp);
}

TEST(TrackPopupMenu, ShowsAtThePointAndPostsTheChoice) {
  g_seen.clear();
  Scenario s;
  s.start_with([] {
    WNDCLASS wc{};
    wc.lpfnWndProc = popup_owner_proc;
    wc.hbrBackground = COLOR_WINDOW + 1;
    wc.lpszClassName = "PopupOwner";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow("PopupOwner", "Pop-up", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300,
                             200, 0, 0, 0, nullptr);
    PostMessage(hwnd, WM_USER, 0, 0);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    return static_cast<int>(m.wParam);
  });
  HWND popup = 0;
  for (HWND h : win16::testing::top_level_windows())
    if (win16::testing::class_name(h) == "Win16MenuPopup" && IsWindowVisible(h)) popup = h;
  ASSERT_TRUE(popup);
  RECT r;
  GetWindowRect(popup, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 120);
  // Down highlights the first item; Up from there wraps past the separator to the last.
  s.key(VK_DOWN);
  s.key(VK_UP);
  s.key(VK_UP);
  EXPECT_EQ(g_seen.back().msg, WM_MENUSELECT);
  EXPECT_EQ(g_seen.back().wp, 502);
  s.key(VK_RETURN);  // grayed: nothing
  EXPECT_TRUE(IsWindowVisible(popup));
  s.key(VK_UP);
  s.key(VK_RETURN);
  std::vector<WPARAM> commands;
  bool returned = false;
  for (const Seen& e : g_seen) {
    if (e.msg == WM_USER) returned = e.wp == TRUE;
    if (e.msg == WM_COMMAND) {
      EXPECT_TRUE(returned) << "the command comes after the menu closed";
      commands.push_back(e.wp);
    }
  }
  EXPECT_EQ(commands, std::vector<WPARAM>{501});
}

}  // namespace
