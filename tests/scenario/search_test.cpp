// Searching as a user does it: the Find String and Find Hexadecimal dialogs, Find Next,
// the search through the file, cancelling it, and its failures.
#include "search/search.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"
#include "win16/testing_files.h"

using bytana::test::Scenario;
using win16::host::Cursor;
namespace hl = win16::host::headless;
using win16::host::MOD_ALT;
using win16::host::MOD_CTRL;
using win16::host::MOD_SHIFT;

namespace {

// Bytes that hold no letter and none of the patterns below.
std::string filler(size_t n) {
  return std::string(n, '.');
}

std::string with(std::string s, size_t at, const std::string& part) {
  s.replace(at, part.size(), part);
  return s;
}

// A scenario started on a file made in its own folder.
struct SearchScenario {
  std::string path;
  std::unique_ptr<Scenario> s;
  explicit SearchScenario(const std::string& content) {
    s = std::make_unique<Scenario>();
    path = s->dir() + "/data.bin";
    Scenario::write_file(path, content);
    win16::testing::trace_enable(true);
    s->start_with_command_line(path);
  }
  FileState& doc() { return Editor->Doc; }
  HWND main() { return s->main_window(); }
  int32_t position() { return doc().CurrentRecord * 256 + doc().Cursor; }
  // A command as the menu sends it.
  void command(UINT id) {
    PostMessage(main(), WM_COMMAND, id, 0);
    s->settle();
  }
  HWND dialog(const char* caption) { return s->find(caption); }
  HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }
  std::string field(HWND dialog) { return s->text(item(dialog, IDC_FIND_TEXT)); }
  // Opens a Find dialog, replaces the entry by typing and sets the boxes; OK is clicked.
  void find(UINT id, const std::string& entry, bool from_start,
            std::optional<bool> ignore_case = {}) {
    command(id);
    HWND d = dialog(id == CMD_FINDHEX ? "Find Hexadecimal" : "Find String");
    ASSERT_TRUE(d) << "no dialog";
    s->type(entry);  // the whole entry is selected when the field gets the focus
    CheckDlgButton(d, IDC_FIND_FROMSTART, from_start);
    if (ignore_case) CheckDlgButton(d, IDC_FIND_IGNORECASE, *ignore_case);
    ASSERT_TRUE(s->click_button(s->text(d), "OK"));
  }
  // The text shown in message boxes since the last call.
  std::string shown() {
    std::string all;
    for (const auto& t : win16::testing::trace_take()) all += t.text + "\n";
    return all;
  }
  // Closes the message box with this caption; false when there is none.
  bool close_box(const char* caption) {
    if (!s->find(caption)) return false;
    s->key(VK_RETURN);
    return true;
  }
};

bool has(const std::string& all, const std::string& part) {
  return all.find(part) != std::string::npos;
}

}  // namespace

// --- the Find Hexadecimal entry ----------------------------------------------------------

