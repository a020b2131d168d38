// The dialog manager: dialogs from templates run as the program would run them, on a
// thread of their own on the headless host, in lockstep with the test (the program runs
// until its queue is idle, then the test presses keys or clicks and reads the result).
// Most tests use the layer's test dialog 100 (a labelled edit field, a check box, a group
// of three auto radio buttons, OK as the default button, Cancel and Apply).
#include "user/dialog.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "control_test.h"
#include "kernel/resources.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

namespace hl = win16::host::headless;
using win16::host::MOD_ALT;
using win16::host::MOD_SHIFT;

constexpr int kEdit = 101, kStaticRight = 102, kCheck = 103, kOne = 104, kTwo = 105, kThree = 106,
              kApply = 107;

// What the dialog procedure saw and how it behaves; reset for every run.
struct Proc {
  HWND dialog = 0;
  HWND init_wparam = 0;
  LPARAM init_lparam = 0;
  int focus_on_init = 0;    // a control the procedure focuses itself (returning FALSE)
  int default_on_init = 0;  // DM_SETDEFID in WM_INITDIALOG
  const char* edit_text = "hello";
  int end_on = 0;     // a command, besides IDOK and IDCANCEL, that ends the dialog
  int end_value = 0;  // ... with this result
  struct Command {
    WPARAM id;
    HWND control;
    WORD code;
  };
  std::vector<Command> commands;
  bool destroy_modeless = false;
  int box_on = 0;                  // a command that shows a message box owned by the dialog
  bool destroy_after_end = false;  // destroys the dialog itself after EndDialog
};
Proc g_proc;

