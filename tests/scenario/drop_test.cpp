// Files dropped on Bytana's window from the desktop: the first is opened as Open would
// open it (a changed record asked about first, Default to Read Only honoured); only the
// main window takes drops, and none while a dialog is up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;
using bytana::test::ScenarioOptions;
namespace hl = win16::host::headless;

namespace {

std::string pattern(size_t n, int seed) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + seed);
  return s;
}

bool accepts_files(Scenario& s, HWND hwnd) {
  for (const auto& w : s.host().windows())
    if (w.id == win16::testing::host_window(hwnd)) return w.accepts_files;
  return false;
}

void drop(Scenario& s, HWND hwnd, int x, int y, std::vector<std::string> files) {
  uint32_t id;
  int hx, hy;
  ASSERT_TRUE(win16::testing::client_to_host(hwnd, x, y, id, hx, hy));
  s.push(hl::drop_files(id, hx, hy, std::move(files)));
  EXPECT_TRUE(s.settle());
}

}  // namespace

TEST(Drop, TheFirstFileDroppedOpensAsOpenWouldAfterTheChangedRecordIsAskedAbout) {
  Scenario s;
  std::string first = s.dir() + "/first.bin", second = s.dir() + "/Second File.bin";
  Scenario::write_file(first, pattern(600, 1));
  Scenario::write_file(second, pattern(300, 2));
  s.start();
  HWND main = s.main_window();
  EXPECT_TRUE(accepts_files(s, main));

  drop(s, main, 300, 100, {first, second});
  EXPECT_EQ(s.text(main), "FIRST.BIN - Bytana");
  EXPECT_EQ(std::string(Editor->Doc.Path), first);
  EXPECT_TRUE(Editor->Doc.Writable);

  // A changed record is offered for saving first: Yes writes it, then the drop opens.
  s.ctrl('E');
  s.type("Q");
  drop(s, GetDlgItem(main, 5011), 2, 2, {second});  // over a field: the main window takes it
  ASSERT_TRUE(s.find("File Block Changed"));
  EXPECT_FALSE(accepts_files(s, s.find("File Block Changed")));
  // While the question is up the main window is disabled: another drop is refused.
  drop(s, main, 300, 100, {first});
  s.key(VK_RETURN);
  EXPECT_EQ(Scenario::read_file(first)[0], 'Q');
  EXPECT_EQ(s.text(main), "SECOND FILE.BIN - Bytana");
  EXPECT_EQ(std::string(Editor->Doc.Path), second);
  EXPECT_FALSE(s.find("File Block Changed"));
}

TEST(Drop, DefaultToReadOnlyOpensADroppedFileReadOnly) {
  ScenarioOptions o;
  o.settings = "[Options]\nReadOnly=1\n";
  Scenario s(o);
  std::string file = s.dir() + "/data.bin";
  Scenario::write_file(file, pattern(256, 3));
  s.start();
  drop(s, s.main_window(), 300, 100, {file});
  EXPECT_EQ(std::string(Editor->Doc.Path), file);
  EXPECT_FALSE(Editor->Doc.Writable);
  EXPECT_FALSE(s.menu_enabled(230));  // Edit Hex: not in a read-only file
}

TEST(Drop, NoDropWhileADialogIsUpAndAFileThatCannotOpenIsReported) {
  Scenario s;
  std::string file = s.dir() + "/data.bin";
  Scenario::write_file(file, pattern(256, 4));
  s.start();
  HWND main = s.main_window();
  // The Options dialog is modal: the main window is disabled and the drop refused; the
  // dialog itself takes no files.
  s.alt('F');
  s.key('T');
  HWND options = s.find("Bytana Options");
  ASSERT_TRUE(options);
  EXPECT_FALSE(accepts_files(s, options));
  drop(s, options, 20, 20, {file});
  drop(s, main, 300, 100, {file});
  EXPECT_EQ(Editor->Doc.FileHandle, 0);
  s.key(VK_ESCAPE);
  EXPECT_FALSE(s.find("Bytana Options"));
  // An empty file is refused as Open refuses it, with its box.
  std::string empty = s.dir() + "/empty.bin";
  Scenario::write_file(empty, "");
  drop(s, main, 300, 100, {empty});
  HWND box = s.find("Open File");
  ASSERT_TRUE(box);
  s.key(VK_RETURN);
  EXPECT_EQ(Editor->Doc.FileHandle, 0);
  EXPECT_EQ(s.text(main), "Bytana");
}
