// The edit control: its text model on its own (editing, selection, lines, limit, case,
// undo, the counts of the messages), and real fields on the headless host driven by
// keys and the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test.h"
#include "user/controls/controls.h"
#include "user/controls/edit_text.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

using win16::user::EditCase;
using win16::user::EditLine;
using win16::user::EditMove;
using win16::user::EditText;
namespace hl = win16::host::headless;
using win16::host::MOD_CTRL;
using win16::host::MOD_SHIFT;

// Tests an edit control at two levels. The model tests call the text class directly, mostly from
// tables of cases, and compare text, caret, selection and line layout. The field tests create a
// real EDIT child, push key and mouse events into the headless host, pump the queue and read the
// outcome back through messages, pixels, the clipboard and the notifications that the parent
// window collected. Those notifications sit in one shared list, which is emptied once a field is
// ready, so a test sees just what its own actions caused.
EditText model(std::string_view text, bool multi = false) {
  EditText t(multi);
  t.set_text(text);
  return t;
}

// --- the model --------------------------------------------------------------------------

TEST(EditModel, EditingAndMovingTheCaret) {
  // Every character is one pixel wide, so x positions are columns.
  enum Op { Type, Back, Del, Go, GoShift, Select };
  // The defaults let a step name only what its operation uses: typing needs the string, the moves
  // need the direction, and a selection needs the two positions. The other values are ignored.
  struct Step {
    Step(Op o, std::string s = "", EditMove h = EditMove::Left, int from = 0, int to = 0)
        : op(o), arg(std::move(s)), how(h), a(from), b(to) {}
    Op op;
    std::string arg;
    EditMove how;
    int a, b;
  };
  struct Case {
    const char* name;
    bool multi;
    const char* start;
    std::vector<Step> steps;
    const char* text;
    int anchor, caret;
  };
  // Positions count bytes, and a line break takes two. In "down keeps the column" the lines start
  // at 0, 6 and 10: End goes to 4, Down stops at 8 because the second line has only two
  // characters, and the next Down reaches 10 + 4 = 14. The wanted column must therefore survive
  // the short line.
  const Case cases[] = {
      {"typing inserts at the caret",
       false,
       "",
       {{Type, "ab"}, {Go, "", EditMove::Home}, {Type, "x"}},
       "xab",
       1,
       1},
      {"typing replaces the selection",
       false,
       "hello world",
       {{Select, "", EditMove::Left, 0, 5}, {Type, "bye"}},
       "bye world",
       3,
       3},
      {"backspace at the start does nothing", false, "ab", {{Back}}, "ab", 0, 0},
      {"backspace and delete",
       false,
       "abcd",
       {{Go, "", EditMove::Finish}, {Back}, {Go, "", EditMove::Home}, {Del}},
       "bc",
       0,
       0},
      {"delete takes the selection",
       false,
       "abcd",
       {{Select, "", EditMove::Left, 1, 3}, {Del}},
       "ad",
       1,
       1},
      {"a line break is one character",
       true,
       "a\r\nb",
       {{Go, "", EditMove::Finish}, {Go, "", EditMove::Left}, {Back}},
       "ab",
       1,
       1},
      {"delete before a line break joins the lines",
       true,
       "a\r\nb",
       {{Go, "", EditMove::Right}, {Del}},
       "ab",
       1,
       1},
      {"shift+home selects to the line start",
       true,
       "one\r\ntwo",
       {{Go, "", EditMove::Finish}, {GoShift, "", EditMove::Home}},
       "one\r\ntwo",
       8,
       5},
      {"left collapses a selection to its start",
       false,
       "abcdef",
       {{Select, "", EditMove::Left, 1, 4}, {Go, "", EditMove::Left}},
       "abcdef",
       1,
       1},
      {"right collapses a selection to its end",
       false,
       "abcdef",
       {{Select, "", EditMove::Left, 4, 1}, {Go, "", EditMove::Right}},
       "abcdef",
       4,
       4},
      {"shift+right grows from the caret",
       false,
       "abcdef",
       {{Go, "", EditMove::Right}, {GoShift, "", EditMove::Right}, {GoShift, "", EditMove::Right}},
       "abcdef",
       1,
       3},
      {"end of a line stops before the break",
       true,
       "abc\r\nde",
       {{Go, "", EditMove::End}},
       "abc\r\nde",
       3,
       3},
      {"down keeps the column",
       true,
       "abcd\r\nxy\r\nlonger",
       {{Go, "", EditMove::End}, {Go, "", EditMove::Down}, {Go, "", EditMove::Down}},
       "abcd\r\nxy\r\nlonger",
       14,
       14},
      {"up from the first line stays",
       true,
       "abc\r\nd",
       {{Go, "", EditMove::Right}, {Go, "", EditMove::Up}},
       "abc\r\nd",
       1,
       1},
      {"word right goes to the next word",
       false,
       "one two  three",
       {{Go, "", EditMove::WordRight}, {Go, "", EditMove::WordRight}},
       "one two  three",
       9,
       9},
      {"word left goes to the word start",
       false,
       "one two",
       {{Go, "", EditMove::Finish}, {Go, "", EditMove::WordLeft}},
       "one two",
       4,
       4},
      {"select all and replace",
       false,
       "old",
       {{Select, "", EditMove::Left, 0, -1}, {Type, "new"}},
       "new",
       3,
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditText t = model(c.start, c.multi);
    // The steps share one model, so a step starts from the caret and selection that the one before
    // it left. A fresh model has its caret at 0, which several cases rely on.
    for (const Step& s : c.steps) {
      switch (s.op) {
        case Type:
          t.replace_selection(s.arg);
          break;
        case Back:
          t.erase_back();
          break;
        case Del:
          t.erase_forward();
          break;
        case Go:
          t.move(s.how, false);
          break;
        case GoShift:
          t.move(s.how, true);
          break;
        case Select:
          t.set_selection(s.a, s.b);
          break;
      }
    }
    EXPECT_EQ(t.text(), c.text);
    // Anchor and caret are compared one by one because an ordered start and end would hide the
    // direction: Shift+Home from the end of "two" must give anchor 8 and caret 5.
    EXPECT_EQ(t.anchor(), c.anchor);
    EXPECT_EQ(t.caret(), c.caret);
  }
}

TEST(EditModel, SelectionBounds) {
  struct Case {
    int start, end;
    int sel_start, sel_end, caret;
  };
  const Case cases[] = {
      {0, -1, 0, 5, 5},  // EM_SETSEL(0, -1): all
      {2, 99, 2, 5, 5},  // an end past the text is the end
      {4, 1, 1, 4, 1},   // backwards: the caret at the end given
      {9, 9, 5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ", " << c.end);
    EditText t = model("hello");
    t.set_selection(c.start, c.end);
    // Start and end come back in order however the selection was made: 4 to 1 gives 1 and 4, and
    // only the caret still tells which end moves.
    EXPECT_EQ(t.sel_start(), c.sel_start);
    EXPECT_EQ(t.sel_end(), c.sel_end);
    EXPECT_EQ(t.caret(), c.caret);
  }
  // A negative start removes the selection and leaves the caret.
  EditText t = model("hello");
  t.set_selection(1, 3);
  t.set_selection(-1, 0);
  EXPECT_FALSE(t.has_selection());
  EXPECT_EQ(t.caret(), 3);
}

TEST(EditModel, TheLimitCutsWhatIsEntered) {
  struct Case {
    const char* start;
    int limit;
    int sel_from, sel_to;
    const char* insert;
    const char* text;
    bool truncated;
  };
  // The limit applies to the length after the replacement. In the third case two of five
  // characters are selected, so 5 - 3 = 2 of the three new ones fit and "xy" goes in. In the last
  // case one byte is free but a break needs two, so nothing is inserted.
  const Case cases[] = {
      {"abc", 5, 3, 3, "defg", "abcde", true},
      {"abcde", 5, 5, 5, "f", "abcde", true},
      {"abcde", 5, 1, 3, "xyz", "axyde", true},  // the selection's room counts
      {"ab", 4, 2, 2, "cd", "abcd", false},
      {"ab", 3, 2, 2, "\r\n", "ab", true},  // a line break is never halved
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.insert);
    EditText t = model(c.start, true);
    t.set_limit(c.limit);
    t.set_selection(c.sel_from, c.sel_to);
    EditText::Result r = t.replace_selection(c.insert);
    EXPECT_EQ(t.text(), c.text);
    EXPECT_EQ(r.truncated, c.truncated);
  }
  // The program's own text is never cut.
  EditText t(false);
  t.set_limit(2);
  t.set_text("longer than the limit");
  // The 21 characters stay whole despite the limit of 2, because set_text does not apply it.
  EXPECT_EQ(t.length(), 21);
}