BOOL CALLBACK test_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      g_proc.dialog = dialog;
      g_proc.init_wparam = wp;
      g_proc.init_lparam = lp;
      if (g_proc.edit_text) SetDlgItemText(dialog, kEdit, g_proc.edit_text);
      if (g_proc.default_on_init) SendMessage(dialog, DM_SETDEFID, g_proc.default_on_init, 0);
      if (g_proc.focus_on_init) {
        SetFocus(GetDlgItem(dialog, g_proc.focus_on_init));
        return FALSE;
      }
      return TRUE;
    case WM_COMMAND: {
      g_proc.commands.push_back({wp, static_cast<HWND>(LOWORD(lp)), HIWORD(lp)});
      if (g_proc.box_on && wp == g_proc.box_on && HIWORD(lp) == BN_CLICKED) {
        MessageBox(dialog, "Applied.", "Dialog Test", MB_OK);
        return TRUE;
      }
      int result = wp == IDOK || wp == IDCANCEL             ? wp
                   : (g_proc.end_on && wp == g_proc.end_on) ? g_proc.end_value
                                                            : -1;
      if (result >= 0) {
        if (g_proc.destroy_modeless) {
          DestroyWindow(dialog);
          PostQuitMessage(result);
        } else {
          EndDialog(dialog, result);
          if (g_proc.destroy_after_end) DestroyWindow(dialog);
        }
      }
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_owner() {
  WNDCLASS wc{};
  wc.lpfnWndProc = owner_proc;
  wc.lpszClassName = "DialogTestOwner";
  wc.hbrBackground = COLOR_WINDOW + 1;
  RegisterClass(&wc);
  HWND owner = CreateWindow("DialogTestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30,
                            440, 340, 0, 0, 0, nullptr);
  UpdateWindow(owner);
  return owner;
}

// What the modal program found after DialogBoxParam returned.
struct After {
  int result = -99;
  bool owner_enabled = false;
  bool owner_active = false;
};

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bytana::test::test_task("dialog_test");
    g_proc = Proc{};
    win16::testing::use_virtual_clock(true, 100000);
    host_ = std::make_unique<win16::host::HeadlessHost>();
    win16::host::install(host_.get());
  }

  void TearDown() override {
    finish();
    win16::host::install(nullptr);
  }

  // Ends a program still running (closing its dialog as the user would) and forgets its
  // windows.
  void finish() {
    for (int i = 0; i < 10 && program_.joinable() && !host().has_ended(); ++i) key(VK_ESCAPE);
    if (program_.joinable()) {
      if (!host().has_ended()) {
        fprintf(stderr, "the dialog did not end\n");
        _exit(3);
      }
      program_.join();
    }
    win16::testing::reset_task();
  }

  // For another run in the same test: a new screen.
  void restart() {
    finish();
    g_proc = Proc{};
    host_ = std::make_unique<win16::host::HeadlessHost>();
    win16::host::install(host_.get());
  }

  win16::host::HeadlessHost& host() { return *host_; }

  // Runs `program` as the task on its own thread until it first waits for input.
  void start(std::function<void()> program) {
    program_ = std::thread([this, program] {
      program();
      host().program_ended();
    });
    ASSERT_TRUE(host().run_until_idle(10000));
  }

  // The test dialog, modal, owned by a main window; `after` is filled when it returns.
  void start_modal(int id = 100) {
    after = After{};
    start([this, id] {
      HWND owner = make_owner();
      after.result = DialogBoxParam(0, MAKEINTRESOURCE(id), owner, test_proc, 77);
      after.owner_enabled = IsWindowEnabled(owner);
      after.owner_active = GetActiveWindow() == owner;
      DestroyWindow(owner);
    });
    ASSERT_TRUE(g_proc.dialog);
  }

  bool wait_end() {
    for (int i = 0; i < 50 && !host().has_ended(); ++i) host().run_until_idle(200);
    if (!host().has_ended()) return false;
    program_.join();
    return true;
  }

  void key(uint16_t vk, uint8_t mods = 0) {
    host().push_events(hl::keystroke(host().active_window(), vk, mods));
    EXPECT_TRUE(host().run_until_idle(10000));
  }

  void click(HWND control) {
    RECT r;
    GetClientRect(control, &r);
    uint32_t id = 0;
    int x = 0, y = 0;
    ASSERT_TRUE(win16::testing::client_to_host(control, r.right / 2, r.bottom / 2, id, x, y));
    host().push_event(hl::mouse_move(id, x, y));
    host().push_events(hl::click(id, x, y));
    EXPECT_TRUE(host().run_until_idle(10000));
  }

  HWND item(int id) { return GetDlgItem(g_proc.dialog, id); }
  int focus_id() { return GetDlgCtrlID(GetFocus()); }
  bool checked(int id) { return IsDlgButtonChecked(g_proc.dialog, id) == BST_CHECKED; }
  // The push button that shows the default button's thick border.
  int default_look() {
    for (int id : {IDOK, IDCANCEL, kApply})
      if ((GetWindowLong(item(id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) return id;
    return 0;
  }

  std::unique_ptr<win16::host::HeadlessHost> host_;
  std::thread program_;
  After after;  // kept here, since the program may outlive a test's body
};

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsAndTheDefaultBorderFollowsPushButtons) {
  start_modal();
  // WM_INITDIALOG named the first tab stop, which got the focus with its text selected.
  EXPECT_EQ(g_proc.init_wparam, item(kEdit));
  EXPECT_EQ(g_proc.init_lparam, 77);
  EXPECT_EQ(focus_id(), kEdit);
  EXPECT_EQ(SendMessage(item(kEdit), EM_GETSEL, 0, 0), MAKELONG(0, 5));
  EXPECT_EQ(default_look(), IDOK);
  struct Step {
    uint8_t mods;
    int focus;
    int default_look;
  };
  const Step steps[] = {
      {0, kCheck, IDOK},
      {0, kOne, IDOK},
      {0, IDOK, IDOK},
      {0, IDCANCEL, IDCANCEL},
      {0, kApply, kApply},
      {0, kEdit, IDOK},  // wraps
      {MOD_SHIFT, kApply, kApply},
      {MOD_SHIFT, IDCANCEL, IDCANCEL},
      {MOD_SHIFT, IDOK, IDOK},
      {MOD_SHIFT, kOne, IDOK},
      {MOD_SHIFT, kCheck, IDOK},
      {MOD_SHIFT, kEdit, IDOK},
      {MOD_SHIFT, kApply, kApply},  // wraps back
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "step " << n++);
    key(VK_TAB, s.mods);
    EXPECT_EQ(focus_id(), s.focus);
    EXPECT_EQ(default_look(), s.default_look);
  }
  // Tabbing into the edit selected its whole text again.
  key(VK_TAB);
  EXPECT_EQ(focus_id(), kEdit);
  EXPECT_EQ(SendMessage(item(kEdit), EM_GETSEL, 0, 0), MAKELONG(0, 5));
}

