// Bytes that were not read are never written, and another program's change to a record is
// never overwritten without asking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/app.h"
#include "file_scenario.h"
#include "harness.h"
#include "view/view.h"
#include "win16/testing_files.h"

using bytana::test::FileScenario;
using bytana::test::pattern;
using bytana::test::Scenario;
using bytana::test::ScenarioOptions;
using win16::host::MOD_CTRL;
using win16::testing::FileCall;

namespace {

// Another program that takes no lock writes into the file (as `dd conv=notrunc` would).
void WriteBehindBack(const std::string& path, off_t offset, const std::string& bytes) {
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), offset), static_cast<ssize_t>(bytes.size()));
  close(fd);
}

bool drew(const std::string& needle) {
  for (const auto& t : win16::testing::trace_take())
    if (t.text.find(needle) != std::string::npos) return true;
  return false;
}

// After a failed read the record is not read: nothing of it can be typed, saved or
// asked about, and the view shows empty grids, no cursor and no byte fields.
void ExpectNotRead(FileScenario& f) {
  EXPECT_TRUE(f.doc().NotRead);
  EXPECT_FALSE(f.doc().Modified);
  EXPECT_FALSE(f.s->menu_enabled(CMD_SAVE));
  EXPECT_FALSE(f.s->menu_enabled(CMD_EDITHEX));
  EXPECT_FALSE(f.s->menu_enabled(CMD_EDITSTRING));
  EXPECT_TRUE(f.s->menu_enabled(CMD_REVERT));  // Revert reads it again
  EXPECT_EQ(f.s->field(ID_OFFSET), "");
  EXPECT_EQ(f.s->field(ID_BINARY), "");
  f.s->ctrl('K');
  f.s->type("41");
  f.s->ctrl('E');
  f.s->type("Z");
  EXPECT_EQ(EditMode, EDIT_NONE);
  EXPECT_FALSE(f.doc().Modified);
  f.s->ctrl('S');
  EXPECT_FALSE(f.s->find("Write File Block"));
}

}  // namespace

TEST(NotRead, AFailedReadAtOpenWritesNothingAndTheNextReadClearsTheMark) {
  for (int error : {EIO, EACCES}) {
    FileScenario f("open.bin", pattern(1000));
    win16::testing::FailNextOpenedFile(FileCall::Read, 1, error);
    win16::testing::trace_enable(true);
    f.start();
    ASSERT_TRUE(f.dismiss("Read File Block")) << error;
    // The grids are drawn empty: none of the record's hexadecimal digits shows.
    win16::testing::trace_take();
    InvalidateRect(f.main(), nullptr, TRUE);
    f.s->settle();
    EXPECT_FALSE(drew("03 0A 11")) << error;
    EXPECT_EQ(f.s->field(ID_RECORD), "0x0000 (0)");
    ExpectNotRead(f);
    // Leaving the record asks nothing; the next record reads and the mark is gone.
    f.s->key(VK_NEXT);
    EXPECT_FALSE(f.s->find("File Block Changed"));
    EXPECT_EQ(f.doc().CurrentRecord, 1);
    EXPECT_FALSE(f.doc().NotRead);
    EXPECT_TRUE(f.s->menu_enabled(CMD_EDITHEX));
    f.s->key(VK_PRIOR);
    EXPECT_EQ(f.doc().RecordBuffer[0], static_cast<BYTE>(pattern(1000)[0]));
    EXPECT_EQ(Scenario::read_file(f.path), pattern(1000));
    win16::testing::trace_enable(false);
  }
}

TEST(NotRead, AFailedReadAtPgDnNeverCopiesTheLastRecordIntoTheNext) {
  FileScenario f("pgdn.bin", pattern(1000));
  f.start();
  // A saved edit first, so that record 0's bytes are in the buffer and not modified.
  f.s->ctrl('E');
  f.s->type("A");
  f.s->ctrl('S');
  std::string model = pattern(1000);
  model[0] = 'A';
  ASSERT_EQ(Scenario::read_file(f.path), model);
  ASSERT_TRUE(win16::testing::FailFileCall(f.doc().FileHandle, FileCall::Read, 1, EIO));
  f.s->key(VK_NEXT);
  ASSERT_TRUE(f.dismiss("Read File Block"));
  EXPECT_EQ(f.doc().CurrentRecord, 1);
  EXPECT_EQ(f.s->field(ID_RECORD), "0x0001 (1)");
  ExpectNotRead(f);
  // Closing and exiting ask nothing and write nothing.
  f.s->ctrl('Q');
  EXPECT_FALSE(f.s->find("File Block Changed"));
  ASSERT_TRUE(f.s->wait_end());
  EXPECT_EQ(Scenario::read_file(f.path), model);
}

TEST(NotRead, RevertReadsTheRecordAgainWithoutAsking) {
  FileScenario f("revert.bin", pattern(300));
  f.start();
  ASSERT_TRUE(win16::testing::FailFileCall(f.doc().FileHandle, FileCall::Seek, 1, EIO));
  f.s->key(VK_NEXT);
  ASSERT_TRUE(f.dismiss("Read File Block"));
  EXPECT_TRUE(f.doc().NotRead);
  f.s->ctrl('R');
  EXPECT_FALSE(f.s->find("Revert to Saved"));
  EXPECT_FALSE(f.doc().NotRead);
  EXPECT_EQ(f.doc().RecordBuffer[0], static_cast<BYTE>(pattern(300)[256]));
  EXPECT_EQ(f.doc().RecordBuffer[44], 0);
  EXPECT_EQ(f.s->field(ID_OFFSET), "0x00 (0)");
  EXPECT_TRUE(f.s->menu_enabled(CMD_EDITHEX));
  EXPECT_FALSE(f.s->menu_enabled(CMD_REVERT));
}