TEST(EditModel, LettersChangeCaseAsAnsiUpperAndLowerChangeThem) {
  struct Case {
    EditCase how;
    std::vector<std::string> typed;
    const char* text;
  };
  // The bytes are cp1252 letters. E9 becomes C9, a step of 0x20, but FF becomes 9F, so subtracting
  // 0x20 would not do for that one. The expected string is split before the 1, since a hex escape
  // would otherwise take the digit in.
  const Case cases[] = {
      {EditCase::Upper,
       {"a", "b", "\xE9", "1", "\xFF"},
       "AB\xC9"
       "1\x9F"},
      {EditCase::Upper, {"mixed Case \xE0"}, "MIXED CASE \xC0"},
      {EditCase::Lower, {"ABC", "\xC9"}, "abc\xE9"},
      {EditCase::None, {"aB\xE9"}, "aB\xE9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EditText t(false);
    t.set_case(c.how);
    for (const std::string& s : c.typed) t.replace_selection(s);
    EXPECT_EQ(t.text(), c.text);
  }
  // The program's EM_REPLACESEL text goes in unchanged when it asks so.
  EditText t(false);
  t.set_case(EditCase::Upper);
  // Case conversion can be switched off for a single insertion, while the model itself stays in
  // upper case mode.
  EditText::Options raw;
  raw.convert_case = false;
  t.replace_selection("abc", raw);
  EXPECT_EQ(t.text(), "abc");
}

TEST(EditModel, GetTextCountsTheTerminatingNul) {
  EditText t = model("hello");
  struct Case {
    int count;
    int copied;
    const char* text;
  };
  // The count covers the closing zero, but the returned number does not: a count of 3 gives "he"
  // and returns 2. Six is the smallest count that holds all of "hello".
  const Case cases[] = {
      {1, 0, ""}, {3, 2, "he"}, {5, 4, "hell"}, {6, 5, "hello"}, {100, 5, "hello"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    char buf[128];
    // The filler keeps a forgotten zero from going unnoticed, which could happen in a buffer that
    // was zeroed beforehand.
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(t.copy_text(buf, c.count), c.copied);
    EXPECT_STREQ(buf, c.text);
  }
  // With a count of 0 there is no room even for the zero, so the buffer must not be written at
  // all.
  char untouched = '#';
  EXPECT_EQ(t.copy_text(&untouched, 0), 0);
  EXPECT_EQ(untouched, '#');
}

TEST(EditModel, UndoTakesBackOneChangeAndRedoesIt) {
  EditText t(false);
  EXPECT_FALSE(t.can_undo());
  // The flag marks an insertion as typed, which lets neighbouring ones join into a single undo
  // step.
  EditText::Options typing;
  typing.typing = true;
  for (char c : std::string("abc")) t.replace_selection(std::string(1, c), typing);
  EXPECT_TRUE(t.modified());
  ASSERT_TRUE(t.can_undo());
  EXPECT_TRUE(t.undo());  // the whole typed run goes at once
  EXPECT_EQ(t.text(), "");
  // There is one level of undo and it works as a switch: a second call takes back the first, and
  // the caret returns to 3 together with the text.
  EXPECT_TRUE(t.undo());  // and comes back
  EXPECT_EQ(t.text(), "abc");
  EXPECT_EQ(t.caret(), 3);

  // A run of backspaces is one change too; a replaced selection comes back selected.
  t.erase_back();
  t.erase_back();
  EXPECT_EQ(t.text(), "a");
  // One undo must bring back both erased characters, from "a" to "abc".
  t.undo();
  EXPECT_EQ(t.text(), "abc");
  t.set_selection(0, 2);
  t.replace_selection("XY Z");
  t.undo();
  EXPECT_EQ(t.text(), "abc");
  EXPECT_EQ(t.sel_start(), 0);
  EXPECT_EQ(t.sel_end(), 2);

  // Moving the caret ends a typing run.
  EditText u(false);
  u.replace_selection("a", typing);
  // Home and End bring the caret back to where it was, so its position cannot tell the two runs
  // apart. The move itself has to end the run, and the undo then removes only the "b".
  u.move(EditMove::Home, false);
  u.move(EditMove::End, false);
  u.replace_selection("b", typing);
  u.undo();
  EXPECT_EQ(u.text(), "a");

  // New text has nothing to undo and is not modified.
  u.set_text("fresh");
  EXPECT_FALSE(u.can_undo());
  EXPECT_FALSE(u.modified());
}

TEST(EditModel, LinesBreakAtLineBreaksAndWrapAtBlanks) {
  struct Case {
    const char* text;
    int wrap;
    std::vector<EditLine> lines;
  };
  // A line is given as its start, its visible length and the start of the next one. With a width
  // of 5, "aaa bbb ccc" breaks at the blank at 3: the length is 3 and the next line starts at 4,
  // so the blank belongs to the line but is not counted. A break at the end of the text leaves an
  // empty last line, as at 8 in the first case.
  const Case cases[] = {
      {"ab\r\ncd\r\n", 0, {{0, 2, 4}, {4, 2, 8}, {8, 0, 8}}},
      {"", 0, {{0, 0, 0}}},
      {"no wrap without a width", 0, {{0, 23, 23}}},
      {"aaa bbb ccc", 5, {{0, 3, 4}, {4, 3, 8}, {8, 3, 11}}},
      {"aaa bbb ccc", 7, {{0, 7, 8}, {8, 3, 11}}},
      {"abcdefgh", 3, {{0, 3, 3}, {3, 3, 6}, {6, 2, 8}}},  // a long word breaks at the edge
      {"ab   cd", 4, {{0, 2, 5}, {5, 2, 7}}},              // blanks hang past the edge
      {"ab cd\r\nefgh ij", 4, {{0, 2, 3}, {3, 2, 7}, {7, 4, 12}, {12, 2, 14}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EditText t = model(c.text, true);
    // The width is in pixels, which equal characters here because the default metrics are one
    // pixel wide. A width of 0 turns wrapping off.
    t.set_metrics(t.metrics(), c.wrap);
    // This has to stop the test on a mismatch, since the loop below indexes the model's lines by
    // the expected count.
    ASSERT_EQ(t.line_count(), static_cast<int>(c.lines.size()));
    for (size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(t.lines()[i].start, c.lines[i].start);
      EXPECT_EQ(t.lines()[i].length, c.lines[i].length);
      EXPECT_EQ(t.lines()[i].next, c.lines[i].next);
    }
  }
  // A single-line model is one line whatever it holds.
  EditText single = model("a\r\nb");
  EXPECT_EQ(single.line_count(), 1);
  EXPECT_EQ(single.line_length(0), 4);
}

TEST(EditModel, LineMessagesReportAsWindowsDoes) {
  // The lines start at 0, 7, 20 and 22: five letters and a break, eleven characters and a break,
  // then an empty line that holds only its break.
  EditText t = model("first\r\nsecond line\r\n\r\nlast", true);
  EXPECT_EQ(t.line_count(), 4);
  EXPECT_EQ(t.line_index(0), 0);
  EXPECT_EQ(t.line_index(1), 7);
  EXPECT_EQ(t.line_index(3), 22);
  EXPECT_EQ(t.line_index(4), -1);
  t.set_selection(9, 9);
  EXPECT_EQ(t.line_index(-1), 7);  // the caret's line
  // The argument is a character position, not a line number: 9 lies in the second line, which has
  // 11 characters. Position 21 is inside the break of the empty line and gives 0.
  EXPECT_EQ(t.line_length(9), 11);
  EXPECT_EQ(t.line_length(21), 0);
  EXPECT_EQ(t.line_of(9), 1);
  // -1: what the selection's lines hold outside the selection.
  t.set_selection(2, 10);
  // The selection runs from 2 to 10. Two characters precede it on the first line, and on the
  // second, which covers 7 to 18, 18 - 10 = 8 follow it.
  EXPECT_EQ(t.line_length(-1), 2 + 8);
  char buf[32] = {};
  EXPECT_EQ(t.copy_line(1, buf, sizeof buf), 11);
  EXPECT_EQ(std::string(buf, 11), "second line");
  // No place is kept for a closing zero: room for 3 yields 3 characters. A caller must go by the
  // returned count, and a line that does not exist gives 0.
  EXPECT_EQ(t.copy_line(1, buf, 3), 3);
  EXPECT_EQ(t.copy_line(7, buf, sizeof buf), 0);
}

TEST(EditModel, PastedLineBreaks) {
  // For several lines, a lone line feed, a lone carriage return and a pair each become one pair. A
  // single-line model keeps what comes before the first break.
  EXPECT_EQ(EditText(true).paste_text("a\nb\rc\r\nd"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(EditText(false).paste_text("first\r\nsecond"), "first");
  EXPECT_EQ(EditText(false).paste_text("tab\there"), "tab\there");
}

TEST(EditModel, PositionsFromPixels) {
  EditText t = model("abcd\r\nef", true);
  win16::user::EditMetrics m = t.metrics();
  m.width.fill(10);
  t.set_metrics(m, 0);
  EXPECT_EQ(t.x_of(3), 30);
  // The result is measured from the start of the position's own line: 7 is one character into the
  // second line, which starts at 6, so x is 10.
  EXPECT_EQ(t.x_of(7), 10);
  EXPECT_EQ(t.pos_at(0, 14), 1);
  EXPECT_EQ(t.pos_at(0, 15), 2);  // from the middle of a character on, the next
  // Points outside a line are held to its ends: far to the right gives 4, just before the break,
  // and left of the second line gives its start, 6.
  EXPECT_EQ(t.pos_at(0, 500), 4);
  EXPECT_EQ(t.pos_at(1, -5), 6);
  m.mask = '*';
  // Only the mask gets the width 6 while the letters keep 10, so 3 x 6 = 18 proves that the
  // letters' own widths are not used.
  m.width['*'] = 6;
  t.set_metrics(m, 0);
  EXPECT_EQ(t.x_of(3), 18);  // a password measures by its mask
}

TEST(EditModel, AUtf8TextStepsOverWholeCharacters) {
  // "café" in UTF-8: the é is the two bytes C3 A9 and one character of 7 pixels.
  const std::string cafe = "caf\xC3\xA9";
  EditText t = model(cafe);
  ASSERT_TRUE(t.utf8());
  win16::user::EditMetrics m = t.metrics();
  // The callback is meant for the two-byte character alone. Were it asked about plain letters,
  // each would count 100 pixels and the x of 10 below, made of 3 x 1 + 7, would not come out.
  m.measure = [](std::string_view ch) { return ch == "\xC3\xA9" ? 7 : 100; };
  t.set_metrics(m, 0);
  std::vector<int> stops;
  // The bound of five rounds ends the loop even if the caret stops moving before the end of the
  // text.
  for (int i = 0; i < 5 && t.caret() < t.length(); ++i) {
    t.move(EditMove::Right, false);
    stops.push_back(t.caret());
  }
  EXPECT_EQ(stops, (std::vector<int>{1, 2, 3, 5}));  // four characters for the caret
  t.move(EditMove::Left, false);
  EXPECT_EQ(t.caret(), 3);
  EXPECT_EQ(t.x_of(5), 10);
  // The é covers the pixels 3 to 10 and its middle is at 6.5, so 6 falls to its start at 3 and 7
  // to its end at 5.
  EXPECT_EQ(t.pos_at(0, 6), 3);
  EXPECT_EQ(t.pos_at(0, 7), 5);
  t.set_selection(0, 4);  // inside the é: its start
  EXPECT_EQ(t.caret(), 3);
  t.move(EditMove::End, false);
  EXPECT_TRUE(t.erase_back());
  EXPECT_EQ(t.text(), "caf");
  t = model(cafe);
  t.set_selection(3, 3);
  EXPECT_TRUE(t.erase_forward());
  EXPECT_EQ(t.text(), "caf");

  // Other texts stay bytes: a typed cp1252 é, and bytes that are not valid UTF-8 (until
  // an edit leaves a valid UTF-8 text).
  EditText typed = model("caf\xE9");
  EXPECT_FALSE(typed.utf8());
  typed.move(EditMove::Finish, false);
  typed.move(EditMove::Left, false);
  EXPECT_EQ(typed.caret(), 3);
  // The FF makes the whole text invalid as UTF-8, so it is handled byte by byte. Once that byte is
  // erased the remaining two are one valid character, and a single step left goes from 2 to 0.
  EditText broken = model("\xC3\xA9\xFF");
  EXPECT_FALSE(broken.utf8());
  broken.move(EditMove::Finish, false);
  broken.erase_back();
  EXPECT_EQ(broken.text(), "\xC3\xA9");
  EXPECT_TRUE(broken.utf8());
  broken.move(EditMove::Left, false);
  EXPECT_EQ(broken.caret(), 0);

  // The limit never cuts a UTF-8 character in half.
  EditText limited = model("");
  // The limit counts bytes. Four would hold "caf" and the first byte of the é, so the whole
  // character is left out and three bytes remain.
  limited.set_limit(4);
  EXPECT_TRUE(limited.replace_selection(cafe).truncated);
  EXPECT_EQ(limited.text(), "caf");
}

// --- fields on the headless host ----------------------------------------------------------

struct Note {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Note> g_notes;

// Commands are recorded and answered here; other messages take the default path. The list keeps
// the order of arrival, which the tests compare.
LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_COMMAND) {
    g_notes.push_back(Note{msg, wp, lp});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class EditField : public bytana::test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    make_parent("EditTestParent", parent_proc, "Edit", 20, 20, 320, 200);
    g_notes.clear();
  }

  // The field gets control id 7, which the notification check expects. It takes the focus so that
  // host keys reach it, and the notes from creation and focus are dropped only after the pump, so
  // later counts start from none.
  HWND field(DWORD style, const char* text = "", int width = 200, int height = 24) {
    HWND e = CreateWindow("EDIT", text, WS_CHILD | WS_VISIBLE | style, 10, 10, width, height,
                          parent_, 7, 0, nullptr);
    EXPECT_TRUE(e);
    SetFocus(e);
    pump();
    g_notes.clear();
    return e;
  }
  // The field is not named here: the events go to the host window, and the focus decides which
  // control gets the text.
  void type(std::string_view text) {
    host_.push_events(hl::type_text(host_id(), text));
    pump();
  }
  void key(uint16_t vk, uint8_t mods = 0) {
    host_.push_events(hl::keystroke(host_id(), vk, mods));
    pump();
  }
  std::string text(HWND e) { return win16::testing::window_text(e); }
  // In the 16-bit WM_COMMAND layout wp holds the control's id, the low word of lp its window and
  // the high word the code. The checks in the loop also catch a note from another control, for
  // instance when two fields live in one test.
  std::vector<UINT> codes(HWND e) {
    std::vector<UINT> out;
    for (const Note& n : g_notes) {
      EXPECT_EQ(n.wp, 7);
      EXPECT_EQ(LOWORD(n.lp), e);
      out.push_back(HIWORD(n.lp));
    }
    return out;
  }
  // The 16-bit EM_SETSEL takes both positions packed into lp. An end of -1 becomes 0xFFFF in the
  // high word, which selects up to the end of the text.
  void select(HWND e, int start, int end) { SendMessage(e, EM_SETSEL, 0, MAKELPARAM(start, end)); }
};

TEST_F(EditField, TypedTextIsReadBackAndEachChangeIsNotified) {
  HWND e = field(WS_BORDER | ES_AUTOHSCROLL);
  type("Hi there");
  EXPECT_EQ(text(e), "Hi there");
  EXPECT_EQ(GetWindowTextLength(e), 8);
  std::vector<UINT> want;
  // Eight characters must give eight pairs, sixteen codes, with EN_UPDATE before EN_CHANGE in each
  // pair.
  for (int i = 0; i < 8; ++i) want.insert(want.end(), {EN_UPDATE, EN_CHANGE});
  EXPECT_EQ(codes(e), want);
  g_notes.clear();
  key(VK_BACK);
  key(VK_BACK);
  type("\x01");  // Ctrl+A: control characters are refused
  EXPECT_EQ(text(e), "Hi the");
  // Two pairs for the two backspaces: the refused control character changes nothing and so
  // notifies nothing.
  EXPECT_EQ(codes(e), (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
}

TEST_F(EditField, UppercaseFieldConvertsTypedLettersOfTheAnsiSet) {
  HWND e = field(WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL);
  type("abc \xE9t\xE9");
  EXPECT_EQ(text(e), "ABC \xC9T\xC9");
}

TEST_F(EditField, ShiftHomeAndShiftArrowsSelect) {
  struct Case {
    std::vector<std::pair<uint16_t, uint8_t>> keys;
    int sel_start, sel_end;
  };
  const Case cases[] = {
      {{{VK_HOME, MOD_SHIFT}}, 0, 5},
      {{{VK_LEFT, MOD_SHIFT}, {VK_LEFT, MOD_SHIFT}}, 3, 5},
      {{{VK_HOME, 0}, {VK_END, MOD_SHIFT}}, 0, 5},
      {{{VK_HOME, MOD_SHIFT}, {VK_RIGHT, 0}}, 5, 5},
      {{{VK_LEFT, MOD_CTRL | MOD_SHIFT}}, 0, 5},
  };
  HWND e = field(WS_BORDER | ES_AUTOHSCROLL);
  for (const Case& c : cases) {
    // Resetting the text and pressing End puts the caret at 5 before the keys of a case, so no
    // selection carries over from the one before.
    SetWindowText(e, "hello");
    key(VK_END);
    for (auto [vk, mods] : c.keys) key(vk, mods);
    LRESULT sel = SendMessage(e, EM_GETSEL, 0, 0);
    EXPECT_EQ(LOWORD(sel), c.sel_start);
    EXPECT_EQ(HIWORD(sel), c.sel_end);
  }
  // The last case left the five letters selected with the caret at 0. Shift+Home keeps that
  // selection, and the typed letter replaces it.
  key(VK_HOME, MOD_SHIFT);
  type("J");
  EXPECT_EQ(text(e), "J");
}

TEST_F(EditField, ClipboardKeysGoThroughTheDesktopClipboard) {
  struct Case {
    const char* name;
    DWORD style;
    const char* start;
    int sel_from, sel_to;
    const char* clip_before;
    uint16_t vk;
    uint8_t mods;
    const char* text;
    const char* clip_after;
  };
  // A case gives the clipboard before and after, so a refusal shows on both sides: read-only
  // Ctrl+X copies "keep" but leaves the text, and a password leaves "old" on the clipboard. A
  // paste into one line takes "one" only, while the clipboard keeps both lines.
  const Case cases[] = {
      {"Ctrl+C", 0, "copy me", 0, -1, "", 'C', MOD_CTRL, "copy me", "copy me"},
      {"Ctrl+Insert", 0, "copy me", 5, 7, "", VK_INSERT, MOD_CTRL, "copy me", "me"},
      {"Ctrl+X", 0, "cut me", 0, 4, "", 'X', MOD_CTRL, "me", "cut "},
      {"Shift+Delete", 0, "cut me", 3, 6, "", VK_DELETE, MOD_SHIFT, "cut", " me"},
      {"Ctrl+V", 0, "ab", 2, 2, "XY", 'V', MOD_CTRL, "abXY", "XY"},
      {"Shift+Insert over a selection", 0, "abc", 0, 2, "Z", VK_INSERT, MOD_SHIFT, "Zc", "Z"},
      {"one line of a paste", 0, "", 0, 0, "one\ntwo", 'V', MOD_CTRL, "one", "one\ntwo"},
      {"paste converts case", ES_UPPERCASE, "", 0, 0, "low", 'V', MOD_CTRL, "LOW", "low"},
      {"read-only copies but keeps", ES_READONLY, "keep", 0, -1, "", 'X', MOD_CTRL, "keep", "keep"},
      {"read-only takes no paste", ES_READONLY, "keep", 4, 4, "more", 'V', MOD_CTRL, "keep",
       "more"},
      {"a password is not copied", ES_PASSWORD, "secret", 0, -1, "old", 'C', MOD_CTRL, "secret",
       "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND e = field(WS_BORDER | ES_AUTOHSCROLL | c.style, c.start);
    // The clipboard is set anew for each case, since it belongs to the host and would otherwise
    // still hold the text of the case before.
    host_.set_clipboard_text(c.clip_before);
    select(e, c.sel_from, c.sel_to);
    key(c.vk, c.mods);
    EXPECT_EQ(text(e), c.text);
    EXPECT_EQ(host_.clipboard(), c.clip_after);
    DestroyWindow(e);
  }
}

TEST_F(EditField, ClipboardMessagesAndTheFormatCall) {
  HWND e = field(WS_BORDER | ES_AUTOHSCROLL, "one two");
  host_.set_clipboard_text("");
  // Empty text on the host's clipboard counts as no text format being available.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  select(e, 4, 7);
  SendMessage(e, WM_COPY, 0, 0);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  SendMessage(e, WM_CLEAR, 0, 0);
  EXPECT_EQ(text(e), "one ");
  SendMessage(e, WM_PASTE, 0, 0);
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "one twotwo");
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  // Undo takes back the second paste only, so "one twotwo" returns to "one two": two pastes do not
  // join into one step.
  EXPECT_TRUE(SendMessage(e, EM_UNDO, 0, 0));
  EXPECT_EQ(text(e), "one two");
  // A clipboard opened elsewhere keeps the field from using it.
  ASSERT_TRUE(OpenClipboard(parent_));
  // The parent holds the clipboard open, so a second window cannot open it, and the paste below
  // leaves the text alone.
  EXPECT_FALSE(OpenClipboard(e));
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(text(e), "one two");
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // Emptying works only while the clipboard is open, so the call after CloseClipboard fails.
  EXPECT_FALSE(EmptyClipboard());
}

TEST_F(EditField, WhatDoesNotFitIsRefusedWithMaxText) {
  // Without ES_AUTOHSCROLL the field takes no more than it shows.
  HWND narrow = field(WS_BORDER, "", 60);
  type(std::string(40, 'w'));
  // How many letters fit depends on the font, so the test only demands some but not all of them.
  // The refusals must then make up the rest, one EN_MAXTEXT for each letter that was not taken.
  int kept = GetWindowTextLength(narrow);
  EXPECT_GT(kept, 0);
  EXPECT_LT(kept, 40);
  int maxtext = 0;
  for (UINT c : codes(narrow)) maxtext += c == EN_MAXTEXT;
  EXPECT_EQ(maxtext, 40 - kept);
  DestroyWindow(narrow);

  // With it, the field scrolls and the caret stays in sight.
  HWND wide = field(WS_BORDER | ES_AUTOHSCROLL, "", 60);
  type(std::string(40, 'w'));
  EXPECT_EQ(GetWindowTextLength(wide), 40);
  POINT caret;
  GetCaretPos(&caret);
  RECT client;
  GetClientRect(wide, &client);
  EXPECT_GT(caret.x, 0);
  EXPECT_LT(caret.x, client.right);
  DestroyWindow(wide);

  // It scrolls by ten characters at a time.
  HWND steps = field(WS_BORDER | ES_AUTOHSCROLL, "", 140);
  win16::testing::trace_enable(true);
  type("abcdefghijklmnopqrstuvwxyz");
  std::string last;
  // The last text drawn for this window shows the final scroll state, and its first letter gives
  // the offset: k would mean 10 and u would mean 20. It must not be a, or the field never
  // scrolled, and it must end in z, where the caret is.
  for (const auto& t : win16::testing::trace_take())
    if (t.window == steps) last = t.text;
  win16::testing::trace_enable(false);
  ASSERT_FALSE(last.empty());
  EXPECT_EQ((last[0] - 'a') % 10, 0) << last;
  EXPECT_NE(last[0], 'a');
  EXPECT_EQ(last.back(), 'z');
  DestroyWindow(steps);

  // EM_LIMITTEXT limits what is typed, not what the program sets.
  HWND limited = field(WS_BORDER | ES_AUTOHSCROLL);
  SendMessage(limited, EM_LIMITTEXT, 4, 0);
  type("abcdef");
  EXPECT_EQ(text(limited), "abcd");
  int refused = 0;
  for (UINT c : codes(limited)) refused += c == EN_MAXTEXT;
  // Four of the six letters fit, and the two refused ones send one note each.
  EXPECT_EQ(refused, 2);
  SetWindowText(limited, "longer than four");
  EXPECT_EQ(text(limited), "longer than four");
}

TEST_F(EditField, MultiLineFieldTakesEnterAndTab) {
  HWND e = field(WS_BORDER | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL, "", 200, 60);
  type("one\ntwo\tx");
  EXPECT_EQ(text(e), "one\r\ntwo\tx");
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
  // Enter is stored as two characters, so the second line starts at 3 + 2 = 5. Its length is also
  // 5, with the tab counted as one character.
  EXPECT_EQ(SendMessage(e, EM_LINEINDEX, 1, 0), 5);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 5, 0), 5);
  char line[16] = {};
  // EM_GETLINE reads the buffer's size from its first word. Setting the low byte is enough, as the
  // rest of the array is zero and the platform is little-endian. The reply is a count, so the
  // check below takes exactly three characters.
  line[0] = sizeof line;
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 3);
  EXPECT_EQ(std::string(line, 3), "one");
  key(VK_UP);
  key(VK_HOME);
  key(VK_DOWN, MOD_SHIFT);
  // Up and Home bring the caret to 0, and Shift+Down moves it to the same column one line lower,
  // which is position 5.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 5));

  // A single-line field refuses both.
  HWND single = field(WS_BORDER | ES_AUTOHSCROLL);
  type("a\n\tb");
  EXPECT_EQ(text(single), "ab");
}

TEST_F(EditField, MultiLineFieldWithoutAutoVScrollTakesOnlyItsLines) {
  // Two lines of the system font fit.
  HWND e = field(WS_BORDER | ES_MULTILINE | ES_WANTRETURN, "", 200, 40);
  type("1\n2\n3");
  EXPECT_EQ(text(e), "1\r\n23");  // the second Enter found no room
  // Words wrap at the width instead of running out of sight.
  SetWindowText(e, "");
  type("aaaa bbbb cccc dddd eeee ffff gggg");
  // Exactly two lines: one would mean that the text did not wrap, and three that the field took a
  // line it cannot show.
  EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 2);
}

TEST_F(EditField, DialogCodes) {
  struct Case {
    DWORD style;
    UINT msg;
    WPARAM key;
    LRESULT code;
  };
  const LRESULT base = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  // Enter is claimed only by a multi-line field with ES_WANTRETURN, and only when the query
  // carries a message for that key. Tab, a query without a message, and the style on a single-line
  // field all give the plain code.
  const Case cases[] = {
      {0, 0, 0, base},
      {ES_MULTILINE, WM_KEYDOWN, VK_RETURN, base},
      {ES_MULTILINE | ES_WANTRETURN, WM_KEYDOWN, VK_RETURN, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE | ES_WANTRETURN, WM_CHAR, VK_RETURN, base | DLGC_WANTALLKEYS},
      {ES_MULTILINE | ES_WANTRETURN, WM_KEYDOWN, VK_TAB, base},
      {ES_MULTILINE | ES_WANTRETURN, 0, 0, base},
      {ES_WANTRETURN, WM_KEYDOWN, VK_RETURN, base},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.msg << " " << c.key);
    HWND e = field(c.style);
    MSG m{e, c.msg, c.key, 0, 0, {}};
    // A case without a message passes 0 in lp, the form of the query that asks about no particular
    // key. The MSG is built by hand and only its address is passed.
    EXPECT_EQ(SendMessage(e, WM_GETDLGCODE, 0, c.msg ? reinterpret_cast<LPARAM>(&m) : 0), c.code);
    DestroyWindow(e);
  }
}

TEST_F(EditField, FocusNotifiesAndCarriesTheCaret) {
  HWND e = field(WS_BORDER | ES_AUTOHSCROLL, "text");
  // Nothing is pumped between the focus changes and the check, so both notes must be sent while
  // SetFocus runs and not merely queued.
  SetFocus(parent_);
  SetFocus(e);
  EXPECT_EQ(codes(e), (std::vector<UINT>{EN_KILLFOCUS, EN_SETFOCUS}));
  // The caret stands at the text's start, after the border and margin, and moves with it.
  POINT at_start, at_end;
  GetCaretPos(&at_start);
  key(VK_END);
  GetCaretPos(&at_end);
  // The text is measured in the system font, which the field uses as no other was set. The caret
  // must move by exactly this width from the start to the end.
  HDC dc = GetDC(e);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int width = LOWORD(GetTextExtent(dc, "text", 4));
  ReleaseDC(e, dc);
  EXPECT_EQ(at_end.x - at_start.x, width);
  EXPECT_EQ(at_end.y, at_start.y);
}

TEST_F(EditField, CaretInvertsItsPlaceNestsAndBlinks) {
  // With the clock under the test's control, no blink can fall between two pixel reads.
  win16::testing::use_virtual_clock(true, 5000);
  HWND e = field(ES_AUTOHSCROLL);  // white, the caret shows black
  // The focus leaves the field first, so that its own caret is gone and the one created below is
  // the only one to draw.
  SetFocus(parent_);
  pump();
  auto px = [&](int x, int y) { return win16::testing::client_pixel(e, x, y); };
  const uint32_t white = 0xFFFFFFu, black = 0x000000u;
  ASSERT_EQ(px(150, 4), white);
  // The caret is 2 wide and 10 high. Placed at (150,4) it covers x 150 to 151 and y 4 to 13, so
  // (151,13) is its last pixel and x 152 lies outside.
  CreateCaret(e, 0, 2, 10);
  SetCaretPos(150, 4);
  EXPECT_EQ(px(150, 4), white) << "a new caret is hidden";
  ShowCaret(e);
  EXPECT_EQ(px(150, 4), black);
  EXPECT_EQ(px(151, 13), black);
  EXPECT_EQ(px(152, 4), white);
  // Hiding is counted: after two calls it takes two ShowCaret calls before the caret is drawn
  // again.
  HideCaret(e);
  HideCaret(e);
  EXPECT_EQ(px(150, 4), white);
  ShowCaret(e);
  EXPECT_EQ(px(150, 4), white) << "hidden twice, shown once";
  ShowCaret(e);
  EXPECT_EQ(px(150, 4), black);
  // Moving a visible caret must restore the pixels at the old place before it inverts the new one,
  // or a black bar would stay behind.
  SetCaretPos(160, 4);
  EXPECT_EQ(px(150, 4), white);
  EXPECT_EQ(px(160, 4), black);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p.x, 160);
  // It blinks every 500 ms.
  win16::testing::advance_clock(520);
  pump();
  EXPECT_EQ(px(160, 4), white);
  win16::testing::advance_clock(520);
  pump();
  EXPECT_EQ(px(160, 4), black);
  // Destroying a caret that is showing has to restore the pixels under it as well.
  DestroyCaret();
  EXPECT_EQ(px(160, 4), white);
  win16::testing::advance_clock(520);
  pump();
  EXPECT_EQ(px(160, 4), white) << "no blink after the caret is gone";
  win16::testing::use_virtual_clock(false);
}

TEST_F(EditField, MouseDragSelectsWithTheCapture) {
  HWND e = field(WS_BORDER | ES_AUTOHSCROLL, "abcdef");
  // The focus is moved away so that the mouse press has to bring it back, which is checked after
  // the press along with the capture.
  SetFocus(parent_);
  pump();
  uint32_t id = 0;
  int x0, y0, x1, y1;
  ASSERT_TRUE(win16::testing::client_to_host(e, 2, 10, id, x0, y0));
  ASSERT_TRUE(win16::testing::client_to_host(e, 190, 10, id, x1, y1));
  host_.push_event(hl::mouse_move(id, x0, y0));
  host_.push_event(hl::mouse_down(id, x0, y0));
  pump();
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(GetCapture(), e);
  host_.push_event(hl::mouse_move(id, (x0 + x1) / 2, y0, 1));
  host_.push_event(hl::mouse_move(id, x1 + 40, y1, 1));  // past the field's edge
  host_.push_event(hl::mouse_up(id, x1 + 40, y1));
  pump();
  EXPECT_EQ(GetCapture(), 0);
  // The low word is the start and the high word the end: the whole six letters, although the drag
  // ended outside the field.
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(0, 6));
  // A click places the caret; Shift+click extends a selection from it.
  host_.push_events(hl::click(id, x1, y1));
  pump();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(6, 6));
  HDC dc = GetDC(e);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int abc = LOWORD(GetTextExtent(dc, "abc", 3));
  ReleaseDC(e, dc);
  int xs, ys;
  // The point falls about one "abc" into the text, at the boundary 3. With the anchor at 6 the
  // selection becomes 3 to 6.
  ASSERT_TRUE(win16::testing::client_to_host(e, 3 + abc, 10, id, xs, ys));
  host_.push_events(hl::click(id, xs, ys, 1, false, MOD_SHIFT));
  pump();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(3, 6));
}

