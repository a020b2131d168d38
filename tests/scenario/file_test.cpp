// Opening files, the record view, navigation and in-place editing, as a user does it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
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
namespace hl = win16::host::headless;

namespace {

// Taking the trace empties it, so a call uses up the texts drawn so far even when it finds a match
// early, and a second call for the same box sees just what was drawn since. The needle must lie
// inside one drawn line; a phrase that a box wraps over two lines is not found.
bool has_text(const std::string& needle) {
  for (const auto& t : win16::testing::trace_take())
    if (t.text.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace

// 300 bytes make one full record of 256 and a second with 300 - 256 = 44 bytes. The test edits the
// short one, because there a save of the whole buffer would make the file grow.
TEST(Files, A300ByteFileHasTwoRecordsAndSavingTheLastWritesOnly44Bytes) {
  FileScenario f("F300.bin", pattern(300));
  f.start();
  EXPECT_EQ(f.s->text(f.main()), "F300.BIN - Bytana");
  // The EOF value is the offset of the last byte, not the size: 299 is 0x12B.
  EXPECT_EQ(f.s->field(ID_SIZE), "300 Bytes (300) (EOF:0x00012B)");
  EXPECT_EQ(f.s->field(ID_MODE), "Read / Write Access");
  EXPECT_EQ(f.s->field(ID_RECORD), "0x0000 (0)");
  EXPECT_EQ(f.doc().RecordCount, 2);
  f.s->key(VK_NEXT);
  EXPECT_EQ(f.doc().CurrentRecord, 1);
  EXPECT_EQ(f.s->field(ID_RECORD), "0x0001 (1)");
  std::string data = pattern(300);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.doc().RecordBuffer), 44), data.substr(256));
  // The part of the buffer behind the end of the file must be zero, not bytes left over from
  // record 0.
  for (int i = 44; i < 256; ++i) ASSERT_EQ(f.doc().RecordBuffer[i], 0) << i;
  EXPECT_FALSE(f.s->menu_enabled(CMD_NEXT));
  f.s->ctrl('K');
  // Two hex digits make one byte, 0x41, at cursor 0 of record 1, which is offset 256 in the file.
  f.s->type("41");
  EXPECT_TRUE(f.doc().Modified);
  EXPECT_TRUE(f.s->menu_enabled(CMD_SAVE));
  f.s->ctrl('S');
  EXPECT_FALSE(f.doc().Modified);
  EXPECT_FALSE(f.s->menu_enabled(CMD_SAVE));
  std::string after = Scenario::read_file(f.path);
  // A size of still 300 shows that the 212 zero bytes behind the data stayed in the buffer.
  ASSERT_EQ(after.size(), 300u);
  data[256] = 0x41;
  EXPECT_EQ(after, data);
}

TEST(Files, The257thByteIsARecordOfItsOwn) {
  FileScenario f("f257.bin", std::string(256, 'a') + "z");
  f.start();
  EXPECT_EQ(f.doc().RecordCount, 2);
  f.s->key(VK_NEXT, MOD_CTRL);  // End of File
  EXPECT_EQ(f.doc().RecordBuffer[0], 'z');
  EXPECT_EQ(f.doc().RecordBuffer[1], 0);
  EXPECT_EQ(f.doc().RecordBuffer[255], 0);
}

// 8388606 bytes are two short of 32768 * 256, so they round up to 32768 records, numbered 0 to
// 32767, the highest value of a signed 16-bit number. 8388607 bytes would need just as many
// records, so the refusal has to come from the size itself and not from the record count.
TEST(Files, TheLargestFileOpensAndOneByteMoreIsRefused) {
  {
    FileScenario f("big.bin", "");
    // truncate makes the empty file longer without writing data; the added bytes read as zero.
    ASSERT_EQ(truncate(f.path.c_str(), 8388606), 0);
    f.start();
    EXPECT_EQ(f.doc().RecordCount, 32768);
    f.s->key(VK_NEXT, MOD_CTRL);
    EXPECT_EQ(f.doc().CurrentRecord, 32767);
    EXPECT_EQ(f.s->field(ID_RECORD), "0x7FFF (32767)");
    EXPECT_EQ(GetScrollPos(RecordScroll, SB_CTL), 32767);
  }
  {
    FileScenario f("bigger.bin", "");
    ASSERT_EQ(truncate(f.path.c_str(), 8388607), 0);
    // The trace is switched on before the start because the box is drawn while the command line
    // file is being opened.
    win16::testing::trace_enable(true);
    f.start();
    ASSERT_TRUE(f.s->find("Open File"));
    EXPECT_TRUE(has_text("Size: 8 M Bytes (8388607)"));
    f.s->key(VK_RETURN);
    EXPECT_EQ(f.doc().FileHandle, 0);
    EXPECT_EQ(f.s->text(f.main()), "Bytana");
    EXPECT_FALSE(f.s->menu_enabled(CMD_CLOSE));
  }
}

