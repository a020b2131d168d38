// Goto Record as a user meets it: the base switch, the entries that move and the ones
// refused with "Bad Record Number", the command's effect on the record view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "dialogs/record_number.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;
using win16::host::MOD_ALT;

namespace {

// A scenario on a file of `records` full records, each record's bytes holding its number.
struct GotoScenario {
  std::string path;
  std::unique_ptr<Scenario> s;
  explicit GotoScenario(int records) {
    s = std::make_unique<Scenario>();
    path = s->dir() + "/records.bin";
    std::string data;
    for (int r = 0; r < records; ++r) data += std::string(256, static_cast<char>(r));
    Scenario::write_file(path, data);
    win16::testing::trace_enable(true);
    s->start_with_command_line(path);
  }
  ~GotoScenario() { win16::testing::trace_enable(false); }
  FileState& doc() { return Editor->Doc; }
  HWND dialog() { return s->find("Goto Record"); }
  std::string field() { return s->text(GetDlgItem(dialog(), IDC_GOTO_NUMBER)); }
  bool hex_checked() { return IsDlgButtonChecked(dialog(), IDC_GOTO_HEX) != 0; }
  bool decimal_checked() { return IsDlgButtonChecked(dialog(), IDC_GOTO_DECIMAL) != 0; }
  // Opens the dialog with Ctrl+G.
  void open() {
    s->ctrl('G');
    ASSERT_TRUE(dialog());
  }
  // Replaces the field's text as a user does: Alt+R puts the focus there, selecting it all.
  void enter(const std::string& text) {
    s->alt('R');
    if (text.empty())
      s->key(VK_DELETE);
    else
      s->type(text);
  }
  // The lines of the message box with this caption, drawn since the last call.
  std::vector<std::string> box_lines(const std::string& caption) {
    HWND box = s->find(caption);
    std::vector<std::string> out;
    for (const auto& t : win16::testing::trace_take())
      if (box && (t.window == box || GetParent(t.window) == box)) out.push_back(t.text);
    return out;
  }
};

bool has(const std::vector<std::string>& v, const std::string& line) {
  return std::find(v.begin(), v.end(), line) != v.end();
}

TEST(Goto, TheBaseSwitchWritesTheSameNumberInTheOtherBaseAndIsRememberedOnCancel) {
  GotoScenario g(100);
  g.open();
  // The first Goto of a run: Decimal, and the record on screen in decimal.
  EXPECT_TRUE(g.decimal_checked());
  EXPECT_FALSE(g.hex_checked());
  EXPECT_EQ(g.field(), "0");
  g.enter("26");
  g.s->key(VK_RETURN);
  ASSERT_FALSE(g.dialog());
  EXPECT_EQ(g.doc().CurrentRecord, 26);

  g.open();
  EXPECT_EQ(g.field(), "26");
  g.s->screenshot("dialog");  // the picture in docs/
  ASSERT_TRUE(g.s->click_button("Goto Record", "Hex"));
  EXPECT_EQ(g.field(), "1A");
  EXPECT_TRUE(g.hex_checked());
  EXPECT_FALSE(g.decimal_checked());
  EXPECT_EQ(GotoInHex, 1);
  g.s->alt('D');
  EXPECT_EQ(g.field(), "26");
  EXPECT_TRUE(g.decimal_checked());
  // Hex twice: the second click reads 1A in hexadecimal and writes it so again (a click
  // on the chosen base reaches the dialog; its mnemonic only moves the focus there).
  ASSERT_TRUE(g.s->click_button("Goto Record", "Hex"));
  g.enter("001a");
  ASSERT_TRUE(g.s->click_button("Goto Record", "Hex"));
  EXPECT_EQ(g.field(), "1A");
  // A number that is no record number is carried across exactly, never cut to 16 bits.
  g.enter("10000001A");
  g.s->alt('D');
  EXPECT_EQ(g.field(), "4294967322");
  g.s->alt('H');
  EXPECT_EQ(g.field(), "10000001A");
  // The longest number a user can type comes back whole from the other base.
  const std::string fs(RECORD_TEXT_MAX, 'F');
  g.enter(fs + "F");  // one character more than the field takes
  EXPECT_EQ(g.field(), fs);
  g.s->alt('D');
  EXPECT_EQ(g.field(), "1393796574908163946345982392040522594123775");
  g.s->alt('H');
  EXPECT_EQ(g.field(), fs);
  g.s->alt('D');
  // OK reads it whole as well, and names it so.
  win16::testing::trace_take();
  g.s->key(VK_RETURN);
  ASSERT_TRUE(g.s->find("Bad Record Number"));
  std::vector<std::string> lines = g.box_lines("Bad Record Number");
  // The box breaks the line at the blank before the long number.
  EXPECT_TRUE(has(lines, "(1393796574908163946345982392040522594123775)"))
      << ::testing::PrintToString(lines);
  // The refusal shows the number again as the switch showed it.
  g.s->key(VK_RETURN);
  EXPECT_EQ(g.field(), "1393796574908163946345982392040522594123775");
  // With no number in the field the number in force is shown again.
  g.enter("ZZ");
  ASSERT_TRUE(g.s->click_button("Goto Record", "Decimal"));
  EXPECT_EQ(g.field(), "1393796574908163946345982392040522594123775");
  // A record number read by a switch takes its place.
  g.enter("26");
  g.s->alt('H');
  EXPECT_EQ(g.field(), "1A");
  g.enter("ZZ");
  g.s->alt('D');
  EXPECT_EQ(g.field(), "26");
  // Hex, then Cancel: the next opening shows Hex and the number in hexadecimal.
  g.s->alt('H');
  ASSERT_TRUE(g.s->click_button("Goto Record", "Cancel"));
  ASSERT_FALSE(g.dialog());
  EXPECT_EQ(g.doc().CurrentRecord, 26);
  g.open();
  EXPECT_TRUE(g.hex_checked());
  EXPECT_EQ(g.field(), "1A");
  g.s->key(VK_ESCAPE);
  EXPECT_FALSE(g.dialog());
}

TEST(Goto, ARefusalAfterASwitchShowsWhatTheSwitchShowedNotAnAbandonedEntry) {
  GotoScenario g(100);
  g.open();
  g.s->alt('D');  // the base chosen last lasts for the run
  g.enter("26");
  g.s->key(VK_RETURN);
  ASSERT_EQ(g.doc().CurrentRecord, 26);
  g.open();
  g.enter("50");
  g.s->alt('H');
  EXPECT_EQ(g.field(), "32");
  g.s->alt('D');
  EXPECT_EQ(g.field(), "50");
  // A number beyond 16 bits: the switch writes it whole in hexadecimal.
  g.enter("70000");
  g.s->alt('H');
  EXPECT_EQ(g.field(), "11170");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "first Enter" : "second Enter");
    win16::testing::trace_take();
    g.s->key(VK_RETURN);
    ASSERT_TRUE(g.s->find("Bad Record Number"));
    std::vector<std::string> lines = g.box_lines("Bad Record Number");
    EXPECT_TRUE(has(lines, "Invalid record number (11170)")) << ::testing::PrintToString(lines);
    g.s->key(VK_RETURN);
    // Refused, and the field shows what the switch showed, never the 50 abandoned before.
    ASSERT_TRUE(g.dialog());
    EXPECT_EQ(g.field(), "11170");
    EXPECT_EQ(g.doc().CurrentRecord, 26);
  }
  // Back in decimal it is the number typed, whole.
  g.s->alt('D');
  EXPECT_EQ(g.field(), "70000");
  // The next opening starts from the record on screen again.
  g.s->key(VK_ESCAPE);
  g.open();
  g.s->key(VK_RETURN);
  EXPECT_FALSE(g.dialog());
  EXPECT_EQ(g.doc().CurrentRecord, 26);
}

