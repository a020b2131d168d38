// The File Information box: its five fields for real files, its closing, the warning for
// a handle that is not open, and when Get Info can be chosen.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"
#include "wapi/wapi.h"

using bytana::test::Scenario;
namespace hl = win16::host::headless;

namespace {

// Friday 5 January 1996, 15:07:42 in the zone the tests set.
time_t friday() {
  struct tm t {};
  t.tm_year = 96;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 15;
  t.tm_min = 7;
  t.tm_sec = 42;
  t.tm_isdst = -1;
  return mktime(&t);
}

void set_written(const std::string& path, time_t when) {
  struct timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

class FileInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "CET-1", 1);
    tzset();
    win16::testing::trace_enable(true);
  }
  void TearDown() override { win16::testing::trace_enable(false); }

  // The File Information dialog (not the warning box, which has the same caption).
  HWND info_box() {
    for (HWND w : win16::testing::top_level_windows())
      if (win16::testing::window_text(w) == "File Information" && GetDlgItem(w, IDC_INFO_NAME))
        return w;
    return 0;
  }
  std::vector<std::string> fields(Scenario& s) {
    HWND box = info_box();
    std::vector<std::string> out;
    for (int id = IDC_INFO_NAME; id <= IDC_INFO_MODIFIED; ++id)
      out.push_back(s.text(GetDlgItem(box, id)));
    return out;
  }
  // A file in the scenario's folder, last written on that Friday.
  std::string make_file(Scenario& s, const std::string& name, size_t size) {
    std::string path = s.dir() + "/" + name;
    Scenario::write_file(path, std::string(size, 'x'));
    set_written(path, friday());
    return path;
  }
};

// A name given relative to the working folder is kept as the full path: File Information
// names its folder, and the file is still the one written after the working folder has
// changed (as the Open dialog changes it).
TEST_F(FileInfo, ARelativeNameOnTheCommandLineIsKeptAsItsFullPath) {
  char cwd[4096];
  std::string before = getcwd(cwd, sizeof cwd) ? cwd : "/";
  Scenario s;
  mkdir((s.dir() + "/sub").c_str(), 0700);
  std::string path = make_file(s, "sub/rel.bin", 600);
  ASSERT_EQ(chdir(s.dir().c_str()), 0);
  s.start_with_command_line("./sub//rel.bin");
  EXPECT_EQ(std::string(Editor->Doc.Path), path);
  s.alt('F');
  s.key('I');
  ASSERT_TRUE(info_box());
  std::vector<std::string> shown = fields(s);
  EXPECT_EQ(shown[0], "REL.BIN");
  EXPECT_EQ(shown[1], upper(s.dir()) + "/SUB/");
  s.key(VK_ESCAPE);
  ASSERT_EQ(chdir("/"), 0);
  s.ctrl('E');
  s.type("Q");
  s.ctrl('S');
  EXPECT_FALSE(s.find("Write File Block"));
  EXPECT_EQ(Scenario::read_file(path)[0], 'Q');
  if (chdir(before.c_str()) != 0) ADD_FAILURE() << "cannot return to " << before;
}

TEST_F(FileInfo, ShowsTheOpenFilesNameFolderSizeAccessAndLastChange) {
  Scenario s;
  std::string path = make_file(s, "dump.bin", 1536);
  s.start_with_command_line(path);
  ASSERT_EQ(Scenario::read_file(s.win_ini_path()).find("[Intl]"), std::string::npos);
  // File, Get Info from the menu.
  s.alt('F');
  s.key('I');
  ASSERT_TRUE(info_box());
  std::vector<std::string> expected = {"DUMP.BIN", upper(s.dir()) + "/", "1.5 K Bytes (1536)",
                                       "Read / Write Access", "Fri Jan 5 1996   3:07"};
  EXPECT_EQ(fields(s), expected);
  EXPECT_EQ(GetFocus(), GetDlgItem(info_box(), IDOK));
  s.screenshot("box");  // the picture in docs/
  // Esc ends it like OK.
  s.key(VK_ESCAPE);
  EXPECT_FALSE(info_box());
  // The toolbar button does the same; closing from the title bar ends it too.
  HWND button = GetDlgItem(s.main_window(), TOOL_INFO);
  ASSERT_TRUE(button);
  s.click(button, 10, 10);
  ASSERT_TRUE(info_box());
  s.push(hl::window_event(win16::host::EventType::CloseRequest,
                          win16::testing::host_window(info_box())));
  s.settle();
  EXPECT_FALSE(info_box());
  s.click(button, 10, 10);
  ASSERT_TRUE(s.click_button("File Information", "OK"));
  EXPECT_FALSE(info_box());
  // The box changed nothing, and the record view still takes keys.
  EXPECT_EQ(Scenario::read_file(path), std::string(1536, 'x'));
  s.key(VK_RIGHT);
  EXPECT_EQ(Editor->Doc.Cursor, 1);
}

TEST_F(FileInfo, AWindowManagerCannotMinimizeTheBox) {
  Scenario s;
  std::string path = make_file(s, "min.bin", 600);
  s.start_with_command_line(path.c_str());
  s.alt('F');
  s.key('I');
  HWND box = info_box();
  ASSERT_TRUE(box);
  win16::host::HostWindowId id = win16::testing::host_window(box);
  s.push(win16::host::headless::window_event(win16::host::EventType::Minimized, id));
  s.settle();
  // The box is back on the screen, still the active window, and takes its keys.
  bool shown = false;
  for (const win16::host::HeadlessWindow& hw : s.host().windows())
    if (hw.id == id) shown = hw.state == win16::host::ShowState::Normal;
  EXPECT_TRUE(shown);
  EXPECT_FALSE(IsIconic(box));
  s.key(VK_ESCAPE);
  EXPECT_FALSE(info_box());
}