TEST(Files, AnEmptyFileIsRefusedWithItsSize) {
  FileScenario f("empty.bin", "");
  win16::testing::trace_enable(true);
  f.start();
  ASSERT_TRUE(f.s->find("Open File"));
  EXPECT_TRUE(has_text("Size: 0 bytes"));
  f.s->key(VK_RETURN);
  EXPECT_EQ(f.doc().FileHandle, 0);
}

TEST(Files, BadCommandLinesGiveClearMessagesAndTheProgramRunsOn) {
  const struct {
    const char* name;
    std::string arg;
    const char* text;
  } cases[] = {
      {"missing", "/no/such/file.bin", "Can't read information on"},
      {"blanks and quotes", "\"two words\" here", "Can't read information on"},
      {"300 characters", "/" + std::string(299, 'x'), "too long to open"},
      {"a folder", "/tmp", "Error detected opening"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    win16::testing::trace_enable(true);
    s.start_with_command_line(c.arg);
    ASSERT_TRUE(s.find("Open File"));
    EXPECT_TRUE(has_text(c.text));
    s.key(VK_RETURN);
    EXPECT_TRUE(s.main_window());
    // After the refusal no file may be open and the window must still be there; Ctrl+Q then has to
    // end the program without a question.
    EXPECT_EQ(Editor->Doc.FileHandle, 0);
    s.ctrl('Q');
    EXPECT_TRUE(s.wait_end());
  }
}

// An ordinary open of a FIFO for reading waits until a writer comes, and here there is none. A
// program that opened it that way would hang in the start below and never reach the check for the
// box.
TEST(Files, AFifoIsRefusedWithoutHanging) {
  Scenario s;
  std::string fifo = s.dir() + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  win16::testing::trace_enable(true);
  s.start_with_command_line(fifo);
  ASSERT_TRUE(s.find("Open File"));
  EXPECT_TRUE(has_text("Error detected opening"));
  s.key(VK_RETURN);
  EXPECT_EQ(Editor->Doc.FileHandle, 0);
}

// Mode bits do not keep root from writing, so for root the file gets the immutable attribute, and
// for other users mode 0444. Where the file system refuses the attribute, the test is skipped.
TEST(Files, AFileTheUserCannotWriteIsOfferedReadOnly) {
  for (bool yes : {true, false}) {
    FileScenario f("locked.bin", pattern(100));
    // This descriptor belongs to the test, not to the program. It stays open to the end because
    // the attribute is set and cleared through it.
    int fd = open(f.path.c_str(), O_RDONLY);
    int flags = 0;
    bool immutable = false;
    if (geteuid() == 0) {
      // The flags are read first and the new one is added to them, so the file's other attributes
      // stay as they were.
      immutable = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                  ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
      if (!immutable) {
        close(fd);
        GTEST_SKIP() << "running as root on a file system without the immutable attribute";
      }
    } else {
      chmod(f.path.c_str(), 0444);
    }
    f.start();
    ASSERT_TRUE(f.s->find("Open File"));
    f.s->key(yes ? VK_RETURN : 'N');
    if (yes) {
      EXPECT_NE(f.doc().FileHandle, 0);
      EXPECT_EQ(f.s->field(ID_MODE), "Read Only Access");
      EXPECT_FALSE(f.s->menu_enabled(CMD_EDITHEX));
      f.s->type("41");             // nothing happens, not even a beep
      EXPECT_EQ(f.s->beeps(), 1);  // the one before the question
    } else {
      EXPECT_EQ(f.doc().FileHandle, 0);
    }
    if (immutable) {
      // An immutable file cannot be deleted, not even by root, so the attribute has to go before
      // the scenario's folder can be cleaned up.
      flags &= ~FS_IMMUTABLE_FL;
      ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    close(fd);
  }
}

TEST(Files, TheReadOnlyOptionOpensWithoutAsking) {
  FileScenario f("plain.bin", pattern(10), "[Options]\nReadOnly=1\n");
  f.start();
  EXPECT_FALSE(f.s->find("Open File"));
  EXPECT_EQ(f.s->field(ID_MODE), "Read Only Access");
}

TEST(Files, WithFullNameOffTheFieldShowsTheLowerCaseName) {
  FileScenario f("Data.BIN", pattern(10), "[Options]\nFullName=0\n");
  f.start();
  EXPECT_EQ(f.s->field(ID_FILE), "data.bin");
  // The option changes the field alone; the title shows the name in upper case either way.
  EXPECT_EQ(f.s->text(f.main()), "DATA.BIN - Bytana");
}

TEST(Editing, HexDigitsFillTheHighThenTheLowHalf) {
  FileScenario f("hex.bin", std::string("\x12\x34", 2) + std::string(30, 0));
  f.start();
  f.s->ctrl('K');
  EXPECT_TRUE(f.s->menu_state(CMD_EDITHEX) & MF_CHECKED);
  // The first digit replaces the high half at once and leaves the cursor where it is: 0x12 becomes
  // 0xA2. The second digit fills the low half, giving 0xAB, and moves on to the next byte.
  f.s->type("a");
  EXPECT_EQ(f.doc().RecordBuffer[0], 0xA2);
  EXPECT_EQ(f.doc().Cursor, 0);
  f.s->type("B");
  EXPECT_EQ(f.doc().RecordBuffer[0], 0xAB);
  EXPECT_EQ(f.doc().Cursor, 1);
  // A high digit, then Right: the byte keeps its old low half; the next digit is a high one.
  f.s->type("7");
  f.s->key(VK_RIGHT);
  f.s->type("9");
  EXPECT_EQ(f.doc().RecordBuffer[1], 0x74);
  EXPECT_EQ(f.doc().RecordBuffer[2], 0x90);
  // A key the mode does not take beeps.
  int beeps = f.s->beeps();
  f.s->type("G");
  EXPECT_EQ(f.s->beeps(), beeps + 1);
  // The outline of the hex grid is red while typing hex.
  EXPECT_EQ(win16::testing::client_pixel(f.main(), HexPanel.left + 5 + 24 * 2, HexPanel.top + 4),
            0xFF0000u);
  f.s->key(VK_ESCAPE);
  EXPECT_EQ(EditMode, EDIT_NONE);
  EXPECT_EQ(win16::testing::client_pixel(f.main(), HexPanel.left + 5 + 24 * 2, HexPanel.top + 4),
            0x000000u);
  f.s->screenshot("hex-editing");
}

TEST(Editing, StringModeTakesEveryCharacterAndWrapsToByteZero) {
  FileScenario f("str.bin", pattern(256));
  f.start();
  f.s->ctrl('E');
  f.s->key(VK_END);
  // A byte above 0x7F is text as well. Typed at offset 255, it is stored and the cursor goes round
  // to 0 in the same record; Backspace is not taken as a character and beeps.
  f.s->type("\xE9");
  EXPECT_EQ(f.doc().RecordBuffer[255], 0xE9);
  EXPECT_EQ(f.doc().Cursor, 0);
  int beeps = f.s->beeps();
  f.s->key(VK_BACK);
  EXPECT_EQ(f.s->beeps(), beeps + 1);
}

TEST(Editing, RevertThrowsTheChangesAwayAndCancelKeepsThem) {
  FileScenario f("rev.bin", pattern(64));
  f.start();
  f.s->ctrl('E');
  f.s->type("XY");
  f.s->ctrl('R');
  ASSERT_TRUE(f.s->find("Revert to Saved"));
  f.s->key(VK_RETURN);  // Cancel is the default
  EXPECT_EQ(f.doc().RecordBuffer[0], 'X');
  EXPECT_EQ(EditMode, EDIT_STRING);
  f.s->ctrl('R');
  ASSERT_TRUE(f.s->click_button("Revert to Saved", "OK"));
  EXPECT_EQ(f.doc().RecordBuffer[0], static_cast<BYTE>(pattern(64)[0]));
  EXPECT_FALSE(f.doc().Modified);
  EXPECT_EQ(EditMode, EDIT_NONE);
}

// The three rounds build on each other. A goes to offset 0 of record 0, B to offset 1 of record 1
// and C to offset 2 of record 2, since each typed character moves the cursor on by one. In the
// file, B is at 256 + 1 and C would be at 512 + 2.
TEST(Editing, LeavingAChangedRecordAsksFirst) {
  FileScenario f("ask.bin", pattern(1024));
  f.start();
  // No: the change is dropped and the next record is shown.
  f.s->ctrl('E');
  f.s->type("A");
  f.s->key(VK_NEXT);
  ASSERT_TRUE(f.s->find("File Block Changed"));
  f.s->key('N');
  EXPECT_EQ(f.doc().CurrentRecord, 1);
  EXPECT_EQ(Scenario::read_file(f.path), pattern(1024));
  // Yes: saved, then the next record. The cursor keeps its offset across records.
  f.s->ctrl('E');
  f.s->type("B");
  f.s->key(VK_NEXT);
  f.s->key(VK_RETURN);
  EXPECT_EQ(f.doc().CurrentRecord, 2);
  EXPECT_EQ(Scenario::read_file(f.path)[256 + 1], 'B');
  // Yes with a failing disk: the warning, and the record stays on screen, still changed.
  f.s->ctrl('E');
  f.s->type("C");
  // The failure is tied to the open handle, so it can be set up only after the file is open. Page
  // Down then brings the question, Enter answers Yes, and the failed write brings the warning.
  win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Write, 1, EIO);
  f.s->key(VK_NEXT);
  f.s->key(VK_RETURN);
  ASSERT_TRUE(f.s->find("Write File Block"));
  f.s->key(VK_RETURN);
  EXPECT_EQ(f.doc().CurrentRecord, 2);
  EXPECT_TRUE(f.doc().Modified);
  EXPECT_EQ(f.doc().RecordBuffer[2], 'C');
  EXPECT_TRUE(f.s->menu_enabled(CMD_SAVE));
  EXPECT_EQ(Scenario::read_file(f.path)[512 + 2], pattern(1024)[512 + 2]);
}

// The edited byte, at offset 0, would still fit into the 100 bytes that are left, yet the record
// as a whole no longer matches the file. The save must neither write the Z nor make the file
// longer again.
TEST(Editing, AFileThatShrankBehindTheProgramsBackIsNotWritten) {
  FileScenario f("shrink.bin", pattern(600));
  f.start();
  f.s->ctrl('E');
  f.s->type("Z");
  ASSERT_EQ(win16::testing::ResizeFileBehindBack(f.path.c_str(), 100), 0);
  f.s->ctrl('S');
  ASSERT_TRUE(f.s->find("Write File Block"));
  f.s->key(VK_RETURN);
  EXPECT_TRUE(f.doc().Modified);
  EXPECT_EQ(Scenario::read_file(f.path), pattern(600).substr(0, 100));
}

TEST(Editing, ANoSpaceFailureOnSaveKeepsTheRecord) {
  FileScenario f("full.bin", pattern(300));
  f.start();
  f.s->ctrl('E');
  f.s->type("Q");
  win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Write, 1, ENOSPC);
  f.s->ctrl('S');
  ASSERT_TRUE(f.s->find("Write File Block"));
  f.s->key(VK_RETURN);
  EXPECT_TRUE(f.doc().Modified);
  EXPECT_EQ(Scenario::read_file(f.path), pattern(300));
}