struct Entry {
  const char* text;
  int16_t hex;
  int record;         // where it goes, or -1 for refused
  const char* named;  // the refusal's first line
  const char* range;  // and its last
};

TEST(Goto, EntriesThatMoveAndEntriesThatAreRefused) {
  GotoScenario g(100);
  const Entry entries[] = {
      {"1A", 1, 26, "", ""},
      {"1A", 0, 1, "", ""},
      {"12XYZ", 0, 12, "", ""},
      {" 7", 0, 7, "", ""},
      {"+5", 0, 5, "", ""},
      {"26", 1, 38, "", ""},
      {"99", 0, 99, "", ""},
      {"100", 0, -1, "Invalid record number (100)", "between 0 and 99 decimal"},
      {"64", 1, -1, "Invalid record number (64)", "between 0 and 0x63 hexadecimal"},
      {"-1", 0, -1, "Invalid record number (-1)", "between 0 and 99 decimal"},
      {"70000", 0, -1, "Invalid record number (70000)", "between 0 and 99 decimal"},
      {"4294967322", 0, -1, "Invalid record number (4294967322)", "between 0 and 99 decimal"},
      {"99999999999999999999", 0, -1, "Invalid record number (99999999999999999999)",
       "between 0 and 99 decimal"},
      {"10000001A", 1, -1, "Invalid record number (10000001A)", "between 0 and 0x63 hexadecimal"},
      {"", 0, -1, "Invalid record number ()", "between 0 and 99 decimal"},
      {"ZZ", 0, -1, "Invalid record number (ZZ)", "between 0 and 99 decimal"},
      {"ZZ", 1, -1, "Invalid record number (ZZ)", "between 0 and 0x63 hexadecimal"},
  };
  int16_t at = 0;
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::string("entry \"") + e.text + "\" in " + (e.hex ? "hex" : "decimal"));
    g.open();
    g.s->alt(e.hex ? 'H' : 'D');
    g.enter(e.text);
    win16::testing::trace_take();
    g.s->key(VK_RETURN);
    if (e.record >= 0) {
      EXPECT_FALSE(g.dialog());
      EXPECT_EQ(g.doc().CurrentRecord, e.record);
      EXPECT_EQ(g.doc().RecordBuffer[0], e.record);
      EXPECT_EQ(GetScrollPos(RecordScroll, SB_CTL), e.record);
      at = g.doc().CurrentRecord;
      continue;
    }
    ASSERT_TRUE(g.s->find("Bad Record Number"));
    std::vector<std::string> lines = g.box_lines("Bad Record Number");
    EXPECT_TRUE(has(lines, e.named)) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "Enter a record number")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, e.range)) << ::testing::PrintToString(lines);
    g.s->key(VK_RETURN);
    // The dialog stays, showing the record on screen again (every refusal comes after
    // the move to 99) in its base; nothing moved.
    ASSERT_TRUE(g.dialog());
    EXPECT_EQ(g.field(), e.hex ? "63" : "99");
    EXPECT_EQ(g.doc().CurrentRecord, at);
    g.s->key(VK_ESCAPE);
    EXPECT_FALSE(g.dialog());
  }
}

