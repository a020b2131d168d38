// The settings file and the Options dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "app/app.h"
#include "harness.h"
#include "wapi/wapi.h"

using bytana::test::Scenario;
using bytana::test::ScenarioOptions;

TEST(Settings, APositionLeftOfTheScreenIsWrittenUnsignedAndReadBackSigned) {
  ScenarioOptions o;
  o.settings =
      "; kept as it is\n[DeskTop]\nLeft=65532\nTop=30\nColour=blue\n[Options]\nWarnings=0\n"
      "[Other Program]\nKey=Value\n";
  Scenario s(o);
  s.start();
  RECT r;
  GetWindowRect(s.main_window(), &r);
  EXPECT_EQ(r.left, -4);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(WapiState.Warnings, 0);
  s.ctrl('Q');
  ASSERT_TRUE(s.wait_end());
  std::string ini = Scenario::read_file(s.settings_path());
  for (const char* want : {"; kept as it is", "Left=65532", "Colour=blue", "[Other Program]",
                           "Key=Value", "Warnings=0", "Author="})
    EXPECT_NE(ini.find(want), std::string::npos) << want << " in\n" << ini;
}

// A position beyond 16 bits is read as the default; one that fits but lies wholly off the
// screen is brought back so that a part of the window stays on it. Either way the window
// starts where it can be seen, and that is what is written back.
TEST(Settings, APositionBeyondSixteenBitsOrWhollyOffTheScreenStartsOnTheScreen) {
  struct Case {
    const char* desktop;
    int left, top;           // where the window starts
    const char* written[3];  // and what is written back
  } cases[] = {
      {"Left=10\nTop=99999\nShow=99999\n", 10, 20, {"Top=20", "Left=10", "Show=1"}},
      {"Left=70000\nTop=30\n", 10, 30, {"Top=30", "Left=10", "Show=1"}},
      {"Left=+99999999999999999999\nTop=4294967346\n", 10, 20, {"Top=20", "Left=10", "Show=1"}},
      // 34463 is -31073, 40000 is -25536: no more than the last 20 rows or 10 columns
      // are kept off the top or the left.
      {"Left=10\nTop=34463\n", 10, 20 - 395, {"Top=65161", "Left=10", "Show=1"}},
      {"Left=40000\nTop=30\n", 10 - 615, 30, {"Top=30", "Left=64931", "Show=1"}},
      // Partly off the top or the left stays as it is; 65535 is the largest that fits.
      {"Left=65486\nTop=65486\nShow=65535\n", -50, -50, {"Top=65486", "Left=65486", "Show=65535"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.desktop);
    ScenarioOptions o;
    o.settings = std::string("[DeskTop]\n") + c.desktop;
    Scenario s(o);
    s.start();
    RECT r;
    GetWindowRect(s.main_window(), &r);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    s.ctrl('Q');
    ASSERT_TRUE(s.wait_end());
    std::string ini = Scenario::read_file(s.settings_path());
    for (const char* want : c.written)
      EXPECT_NE(ini.find(std::string(want) + "\n"), std::string::npos) << want << " in\n" << ini;
  }
}

TEST(Options, DefaultThenCancelChangesNothing) {
  ScenarioOptions o;
  // Each value is the opposite of its default, so Default has to flip all three boxes and Cancel
  // has something to undo.
  o.settings = "[Options]\nFullName=0\nReadOnly=1\nWarnings=0\n";
  Scenario s(o);
  s.start();
  // Taken after start-up, so that only what the dialog does can make a difference.
  std::string before = Scenario::read_file(s.settings_path());
  // Posted, not sent: the dialog is modal, and a sent message would not return until it closed.
  PostMessage(s.main_window(), WM_COMMAND, CMD_OPTIONS, 0);
  s.settle();
  HWND dialog = s.find("Bytana Options");
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(IsWindowEnabled(s.main_window()));
  EXPECT_FALSE(IsDlgButtonChecked(dialog, 102));
  EXPECT_TRUE(IsDlgButtonChecked(dialog, 101));
  s.screenshot("options");
  ASSERT_TRUE(s.click_button("Bytana Options", "Default"));
  EXPECT_TRUE(IsDlgButtonChecked(dialog, 102));
  EXPECT_FALSE(IsDlgButtonChecked(dialog, 101));
  EXPECT_TRUE(IsDlgButtonChecked(dialog, 103));
  ASSERT_TRUE(s.click_button("Bytana Options", "Cancel"));
  EXPECT_FALSE(s.find("Bytana Options"));
  EXPECT_TRUE(IsWindowEnabled(s.main_window()));
  EXPECT_EQ(Editor->FullName, 0);
  EXPECT_EQ(Editor->ReadOnly, 1);
  EXPECT_EQ(Scenario::read_file(s.settings_path()), before);
}

TEST(Options, DefaultThenOkWritesTheFileAtOnce) {
  ScenarioOptions o;
  o.settings = "[Options]\nFullName=0\nReadOnly=1\nWarnings=0\n";
  Scenario s(o);
  s.start();
  // The test above opens the dialog with CMD_OPTIONS; this id must lead to the same one.
  PostMessage(s.main_window(), WM_COMMAND, TOOL_OPTIONS, 0);
  s.settle();
  ASSERT_TRUE(s.find("Bytana Options"));
  s.alt('D');  // Default, by its mnemonic
  s.key(VK_RETURN);
  EXPECT_FALSE(s.find("Bytana Options"));
  // The program is still running here, so a file written only on exit would fail the checks.
  std::string ini = Scenario::read_file(s.settings_path());
  for (const char* want : {"FullName=1", "ReadOnly=0", "Warnings=1", "[Application]"})
    EXPECT_NE(ini.find(want), std::string::npos) << want << " in\n" << ini;
  EXPECT_EQ(WapiState.Warnings, 1);
}

TEST(Options, WarningSoundsOffSilencesTheNextWarning) {
  Scenario s;
  std::string path = s.dir() + "/small.bin";
  Scenario::write_file(path, std::string(100, 'x'));
  s.start_with_command_line(path);
  s.ctrl('E');
  // Beeps are compared with a count taken just before the key, so earlier ones do not matter.
  int beeps = s.beeps();
  s.key(VK_BACK);  // a key string editing does not take: the warning sound
  EXPECT_EQ(s.beeps(), beeps + 1);
  PostMessage(s.main_window(), WM_COMMAND, CMD_OPTIONS, 0);
  s.settle();
  HWND dialog = s.find("Bytana Options");
  ASSERT_TRUE(dialog);
  s.alt('S');  // Warning Sounds: off
  EXPECT_FALSE(IsDlgButtonChecked(dialog, 103));
  s.key(VK_RETURN);
  EXPECT_FALSE(s.find("Bytana Options"));
  // If Enter had also ended string editing, the next Backspace would not be a refused key, and its
  // silence would prove nothing about the option.
  EXPECT_EQ(EditMode, EDIT_STRING);  // the dialog leaves the editing mode alone
  beeps = s.beeps();
  s.key(VK_BACK);
  EXPECT_EQ(s.beeps(), beeps);
  EXPECT_EQ(WapiState.Warnings, 0);
}

TEST(Settings, AProgramPathTooLongForTheSettingsPathUsesThePerUserStore) {
  Scenario s;
  // 300 bytes of folders before the program's name: no settings path beside it fits.
  std::string folder = s.dir() + "/bin/" + std::string(150, 'd') + "/" + std::string(150, 'e');
  // Two names of 150 bytes, because a single name of 300 is over the usual file system limit of
  // 255 and could not be created.
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  std::string module = folder + "/bytana";
  win16::testing::set_module_path(module);
  s.start();
  // A bare name without a folder: the file then lands in the per-user store, which is config/win16
  // under the scenario's folder.
  EXPECT_STREQ(SettingsPath, "bytana.ini");
  EXPECT_STREQ(HelpPath, "");
  EXPECT_STREQ(ModulePath, "");  // not a cut path either
  s.ctrl('Q');
  ASSERT_TRUE(s.wait_end());
  std::string ini = Scenario::read_file(s.dir() + "/config/win16/bytana.ini");
  EXPECT_NE(ini.find("[DeskTop]"), std::string::npos) << ini;
  // Nothing was made anywhere beside the program or in its parent folders.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(s.dir() + "/bin"))
    EXPECT_TRUE(entry.is_directory()) << entry.path();
}

TEST(Settings, AProgramPathThatJustFitsKeepsItsSettingsBesideIt) {
  Scenario s;
  // The settings path is exactly 255 bytes.
  std::string bin = s.dir() + "/bin/";
  std::string folder = bin + std::string(255 - bin.size() - std::string("/bytana.ini").size(), 'f');
  // "/bytana.ini" takes 11 bytes. If bin has 40, the folder's name gets 255 - 40 - 11 = 204, and
  // 40 + 204 + 11 is 255 again.
  ASSERT_TRUE(std::filesystem::create_directories(folder));
  win16::testing::set_module_path(folder + "/bytana");
  s.start();
  EXPECT_EQ(std::string(SettingsPath), folder + "/bytana.ini");
  EXPECT_EQ(strlen(SettingsPath), 255u);
  s.ctrl('Q');
  ASSERT_TRUE(s.wait_end());
  EXPECT_TRUE(std::filesystem::exists(folder + "/bytana.ini"));
}