TEST(FindHex, EntriesAreCheckedAndRefusedOnesRefilledWithThePreviousPattern) {
  struct Case {
    const char* name;
    std::string typed;
    const char* caption;  // nullptr: accepted
    const char* text;
    std::string stored;  // the bytes taken when accepted
  };
  std::string digits68, digits70, bytes34;
  for (int i = 0; i < 34; ++i) {
    char pair[3];
    snprintf(pair, sizeof pair, "%02X", 0x80 + i);
    digits68 += pair;
    bytes34 += static_cast<char>(0x80 + i);
  }
  digits70 = digits68 + "AB";
  const Case cases[] = {
      {"three digits", "ABC", "Invalid String Length", "Please enter hexadecimal digits in pairs!",
       ""},
      {"not a digit", "0G", "Invalid Character", "The character 'G' is not a hexadecimal digit!",
       ""},
      {"five characters", "12 34", "Invalid String Length",
       "Please enter hexadecimal digits in pairs!", ""},
      {"a blank", "12 345", "Invalid Character", "The character ' ' is not a hexadecimal digit!",
       ""},
      {"lower case typed", "0d0a", nullptr, nullptr, "\r\n"},
      {"68 digits", digits68, nullptr, nullptr, bytes34},
      {"70 digits", digits70, "Invalid String Length", "Please enter hexadecimal digits in pairs!",
       ""},
  };
  SearchScenario f(filler(600));
  // A confirmed pattern first, so that refusals have one to refill.
  f.find(CMD_FINDHEX, "7E7E", true);
  ASSERT_TRUE(f.close_box("Search"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.command(CMD_FINDHEX);
    HWND d = f.dialog("Find Hexadecimal");
    ASSERT_TRUE(d);
    EXPECT_EQ(f.field(d), "7E7E");
    f.s->type(c.typed);
    if (c.typed == "0d0a") {
      EXPECT_EQ(f.field(d), "0D0A");
    }
    f.shown();
    f.s->key(VK_RETURN);  // Enter chooses OK in this field
    if (!c.caption) {
      EXPECT_FALSE(f.dialog("Find Hexadecimal"));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(f.doc().SearchHex), f.doc().SearchHexLen),
                c.stored);
      EXPECT_EQ(f.doc().SearchKind, SEARCH_HEX);
      ASSERT_TRUE(f.close_box("Search"));  // not found
      // Put the first pattern back for the next case.
      f.find(CMD_FINDHEX, "7E7E", true);
      ASSERT_TRUE(f.close_box("Search"));
      continue;
    }
    ASSERT_TRUE(f.s->find(c.caption));
    EXPECT_TRUE(has(f.shown(), c.text));
    // The refused entry stays in the field while the box is up, and is replaced after it.
    EXPECT_NE(f.field(d), "7E7E");
    f.s->key(VK_RETURN);
    EXPECT_EQ(f.field(d), "7E7E");
    EXPECT_EQ(f.doc().SearchHexLen, 2);
    f.s->key(VK_ESCAPE);
    EXPECT_FALSE(f.dialog("Find Hexadecimal"));
  }
}

TEST(FindHex, AnEmptyEntryIsRefilledBeforeItsBox) {
  SearchScenario f(filler(600));
  f.find(CMD_FINDHEX, "0D0A", true);
  ASSERT_TRUE(f.close_box("Search"));
  f.command(CMD_FINDHEX);
  HWND d = f.dialog("Find Hexadecimal");
  EXPECT_EQ(f.field(d), "0D0A");  // the previous search shows as hex pairs
  f.s->key(VK_DELETE);
  EXPECT_EQ(f.field(d), "");
  f.shown();
  f.s->key(VK_RETURN);
  ASSERT_TRUE(f.s->find("Empty Search String"));
  EXPECT_TRUE(has(f.shown(), "Please enter a hexadecimal search string!"));
  EXPECT_EQ(f.field(d), "0D0A");
  f.s->key(VK_RETURN);
  EXPECT_TRUE(f.dialog("Find Hexadecimal"));
}

TEST(FindString, AnEmptyEntryIsRefusedAndLongOnesAreCut) {
  SearchScenario f(filler(600));
  f.command(CMD_FINDSTRING);
  HWND d = f.dialog("Find String");
  ASSERT_TRUE(d);
  // First use: an empty field and unchecked boxes.
  EXPECT_EQ(f.field(d), "");
  EXPECT_FALSE(IsDlgButtonChecked(d, IDC_FIND_FROMSTART));
  EXPECT_FALSE(IsDlgButtonChecked(d, IDC_FIND_IGNORECASE));
  f.shown();
  ASSERT_TRUE(f.s->click_button("Find String", "OK"));
  ASSERT_TRUE(f.s->find("Empty Search String"));
  EXPECT_TRUE(has(f.shown(), "You must enter a search string!"));
  f.s->key(VK_RETURN);
  // A typed entry of 300 characters is stored as its first 254. Alt+F, the label's
  // mnemonic, puts the focus back into the field.
  f.s->alt('F');
  EXPECT_EQ(GetFocus(), f.item(d, IDC_FIND_TEXT));
  std::string long_entry;
  for (int i = 0; i < 300; ++i) long_entry += static_cast<char>('a' + i % 26);
  f.s->type(long_entry);
  EXPECT_EQ(f.field(d), long_entry);
  ASSERT_TRUE(f.s->click_button("Find String", "OK"));
  EXPECT_EQ(f.doc().SearchTextLen, 254);
  EXPECT_EQ(std::string(f.doc().SearchText), long_entry.substr(0, 254));
  ASSERT_TRUE(f.close_box("Search"));
}

// --- the dialogs' keys ---------------------------------------------------------------------