TEST_F(DialogTest, ArrowsMoveWithinTheRadioGroupAndCheckAsTheyGo) {
  start_modal();
  CheckRadioButton(g_proc.dialog, kOne, kThree, kThree);
  EXPECT_TRUE(checked(kThree));
  EXPECT_FALSE(checked(kOne));
  // Tab goes into the group at the checked button, so the choice does not change.
  key(VK_TAB);
  key(VK_TAB);
  EXPECT_EQ(focus_id(), kThree);
  struct Step {
    uint16_t vk;
    int focus_and_check;
  };
  const Step steps[] = {{VK_DOWN, kOne}, {VK_DOWN, kTwo}, {VK_RIGHT, kThree},
                        {VK_UP, kTwo},   {VK_LEFT, kOne}, {VK_UP, kThree}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.vk << " to " << s.focus_and_check);
    key(s.vk);
    EXPECT_EQ(focus_id(), s.focus_and_check);
    for (int id : {kOne, kTwo, kThree}) EXPECT_EQ(checked(id), id == s.focus_and_check) << id;
  }
  // Each move told the dialog, as a click does.
  ASSERT_FALSE(g_proc.commands.empty());
  EXPECT_EQ(g_proc.commands.back().id, kThree);
  EXPECT_EQ(g_proc.commands.back().code, BN_CLICKED);
  EXPECT_EQ(g_proc.commands.back().control, item(kThree));
  // Arrows among the push buttons move the default border with the focus.
  key(VK_TAB);
  key(VK_DOWN);
  EXPECT_EQ(focus_id(), IDCANCEL);
  EXPECT_EQ(default_look(), IDCANCEL);
}

TEST_F(DialogTest, MnemonicsFocusAndClickTheirControls) {
  start_modal();
  struct Step {
    uint16_t vk;
    uint8_t mods;
    int focus;
    bool check_box;
    int radio;  // the checked radio button, 0 for none
  };
  const Step steps[] = {
      {'C', MOD_ALT, kCheck, true, 0},       // a check box: focus and a click
      {'C', 0, kCheck, false, 0},            // the letter alone, since a check box takes none
      {'H', 0, kThree, false, kThree},       // a radio button
      {'N', MOD_ALT, kEdit, false, kThree},  // a static: the next tab stop after it
      {'T', 0, kEdit, false, kThree},        // the edit takes the letter as text
      {'T', MOD_ALT, kTwo, false, kTwo},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message()
                 << "key " << static_cast<char>(s.vk) << " mods " << int(s.mods));
    key(s.vk, s.mods);
    EXPECT_EQ(focus_id(), s.focus);
    EXPECT_EQ(checked(kCheck), s.check_box);
    for (int id : {kOne, kTwo, kThree}) EXPECT_EQ(checked(id), id == s.radio) << id;
  }
  char text[32];
  GetDlgItemText(g_proc.dialog, kEdit, text, sizeof text);
  EXPECT_STREQ(text, "t");  // "hello" was selected when the mnemonic gave the edit the focus
  // A mnemonic that names nothing beeps with Alt.
  int beeps = host().beep_count();
  key('Z', MOD_ALT);
  EXPECT_EQ(host().beep_count(), beeps + 1);
  EXPECT_EQ(focus_id(), kTwo);
}