TEST(Goto, TheCommandKeepsTheCursorEndsEditingAndAsksForAChangedRecordFirst) {
  GotoScenario g(8);
  for (int i = 0; i < 5; ++i) g.s->key(VK_RIGHT);
  EXPECT_EQ(g.doc().Cursor, 5);
  // Cancel leaves the edit mode as it was.
  g.s->ctrl('K');
  g.open();
  g.s->key(VK_ESCAPE);
  EXPECT_EQ(EditMode, EDIT_HEX);
  // A changed record is offered for saving before the dialog opens.
  g.s->type("41");
  EXPECT_TRUE(g.doc().Modified);
  g.s->ctrl('G');
  ASSERT_TRUE(g.s->find("File Block Changed"));
  g.s->key('Y');
  ASSERT_TRUE(g.dialog());
  EXPECT_EQ(Scenario::read_file(g.path)[5], 0x41);
  g.enter("3");
  g.s->key(VK_RETURN);
  EXPECT_EQ(g.doc().CurrentRecord, 3);
  EXPECT_EQ(g.doc().Cursor, 6);  // the byte after the one typed over
  EXPECT_EQ(EditMode, EDIT_NONE);
  EXPECT_EQ(LowNibble, 0);
  EXPECT_EQ(g.s->field(ID_RECORD), "0x0003 (3)");
  EXPECT_TRUE(g.s->menu_enabled(CMD_TOP));
  // The toolbar button does the same as the menu command; going to the record on screen
  // reads it from the file again.
  Scenario::write_file(g.path, std::string(8 * 256, 'Q'));
  HWND button = GetDlgItem(g.s->main_window(), TOOL_GOTO);
  ASSERT_TRUE(button);
  g.s->click(button, 10, 10);
  ASSERT_TRUE(g.dialog());
  EXPECT_EQ(g.field(), "3");
  g.s->key(VK_RETURN);
  EXPECT_EQ(g.doc().CurrentRecord, 3);
  EXPECT_EQ(g.doc().RecordBuffer[0], 'Q');
  // Cancelled from the toolbar, the keys go to the record view again, not to the button.
  g.s->click(button, 10, 10);
  g.s->key(VK_ESCAPE);
  ASSERT_FALSE(g.dialog());
  g.s->key(VK_RIGHT);
  EXPECT_EQ(g.doc().Cursor, 7);
}

TEST(Goto, NeedsAnOpenFile) {
  Scenario s;
  s.start();
  EXPECT_FALSE(s.menu_enabled(CMD_GOTO));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(s.main_window(), TOOL_GOTO)));
  s.ctrl('G');
  EXPECT_FALSE(s.find("Goto Record"));
}

}  // namespace