TEST(FindDialogs, EnterTabAndCtrlEnterInTheTwoFields) {
  SearchScenario f(with(filler(600), 300, "ab\r\ncd"));
  // Find String: Enter adds a line break; Tab and Shift+Tab move; Enter on OK confirms.
  f.command(CMD_FINDSTRING);
  HWND d = f.dialog("Find String");
  ASSERT_TRUE(d);
  EXPECT_EQ(GetFocus(), f.item(d, IDC_FIND_TEXT));
  f.s->type("ab");
  f.s->key(VK_RETURN);
  f.s->type("cd");
  EXPECT_EQ(f.field(d), "ab\r\ncd");
  EXPECT_TRUE(f.dialog("Find String"));
  f.s->key(VK_TAB);
  EXPECT_EQ(GetFocus(), f.item(d, IDC_FIND_FROMSTART));
  f.s->key(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(GetFocus(), f.item(d, IDC_FIND_TEXT));
  f.s->key(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(GetFocus(), f.item(d, IDCANCEL));
  f.s->key(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(GetFocus(), f.item(d, IDOK));
  f.s->key(VK_RETURN);
  EXPECT_FALSE(f.dialog("Find String"));
  // The pattern holds CR LF and finds those bytes.
  EXPECT_EQ(f.doc().SearchTextLen, 6);
  EXPECT_EQ(f.position(), 300);

  // Find Hexadecimal: Enter chooses OK, Ctrl+Enter starts a new line, Tab moves.
  f.command(CMD_FINDHEX);
  d = f.dialog("Find Hexadecimal");
  ASSERT_TRUE(d);
  f.s->type("41");
  f.s->key(VK_RETURN, MOD_CTRL);
  f.s->type("42");
  EXPECT_EQ(f.field(d), "41\r\n42");
  f.s->key(VK_TAB);
  EXPECT_EQ(GetFocus(), f.item(d, IDC_FIND_FROMSTART));
  f.s->key(VK_TAB, MOD_SHIFT);
  EXPECT_EQ(GetFocus(), f.item(d, IDC_FIND_TEXT));
  f.shown();
  f.s->key(VK_RETURN);
  // The line break is part of the entry, and its CR is named (the box shows it as the
  // line break it is).
  ASSERT_TRUE(f.s->find("Invalid Character"));
  std::string text = f.shown();
  EXPECT_TRUE(has(text, "The character '")) << text;
  EXPECT_TRUE(has(text, "' is not a hexadecimal digit!")) << text;
  f.s->key(VK_RETURN);
  f.s->key(VK_ESCAPE);
  EXPECT_FALSE(f.dialog("Find Hexadecimal"));
}

TEST(FindDialogs, TheFieldAndButtonsTakeTheVariableSystemFont) {
  SearchScenario f(filler(600));
  f.command(CMD_FINDSTRING);
  HWND d = f.dialog("Find String");
  ASSERT_TRUE(d);
  HGDIOBJ var = GetStockObject(ANSI_VAR_FONT);
  for (int id : {IDC_FIND_TEXT, IDOK, IDCANCEL})
    EXPECT_EQ(SendMessage(f.item(d, id), WM_GETFONT, 0, 0), static_cast<LRESULT>(var)) << id;
  EXPECT_NE(SendMessage(f.item(d, IDC_FIND_IGNORECASE), WM_GETFONT, 0, 0),
            static_cast<LRESULT>(var));
  f.s->key(VK_ESCAPE);
}

// --- the search ----------------------------------------------------------------------------

// One step of a case: a Find dialog confirmed (hex or string) or Find Next (F3), and what
// it must give: the position of the match, or -1 for the not-found box.
struct Step {
  enum Kind { Hex, String, Next } kind;
  std::string entry;
  bool from_start = false;
  bool ignore_case = false;
  int32_t expect = -1;
};

TEST(Search, FindsTheFirstMatchFromWhereTheRulesSayAndNoOther) {
  struct Case {
    const char* name;
    std::string content;
    int16_t cursor;  // moved there before the first step
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"from the beginning, a match at 0",
       with(filler(600), 0, "XYZ"),
       5,
       {{Step::String, "XYZ", true, false, 0}, {Step::Next, "", false, false, -1}}},
      {"a dialog right after opening starts at 1",
       with(filler(600), 0, "XYZ"),
       0,
       {{Step::String, "XYZ", false, false, -1}, {Step::String, "XYZ", true, false, 0}}},
      {"overlapping: 41 41 41 in 41 41 41 41",
       with(filler(600), 100, "AAAA"),
       0,
       {{Step::Hex, "414141", true, false, 100},
        {Step::Next, "", false, false, 101},
        {Step::Next, "", false, false, -1}}},
      {"inside the first window's last bytes",
       with(filler(1000), 250, "WXYZ"),
       0,
       {{Step::Hex, "5758595A", true, false, 250}}},
      {"across the window boundary",
       with(filler(1000), 253, "WXYZ"),
       0,
       {{Step::Hex, "5758595A", true, false, 253}}},
      {"in the next record",
       with(filler(1000), 700, "WXYZ"),
       0,
       {{Step::String, "WXYZ", false, false, 700}}},
      {"ending on the last byte",
       with(filler(1000), 996, "WXYZ"),
       0,
       {{Step::Hex, "5758595A", true, false, 996}}},
      {"a file smaller than a window",
       with(filler(100), 95, "VWXYZ"),
       0,
       {{Step::String, "VWXYZ", true, false, 95}, {Step::Next, "", false, false, -1}}},
      {"Ignore Case: abc finds ABC and aBc",
       with(with(filler(600), 10, "ABC"), 300, "aBc"),
       0,
       {{Step::String, "abc", true, true, 10}, {Step::Next, "", false, false, 300}}},
      {"Ignore Case is for ASCII letters only",
       with(filler(600), 40, "\xC9"),
       0,
       {{Step::String, "\xE9", true, true, -1}}},
      {"Ignore Case does not change a hex search",
       with(filler(600), 40, "a"),
       0,
       {{Step::String, "zz", true, true, -1}, {Step::Hex, "41", true, false, -1}}},
      {"without Ignore Case the case counts",
       with(filler(600), 40, "ABC"),
       0,
       {{Step::String, "abc", true, false, -1}, {Step::String, "ABC", true, false, 40}}},
      {"Find Next never goes back",
       with(filler(600), 40, "Q"),
       0,
       {{Step::String, "Q", true, false, 40},
        {Step::Next, "", false, false, -1},
        {Step::Next, "", false, false, -1}}},
      {"Find Next with the cursor on the last byte",
       with(filler(600), 599, "Q"),
       599,
       {{Step::Next, "", false, false, -1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SearchScenario f(c.content);
    if (c.cursor) {
      // Find Next needs a stored pattern: the last case stores one with a dialog first.
      if (c.steps[0].kind == Step::Next) {
        f.find(CMD_FINDSTRING, "Q", true);
        ASSERT_EQ(f.position(), 599);
      } else {
        MoveCursor(f.main(), c.cursor);
        f.s->settle();
      }
    }
    int n = 0;
    for (const Step& step : c.steps) {
      SCOPED_TRACE(++n);
      int32_t before = f.position();
      if (step.kind == Step::Next) {
        f.s->key(VK_F3);
      } else {
        f.find(step.kind == Step::Hex ? CMD_FINDHEX : CMD_FINDSTRING, step.entry, step.from_start,
               step.kind == Step::String ? std::optional<bool>(step.ignore_case) : std::nullopt);
      }
      if (step.expect >= 0) {
        EXPECT_FALSE(f.s->find("Search"));
        EXPECT_EQ(f.position(), step.expect);
      } else {
        ASSERT_TRUE(f.s->find("Search"));
        std::string text = f.shown();
        bool hex = f.doc().SearchKind == SEARCH_HEX;
        EXPECT_TRUE(has(text, hex ? "Hexadecimal string not found!" : "ASCII string not found!"))
            << text;
        f.close_box("Search");
        EXPECT_EQ(f.position(), before);
      }
      EXPECT_FALSE(f.s->find("Search Block"));
    }
  }
}

// The scan looks for a pattern's first two bytes many positions at a time and the rest
// one by one, with its own rule for letters without case. A file made of near misses
// (letters in both cases, '@' and '`', which differ only in the bit that tells the cases
// of letters apart, and letters above 0x7F) has matches at every place in a window; each
// is found in turn by Find Next, in the order a position-by-position comparison finds them.
TEST(Search, EveryMatchIsFoundInTurnAsComparingEachPositionFindsIt) {
  struct Case {
    const char* name;
    std::string pattern;
    bool ignore_case;
    size_t size;
  };
  const Case cases[] = {
      {"three bytes without case", "q@z", true, 6000},
      {"two bytes with case", "Q`", false, 3000},
      {"one letter without case", "z", true, 400},
  };
  const char alphabet[] = {'q', 'Q', '@', '`', 'z', 'Z', '.', '\xD1', '\xF1'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string content(c.size, '.');
    uint32_t seed = 12345;
    for (char& ch : content) {
      seed = seed * 1103515245u + 12345u;
      ch = alphabet[(seed >> 16) % sizeof alphabet];
    }
    auto fold = [&](char ch) {
      return c.ignore_case && ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch;
    };
    std::vector<int32_t> expected;
    for (size_t p = 0; p + c.pattern.size() <= content.size(); ++p) {
      bool same = true;
      for (size_t i = 0; i < c.pattern.size() && same; ++i)
        same = fold(content[p + i]) == fold(c.pattern[i]);
      if (same) expected.push_back(static_cast<int32_t>(p));
    }
    ASSERT_GT(expected.size(), 5u);
    SearchScenario f(content);
    std::vector<int32_t> found;
    f.find(CMD_FINDSTRING, c.pattern, true, c.ignore_case);
    while (!f.s->find("Search") && found.size() <= expected.size()) {
      found.push_back(f.position());
      f.s->key(VK_F3);
    }
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(f.close_box("Search"));
  }
}

TEST(Search, APatternLongerThanWhatRemainsReadsNothing) {
  SearchScenario f("0123456789");
  f.find(CMD_FINDSTRING, "345678", true);
  ASSERT_EQ(f.position(), 3);
  // From 6 on only four bytes are left.
  MoveCursor(f.main(), 5);
  f.s->settle();
  // Any read of the file would now fail with a box of its own.
  ASSERT_TRUE(
      win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Read, 1, EIO));
  ASSERT_TRUE(
      win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Seek, 1, EIO));
  f.s->key(VK_F3);
  EXPECT_FALSE(f.s->find("Search Block"));
  EXPECT_TRUE(f.close_box("Search"));
  win16::testing::ClearFileFaults();
}

TEST(Search, AMatchInAnotherRecordShowsItUnderTheCursorWithEditingOff) {
  std::string content = with(filler(5000), 0x0A37, "needle");
  SearchScenario f(content);
  f.s->ctrl('K');  // editing in hex
  ASSERT_EQ(EditMode, EDIT_HEX);
  f.find(CMD_FINDSTRING, "needle", false);
  EXPECT_EQ(EditMode, EDIT_NONE);
  EXPECT_FALSE(f.s->menu_enabled(CMD_STOP));
  EXPECT_EQ(f.doc().CurrentRecord, 0x0A);
  EXPECT_EQ(f.doc().Cursor, 0x37);
  EXPECT_EQ(GetScrollPos(RecordScroll, SB_CTL), 0x0A);
  EXPECT_EQ(f.doc().RecordBuffer[0x37], 'n');
  EXPECT_EQ(f.doc().Modified, 0);
  EXPECT_EQ(f.s->text(GetDlgItem(f.main(), ID_RECORD)), "0x000A (10)");
  // The record commands follow the record shown.
  EXPECT_TRUE(f.s->menu_enabled(CMD_PREVIOUS));
  EXPECT_TRUE(f.s->menu_enabled(CMD_NEXT));
  // The found byte stands in the cursor frame, drawn in the colour of no editing.
  RECT frame;
  GridFrameRect(&HexGrid, f.doc().Cursor, &frame);
  uint32_t edge =
      win16::testing::client_pixel(f.main(), frame.left, (frame.top + frame.bottom) / 2);
  EXPECT_NE(edge & 0xFF0000, 0xFF0000u) << std::hex << edge;  // not the red of editing
  f.s->screenshot("found");
  // The toolbar's Find Next button goes on from there.
  HWND next = GetDlgItem(f.main(), TOOL_FINDNEXT);
  ASSERT_TRUE(next);
  RECT r;
  GetClientRect(next, &r);
  f.s->click(next, r.right / 2, r.bottom / 2);
  EXPECT_TRUE(f.close_box("Search"));
  EXPECT_EQ(f.position(), 0x0A37);
}

TEST(Search, TheLastRecordGraysNextAndEnd) {
  SearchScenario f(with(filler(1000), 990, "end"));
  f.find(CMD_FINDSTRING, "end", false);
  EXPECT_EQ(f.position(), 990);
  EXPECT_FALSE(f.s->menu_enabled(CMD_NEXT));
  EXPECT_FALSE(f.s->menu_enabled(CMD_END));
  EXPECT_TRUE(f.s->menu_enabled(CMD_TOP));
}

// --- the stored pattern and Find Next -------------------------------------------------------

TEST(FindNext, IsGrayedUntilADialogIsConfirmedForTheOpenFile) {
  SearchScenario f(with(filler(600), 50, "key"));
  EXPECT_FALSE(f.s->menu_enabled(CMD_FINDNEXT));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(f.main(), TOOL_FINDNEXT)));
  f.s->key(VK_F3);  // grayed: nothing happens
  EXPECT_FALSE(f.s->find("Search"));
  // A cancelled dialog stores nothing.
  f.command(CMD_FINDSTRING);
  f.s->type("key");
  f.s->key(VK_ESCAPE);
  EXPECT_FALSE(f.s->menu_enabled(CMD_FINDNEXT));
  EXPECT_EQ(f.doc().SearchKind, SEARCH_NONE);
  f.find(CMD_FINDSTRING, "key", false);
  EXPECT_EQ(f.position(), 50);
  EXPECT_TRUE(f.s->menu_enabled(CMD_FINDNEXT));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(f.main(), TOOL_FINDNEXT)));
  // Closing forgets the pattern.
  f.s->ctrl('W');
  EXPECT_FALSE(f.s->menu_enabled(CMD_FINDNEXT));
  EXPECT_FALSE(f.s->menu_enabled(CMD_FINDSTRING));
  EXPECT_EQ(f.doc().SearchKind, SEARCH_NONE);
  EXPECT_EQ(f.doc().SearchTextLen, 0);
}

