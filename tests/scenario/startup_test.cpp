// Start-up, the command states with no file, ending, the second instance, Always on Top.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>

#include "app/app.h"
#include "harness.h"

using bytana::test::Scenario;
using bytana::test::ScenarioOptions;

namespace {

// The ids whose menu state the first test checks one by one. An id left out of this table goes
// unchecked, even if it stands in that test's usable set, so a new command belongs here as well.
const UINT kAllCommands[] = {102, 103, 104, 110, 113, 121, 133, 199, 230, 231, 240, 310,
                             311, 312, 313, 314, 399, 402, 403, 405, 901, 902, 903, 999};

}  // namespace

TEST(Startup, WithNoFileOnlyTheFileFreeCommandsAreUsable) {
  Scenario s;
  s.start();
  HWND main = s.main_window();
  ASSERT_TRUE(main);
  EXPECT_EQ(s.text(main), "Bytana");
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r.right - r.left, 615);
  EXPECT_EQ(r.bottom - r.top, 395);
  EXPECT_EQ(r.left, 10);  // no settings file: the defaults
  EXPECT_EQ(r.top, 20);
  // The desktop shows the program's icon for the window.
  auto icon = s.host().icon(win16::testing::host_window(main));
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  // These six must be enabled and the other eighteen grayed. The comparison below works both ways,
  // so a command that is wrongly enabled fails just as one wrongly grayed does.
  const std::set<UINT> usable = {102, 133, 199, 399, 903, 999};
  for (UINT id : kAllCommands)
    EXPECT_EQ(s.menu_enabled(id), usable.count(id) == 1) << "command " << id;
  // The splash box has gone by the time the main window takes input.
  EXPECT_FALSE(s.find("Splash"));
  // F1 does nothing, since Contents is grayed.
  auto before = win16::testing::top_level_windows().size();
  s.key(VK_F1);
  // Help or a message box would show up as one more top-level window, so an unchanged count stands
  // for "nothing opened".
  EXPECT_EQ(win16::testing::top_level_windows().size(), before);
  EXPECT_TRUE(IsWindow(main));
  s.screenshot("main");
}

TEST(Startup, CtrlQEndsWithCodeZeroAndWritesTheSettings) {
  Scenario s;
  s.start();
  s.ctrl('Q');
  // Both files are read after the end, because the settings are written on the way out.
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(s.exit_code(), 0);
  std::string ini = Scenario::read_file(s.settings_path());
  for (const char* want :
       {"[DeskTop]", "Top=20", "Left=10", "Show=1", "[Options]", "FullName=1", "ReadOnly=0",
        "TopMost=0", "Warnings=1", "[Application]", "Program=Bytana for Windows", "Version=v1.5"})
    EXPECT_NE(ini.find(want), std::string::npos) << want << " missing in\n" << ini;
  std::string win_ini = Scenario::read_file(s.win_ini_path());
  EXPECT_NE(win_ini.find("[Quietwater Tools]"), std::string::npos) << win_ini;
  EXPECT_NE(win_ini.find("Bytana for Windows=v1.5"), std::string::npos) << win_ini;
}

// Left=900 is pulled back to 630, which leaves 10 columns of a 640-pixel screen covered. Top=65486
// is read as 65486 - 65536 = -50; with a height of 395 that still leaves 345 rows in view, so it
// is kept.
TEST(Startup, StoredPositionIsClampedToTheScreenAndNegativeStays) {
  ScenarioOptions o;
  o.settings = "[DeskTop]\nLeft=900\nTop=65486\n";
  Scenario s(o);
  s.start();
  RECT r;
  GetWindowRect(s.main_window(), &r);
  EXPECT_EQ(r.left, 630);
  EXPECT_EQ(r.top, -50);
}

