// The mouse wheel: over the main window or its scroll bar a notch is Next Record or
// Previous Record, arriving as the scroll bar's own WM_VSCROLL, so a changed record is
// asked about first; over a list the wheel scrolls the list and leaves its selection.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "file_scenario.h"
#include "harness.h"
#include "view/view.h"
#include "win16/commdlg_ids.h"

using bytana::test::pattern;
using bytana::test::Scenario;
namespace hl = win16::host::headless;

namespace {

// Turns the wheel over a client point of a window; notches > 0 away from the user.
void wheel(Scenario& s, HWND hwnd, int x, int y, int notches) {
  uint32_t id;
  int hx, hy;
  ASSERT_TRUE(win16::testing::client_to_host(hwnd, x, y, id, hx, hy));
  s.push(hl::mouse_wheel(id, hx, hy, notches));
  EXPECT_TRUE(s.settle());
}

}  // namespace

TEST(Wheel, ANotchOverTheWindowOrItsBarIsOneRecord) {
  Scenario s;
  std::string path = s.dir() + "/five.bin";
  Scenario::write_file(path, pattern(5 * 256));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  HWND bar = GetDlgItem(main, 5001);
  ASSERT_TRUE(bar);
  FileState& doc = Editor->Doc;
  struct Step {
    const char* where;
    HWND over;
    int x, y, notches;
    int record;
  } steps[] = {
      {"towards the user over the hexadecimal grid", main, 300, 100, -1, 1},
      {"over the character grid", main, 50, 100, -1, 2},
      {"over an info field", GetDlgItem(main, 5011), 5, 5, -1, 3},
      {"over the scroll bar", bar, 5, 60, -1, 4},
      {"past the last record: nothing", main, 300, 100, -1, 4},
      {"away from the user, two notches", bar, 5, 60, 2, 2},
      {"over a toolbar button", GetDlgItem(main, 1313), 5, 5, 1, 1},
      {"three notches stop at record 0", main, 300, 100, 3, 0},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.where);
    ASSERT_TRUE(st.over);
    wheel(s, st.over, st.x, st.y, st.notches);
    EXPECT_EQ(doc.CurrentRecord, st.record);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), st.record);
  }
  // Over the menu bar the wheel does nothing.
  uint32_t id;
  int hx, hy;
  ASSERT_TRUE(win16::testing::client_to_host(main, 10, 0, id, hx, hy));
  s.push(hl::mouse_wheel(id, hx, hy - 5, -1));
  s.settle();
  EXPECT_EQ(doc.CurrentRecord, 0);
}

TEST(Wheel, AChangedRecordIsAskedAboutAsOnTheScrollBarsArrow) {
  Scenario s;
  std::string path = s.dir() + "/ask.bin";
  Scenario::write_file(path, pattern(1024));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  FileState& doc = Editor->Doc;
  s.ctrl('E');
  s.type("Z");
  wheel(s, main, 300, 100, -1);
  ASSERT_TRUE(s.find("File Block Changed"));
  // While the question is up the main window is disabled: the wheel does nothing.
  wheel(s, main, 300, 100, -1);
  s.key(VK_RETURN);  // Yes: saved, then the next record
  EXPECT_FALSE(s.find("File Block Changed"));
  EXPECT_EQ(doc.CurrentRecord, 1);
  EXPECT_EQ(Scenario::read_file(path)[0], 'Z');
}

TEST(Wheel, OverAListTheListScrollsAndItsSelectionStays) {
  Scenario s;
  for (int i = 0; i < 40; ++i)
    Scenario::write_file(s.dir() + "/file" + std::to_string(100 + i) + ".bin", "x");
  s.start_with_command_line(s.dir() + "/file100.bin");
  s.ctrl('O');
  HWND open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  HWND files = GetDlgItem(open, IDC_OPEN_FILES);
  SendMessage(files, LB_SETCURSEL, 0, 0);
  ASSERT_EQ(SendMessage(files, LB_GETTOPINDEX, 0, 0), 0);
  wheel(s, files, 20, 20, -2);
  EXPECT_EQ(SendMessage(files, LB_GETTOPINDEX, 0, 0), 6);  // three items a notch
  EXPECT_EQ(SendMessage(files, LB_GETCURSEL, 0, 0), 0);
  wheel(s, files, 20, 20, 1);
  EXPECT_EQ(SendMessage(files, LB_GETTOPINDEX, 0, 0), 3);
  wheel(s, files, 20, 20, 5);
  EXPECT_EQ(SendMessage(files, LB_GETTOPINDEX, 0, 0), 0);
  s.key(VK_ESCAPE);
  EXPECT_FALSE(s.find("Open File as Binary Hex"));
}