TEST(FindNext, HexKeepsIgnoreCaseAndCancelKeepsTheOldPattern) {
  SearchScenario f(with(with(filler(2000), 100, "Word"), 900, "WORD"));
  f.command(CMD_FINDSTRING);
  HWND d = f.dialog("Find String");
  f.s->type("word");
  f.s->key('I', MOD_ALT);  // Ignore Case, as the user checks it
  EXPECT_TRUE(IsDlgButtonChecked(d, IDC_FIND_IGNORECASE));
  ASSERT_TRUE(f.s->click_button("Find String", "OK"));
  EXPECT_EQ(f.position(), 100);
  // Find Hexadecimal leaves Ignore Case as it was; Find String shows it again.
  f.find(CMD_FINDHEX, "2E2E", false);
  EXPECT_EQ(f.position(), 101 + 3);
  EXPECT_EQ(f.doc().IgnoreCase, 1);
  f.command(CMD_FINDSTRING);
  d = f.dialog("Find String");
  EXPECT_EQ(f.field(d), "word");
  EXPECT_TRUE(IsDlgButtonChecked(d, IDC_FIND_IGNORECASE));
  // Changed text and boxes, then Cancel: Find Next still searches for the hex pattern.
  f.s->type("nothing like it");
  CheckDlgButton(d, IDC_FIND_IGNORECASE, 0);
  CheckDlgButton(d, IDC_FIND_FROMSTART, 1);
  ASSERT_TRUE(f.s->click_button("Find String", "Cancel"));
  EXPECT_EQ(f.doc().SearchKind, SEARCH_HEX);
  EXPECT_EQ(f.doc().IgnoreCase, 1);
  EXPECT_EQ(f.doc().FromBeginning, 0);
  f.s->key(VK_F3);
  EXPECT_EQ(f.position(), 105);
  // And Find String's own entry, confirmed again, finds the capitals further on.
  f.command(CMD_FINDSTRING);
  d = f.dialog("Find String");
  EXPECT_EQ(f.field(d), "word");
  ASSERT_TRUE(f.s->click_button("Find String", "OK"));
  EXPECT_EQ(f.position(), 900);
}