TEST_F(EditField, ShowsTextInASunkenFieldWithTheParentsColours) {
  // Tracing starts before the field exists, so that its first painting is recorded too.
  win16::testing::trace_enable(true);
  HWND e = field(WS_BORDER | ES_AUTOHSCROLL, "Shown");
  UpdateWindow(parent_);
  std::vector<win16::testing::TextTrace> drawn = win16::testing::trace_take();
  win16::testing::trace_enable(false);
  std::vector<std::string> seen;
  for (const auto& t : drawn)
    if (t.window == e) seen.push_back(t.text);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), "Shown");
  // The border: grey and white outside, black and face grey inside (parent coordinates).
  RECT r;
  GetWindowRect(e, &r);
  POINT o{r.left, r.top};
  ScreenToClient(parent_, &o);
  int w = r.right - r.left, h = r.bottom - r.top;
  // The border lies outside the field's client area, so it is read through the parent, with the
  // field's corner converted from screen to parent coordinates as the origin.
  auto px = [&](int x, int y) { return win16::testing::client_pixel(parent_, o.x + x, o.y + y); };
  EXPECT_EQ(px(5, 0), 0x808080u);
  EXPECT_EQ(px(0, 5), 0x808080u);
  EXPECT_EQ(px(5, h - 1), 0xFFFFFFu);
  EXPECT_EQ(px(w - 1, 5), 0xFFFFFFu);
  EXPECT_EQ(px(5, 1), 0x000000u);
  EXPECT_EQ(px(1, 5), 0x000000u);
  EXPECT_EQ(px(5, h - 2), 0xC0C0C0u);
  EXPECT_EQ(px(w - 2, 5), 0xC0C0C0u);
  EXPECT_EQ(px(w - 6, h / 2), 0xFFFFFFu);  // the white field of CTLCOLOR_EDIT
}

