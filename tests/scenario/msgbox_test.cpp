// Message boxes driven as a user drives them: keys, mnemonics, the mouse and the window
// manager's close, on the headless host in lockstep.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harness.h"

using bytana::test::MOD_ALT;
using bytana::test::MOD_SHIFT;
using bytana::test::Scenario;
namespace hl = win16::host::headless;

namespace {

// start_box gives every box this caption, and the tests find the box by it.
const char kCaption[] = "Question";

// What the program side saw of the box's owner after the box returned.
struct After {
  // Both start as false, so a test that expects true also proves that MessageBox returned and the
  // program side filled them in.
  bool owner_enabled = false;
  bool owner_active = false;
};

// The desktop ending the session ends the test program, whatever box is up: the quit
// message ends the box's loop.
LRESULT CALLBACK owner_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_QUERYENDSESSION) {
    PostQuitMessage(0);
    return TRUE;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_window(const char* title, int x) {
  WNDCLASS wc{};
  wc.lpfnWndProc = owner_proc;
  // A system colour is given as a class brush by its index plus one, which keeps 0 free to mean no
  // brush.
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "BoxOwner";
  RegisterClass(&wc);  // a second call for a second window fails harmlessly
  return CreateWindow("BoxOwner", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 40, 300, 200, 0, 0, 0,
                      nullptr);
}

// Starts a program that shows one box owned by a window and returns the box's answer as
// its exit code.
void start_box(Scenario& s, UINT flags, const char* text, After* after = nullptr) {
  // The program is still inside the box when start_box returns, so the lambda captures by value.
  // That copies only the pointers: the characters of the text and the After object must outlive
  // the box, which callers ensure by waiting for the program's end before leaving the test.
  s.start_with([=] {
    HWND owner = make_window("Owner", 40);
    int r = MessageBox(owner, text, kCaption, flags);
    if (after) {
      // Read straight after the box returns, while the owner still exists; once the lambda has
      // returned, the program is over.
      after->owner_enabled = IsWindowEnabled(owner);
      after->owner_active = GetActiveWindow() == owner;
    }
    return r;
  });
}

int answer(Scenario& s) {
  // The exit code is the box's answer only once the program has ended, so the wait comes first.
  EXPECT_TRUE(s.wait_end());
  return s.exit_code();
}

TEST(MessageBox, ButtonsHaveTheirTextsAndIdsAndTheDefaultHasTheFocus) {
  struct Case {
    UINT type;
    std::vector<std::pair<int, std::string>> buttons;
    int second;  // the button MB_DEFBUTTON2 makes the default: the first where there is one
  };
  const Case cases[] = {
      {MB_OK, {{IDOK, "OK"}}, IDOK},
      {MB_OKCANCEL, {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
      {MB_ABORTRETRYIGNORE,
       {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}},
       IDRETRY},
      {MB_YESNOCANCEL, {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}, IDNO},
      {MB_YESNO, {{IDYES, "&Yes"}, {IDNO, "&No"}}, IDNO},
      {MB_RETRYCANCEL, {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}, IDCANCEL},
  };
  for (const Case& c : cases) {
    for (UINT def : {MB_DEFBUTTON1, MB_DEFBUTTON2}) {
      // MB_DEFBUTTON2 is 0x100, so the shift makes the trace read 0 for the first button and 1 for
      // the second.
      SCOPED_TRACE(testing::Message() << "type " << c.type << " default " << (def >> 8));
      Scenario s;
      start_box(s, c.type | def | MB_ICONQUESTION, "Text");
      HWND box = s.find(kCaption);
      ASSERT_TRUE(box);
      // A top of -1 means that no button has been measured yet, so the first one sets the row and
      // the later ones are compared with it.
      int left = -1, top = -1;
      for (size_t i = 0; i < c.buttons.size(); ++i) {
        // The control's id is also the value the box returns for it, so one table serves both the
        // lookup here and the answer below.
        HWND b = GetDlgItem(box, c.buttons[i].first);
        ASSERT_TRUE(b);
        EXPECT_EQ(s.text(b), c.buttons[i].second);
        RECT r;
        GetWindowRect(b, &r);
        EXPECT_EQ(r.right - r.left, 75);
        EXPECT_EQ(r.bottom - r.top, 23);
        // In one row, left to right.
        if (top >= 0) {
          EXPECT_EQ(r.top, top);
        }
        EXPECT_GT(r.left, left);
        top = r.top;
        left = r.left;
      }
      int want = def == MB_DEFBUTTON1 ? c.buttons[0].first : c.second;
      HWND focus = GetFocus();
      EXPECT_EQ(focus, GetDlgItem(box, want));
      // The low four bits of a button's style hold its kind: 1 for BS_DEFPUSHBUTTON, 0 for
      // BS_PUSHBUTTON. The loop below checks that no other button is drawn as a default as well.
      EXPECT_EQ(GetWindowLong(focus, GWL_STYLE) & 0xF, BS_DEFPUSHBUTTON);
      for (const auto& b : c.buttons) {
        if (GetDlgItem(box, b.first) != focus) {
          EXPECT_EQ(GetWindowLong(GetDlgItem(box, b.first), GWL_STYLE) & 0xF, BS_PUSHBUTTON);
        }
      }
      s.key(VK_RETURN);
      EXPECT_EQ(answer(s), want);
    }
  }
}

TEST(MessageBox, KeysGiveTheAnswerOfTheirButton) {
  using Act = std::function<void(Scenario&, HWND box)>;
  auto keys = [](std::vector<std::pair<uint16_t, uint8_t>> ks) -> Act {
    // The key list is captured by value because the returned action runs later from the table,
    // when the argument of this call is gone.
    return [ks](Scenario& s, HWND) {
      for (auto [vk, mods] : ks) s.key(vk, mods);
    };
  };
  auto close = [](Scenario& s, HWND box) {
    uint32_t id = win16::testing::host_window(box);
    // The close request goes to the host's window id, not to the HWND, so it takes the way of a
    // window manager's close and not that of a message sent by the program.
    s.push(hl::window_event(win16::host::EventType::CloseRequest, id));
    s.settle();
  };
  struct Case {
    const char* what;
    UINT flags;
    Act act;
    // No button has the id 0, which leaves it free as the mark for a box that must stay up.
    int result;  // 0: the box is still up afterwards
  };
  // Each row starts from the default button. With Yes and No, Right twice goes Yes, No, Yes, so
  // Enter gives IDYES; Left from Abort goes round to Ignore. Esc and closing answer IDCANCEL where
  // there is a Cancel button and IDOK where OK stands alone, and otherwise do nothing.
  const Case cases[] = {
      {"Enter on the default", MB_YESNO, keys({{VK_RETURN, 0}}), IDYES},
      {"Enter on the second default", MB_YESNO | MB_DEFBUTTON2, keys({{VK_RETURN, 0}}), IDNO},
      {"Space on the default", MB_YESNO | MB_DEFBUTTON2, keys({{VK_SPACE, 0}}), IDNO},
      {"Right then Enter", MB_YESNO, keys({{VK_RIGHT, 0}, {VK_RETURN, 0}}), IDNO},
      {"Right wraps", MB_YESNO, keys({{VK_RIGHT, 0}, {VK_RIGHT, 0}, {VK_RETURN, 0}}), IDYES},
      {"Left wraps", MB_ABORTRETRYIGNORE, keys({{VK_LEFT, 0}, {VK_RETURN, 0}}), IDIGNORE},
      {"Tab", MB_ABORTRETRYIGNORE, keys({{VK_TAB, 0}, {VK_RETURN, 0}}), IDRETRY},
      {"Shift+Tab", MB_YESNOCANCEL | MB_DEFBUTTON2, keys({{VK_TAB, MOD_SHIFT}, {VK_RETURN, 0}}),
       IDYES},
      {"mnemonic", MB_YESNO, keys({{'N', 0}}), IDNO},
      {"mnemonic with Alt", MB_YESNOCANCEL | MB_DEFBUTTON2, keys({{'Y', MOD_ALT}}), IDYES},
      {"mnemonic of a third button", MB_ABORTRETRYIGNORE, keys({{'I', 0}}), IDIGNORE},
      {"unknown letter", MB_YESNO, keys({{'Q', 0}}), 0},
      {"Esc cancels", MB_OKCANCEL, keys({{VK_ESCAPE, 0}}), IDCANCEL},
      {"Esc on OK alone", MB_OK, keys({{VK_ESCAPE, 0}}), IDOK},
      {"Esc without Cancel", MB_YESNO, keys({{VK_ESCAPE, 0}}), 0},
      {"Esc without Cancel", MB_ABORTRETRYIGNORE, keys({{VK_ESCAPE, 0}}), 0},
      {"closing cancels", MB_YESNOCANCEL, close, IDCANCEL},
      {"closing OK alone", MB_OK, close, IDOK},
      {"closing without Cancel", MB_YESNO, close, 0},
      {"Alt+F4 cancels", MB_RETRYCANCEL, keys({{VK_F4, MOD_ALT}}), IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario s;
    start_box(s, c.flags | MB_ICONQUESTION, "Go on?");
    HWND box = s.find(kCaption);
    ASSERT_TRUE(box);
    c.act(s, box);
    if (c.result) {
      EXPECT_EQ(answer(s), c.result);
    } else {
      // Being visible is not enough: a box that had stopped taking input would look the same, so
      // Return must still end it.
      EXPECT_FALSE(s.ended());
      EXPECT_TRUE(IsWindowVisible(box));
      // Still answering: the default button takes Enter.
      s.key(VK_RETURN);
      EXPECT_TRUE(s.ended());
    }
  }
}

TEST(MessageBox, TheOwnerIsDisabledWhileTheBoxIsUp) {
  Scenario s;
  After after;
  start_box(s, MB_OKCANCEL | MB_ICONEXCLAMATION, "Careful", &after);
  HWND box = s.find(kCaption);
  HWND owner = s.find("Owner");
  ASSERT_TRUE(box && owner);
  // For an owned top-level window GetParent gives the owner.
  EXPECT_EQ(GetParent(box), owner);
  EXPECT_FALSE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), box);
  // Centred over the owner.
  RECT br, orc;
  GetWindowRect(box, &br);
  GetWindowRect(owner, &orc);
  // The midpoints are halved as integers, so an odd width or height can shift one by a pixel;
  // hence the tolerance of 1.
  EXPECT_NEAR((br.left + br.right) / 2, (orc.left + orc.right) / 2, 1);
  EXPECT_NEAR((br.top + br.bottom) / 2, (orc.top + orc.bottom) / 2, 1);
  // A click on the disabled owner does not reach it and does not end the box.
  s.click(owner, 20, 20);
  EXPECT_FALSE(s.ended());
  s.key(VK_ESCAPE);
  EXPECT_EQ(answer(s), IDCANCEL);
  // The program side writes these fields, so they are read only after answer has waited for its
  // end.
  EXPECT_TRUE(after.owner_enabled);
  EXPECT_TRUE(after.owner_active);
}

TEST(MessageBox, TaskModalDisablesEveryWindowOfTheTask) {
  // The second round is the counter-check: without an owner, MB_APPLMODAL leaves both windows
  // enabled, so it is MB_TASKMODAL that disables them.
  for (UINT modality : {MB_TASKMODAL, MB_APPLMODAL}) {
    SCOPED_TRACE(modality);
    Scenario s;
    s.start_with([=] {
      make_window("One", 20);
      make_window("Two", 300);
      return MessageBox(0, "No owner", kCaption, modality);
    });
    HWND one = s.find("One"), two = s.find("Two");
    ASSERT_TRUE(one && two && s.find(kCaption));
    EXPECT_EQ(GetParent(s.find(kCaption)), 0);
    bool disabled = modality == MB_TASKMODAL;
    EXPECT_EQ(IsWindowEnabled(one), !disabled);
    EXPECT_EQ(IsWindowEnabled(two), !disabled);
    s.key(VK_RETURN);
    EXPECT_EQ(answer(s), IDOK);
  }
}

TEST(MessageBox, AButtonClicksOnlyWhenReleasedOverIt) {
  Scenario s;
  start_box(s, MB_YESNO | MB_ICONQUESTION, "Keep the changes?");
  HWND box = s.find(kCaption);
  ASSERT_TRUE(box);
  HWND no = GetDlgItem(box, IDNO);
  uint32_t id;
  int x, y;
  // The buttons are 75 by 23, so (30, 10) lies inside. The later moves to y + 40 land at 50, below
  // the button, and x + 5 gives 35, still on it.
  ASSERT_TRUE(win16::testing::client_to_host(no, 30, 10, id, x, y));
  s.push(hl::mouse_move(id, x, y));
  s.push(hl::mouse_down(id, x, y));
  s.settle();
  EXPECT_TRUE(SendMessage(no, BM_GETSTATE, 0, 0) & 0x0004);  // shown pushed
  // The press alone moves the focus; it does not wait for the release.
  EXPECT_EQ(GetFocus(), no);
  s.push(hl::mouse_move(id, x, y + 40, 1));
  s.settle();
  EXPECT_FALSE(SendMessage(no, BM_GETSTATE, 0, 0) & 0x0004);  // up while the mouse is off
  s.push(hl::mouse_move(id, x + 5, y, 1));
  s.settle();
  EXPECT_TRUE(SendMessage(no, BM_GETSTATE, 0, 0) & 0x0004);  // pushed again when back on
  s.push(hl::mouse_move(id, x, y + 40, 1));
  s.push(hl::mouse_up(id, x, y + 40));
  s.settle();
  // Released off the button, the press gives no answer. The full click that follows shows that the
  // same button still works.
  EXPECT_FALSE(s.ended());
  ASSERT_TRUE(s.click_button(kCaption, "No"));
  EXPECT_EQ(answer(s), IDNO);
}

TEST(MessageBox, TextBreaksAtReturnsAndWrapsWithinFiveEighthsOfTheScreen) {
  Scenario s;
  win16::testing::trace_enable(true);
  std::string text =
      "The file C:\\DATA\\DUMP.BIN has been edited.\r\rWould you like to discard the changes "
      "that were made to the record since it was last saved to the disk?";
  start_box(s, MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION, text.c_str());
  HWND box = s.find(kCaption);
  ASSERT_TRUE(box);
  RECT r;
  GetWindowRect(box, &r);
  // The screen is 640 wide, so the limit is 400.
  EXPECT_LE(r.right - r.left, 640 * 5 / 8);
  // Throws away what was drawn when the box came up; otherwise each line could appear twice in the
  // trace.
  win16::testing::trace_take();
  InvalidateRect(box, nullptr, TRUE);  // draw it again, alone in the trace
  s.settle();
  std::vector<win16::testing::TextTrace> lines;
  for (const auto& t : win16::testing::trace_take())
    if (t.window == box) lines.push_back(t);
  win16::testing::trace_enable(false);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "The file C:\\DATA\\DUMP.BIN has been edited.");
  std::string rest;
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].x, lines[0].x);
    EXPECT_GT(lines[i].y, lines[i - 1].y);
    // Wrapping takes the place of a space, so one is put back between lines. The whole text can
    // then be compared without fixing where the breaks fall.
    rest += (i > 1 ? " " : "") + lines[i].text;
  }
  // The empty line of "\r\r" is a gap of two line heights.
  int pitch = lines.size() > 2 ? lines[2].y - lines[1].y : 0;
  EXPECT_EQ(lines[1].y - lines[0].y, 2 * pitch);
  EXPECT_EQ(rest,
            "Would you like to discard the changes that were made to the record since it "
            "was last saved to the disk?");
  s.screenshot("wrapped");
  s.key(VK_RETURN);
  EXPECT_EQ(answer(s), IDCANCEL);
}