TEST_F(FileInfo, GetInfoNeedsAnOpenFile) {
  Scenario s;
  std::string path = make_file(s, "small.bin", 100);
  s.start();
  EXPECT_FALSE(s.menu_enabled(CMD_INFO));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s.main_window(), TOOL_INFO)));
  s.alt('F');
  s.key('I');
  EXPECT_FALSE(info_box());
  s.key(VK_ESCAPE);
  s.key(VK_ESCAPE);
  // Opening a file enables it; closing the file grays it again.
  s.ctrl('O');
  ASSERT_TRUE(s.find("Open File as Binary Hex"));
  s.type(path + "\n");
  ASSERT_FALSE(s.find("Open File as Binary Hex"));
  EXPECT_TRUE(s.menu_enabled(CMD_INFO));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(s.main_window(), TOOL_INFO)));
  s.ctrl('W');
  EXPECT_FALSE(s.menu_enabled(CMD_INFO));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s.main_window(), TOOL_INFO)));
}

// FileInfoBox on handles of the test's choosing, as the program would call it.
TEST_F(FileInfo, SizesAndAccessModesOfOtherFiles) {
  Scenario s;
  std::string small = make_file(s, "small.bin", 100);
  std::string locked = make_file(s, "locked.bin", 3000000);
  chmod(locked.c_str(), 0444);
  std::string gone = make_file(s, "gone.bin", 256);
  static std::vector<int> results;
  results.clear();
  static std::string paths[3];
  paths[0] = small;
  paths[1] = locked;
  paths[2] = gone;
  s.start_with([] {
    for (const std::string& p : paths) {
      HFILE f = _lopen(p.c_str(), READ);
      if (p.find("gone") != std::string::npos) unlink(p.c_str());
      results.push_back(FileInfoBox(0, f, p.c_str()));
      _lclose(f);
    }
    return 0;
  });
  ASSERT_TRUE(info_box());
  EXPECT_EQ(fields(s)[0], "SMALL.BIN");
  EXPECT_EQ(fields(s)[2], "100 Bytes (100)");
  EXPECT_EQ(fields(s)[3], "Read / Write Access");
  s.key(VK_RETURN);
  ASSERT_TRUE(info_box());
  // No write permission bit: read only, for root as well.
  EXPECT_EQ(fields(s)[2], "2.9 M Bytes (3000000)");
  EXPECT_EQ(fields(s)[3], "Read Only Access");
  s.key(VK_RETURN);
  ASSERT_TRUE(info_box());
  // A file whose path is gone: both access tests fail.
  EXPECT_EQ(fields(s)[0], "GONE.BIN");
  EXPECT_EQ(fields(s)[2], "256 Bytes (256)");
  EXPECT_EQ(fields(s)[3], "Write Only Access");
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(results, (std::vector<int>{1, 1, 1}));
}

TEST_F(FileInfo, AnInvalidHandleShowsTheWarningThenTheEmptyBox) {
  Scenario s;
  static int result = -1;
  s.start_with([] {
    // A path without a folder, on a handle that is not open.
    result = FileInfoBox(0, 0x7777, "nofolder.bin");
    return 0;
  });
  HWND warning = 0;
  for (HWND w : win16::testing::top_level_windows())
    if (win16::testing::window_text(w) == "File Information" && !GetDlgItem(w, IDC_INFO_NAME))
      warning = w;
  ASSERT_TRUE(warning);
  std::vector<std::string> lines;
  for (const auto& t : win16::testing::trace_take())
    if (t.window == warning || GetParent(t.window) == warning) lines.push_back(t.text);
  auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("Cannot access 'nofolder.bin' information!")) << ::testing::PrintToString(lines);
  EXPECT_TRUE(has("Error Code: 9")) << ::testing::PrintToString(lines);  // EBADF
  s.key(VK_RETURN);
  ASSERT_TRUE(info_box());
  EXPECT_EQ(fields(s), std::vector<std::string>(5, ""));
  // The empty box still takes the keyboard: Enter is OK.
  EXPECT_EQ(GetFocus(), GetDlgItem(info_box(), IDOK));
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(result, 1);
}

// A path without a folder: the whole path is the name, and the folder is UNKNOWN.
TEST_F(FileInfo, APathWithoutAFolder) {
  Scenario s;
  std::string path = make_file(s, "Mixed&Case.bin", 10);
  static std::string name;
  name = path;
  s.start_with([] {
    std::filesystem::current_path(std::filesystem::path(name).parent_path());
    HFILE f = _lopen(name.c_str(), READ);
    FileInfoBox(0, f, "Mixed&Case.bin");
    _lclose(f);
    return 0;
  });
  ASSERT_TRUE(info_box());
  EXPECT_EQ(fields(s)[0], "MIXED&CASE.BIN");
  EXPECT_EQ(fields(s)[1], "UNKNOWN");
  EXPECT_EQ(fields(s)[3], "Read / Write Access");
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
}

}  // namespace