// Enter answers Yes to the question, the write fails, and the quit has to be called off; otherwise
// the change would be lost with the window.
TEST(Editing, ClosingWithAFailedSaveKeepsTheWindow) {
  FileScenario f("close.bin", pattern(300));
  f.start();
  f.s->ctrl('E');
  f.s->type("Q");
  win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Write, 1, EIO);
  f.s->ctrl('Q');
  ASSERT_TRUE(f.s->find("File Block Changed"));
  f.s->key(VK_RETURN);
  ASSERT_TRUE(f.s->find("Write File Block"));
  f.s->key(VK_RETURN);
  EXPECT_FALSE(f.s->ended());
  EXPECT_TRUE(IsWindow(f.main()));
  EXPECT_TRUE(f.doc().Modified);
  // Now the save works: the program ends with the byte on the disk.
  f.s->ctrl('Q');
  f.s->key(VK_RETURN);
  ASSERT_TRUE(f.s->wait_end());
  EXPECT_EQ(Scenario::read_file(f.path)[0], 'Q');
}

// Up and Down treat the 16 columns as one long path. Up from the top row goes to the bottom of the
// column before, so 1 goes to 240, and Down from 240 goes back to 1. At the outer corners 0 and
// 255 lead to each other.
TEST(Navigation, CursorKeysWrapThroughTheRecord) {
  FileScenario f("nav.bin", pattern(256));
  f.start();
  const struct {
    int16_t from;
    uint16_t key;
    int16_t to;
  } cases[] = {
      {0, VK_UP, 255},   {1, VK_UP, 240}, {255, VK_DOWN, 0}, {240, VK_DOWN, 1}, {255, VK_RIGHT, 0},
      {0, VK_LEFT, 255}, {17, VK_UP, 1},  {17, VK_DOWN, 33}, {100, VK_HOME, 0}, {100, VK_END, 255},
  };
  for (const auto& c : cases) {
    MoveCursor(f.main(), c.from);
    f.s->key(c.key);
    EXPECT_EQ(f.doc().Cursor, c.to) << "from " << c.from << " key " << c.key;
  }
  MoveCursor(f.main(), 16);
  f.s->settle();
  EXPECT_EQ(f.s->field(ID_OFFSET), "0x10 (16)");
}