// --- cancelling and failures ----------------------------------------------------------------

TEST(Search, EscapeQueuedBeforeALongSearchCancelsIt) {
  std::string content = filler(1 << 20);
  SearchScenario f(content);
  MoveCursor(f.main(), 9);
  f.s->settle();
  f.command(CMD_FINDSTRING);
  ASSERT_TRUE(f.dialog("Find String"));
  f.s->type("absent");
  f.shown();
  // Tab to OK, then Enter and Escape at once: the search finds Escape in the queue.
  f.s->key(VK_TAB);
  f.s->key(VK_TAB);
  f.s->key(VK_TAB);
  ASSERT_EQ(GetFocus(), GetDlgItem(f.dialog("Find String"), IDOK));
  uint32_t host = win16::testing::host_window(f.dialog("Find String"));
  std::vector<win16::host::Event> keys = hl::keystroke(host, VK_RETURN);
  for (const auto& e : hl::keystroke(host, VK_ESCAPE)) keys.push_back(e);
  f.s->host().push_events(keys);
  f.s->settle();
  ASSERT_TRUE(f.s->find("Search"));
  EXPECT_TRUE(has(f.shown(), "String search canceled!"));
  f.close_box("Search");
  EXPECT_EQ(f.position(), 9);
  EXPECT_EQ(f.doc().CurrentRecord, 0);
  EXPECT_EQ(f.s->host().cursor(), Cursor::Arrow);
}