TEST(MessageBox, LooksLikeTheKit) {
  Scenario s;
  start_box(s, MB_YESNO | MB_ICONQUESTION, "Do you want to save the changes?");
  HWND box = s.find(kCaption);
  ASSERT_TRUE(box);
  HWND yes = GetDlgItem(box, IDYES);
  RECT r;
  GetClientRect(yes, &r);
  // The default button: a black outline without its corners, doubled inside, then the
  // white bevel on the grey face.
  EXPECT_EQ(win16::testing::client_pixel(yes, 0, 0), 0xC0C0C0u);
  EXPECT_EQ(win16::testing::client_pixel(yes, 1, 0), 0x000000u);
  EXPECT_EQ(win16::testing::client_pixel(yes, 1, 1), 0x000000u);
  EXPECT_EQ(win16::testing::client_pixel(yes, 2, 3), 0xFFFFFFu);
  // Counted from the right edge the layers mirror the left: two columns of black outline, then the
  // bevel, which is dark grey on this side. For a client width of 75 this is column 72.
  EXPECT_EQ(win16::testing::client_pixel(yes, r.right - 3, r.bottom / 2), 0x808080u);
  HWND no = GetDlgItem(box, IDNO);
  EXPECT_EQ(win16::testing::client_pixel(no, 1, 1), 0xFFFFFFu);  // no second outline
  // The box's own face is the kit's grey.
  EXPECT_EQ(win16::testing::client_pixel(box, 2, 2), 0xC0C0C0u);
  s.screenshot("question");
  s.key(VK_RETURN);
  EXPECT_EQ(answer(s), IDYES);
}

}  // namespace