TEST_F(DialogTest, EnterEscapeAndPushButtonMnemonicsEndTheDialog) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint16_t, uint8_t>> keys;
    int default_on_init;
    int result;
    int command;           // the id of the WM_COMMAND that ended it
    bool destroy = false;  // the procedure destroys the dialog after EndDialog
  };
  const Case cases[] = {
      {"Enter in the edit", {{VK_RETURN, 0}}, 0, IDOK, IDOK},
      {"Enter on Cancel",
       {{VK_TAB, MOD_SHIFT}, {VK_TAB, MOD_SHIFT}, {VK_RETURN, 0}},
       0,
       IDCANCEL,
       IDCANCEL},
      {"Enter on the check box", {{VK_TAB, 0}, {VK_RETURN, 0}}, 0, IDOK, IDOK},
      {"Enter with another default", {{VK_RETURN, 0}}, kApply, 4242, kApply},
      {"Esc", {{VK_ESCAPE, 0}}, 0, IDCANCEL, IDCANCEL},
      {"Alt+A", {{'A', MOD_ALT}}, 0, 4242, kApply},
      {"Alt+A, destroyed by the procedure", {{'A', MOD_ALT}}, 0, 4242, kApply, true},
      {"A on a button", {{VK_TAB, 0}, {'A', 0}}, 0, 4242, kApply},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    g_proc.end_on = kApply;
    g_proc.end_value = 4242;
    g_proc.default_on_init = c.default_on_init;
    g_proc.destroy_after_end = c.destroy;
    start_modal();
    HWND button = item(c.command);
    for (auto [vk, mods] : c.keys) key(vk, mods);
    ASSERT_TRUE(wait_end());
    EXPECT_EQ(after.result, c.result);
    // The last click told (the edit reports losing the focus after it).
    const Proc::Command* last = nullptr;
    for (const Proc::Command& m : g_proc.commands)
      if (m.code == BN_CLICKED) last = &m;
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, c.command);
    EXPECT_EQ(last->control, button);  // lParam names the button
  }
}

TEST_F(DialogTest, TheMouseTogglesTheCheckBoxAndOkEndsWithTheOwnerEnabledAgain) {
  start_modal();
  HWND owner = win16::testing::owner_of(g_proc.dialog);
  ASSERT_TRUE(owner);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), g_proc.dialog);
  click(item(kCheck));
  EXPECT_TRUE(checked(kCheck));
  EXPECT_EQ(focus_id(), kCheck);
  click(item(kCheck));
  EXPECT_FALSE(checked(kCheck));
  click(item(kTwo));
  EXPECT_TRUE(checked(kTwo));
  // Pressing a push button moves the default border to it.
  uint32_t id = 0;
  int x = 0, y = 0;
  ASSERT_TRUE(win16::testing::client_to_host(item(IDCANCEL), 5, 5, id, x, y));
  host().push_event(hl::mouse_down(id, x, y));
  ASSERT_TRUE(host().run_until_idle(10000));
  EXPECT_EQ(default_look(), IDCANCEL);
  host().push_event(hl::mouse_move(id, x - 40, y, 1));  // away before the release: no click
  host().push_event(hl::mouse_up(id, x - 40, y));
  ASSERT_TRUE(host().run_until_idle(10000));
  EXPECT_TRUE(IsWindow(g_proc.dialog));
  click(item(IDOK));
  ASSERT_TRUE(wait_end());
  EXPECT_EQ(after.result, IDOK);
  EXPECT_TRUE(after.owner_enabled);
  EXPECT_TRUE(after.owner_active);
}

TEST_F(DialogTest, AnInitDialogThatSetsTheFocusItselfKeepsIt) {
  g_proc.focus_on_init = IDCANCEL;
  start_modal();
  EXPECT_EQ(focus_id(), IDCANCEL);
  EXPECT_EQ(default_look(), IDCANCEL);
  EXPECT_EQ(GetActiveWindow(), g_proc.dialog);
  key(VK_RETURN);
  ASSERT_TRUE(wait_end());
  EXPECT_EQ(after.result, IDCANCEL);
}