TEST(Search, AFailedReadShowsOneBoxAndTheSearchGoesOn) {
  // The match lies in the fourth window; the second window's read fails.
  std::string content = with(filler(1200), 900, "WXYZ");
  SearchScenario f(content);
  f.find(CMD_FINDHEX, "01", true);
  f.close_box("Search");
  ASSERT_TRUE(
      win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Read, 2, EIO));
  f.command(CMD_FINDHEX);
  f.s->type("5758595A");
  f.shown();
  f.s->key(VK_RETURN);
  ASSERT_TRUE(f.s->find("Search Block"));
  std::string text = f.shown();
  // The second window starts at 256 - 4 = 252.
  EXPECT_TRUE(has(text, "Error detected reading from location 0x0000FC")) << text;
  EXPECT_TRUE(has(text, "Error Code: 30")) << text;  // a read fault
  EXPECT_EQ(f.s->host().cursor(), Cursor::Wait);     // still searching
  f.s->key(VK_RETURN);
  EXPECT_FALSE(f.s->find("Search Block"));
  EXPECT_EQ(f.position(), 900);
  EXPECT_EQ(f.s->host().cursor(), Cursor::Arrow);
}

TEST(Search, AWindowWhoseReadFailedIsNotCompared) {
  // Zero bytes are what an unread buffer most likely holds; the file has none.
  SearchScenario f(filler(600));
  f.find(CMD_FINDSTRING, "zz", true);
  f.close_box("Search");
  ASSERT_TRUE(
      win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Read, 1, EIO));
  f.find(CMD_FINDHEX, "0000", true);
  ASSERT_TRUE(f.close_box("Search Block"));
  ASSERT_TRUE(f.s->find("Search"));
  EXPECT_TRUE(has(f.shown(), "Hexadecimal string not found!"));
  f.close_box("Search");
  EXPECT_EQ(f.position(), 0);
}

