// Opening and saving never reach a file other than the one the user named: long paths are
// refused whole, a save into a file that was replaced or deleted is refused, and a file
// that nobody may write is write protected for root too.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"
#include "win16/commdlg_ids.h"

using bytana::test::Scenario;

namespace {

// The texts drawn since the last look, one line after another: a message box wraps its
// long lines at blanks, so a phrase may run over two lines.
std::string drawn() {
  std::string all;
  for (const auto& t : win16::testing::trace_take()) all += t.text + " ";
  return all;
}

bool has(const std::string& all, const std::string& needle) {
  return all.find(needle) != std::string::npos;
}

// Two files: `shorter` is named by the first 255 bytes of `longer`, which is 384 bytes
// long. A path cut at 255 bytes would open the shorter file instead of refusing.
struct LongPaths {
  std::string shorter, longer;
  explicit LongPaths(const std::string& dir) {
    std::string folder = dir + "/" + std::string(200 - dir.size() % 50, 'd');
    mkdir(folder.c_str(), 0700);
    shorter = folder + "/" + std::string(255 - folder.size() - 1, 'n');
    longer = shorter + std::string(384 - shorter.size(), 'x');
    EXPECT_EQ(shorter.size(), 255u);
    EXPECT_EQ(longer.substr(0, 255), shorter);
    Scenario::write_file(shorter, std::string(300, 'S'));
    Scenario::write_file(longer, std::string(300, 'L'));
  }
};

}  // namespace

TEST(FileSafety, ALongPathOnTheCommandLineIsRefusedAndNoOtherFileOpens) {
  Scenario s;
  LongPaths p(s.dir());
  win16::testing::trace_enable(true);
  s.start_with_command_line(p.longer);
  ASSERT_TRUE(s.find("Open File"));
  std::string text = drawn();
  EXPECT_TRUE(has(text, "too long to open")) << text;
  EXPECT_TRUE(has(text, "It is 384 bytes long; a path may have at most 255.")) << text;
  s.screenshot("long-path");
  s.key(VK_RETURN);
  ASSERT_TRUE(s.main_window());
  EXPECT_EQ(Editor->Doc.FileHandle, 0);
  EXPECT_EQ(Editor->Doc.Path[0], 0);
  EXPECT_EQ(s.text(s.main_window()), "Bytana");
  // Nothing could be saved into either file.
  EXPECT_EQ(Scenario::read_file(p.shorter), std::string(300, 'S'));
  EXPECT_EQ(Scenario::read_file(p.longer), std::string(300, 'L'));
}

TEST(FileSafety, ALongPathTypedInTheOpenDialogIsRefusedWithABox) {
  Scenario s;
  LongPaths p(s.dir());
  s.start();
  s.ctrl('O');
  HWND open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  win16::testing::trace_enable(true);
  SetDlgItemText(open, IDC_OPEN_NAME, p.longer.c_str());
  s.key(VK_RETURN);
  ASSERT_TRUE(s.find("Open File"));
  std::string text = drawn();
  EXPECT_TRUE(has(text, "too long to open")) << text;
  EXPECT_TRUE(has(text, "It is 384 bytes long")) << text;
  s.key(VK_RETURN);
  EXPECT_FALSE(s.find("Open File"));
  EXPECT_EQ(Editor->Doc.FileHandle, 0);
  EXPECT_EQ(s.text(s.main_window()), "Bytana");
  EXPECT_EQ(Scenario::read_file(p.shorter), std::string(300, 'S'));
  EXPECT_EQ(Scenario::read_file(p.longer), std::string(300, 'L'));
  // A path of exactly 255 bytes still opens.
  s.ctrl('O');
  open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  SetDlgItemText(open, IDC_OPEN_NAME, p.shorter.c_str());
  s.key(VK_RETURN);
  EXPECT_NE(Editor->Doc.FileHandle, 0);
  EXPECT_EQ(std::string(Editor->Doc.Path), p.shorter);
}

// Another program replaces the open file (a new file renamed over it, as editors and
// downloads do) or deletes it. The save is refused, the record stays modified, and once
// the file is back in its place a second save writes it.
TEST(FileSafety, ASaveIntoAReplacedOrDeletedFileIsRefusedAndTheRecordKept) {
  for (bool replaced : {true, false}) {
    SCOPED_TRACE(replaced ? "replaced" : "deleted");
    Scenario s;
    std::string path = s.dir() + "/data.bin", parked = s.dir() + "/parked.bin";
    Scenario::write_file(path, std::string(300, 'a'));
    s.start_with_command_line(path);
    ASSERT_NE(Editor->Doc.FileHandle, 0);
    s.ctrl('E');
    s.type("Z");
    ASSERT_TRUE(Editor->Doc.Modified);
    // The open file is kept under another name, so that it can be put back.
    ASSERT_EQ(link(path.c_str(), parked.c_str()), 0);
    if (replaced) {
      std::string fresh = s.dir() + "/fresh.tmp";
      Scenario::write_file(fresh, std::string(300, 'b'));
      ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0);
    } else {
      ASSERT_EQ(unlink(path.c_str()), 0);
    }
    win16::testing::trace_enable(true);
    s.ctrl('S');
    ASSERT_TRUE(s.find("Write File Block"));
    EXPECT_TRUE(has(drawn(), "was replaced or removed since it was opened"));
    s.key(VK_RETURN);
    EXPECT_TRUE(Editor->Doc.Modified);
    EXPECT_TRUE(s.menu_enabled(CMD_SAVE));
    EXPECT_EQ(Scenario::read_file(parked), std::string(300, 'a'));
    if (replaced) {
      EXPECT_EQ(Scenario::read_file(path), std::string(300, 'b'));
    }
    // The file put back in its place takes the save.
    ASSERT_EQ(rename(parked.c_str(), path.c_str()), 0);
    s.ctrl('S');
    EXPECT_FALSE(s.find("Write File Block"));
    EXPECT_FALSE(Editor->Doc.Modified);
    EXPECT_EQ(Scenario::read_file(path), "Z" + std::string(299, 'a'));
  }
}

// Mode 0444 keeps every user but root out; root is asked as well, and Yes opens the file
// read-only, so a save cannot change it.
TEST(FileSafety, AFileWithNoWriteBitIsWriteProtectedForEveryUserRootToo) {
  for (bool yes : {true, false}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    Scenario s;
    std::string path = s.dir() + "/ro.bin";
    Scenario::write_file(path, std::string(100, 'r'));
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    win16::testing::trace_enable(true);
    s.start_with_command_line(path);
    ASSERT_TRUE(s.find("Open File"));
    EXPECT_TRUE(has(drawn(), "is write protected."));
    s.key(yes ? VK_RETURN : 'N');
    if (yes) {
      ASSERT_NE(Editor->Doc.FileHandle, 0);
      EXPECT_EQ(Editor->Doc.Writable, 0);
      EXPECT_EQ(s.field(ID_MODE), "Read Only Access");
      EXPECT_FALSE(s.menu_enabled(CMD_EDITHEX));
      s.ctrl('K');
      s.type("41");
      s.ctrl('S');
      EXPECT_EQ(Scenario::read_file(path), std::string(100, 'r'));
    } else {
      EXPECT_EQ(Editor->Doc.FileHandle, 0);
    }
  }
}