TEST_F(DialogTest, TheFocusComesBackWhereItWasAfterAMessageBox) {
  g_proc.box_on = kApply;
  start_modal();
  key(VK_TAB, MOD_SHIFT);
  ASSERT_EQ(focus_id(), kApply);
  key(VK_RETURN);
  HWND box = win16::testing::find_top_level("Dialog Test");
  ASSERT_TRUE(box);
  ASSERT_NE(box, g_proc.dialog);  // the box has the dialog's caption too; it is on top
  EXPECT_FALSE(IsWindowEnabled(g_proc.dialog));
  key(VK_RETURN);
  EXPECT_TRUE(IsWindowEnabled(g_proc.dialog));
  EXPECT_EQ(GetActiveWindow(), g_proc.dialog);
  EXPECT_EQ(focus_id(), kApply);
  EXPECT_EQ(default_look(), kApply);
  // The dialog's owner stayed disabled throughout.
  EXPECT_FALSE(IsWindowEnabled(win16::testing::owner_of(g_proc.dialog)));
}

TEST_F(DialogTest, TheWindowManagersCloseIsCancel) {
  start_modal();
  host().push_event(hl::window_event(win16::host::EventType::CloseRequest,
                                     win16::testing::host_window(g_proc.dialog)));
  ASSERT_TRUE(wait_end());
  EXPECT_EQ(after.result, IDCANCEL);
}

TEST_F(DialogTest, DialogUnitsBecomePixelsWithTheFixedBaseUnits) {
  start_modal();
  HWND dialog = g_proc.dialog;
  struct Case {
    RECT dlu;
    RECT px;
  };
  const Case cases[] = {
      {{0, 0, 4, 8}, {0, 0, 6, 13}},
      {{0, 0, 50, 14}, {0, 0, 75, 23}},  // a push button of the usual size
      {{1, 1, 3, 3}, {2, 2, 5, 5}},      // 1.5 and 1.625 round up, 4.5 and 4.875 too
      {{-3, -5, 2, 4}, {-5, -8, 3, 7}},  // halves round away from zero
  };
  for (const Case& c : cases) {
    RECT r = c.dlu;
    MapDialogRect(dialog, &r);
    EXPECT_TRUE(EqualRect(&r, &c.px))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(8, 16));
  // The template's sizes: the client area is 184 x 112 units, OK is 40 x 14 at (136, 8).
  RECT client, ok;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 276);
  EXPECT_EQ(client.bottom, 182);
  GetWindowRect(item(IDOK), &ok);
  POINT corner{ok.left, ok.top};
  ScreenToClient(dialog, &corner);
  EXPECT_EQ(corner.x, 204);
  EXPECT_EQ(corner.y, 13);
  EXPECT_EQ(ok.right - ok.left, 60);
  EXPECT_EQ(ok.bottom - ok.top, 23);
  // The client area starts (20, 20) units from the owner's client origin.
  POINT dialog_origin{0, 0}, owner_origin{0, 0};
  ClientToScreen(dialog, &dialog_origin);
  ClientToScreen(win16::testing::owner_of(dialog), &owner_origin);
  EXPECT_EQ(dialog_origin.x - owner_origin.x, 30);
  EXPECT_EQ(dialog_origin.y - owner_origin.y, 33);
  // The dialog gave its controls its font.
  EXPECT_NE(SendMessage(dialog, WM_GETFONT, 0, 0), 0);
  EXPECT_EQ(SendMessage(item(IDOK), WM_GETFONT, 0, 0), SendMessage(dialog, WM_GETFONT, 0, 0));
}