TEST(Search, AFileCutBehindTheProgramsBackShowsOneBoxAndTheSearchEnds) {
  std::string content = filler(100000);
  SearchScenario f(content);
  MoveCursor(f.main(), 20);
  f.s->settle();
  f.find(CMD_FINDSTRING, "zz", false);
  f.close_box("Search");
  ASSERT_EQ(win16::testing::ResizeFileBehindBack(f.path.c_str(), 1000), 0);
  f.shown();
  f.s->key(VK_F3);
  ASSERT_TRUE(f.s->find("Search Block"));
  std::string text = f.shown();
  // Windows move on by 254: the first that reaches past the new end starts at 783.
  EXPECT_TRUE(has(text, "Error detected reading from location 0x00030F")) << text;
  EXPECT_TRUE(has(text, "Error Code: 38")) << text;  // end of file
  f.s->key(VK_RETURN);
  // No further box: the search has ended, nothing moved.
  EXPECT_FALSE(f.s->find("Search Block"));
  EXPECT_FALSE(f.s->find("Search"));
  EXPECT_EQ(f.position(), 20);
  EXPECT_EQ(f.doc().CurrentRecord, 0);
  EXPECT_EQ(f.s->host().cursor(), Cursor::Arrow);
}

// The bytes a short read did return are still the file's: they are searched, and only
// then is the short read reported, with the code for the end of the file.
TEST(Search, TheBytesOfACutFileThatAShortReadReturnsAreSearched) {
  std::string content = with(filler(2048), 900, "XQ");
  SearchScenario f(content);
  ASSERT_EQ(win16::testing::ResizeFileBehindBack(f.path.c_str(), 1000), 0);
  f.shown();
  f.find(CMD_FINDSTRING, "XQ", true);
  // Windows move on by 254: the one at 762 comes back with 238 bytes, XQ among them. The
  // record that holds it is cut too, and its read says so.
  EXPECT_FALSE(f.s->find("Search Block"));
  ASSERT_TRUE(f.s->find("Read File Block"));
  std::string text = f.shown();
  EXPECT_TRUE(has(text, "Error detected reading from block 0x0003")) << text;
  EXPECT_TRUE(has(text, "Error Code: 38")) << text;  // end of file
  f.s->key(VK_RETURN);
  EXPECT_EQ(f.position(), 900);
  EXPECT_EQ(f.s->host().cursor(), Cursor::Arrow);
  // A pattern that is not among them: the short read is reported, with the same code,
  // and the search ends there.
  MoveCursor(f.main(), 0);
  f.s->key(VK_PRIOR, MOD_CTRL);
  f.s->settle();
  f.shown();
  f.find(CMD_FINDSTRING, "QX", true);
  ASSERT_TRUE(f.s->find("Search Block"));
  text = f.shown();
  EXPECT_TRUE(has(text, "Error detected reading from location 0x0002FA")) << text;
  EXPECT_TRUE(has(text, "Error Code: 38")) << text;
  f.s->key(VK_RETURN);
  EXPECT_FALSE(f.s->find("Search Block"));
  EXPECT_FALSE(f.s->find("Search"));
  EXPECT_EQ(f.doc().CurrentRecord, 0);
}