// At y 50 the click falls in row 0: x 79 hits byte 7, x 88 byte 8, and x 84 the gap between them.
// x 383 hits byte 8 in a second column block. Down the side, y 164 is row 8, offset 8 * 16 = 128,
// and y 160 is the gap above it.
TEST(Navigation, ClicksInTheGapsDoNothing) {
  FileScenario f("click.bin", pattern(256));
  f.start();
  const struct {
    int x, y;
    int16_t cursor;  // -1: unchanged
  } cases[] = {
      {84, 50, -1},  {88, 50, 8},    {79, 50, 7},   {370, 50, -1}, {383, 50, 8},
      {20, 160, -1}, {20, 164, 128}, {20, 300, -1}, {600, 50, -1},
  };
  for (const auto& c : cases) {
    // The cursor starts at 3, an offset that no case expects from a hit, so a click that does
    // nothing can be told from one that moves it.
    MoveCursor(f.main(), 3);
    f.s->settle();
    f.s->click(f.main(), c.x, c.y);
    EXPECT_EQ(f.doc().Cursor, c.cursor < 0 ? 3 : c.cursor) << c.x << "," << c.y;
  }
}

// 700 bytes make three records, fewer than one page step passes over, so a page stops at the last
// or first record. A line down on the last record stays there.
TEST(Navigation, PagesOnAFileOfThreeRecords) {
  FileScenario f("three.bin", pattern(700));
  f.start();
  HWND bar = RecordScroll;
  SendMessage(f.main(), WM_VSCROLL, SB_PAGEDOWN, MAKELPARAM(0, bar));
  EXPECT_EQ(f.doc().CurrentRecord, 2);
  SendMessage(f.main(), WM_VSCROLL, SB_LINEDOWN, MAKELPARAM(0, bar));
  EXPECT_EQ(f.doc().CurrentRecord, 2);
  SendMessage(f.main(), WM_VSCROLL, SB_PAGEUP, MAKELPARAM(0, bar));
  EXPECT_EQ(f.doc().CurrentRecord, 0);
  f.s->settle();
  EXPECT_FALSE(f.s->menu_enabled(CMD_TOP));
  EXPECT_TRUE(f.s->menu_enabled(CMD_END));
}