TEST_F(DialogTest, ATemplateWithoutAFontUsesTheSystemFontsUnits) {
  using win16::res::DialogItem;
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  const DialogItem items[] = {
      {"BUTTON", "OK", IDOK, 8, 8, 50, 14, child | BS_DEFPUSHBUTTON},
  };
  const win16::res::Dialog tmpl{
      900, 0,       0,       100,   40, WS_POPUP | WS_CAPTION | DS_MODALFRAME, "No font", nullptr,
      0,   nullptr, nullptr, items, 1};
  HWND dialog = win16::user::create_dialog_template(tmpl, 0, 0, test_proc, 0);
  ASSERT_TRUE(dialog);
  RECT client, ok;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 80);
  GetClientRect(GetDlgItem(dialog, IDOK), &ok);
  EXPECT_EQ(ok.right, 100);
  EXPECT_EQ(ok.bottom, 28);
  EXPECT_EQ(SendMessage(dialog, WM_GETFONT, 0, 0), 0);
  // Without WS_VISIBLE a modeless dialog stays hidden.
  EXPECT_FALSE(IsWindowVisible(dialog));
  DestroyWindow(dialog);
}

TEST_F(DialogTest, ADialogWithoutTabStopsKeepsTheFocusForEnterAndEsc) {
  using win16::res::DialogItem;
  static const DialogItem items[] = {
      {"STATIC", "Working...", 10, 8, 8, 80, 8, WS_CHILD | WS_VISIBLE | SS_LEFT},
  };
  static const win16::res::Dialog tmpl{903,     10,
                                       10,      100,
                                       30,      WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                       "Busy",  "MS Sans Serif",
                                       8,       nullptr,
                                       nullptr, items,
                                       1};
  start([this] { after.result = win16::user::dialog_box_template(tmpl, 0, 0, test_proc, 0); });
  EXPECT_EQ(GetFocus(), g_proc.dialog);
  key(VK_ESCAPE);
  ASSERT_TRUE(wait_end());
  EXPECT_EQ(after.result, IDCANCEL);
}

TEST_F(DialogTest, ATemplateThatCannotBeMadeGivesMinusOneOrNoWindow) {
  using win16::res::DialogItem;
  const DialogItem items[] = {
      {"BUTTON", "OK", IDOK, 8, 8, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON},
      {"NoSuchClass", "", 5, 8, 30, 50, 14, WS_CHILD | WS_VISIBLE},
  };
  const win16::res::Dialog tmpl{
      901, 0, 0, 100, 60, WS_POPUP | WS_CAPTION, "Bad", nullptr, 0, nullptr, nullptr, items, 2};
  HWND owner = make_owner();
  EXPECT_EQ(win16::user::dialog_box_template(tmpl, 0, owner, test_proc, 0), -1);
  EXPECT_EQ(win16::user::create_dialog_template(tmpl, 0, owner, test_proc, 0), 0);
  EXPECT_EQ(DialogBoxParam(0, MAKEINTRESOURCE(9999), owner, test_proc, 0), -1);
  EXPECT_EQ(CreateDialogParam(0, MAKEINTRESOURCE(9999), owner, test_proc, 0), 0);
  EXPECT_EQ(DialogBox(0, "not a number", owner, test_proc), -1);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(win16::testing::top_level_windows().size(), 1u);  // nothing was left behind
}

