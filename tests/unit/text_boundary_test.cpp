// Text across the places where the layer meets the desktop, on the headless host: the
// clipboard both ways, the primary selection (select, then paste with the middle button)
// and window titles. Every string of the table keeps its characters: ASCII, cp1252 bytes,
// UTF-8 names and ill-formed UTF-8, which the layer reads as cp1252.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_test.h"
#include "text_cases.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

using bytana::test::Bytes;
using bytana::test::kTextCases;
using bytana::test::TextCase;
namespace hl = win16::host::headless;
using win16::host::MOD_CTRL;
using win16::host::MOD_SHIFT;

// "café ü.bin" in UTF-8, as a Linux file name is, and in cp1252, as typed.
const std::string kUtf8Name = "caf\xC3\xA9 \xC3\xBC.bin";
const std::string kTypedName = "caf\xE9 \xFC.bin";

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProc(hwnd, msg, wp, lp);
}

class TextBoundary : public bytana::test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    make_parent("TextBoundaryParent", parent_proc, "Text", 20, 20, 420, 200);
  }

  HWND field(const std::string& text, DWORD style = 0) {
    HWND e = CreateWindow("EDIT", text.c_str(),
                          WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL | style, 10, 10, 380,
                          24, parent_, 7, 0, nullptr);
    EXPECT_TRUE(e);
    SetFocus(e);
    pump();
    return e;
  }
  void key(uint16_t vk, uint8_t mods = 0) {
    host_.push_events(hl::keystroke(host_id(), vk, mods));
    pump();
  }
  // Clicks with a button at a client point of a control.
  void click(HWND hwnd, int x, int y, uint8_t button) {
    int hx, hy;
    host_point(hwnd, x, y, hx, hy);
    host_.push_events(hl::click(host_id(), hx, hy, button));
    pump();
  }
  std::string text(HWND e) { return win16::testing::window_text(e); }
  std::string title() {
    for (const auto& w : host_.windows())
      if (w.id == host_id()) return w.title;
    return "(no window)";
  }
};

TEST_F(TextBoundary, EveryStringKeepsItsCharactersThroughClipboardSelectionAndTitle) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    // Copied: the desktop receives the characters the field shows.
    HWND e = field(c.bytes);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
    key('C', MOD_CTRL);
    EXPECT_EQ(host_.clipboard(), c.utf8);
    // Selected with the keyboard: the desktop's primary selection holds them too.
    key(VK_HOME);
    key(VK_END, MOD_SHIFT);
    EXPECT_EQ(host_.primary_selection(), c.utf8);
    DestroyWindow(e);

    // Pasted into an empty field: as cp1252 where the code page has every character.
    e = field("");
    key('V', MOD_CTRL);
    EXPECT_EQ(text(e), c.pasted);
    DestroyWindow(e);

    // Pasted after a UTF-8 name, the whole stays UTF-8 and shows both.
    e = field(kUtf8Name);
    key(VK_END);
    key('V', MOD_CTRL);
    SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
    key('C', MOD_CTRL);
    EXPECT_EQ(host_.clipboard(), kUtf8Name + c.utf8);
    DestroyWindow(e);

    // The middle button pastes the primary selection where it is pressed.
    host_.set_primary_selection_text(c.utf8);
    host_.set_clipboard_text("the clipboard");
    e = field("name.bin");
    click(e, 1, 10, 3);
    EXPECT_EQ(text(e), c.pasted + "name.bin");
    EXPECT_EQ(host_.clipboard(), "the clipboard");
    DestroyWindow(e);

    // A window title shows the same characters.
    SetWindowText(parent_, c.bytes.c_str());
    pump();
    EXPECT_EQ(title(), c.utf8);
  }
}

TEST_F(TextBoundary, TypingAndPastingIntoANameKeepEveryCharacterAsTheNameShowsIt) {
  struct Case {
    const char* name;
    std::string start;    // the field's text, the caret at its end
    std::string desktop;  // the clipboard, when pasted; else typed
    bool paste;
    std::string want;
    bool over_all = false;  // over the whole text selected, not at its end
  };
  const Case cases[] = {
      // The keyboard types cp1252: into a UTF-8 name, é goes in as UTF-8.
      {"typed into a UTF-8 name", kUtf8Name, "\xE9", false, kUtf8Name + "\xC3\xA9"},
      {"typed into a cp1252 name", kTypedName, "\xE9", false, kTypedName + "\xE9"},
      // The desktop's UTF-8 into a cp1252 text: its bytes in cp1252, and "?" for a
      // character that cp1252 lacks, as Windows gives such text to its programs.
      {"pasted into a cp1252 name", kTypedName, "\xC3\xA9", true, kTypedName + "\xE9"},
      {"pasted beyond cp1252", kTypedName, "\xE6\x97\xA5.x", true, kTypedName + "?.x"},
      // Over the whole text nothing of it is left to fit: the paste reads as it is.
      {"pasted over a whole cp1252 name", kTypedName, "\xE6\x97\xA5.x", true, "\xE6\x97\xA5.x",
       true},
      {"typed over a whole UTF-8 name", kUtf8Name, "\xE9", false, "\xE9", true},
      // Lines from the desktop end in LF; a multi-line field would make them CR LF, a
      // single line takes the first.
      {"the first line of a paste", "", "one\ntwo", true, "one"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND e = field(c.start);
    key(VK_END);
    if (c.over_all) key(VK_HOME, MOD_SHIFT);
    if (c.paste) {
      host_.set_clipboard_text(c.desktop);
      key('V', MOD_CTRL);
    } else {
      host_.push_events(hl::type_text(host_id(), c.desktop));
      pump();
    }
    EXPECT_EQ(text(e), c.want);
    DestroyWindow(e);
  }
}

TEST_F(TextBoundary, LinesAreCrLfInsideAndLfOnTheDesktop) {
  HWND e = field("", ES_MULTILINE | ES_AUTOVSCROLL);
  host_.set_clipboard_text("caf\xC3\xA9\nline two\n");
  key('V', MOD_CTRL);
  EXPECT_EQ(text(e), "caf\xE9\r\nline two\r\n");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
  host_.set_clipboard_text("");
  key('C', MOD_CTRL);
  EXPECT_EQ(host_.clipboard(), "caf\xC3\xA9\nline two\n");
}

TEST_F(TextBoundary, OnlyWhatTheUserSelectsIsOfferedAndAPasswordNever) {
  host_.set_primary_selection_text("before");
  // A selection the program makes (and the dialog manager's select-all) is not offered.
  HWND e = field("program text");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, -1));
  pump();
  EXPECT_EQ(host_.primary_selection(), "before");
  // A double click on a word is.
  int hx, hy;
  host_point(e, 3, 10, hx, hy);
  host_.push_events(hl::click(host_id(), hx, hy, 1));
  host_.push_events(hl::click(host_id(), hx, hy, 1, true));
  pump();
  EXPECT_EQ(host_.primary_selection(), "program");
  DestroyWindow(e);
  // A password field offers nothing, and a read-only one takes no middle-button paste.
  e = field("secret", ES_PASSWORD);
  key(VK_HOME);
  key(VK_END, MOD_SHIFT);
  EXPECT_EQ(host_.primary_selection(), "program");
  DestroyWindow(e);
  e = field("keep", ES_READONLY);
  click(e, 1, 10, 3);
  EXPECT_EQ(text(e), "keep");
}

}  // namespace