TEST(Navigation, DraggingTheThumbChangesTheRecordOnlyOnRelease) {
  FileScenario f("drag.bin", pattern(256 * 20));
  f.start();
  RECT r;
  GetClientRect(RecordScroll, &r);
  uint32_t id;
  int x0, y0, x1, y1;
  // The press must land on the thumb, which is near the top of the bar while record 0 is shown.
  // The second point is near the bottom.
  ASSERT_TRUE(win16::testing::client_to_host(RecordScroll, r.right / 2, 20, id, x0, y0));
  ASSERT_TRUE(win16::testing::client_to_host(RecordScroll, r.right / 2, r.bottom - 20, id, x1, y1));
  f.s->push(hl::mouse_move(id, x0, y0));
  f.s->push(hl::mouse_down(id, x0, y0));
  f.s->settle();
  f.s->push(hl::mouse_move(id, x1, (y0 + y1) / 2, 1));
  f.s->settle();
  f.s->push(hl::mouse_move(id, x1, y1, 1));
  f.s->settle();
  // Both moves have been handled by now and the button is still down, so the record must not have
  // changed yet.
  EXPECT_EQ(f.doc().CurrentRecord, 0);
  f.s->push(hl::mouse_up(id, x1, y1));
  f.s->settle();
  // Where exactly the thumb lands depends on the height of the bar, so the test asks just for a
  // record in the far half of 0 to 19, and that the bar and the document agree.
  EXPECT_GT(f.doc().CurrentRecord, 10);
  EXPECT_EQ(GetScrollPos(RecordScroll, SB_CTL), f.doc().CurrentRecord);
  f.s->screenshot("record");
}
