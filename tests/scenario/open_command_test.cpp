// The Open command: the Open dialog's starting folder, its remembered file type, and the
// read-only box, through the program's own calls.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/app.h"
#include "harness.h"
#include "win16/commdlg_ids.h"

using bytana::test::Scenario;

TEST(OpenCommand, StartsInTheLastFolderTriedAndRemembersTheFileType) {
  Scenario s;
  std::string data = s.dir() + "/Data";
  mkdir(data.c_str(), 0700);
  Scenario::write_file(data + "/notes.txt", "some text");
  Scenario::write_file(data + "/dump.bin", "binary");
  // A command-line file that does not open leaves its path for the dialog to start from.
  s.start_with_command_line(data + "/missing.bin");
  ASSERT_TRUE(s.find("Open File"));
  s.key(VK_RETURN);
  s.ctrl('O');
  HWND open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  // The path over the folder list is shortened to fit, as Windows does: its end shows.
  std::string shown = s.text(GetDlgItem(open, IDC_OPEN_PATH));
  EXPECT_EQ(shown.substr(shown.size() - 5), "/Data") << shown;
  HWND types = GetDlgItem(open, IDC_OPEN_TYPES);
  EXPECT_EQ(SendMessage(types, CB_GETCURSEL, 0, 0), 0);  // All Files
  EXPECT_EQ(SendMessage(GetDlgItem(open, IDC_OPEN_FILES), LB_GETCOUNT, 0, 0), 2);
  // Text Files, the fifth entry, shows only the text file; it is chosen with the keyboard.
  SendMessage(types, CB_SETCURSEL, 4, 0);
  SendMessage(open, WM_COMMAND, IDC_OPEN_TYPES, MAKELPARAM(types, CBN_SELCHANGE));
  s.settle();
  EXPECT_EQ(SendMessage(GetDlgItem(open, IDC_OPEN_FILES), LB_GETCOUNT, 0, 0), 1);
  s.type("notes.txt");
  s.key(VK_RETURN);
  EXPECT_FALSE(s.find("Open File as Binary Hex"));
  EXPECT_EQ(std::string(Editor->Doc.Path), data + "/notes.txt");  // the case is kept
  EXPECT_EQ(s.text(s.main_window()), "NOTES.TXT - Bytana");
  // The next dialog starts on Text Files; a cancelled one leaves it so.
  s.ctrl('O');
  open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  EXPECT_EQ(SendMessage(GetDlgItem(open, IDC_OPEN_TYPES), CB_GETCURSEL, 0, 0), 4);
  s.key(VK_ESCAPE);
  EXPECT_FALSE(s.find("Open File as Binary Hex"));
  EXPECT_EQ(Editor->Doc.FileHandle, 0);  // the file the command closed stays closed
  s.ctrl('O');
  open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  EXPECT_EQ(SendMessage(GetDlgItem(open, IDC_OPEN_TYPES), CB_GETCURSEL, 0, 0), 4);
  s.screenshot("open");
  s.key(VK_ESCAPE);
}

TEST(OpenCommand, TheReadOnlyBoxStartsFromTheOptionAndIsTaken) {
  Scenario s;
  std::string file = s.dir() + "/plain.bin";
  Scenario::write_file(file, "0123456789");
  Scenario::write_file(s.settings_path(), "[Options]\nReadOnly=1\n");
  s.start();
  s.ctrl('O');
  HWND open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  EXPECT_TRUE(IsDlgButtonChecked(open, IDC_OPEN_READONLY));
  CheckDlgButton(open, IDC_OPEN_READONLY, 0);
  s.type(file);
  s.key(VK_RETURN);
  EXPECT_EQ(s.field(ID_MODE), "Read / Write Access");
}

// Closing the file clears its path before the dialog runs, so the dialog is given no
// folder: it starts in the working directory, which the last dialog made the folder of
// the file chosen.
TEST(OpenCommand, TheNextOpenStartsInTheFolderOfTheFileOpenedLast) {
  char cwd[4096];
  std::string before = getcwd(cwd, sizeof cwd) ? cwd : "/";
  Scenario s;
  std::string data = s.dir() + "/Elsewhere";
  mkdir(data.c_str(), 0700);
  Scenario::write_file(data + "/one.txt", "first file");
  s.start();
  s.ctrl('O');
  HWND open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  s.type(data + "/one.txt");
  s.key(VK_RETURN);
  ASSERT_EQ(s.text(s.main_window()), "ONE.TXT - Bytana");
  s.ctrl('O');
  open = s.find("Open File as Binary Hex");
  ASSERT_TRUE(open);
  EXPECT_EQ(Editor->Doc.FileHandle, 0);  // the open file was closed first
  std::string shown = s.text(GetDlgItem(open, IDC_OPEN_PATH));
  EXPECT_EQ(shown.substr(shown.size() - 10), "/Elsewhere") << shown;
  EXPECT_EQ(SendMessage(GetDlgItem(open, IDC_OPEN_FILES), LB_GETCOUNT, 0, 0), 1);
  s.key(VK_ESCAPE);
  if (chdir(before.c_str()) != 0) ADD_FAILURE() << "cannot return to " << before;
}