TEST(Search, ASeekFailureIsReportedWithItsOffset) {
  SearchScenario f(with(filler(800), 700, "WXYZ"));
  f.find(CMD_FINDSTRING, "zz", true);
  f.close_box("Search");
  f.command(CMD_FINDSTRING);
  f.s->type("WXYZ");
  ASSERT_TRUE(
      win16::testing::FailFileCall(f.doc().FileHandle, win16::testing::FileCall::Seek, 2, EIO));
  f.shown();
  ASSERT_TRUE(f.s->click_button("Find String", "OK"));
  ASSERT_TRUE(f.s->find("Search Block"));
  EXPECT_TRUE(has(f.shown(), "Error detected seeking 0x0000FC"));
  f.s->key(VK_RETURN);
  EXPECT_EQ(f.position(), 700);
}

TEST(Search, BytesCutBehindTheProgramsBackAreNeverFound) {
  // The record on screen was read just before the file was cut; the search's first read
  // runs on from it, and must still see the file as it is now, not the bytes read before.
  SearchScenario f(with(filler(2000), 1500, "WXYZ"));
  f.find(CMD_FINDSTRING, "WXYZ", true);
  ASSERT_EQ(f.position(), 1500);
  f.s->key(VK_PRIOR, MOD_CTRL);  // back to record 0, read again
  ASSERT_EQ(f.doc().CurrentRecord, 0);
  ASSERT_EQ(win16::testing::ResizeFileBehindBack(f.path.c_str(), 100), 0);
  f.shown();
  f.s->key(VK_F3);
  ASSERT_TRUE(f.s->find("Search Block"));
  std::string text = f.shown();
  EXPECT_TRUE(has(text, "Error detected reading from location 0x0000DD"))
      << text;  // from the byte after the cursor (220)
  f.s->key(VK_RETURN);
  EXPECT_FALSE(f.s->find("Search"));
  EXPECT_EQ(f.doc().CurrentRecord, 0);
}

TEST(Search, AFindCommandEndsEditingAlsoWhenItsDialogIsCancelled) {
  SearchScenario f(filler(600));
  f.s->ctrl('E');
  ASSERT_EQ(EditMode, EDIT_STRING);
  ASSERT_TRUE(f.s->menu_enabled(CMD_STOP));
  f.s->key(VK_F2);
  ASSERT_TRUE(f.dialog("Find String"));
  f.s->key(VK_ESCAPE);
  EXPECT_EQ(EditMode, EDIT_NONE);
  EXPECT_FALSE(f.s->menu_enabled(CMD_STOP));
  EXPECT_FALSE(f.s->menu_state(CMD_EDITSTRING) & MF_CHECKED);
}