TEST(NotRead, ARecordCutShortBehindTheProgramsBackIsNotRead) {
  // The file loses its end while shown: record 1 now reads short, so its missing bytes
  // are not taken for zeros of its own.
  FileScenario f("cut.bin", pattern(1000));
  f.start();
  ASSERT_EQ(win16::testing::ResizeFileBehindBack(f.path.c_str(), 600), 0);
  f.s->key(VK_NEXT, MOD_CTRL);
  ASSERT_TRUE(f.dismiss("Read File Block"));
  EXPECT_TRUE(f.doc().NotRead);
  EXPECT_EQ(Scenario::read_file(f.path), pattern(600));
}

// The save itself refuses a record that was not read, whatever sends the command: were it
// asked to write, the zeros in its buffer would differ from the disk, the "changed by
// another program" question would come, and Yes would write them over the record.
TEST(NotRead, ASaveCommandSentAnywayWritesNothingAndAsksNothing) {
  FileScenario f("sent.bin", pattern(1000));
  f.start();
  ASSERT_TRUE(win16::testing::FailFileCall(f.doc().FileHandle, FileCall::Read, 1, EIO));
  f.s->key(VK_NEXT);
  ASSERT_TRUE(f.dismiss("Read File Block"));
  ASSERT_TRUE(f.doc().NotRead);
  for (WPARAM command : {WPARAM(CMD_SAVE), WPARAM(TOOL_BASE + CMD_SAVE)}) {
    PostMessage(f.main(), WM_COMMAND, command, 0);
    f.s->settle();
    bool asked = f.s->find("Write File Block");
    if (asked) f.s->click_button("Write File Block", "Yes");
    EXPECT_FALSE(asked) << command;
    EXPECT_EQ(Scenario::read_file(f.path), pattern(1000)) << command;
  }
}

TEST(OtherProgram, AChangeToTheRecordIsKeptUnlessTheUserOverwritesIt) {
  FileScenario f("other.bin", pattern(700));
  f.start();
  f.s->ctrl('E');
  f.s->type("Q");
  WriteBehindBack(f.path, 10, "XYZ");
  std::string theirs = pattern(700);
  theirs.replace(10, 3, "XYZ");
  // No keeps the file as the other program left it, and the record stays changed.
  f.s->ctrl('S');
  HWND box = f.s->find("Write File Block");
  ASSERT_TRUE(box);
  ASSERT_TRUE(f.s->click_button("Write File Block", "No"));
  EXPECT_EQ(Scenario::read_file(f.path), theirs);
  EXPECT_TRUE(f.doc().Modified);
  EXPECT_TRUE(f.s->menu_enabled(CMD_SAVE));
  // Leaving the record and saving asks again; Yes overwrites their change with ours.
  f.s->key(VK_NEXT);
  ASSERT_TRUE(f.s->click_button("File Block Changed", "Yes"));
  ASSERT_TRUE(f.s->click_button("Write File Block", "Yes"));
  EXPECT_EQ(f.doc().CurrentRecord, 1);
  std::string ours = pattern(700);
  ours[0] = 'Q';
  EXPECT_EQ(Scenario::read_file(f.path), ours);
  // A save that follows its own write asks nothing.
  f.s->ctrl('E');
  f.s->type("R");
  f.s->ctrl('S');
  EXPECT_FALSE(f.s->find("Write File Block"));
  f.s->ctrl('E');
  f.s->type("S");
  f.s->ctrl('S');
  EXPECT_FALSE(f.s->find("Write File Block"));
  ours[257] = 'R';  // the cursor keeps its offset across records
  ours[258] = 'S';
  EXPECT_EQ(Scenario::read_file(f.path), ours);
}

TEST(OtherProgram, AChangeElsewhereOrBeyondTheLastRecordsEndAsksNothing) {
  FileScenario f("elsewhere.bin", pattern(300));
  f.start();
  f.s->key(VK_NEXT);
  f.s->ctrl('E');
  f.s->type("Q");
  WriteBehindBack(f.path, 5, "other");  // record 0, not the one shown
  f.s->ctrl('S');
  EXPECT_FALSE(f.s->find("Write File Block"));
  std::string expect = pattern(300);
  expect.replace(5, 5, "other");
  expect[256] = 'Q';
  EXPECT_EQ(Scenario::read_file(f.path), expect);
}

TEST(OtherProgram, AFailedReadBeforeTheWriteWritesNothing) {
  FileScenario f("reread.bin", pattern(300));
  f.start();
  f.s->ctrl('E');
  f.s->type("Q");
  ASSERT_TRUE(win16::testing::FailFileCall(f.doc().FileHandle, FileCall::Read, 1, EIO));
  f.s->ctrl('S');
  ASSERT_TRUE(f.dismiss("Write File Block"));
  EXPECT_TRUE(f.doc().Modified);
  EXPECT_EQ(Scenario::read_file(f.path), pattern(300));
  f.s->ctrl('S');
  EXPECT_FALSE(f.doc().Modified);
  EXPECT_EQ(Scenario::read_file(f.path)[0], 'Q');
}