TEST_F(EditField, AUtf8FileNameIsShownMeasuredAndErasedAsUtf8) {
  const std::string cafe = "caf\xC3\xA9";
  HWND e = field(ES_AUTOHSCROLL, cafe.c_str());
  UpdateWindow(parent_);
  RECT fr;
  // This rectangle is where the field lays out its text. Its corner is the origin for comparing
  // pixels and caret positions with the reference below.
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
  // What TextOut shows for "café" in the field's font, black on white, as the reference.
  HDC mdc = CreateCompatibleDC(0);
  HBITMAP bm = CreateCompatibleBitmap(mdc, 100, 40);
  HGDIOBJ old_bm = SelectObject(mdc, bm);
  HGDIOBJ old_font = SelectObject(mdc, GetStockObject(SYSTEM_FONT));
  RECT all{0, 0, 100, 40};
  FillRect(mdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetTextColor(mdc, RGB(0, 0, 0));
  SetBkMode(mdc, TRANSPARENT);
  TextOut(mdc, 0, 0, cafe.data(), static_cast<int>(cafe.size()));
  auto width = [&](const std::string& s) {
    SIZE size{};
    GetTextExtentPoint(mdc, s.data(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
  };
  int shown = width(cafe), left = width("caf");
  ASSERT_LT(shown, width("caf\xC3\xA9\xC3"));  // four characters, not the five bytes
  // The é's cells in the field hold the same pixels as the reference's.
  int ink = 0, differ = 0;
  for (int y = 0; y < fr.bottom - fr.top; ++y)
    for (int x = left; x < shown; ++x) {
      COLORREF p = GetPixel(mdc, x, y);
      // A COLORREF keeps red in its low byte while the host's pixel has it in the high one, so the
      // parts are put in the other order before the comparison.
      uint32_t want = (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p);
      // Counting the pixels that are not white proves that the reference holds a drawn character;
      // two blank areas would match as well.
      ink += want != 0xFFFFFFu;
      differ += want != win16::testing::client_pixel(e, fr.left + x, fr.top + y);
    }
  SelectObject(mdc, old_font);
  // The first bitmap is selected back before the delete, since a bitmap that is still selected
  // into a DC cannot be deleted. The inner call returns the test's own bitmap, and that is the one
  // deleted.
  DeleteObject(SelectObject(mdc, old_bm));
  DeleteDC(mdc);
  EXPECT_GT(ink, 5);
  EXPECT_EQ(differ, 0);
  key(VK_END);
  POINT caret{};
  GetCaretPos(&caret);
  EXPECT_EQ(caret.x, fr.left + shown);
  key(VK_LEFT);
  GetCaretPos(&caret);
  // One step left crosses both bytes of the é: the caret stands after "caf" at position 3, not at
  // 4 between the bytes.
  EXPECT_EQ(caret.x, fr.left + left);
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(3, 3));
  key(VK_END);
  key(VK_BACK);
  // A single Backspace removes the two bytes together.
  EXPECT_EQ(text(e), "caf");
  // A typed é is the cp1252 byte, and stays one.
  type("\xE9");
  EXPECT_EQ(text(e), "caf\xE9");
  key(VK_BACK);
  EXPECT_EQ(text(e), "caf");
}

TEST_F(EditField, DisabledFieldShowsGreyText) {
  HWND e = field(ES_AUTOHSCROLL, "MMMM");
  EnableWindow(e, FALSE);
  UpdateWindow(parent_);
  RECT c;
  GetClientRect(e, &c);
  // The whole client area is counted, so the exact place of the letters does not matter. The field
  // has no border style, whose grey and black edges could blur the result.
  int grey = 0, black = 0;
  for (int y = 0; y < c.bottom; ++y)
    for (int x = 0; x < c.right; ++x) {
      uint32_t p = win16::testing::client_pixel(e, x, y);
      grey += p == 0x808080u;
      black += p == 0x000000u;
    }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(black, 0);
}

}  // namespace