TEST(Startup, ASecondInstanceIsRefused) {
  Scenario s;
  // The first instance holds its lock for the whole run.
  int fd = open(s.lock_path().c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  // The test plays the first instance. A flock belongs to the open file description, so it
  // conflicts with a lock taken through another open of the same file, even within one process.
  // LOCK_NB makes a lock already held fail here instead of hanging the test.
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  s.start();
  HWND box = s.find("Error");
  ASSERT_TRUE(box) << "no error box";
  EXPECT_FALSE(s.main_window());
  EXPECT_EQ(s.beeps(), 0);  // nothing initialised yet: no warning sound
  EXPECT_FALSE(win16::testing::owner_of(box));
  s.screenshot("second-instance");
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(s.exit_code(), 0);
  // Closing the descriptor releases the lock, so it has to stay open until the refused instance
  // has ended.
  close(fd);
}

TEST(Startup, AlwaysOnTopFlipsItsCheckMarkAndTheStacking) {
  Scenario s;
  s.start();
  // Asks the host's window list afresh at each call, so the real stacking is checked apart from
  // the menu's check mark. A window missing from the list counts as not topmost.
  auto topmost = [&] {
    for (auto& w : s.host().windows())
      if (w.id == win16::testing::host_window(s.main_window())) return w.topmost;
    return false;
  };
  EXPECT_FALSE(s.menu_state(CMD_TOPMOST) & MF_CHECKED);
  s.ctrl('T');
  EXPECT_TRUE(s.menu_state(CMD_TOPMOST) & MF_CHECKED);
  EXPECT_TRUE(topmost());
  s.ctrl('T');
  EXPECT_FALSE(s.menu_state(CMD_TOPMOST) & MF_CHECKED);
  EXPECT_FALSE(topmost());
  // Leaves the option on, so that the stored TopMost=1 differs from the default of 0 and must come
  // from the toggle.
  s.ctrl('T');
  s.ctrl('Q');
  ASSERT_TRUE(s.wait_end());
  EXPECT_NE(Scenario::read_file(s.settings_path()).find("TopMost=1"), std::string::npos);
}

TEST(Startup, TheSettingsOpenTheWindowAlwaysOnTop) {
  ScenarioOptions o;
  // A value other than 0 or 1: 5 turns the option on and is written back as 1.
  o.settings = "[Options]\nTopMost=5\n";
  Scenario s(o);
  s.start();
  EXPECT_TRUE(s.menu_state(CMD_TOPMOST) & MF_CHECKED);
  s.ctrl('Q');
  ASSERT_TRUE(s.wait_end());
  EXPECT_NE(Scenario::read_file(s.settings_path()).find("TopMost=1"), std::string::npos);
}

TEST(Startup, TheSessionEndClosesTheProgram) {
  Scenario s;
  s.start();
  s.host().session_end();
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(s.exit_code(), 0);
  // Ending with the session must store the settings too, just as Ctrl+Q does.
  EXPECT_NE(Scenario::read_file(s.settings_path()).find("[DeskTop]"), std::string::npos);
}

TEST(Startup, TheWindowManagersCloseEndsTheProgram) {
  Scenario s;
  s.start();
  s.push(win16::host::headless::window_event(win16::host::EventType::CloseRequest,
                                             win16::testing::host_window(s.main_window())));
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(s.exit_code(), 0);
}

TEST(Startup, AMinimizedWindowStoresItsRestoredPosition) {
  ScenarioOptions o;
  // 65532 is -4 in signed 16 bits. The same two values must come back at the end, not the place of
  // the minimized window.
  o.settings = "[DeskTop]\nLeft=65532\nTop=40\n";
  Scenario s(o);
  s.start();
  ShowWindow(s.main_window(), SW_MINIMIZE);
  s.settle();
  // A minimized window takes no accelerator of a menu command: it is closed from its icon.
  s.ctrl('Q');
  EXPECT_FALSE(s.ended());
  s.push(win16::host::headless::window_event(win16::host::EventType::CloseRequest,
                                             win16::testing::host_window(s.main_window())));
  ASSERT_TRUE(s.wait_end());
  std::string ini = Scenario::read_file(s.settings_path());
  EXPECT_NE(ini.find("Left=65532"), std::string::npos) << ini;
  EXPECT_NE(ini.find("Top=40"), std::string::npos) << ini;
}

TEST(Startup, AboutShowsTheSplashCentredAndAKeyClosesIt) {
  Scenario s;
  s.start();
  // Posted rather than sent, so the call returns without waiting for the command to be handled.
  PostMessage(s.main_window(), WM_COMMAND, CMD_ABOUT, 0);
  s.settle();
  HWND splash = s.find("Splash");
  ASSERT_TRUE(splash);
  RECT r;
  GetWindowRect(splash, &r);
  // Centred on a 640 by 480 screen, not on the main window: (640 - 449) / 2 = 95, rounded down,
  // and (480 - 180) / 2 = 150.
  EXPECT_EQ(r.left, 95);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.right - r.left, 449);
  EXPECT_EQ(r.bottom - r.top, 180);
  s.screenshot("about");
  s.key(VK_SPACE);
  EXPECT_FALSE(s.find("Splash"));
}

TEST(Startup, AltFOpensTheFileMenuAndEscLeavesIt) {
  Scenario s;
  s.start();
  auto before = win16::testing::top_level_windows().size();
  s.alt('F');
  EXPECT_EQ(win16::testing::top_level_windows().size(), before + 1);  // the pop-up
  s.screenshot("file-menu");
  // The first Esc closes the pop-up and leaves the menu bar active; the second leaves the bar.
  s.key(VK_ESCAPE);
  s.key(VK_ESCAPE);
  EXPECT_EQ(win16::testing::top_level_windows().size(), before);
  // The menu has let go of the keyboard: an accelerator works again.
  s.ctrl('T');
  EXPECT_TRUE(s.menu_state(CMD_TOPMOST) & MF_CHECKED);
  // The Exit item by its mnemonic ends the program.
  s.alt('F');
  s.key('X');
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(s.exit_code(), 0);
}