TEST_F(DialogTest, AModelessDialogWorksThroughIsDialogMessage) {
  g_proc.destroy_modeless = true;
  // Static, since the program may outlive the test's body when a check fails.
  static HWND made;
  static int code;
  made = 0;
  code = -1;
  start([] {
    HWND owner = make_owner();
    made = CreateDialogParam(0, MAKEINTRESOURCE(100), owner, test_proc, 5);
    if (!made) return;
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      if (IsWindow(made) && IsDialogMessage(made, &m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    code = m.wParam;
    DestroyWindow(owner);
  });
  ASSERT_TRUE(made);
  EXPECT_EQ(made, g_proc.dialog);
  EXPECT_TRUE(IsWindowVisible(made));
  // The owner keeps its input: a modeless dialog disables nothing.
  EXPECT_TRUE(IsWindowEnabled(win16::testing::owner_of(made)));
  EXPECT_EQ(focus_id(), kEdit);
  key(VK_TAB);
  EXPECT_EQ(focus_id(), kCheck);
  key(VK_SPACE);
  EXPECT_TRUE(checked(kCheck));
  key(VK_ESCAPE);
  ASSERT_TRUE(wait_end());
  EXPECT_EQ(code, IDCANCEL);
}

TEST_F(DialogTest, DialogItemIntegersReadAndWriteSixteenBits) {
  start_modal();
  HWND dialog = g_proc.dialog;
  struct Case {
    const char* text;
    bool is_signed;
    bool translated;
    UINT value;
  };
  const Case cases[] = {
      {"123", false, true, 123},    {"  42", false, true, 42},     {"-5", true, true, 0xFFFB},
      {"-5", false, false, 0},      {"65535", false, true, 65535}, {"65536", false, false, 0},
      {"32767", true, true, 32767}, {"32768", true, false, 0},     {"-32768", true, true, 0x8000},
      {"12a", false, false, 0},     {"", false, false, 0},         {"-", true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    SetDlgItemText(dialog, kStaticRight, c.text);
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dialog, kStaticRight, &ok, c.is_signed), c.value);
    EXPECT_EQ(ok, c.translated ? TRUE : FALSE);
  }
  char text[16];
  SetDlgItemInt(dialog, kStaticRight, static_cast<UINT>(-300), TRUE);
  GetDlgItemText(dialog, kStaticRight, text, sizeof text);
  EXPECT_STREQ(text, "-300");
  SetDlgItemInt(dialog, kStaticRight, 65000, FALSE);
  GetDlgItemText(dialog, kStaticRight, text, sizeof text);
  EXPECT_STREQ(text, "65000");
  BOOL ok = TRUE;
  EXPECT_EQ(GetDlgItemInt(dialog, 555, &ok, FALSE), 0);
  EXPECT_FALSE(ok);
}

// Owner-drawn buttons and three-state check boxes, in a dialog of their own.
struct Drawn {
  UINT action;
  UINT state;
};
std::vector<Drawn> g_drawn;
int g_measured = 0;

BOOL CALLBACK owner_draw_proc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      if (m->CtlType == ODT_BUTTON && m->CtlID == 301) ++g_measured;
      m->itemWidth = m->itemHeight = 0;  // as the program's toolbar answers: ignored
      return TRUE;
    }
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
      if (d->CtlType == ODT_BUTTON && d->CtlID == 301 && d->hwndItem == GetDlgItem(dialog, 301) &&
          d->hDC)
        g_drawn.push_back({d->itemAction, d->itemState});
      return TRUE;
    }
  }
  return test_proc(dialog, msg, wp, lp);
}

TEST_F(DialogTest, OwnerDrawnButtonsAskTheirParentAndThreeStateBoxesCycle) {
  using win16::res::DialogItem;
  static const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  static const DialogItem items[] = {
      {"BUTTON", "", 301, 8, 8, 16, 14, child | BS_OWNERDRAW},
      {"BUTTON", "&Maybe", 302, 8, 28, 60, 10, child | BS_AUTO3STATE | BS_LEFTTEXT},
      {"BUTTON", "OK", IDOK, 80, 8, 40, 14, child | BS_DEFPUSHBUTTON},
  };
  static const win16::res::Dialog tmpl{902,     10,
                                       10,      130,
                                       44,      WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                                       "Kinds", "MS Sans Serif",
                                       8,       nullptr,
                                       nullptr, items,
                                       3};
  g_drawn.clear();
  g_measured = 0;
  start(
      [this] { after.result = win16::user::dialog_box_template(tmpl, 0, 0, owner_draw_proc, 0); });
  EXPECT_EQ(g_measured, 1);
  RECT r;
  GetClientRect(item(301), &r);
  EXPECT_EQ(r.right, 24);  // the size of the template, whatever the measure said
  EXPECT_EQ(r.bottom, 23);
  // The first paint draws it whole; it is the first tab stop, so it has the focus.
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn.back().action, ODA_DRAWENTIRE);
  EXPECT_EQ(g_drawn.back().state, ODS_FOCUS);
  g_drawn.clear();
  uint32_t id = 0;
  int x = 0, y = 0;
  ASSERT_TRUE(win16::testing::client_to_host(item(301), 4, 4, id, x, y));
  host().push_event(hl::mouse_down(id, x, y));
  ASSERT_TRUE(host().run_until_idle(10000));
  host().push_event(hl::mouse_up(id, x, y));
  ASSERT_TRUE(host().run_until_idle(10000));
  ASSERT_GE(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].action, ODA_SELECT);
  EXPECT_EQ(g_drawn[0].state, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(g_drawn[1].action, ODA_SELECT);
  EXPECT_EQ(g_drawn[1].state, ODS_FOCUS);
  ASSERT_FALSE(g_proc.commands.empty());
  EXPECT_EQ(g_proc.commands.back().id, 301);
  // The focus leaves: the parent is told, without the focus bit.
  g_drawn.clear();
  key(VK_TAB);
  EXPECT_EQ(focus_id(), 302);
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn[0].action, ODA_FOCUS);
  EXPECT_EQ(g_drawn[0].state, 0);
  // Disabled, it is drawn again whole with the disabled bit.
  g_drawn.clear();
  EnableWindow(item(301), FALSE);
  key(VK_SHIFT);
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn.back().action, ODA_DRAWENTIRE);
  EXPECT_EQ(g_drawn.back().state, ODS_DISABLED);
  // Space cycles the three states; a plain BM_SETCHECK of 2 needs a three-state box.
  const UINT cycle[] = {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED, BST_CHECKED};
  for (UINT want : cycle) {
    key(VK_SPACE);
    EXPECT_EQ(IsDlgButtonChecked(g_proc.dialog, 302), want);
  }
  CheckDlgButton(g_proc.dialog, 302, BST_INDETERMINATE);
  EXPECT_EQ(IsDlgButtonChecked(g_proc.dialog, 302), BST_INDETERMINATE);
  EXPECT_EQ(IsDlgButtonChecked(g_proc.dialog, IDOK), BST_UNCHECKED);  // push buttons do not check
  // With its text on the left, the box is at the right end: the black inner line of its
  // sunken frame is 12 pixels in from the right.
  RECT cr;
  GetClientRect(item(302), &cr);
  EXPECT_EQ(win16::testing::client_pixel(item(302), cr.right - 12, cr.bottom / 2), 0x000000u);
  key(VK_RETURN);
  ASSERT_TRUE(wait_end());
  EXPECT_EQ(after.result, IDOK);
}

// A picture of the dialog with a choice made, to look at (test-screens/ in the build).
TEST_F(DialogTest, ThePictureShowsTheGreyThreeDimensionalLook) {
  start_modal();
  click(item(kTwo));
  click(item(kCheck));
  EXPECT_EQ(focus_id(), kCheck);
  EnableWindow(item(kApply), FALSE);
  key(VK_SHIFT);  // lets the program paint what changed
  std::filesystem::create_directories("test-screens");
  EXPECT_TRUE(
      host().write_png(win16::testing::host_window(g_proc.dialog), "test-screens/dialog-100.png"));
  // The dialog's background is the kit's grey; a radio button's well is white, with the
  // black dot when it is checked.
  EXPECT_EQ(win16::testing::client_pixel(g_proc.dialog, 2, 2), 0xC0C0C0u);
  EXPECT_EQ(win16::testing::client_pixel(item(kOne), 5, 7), 0xFFFFFFu);
  EXPECT_EQ(win16::testing::client_pixel(item(kTwo), 5, 7), 0x000000u);
}

}  // namespace
