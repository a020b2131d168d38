// The static control on the headless host: where its text goes, the parent's colours,
// icons, the rectangle kinds; and a picture of all three controls of this family.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "control_test.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

// Runs static controls as children of one parent window and judges them from outside, by the text
// draws traced, the pixels shown and the answers to messages. The parent's window procedure logs
// each colour question of a static in g_asked and answers with g_answer, so a test steers the
// background by setting that global before a repaint. SetUp builds a new parent and resets both
// globals. A test that counts draws enables the trace first, lets the control paint through
// UpdateWindow or pump, and only then takes the records.
struct Asked {
  HDC dc;
  LPARAM lp;
};
std::vector<Asked> g_asked;
HBRUSH g_answer = 0;  // what the parent answers to CTLCOLOR_STATIC; 0 leaves it to Windows

LRESULT CALLBACK parent_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // WM_CTLCOLOR packs two things in lp: the kind of control in the high word and the control's
  // handle in the low word.
  if (msg == WM_CTLCOLOR && HIWORD(lp) == CTLCOLOR_STATIC) {
    g_asked.push_back(Asked{static_cast<HDC>(wp), lp});
    if (g_answer) {
      // The brush fills the control's area, but the cells behind the letters take the DC's
      // background colour, so both have to be red.
      SetBkColor(static_cast<HDC>(wp), RGB(255, 0, 0));
      return g_answer;
    }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HINSTANCE program_instance() {
  return bytana::test::test_task("static_test");
}

class StaticControl : public bytana::test::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    instance_ = program_instance();
    make_parent("StaticTestParent", parent_proc, "Statics", 20, 20, 360, 240, instance_);
    // Both globals outlive the fixture, so without this a test would see the questions and the
    // brush of the one before.
    g_asked.clear();
    g_answer = 0;
  }
  void TearDown() override {
    // The trace would stay on for the next test; here it goes off even when an ASSERT has left the
    // test early.
    win16::testing::trace_enable(false);
    ControlTest::TearDown();
  }

  HWND make(DWORD style, const char* text, int x, int y, int w, int h) {
    HWND s = CreateWindow("Static", text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                          0xFFFF, instance_, nullptr);
    EXPECT_TRUE(s);
    return s;
  }
  // Measures with the font the control itself uses, so that the positions a test expects come from
  // the same widths as the drawing.
  int text_width(HWND s, const char* text) {
    HDC dc = GetDC(s);
    // The control's own font, or the system font while it has been given none.
    HFONT font = static_cast<HFONT>(SendMessage(s, WM_GETFONT, 0, 0));
    SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    int w = LOWORD(GetTextExtent(dc, text, static_cast<int>(strlen(text))));
    ReleaseDC(s, dc);
    return w;
  }
  // Takes the whole trace and keeps one window's records; those of other windows are gone
  // afterwards. A test that compares two windows has to take the trace once and sort it itself.
  std::vector<win16::testing::TextTrace> drawn_by(HWND s) {
    std::vector<win16::testing::TextTrace> out;
    for (auto& t : win16::testing::trace_take())
      if (t.window == s) out.push_back(t);
    return out;
  }

  HINSTANCE instance_ = 0;
};

TEST_F(StaticControl, TextIsPlacedByItsAlignment) {
  struct Case {
    DWORD style;
    const char* text;
    const char* shown;
    int where;  // 0 left, 1 centre, 2 right
  };
  const Case cases[] = {
      {SS_LEFT, "Size:", "Size:", 0},
      {SS_CENTER, "Size:", "Size:", 1},
      {SS_RIGHT, "Size:", "Size:", 2},
      {SS_RIGHT, "&Find:", "Find:", 2},
      {SS_RIGHT | SS_NOPREFIX, "&Find:", "&Find:", 2},
      {SS_LEFTNOWORDWRAP, "Mode:", "Mode:", 0},
      {SS_SIMPLE, "Mode:", "Mode:", 0},
  };
  win16::testing::trace_enable(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.style << " " << c.text);
    HWND s = make(c.style, c.text, 10, 10, 120, 16);
    // Drops whatever creation has traced, so that the one draw counted below comes from
    // UpdateWindow.
    win16::testing::trace_take();
    UpdateWindow(parent_);
    auto drawn = drawn_by(s);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].text, c.shown);
    EXPECT_EQ(drawn[0].y, 0);
    int w = text_width(s, c.shown);
    // For a text 41 wide in the control's 120, centred gives (120 - 41) / 2 = 39, the odd pixel
    // falling to the right, and right-aligned gives 79.
    int want = c.where == 0 ? 0 : c.where == 1 ? (120 - w) / 2 : 120 - w;
    EXPECT_EQ(drawn[0].x, want);
    DestroyWindow(s);
    pump();
  }
}

TEST_F(StaticControl, WordsWrapUnlessTheStyleSaysNot) {
  win16::testing::trace_enable(true);
  HWND wrapped = make(SS_LEFT, "one two three four five", 10, 10, 60, 80);
  HWND kept = make(SS_LEFTNOWORDWRAP, "one two three four five", 10, 100, 60, 20);
  win16::testing::trace_take();
  UpdateWindow(parent_);
  std::vector<win16::testing::TextTrace> all = win16::testing::trace_take();
  int lines_wrapped = 0, lines_kept = 0, last_y = -1;
  for (const auto& t : all) {
    if (t.window == wrapped) {
      ++lines_wrapped;
      // Each record must lie lower than the last, so counting records counts lines; last_y starts
      // at -1 to let a first line at y 0 pass.
      EXPECT_GT(t.y, last_y);
      last_y = t.y;
    }
    if (t.window == kept) ++lines_kept;
  }
  EXPECT_GE(lines_wrapped, 3);
  EXPECT_EQ(lines_kept, 1);
}

TEST_F(StaticControl, ParentColoursTheBackgroundAndNewTextRepaints) {
  HWND s = make(SS_LEFT, "Record:", 10, 10, 100, 16);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  g_answer = red;
  InvalidateRect(s, nullptr, TRUE);
  UpdateWindow(s);
  ASSERT_FALSE(g_asked.empty());
  EXPECT_EQ(LOWORD(g_asked.back().lp), s);
  EXPECT_EQ(HIWORD(g_asked.back().lp), CTLCOLOR_STATIC);
  // The point is near the lower right corner of the 100 x 16 control, clear of the short
  // left-aligned text, so it shows the brush. Pixels read as 0xRRGGBB, while RGB() keeps red in
  // its low byte.
  EXPECT_EQ(win16::testing::client_pixel(s, 98, 14), 0xFF0000u);

  // The default answer: black on the dialog grey.
  g_answer = 0;
  // Enabled only after the red paint, so the single draw found below is the repaint that
  // SetWindowText caused by itself.
  win16::testing::trace_enable(true);
  SetWindowText(s, "Offset:");
  pump();
  auto drawn = drawn_by(s);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].text, "Offset:");
  EXPECT_EQ(win16::testing::client_pixel(s, 98, 14), 0xC0C0C0u);
  EXPECT_EQ(SendMessage(s, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // The brush may go only now: while g_answer held it, any repaint would have handed it out again.
  DeleteObject(red);
}

TEST_F(StaticControl, DisabledTextIsGrey) {
  HWND s = make(SS_LEFT, "MMMM", 10, 10, 100, 16);
  EnableWindow(s, FALSE);
  pump();
  int grey = 0, black = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 100; ++x) {
      uint32_t p = win16::testing::client_pixel(s, x, y);
      // The comparison adds 1 for a match. Some grey pixels and no black one are enough, so the
      // test does not depend on the exact shape of the letters.
      grey += p == 0x808080u;
      black += p == 0x000000u;
    }
  EXPECT_GT(grey, 10);
  EXPECT_EQ(black, 0);
}

TEST_F(StaticControl, FontIsKeptAndUsed) {
  HWND s = make(SS_RIGHT, "WWW", 10, 10, 100, 16);
  EXPECT_EQ(SendMessage(s, WM_GETFONT, 0, 0), 0);  // the system font
  HFONT var = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  win16::testing::trace_enable(true);
  // TRUE in lParam asks for a redraw at once, which is why the trace is already on.
  SendMessage(s, WM_SETFONT, var, TRUE);
  EXPECT_EQ(SendMessage(s, WM_GETFONT, 0, 0), var);
  pump();
  HDC dc = GetDC(s);
  SelectObject(dc, var);
  int var_width = LOWORD(GetTextExtent(dc, "WWW", 3));
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  int system_width = LOWORD(GetTextExtent(dc, "WWW", 3));
  ReleaseDC(s, dc);
  // With equal widths the position checked below could not tell which of the two fonts was used.
  ASSERT_NE(var_width, system_width);
  auto drawn = drawn_by(s);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].x, 100 - var_width);
}

TEST_F(StaticControl, IconStaticTakesTheNamedIconAndItsSize) {
  // Both spellings have to lead to the icon with the number 2400, with the "#" and without it.
  const char* names[] = {"#2400", "2400"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The 18 x 20 asked for gives way to the icon's 32 x 32, while the top left corner stays at 7,
    // 13.
    HWND s = make(SS_ICON, name, 7, 13, 18, 20);
    RECT r;
    GetWindowRect(s, &r);
    EXPECT_EQ(r.right - r.left, 32);
    EXPECT_EQ(r.bottom - r.top, 32);
    // GetWindowRect answers in screen coordinates, so the corner is brought back to the parent's
    // before it is compared.
    POINT o{r.left, r.top};
    ScreenToClient(parent_, &o);
    EXPECT_EQ(o.x, 7);
    EXPECT_EQ(o.y, 13);
    HICON icon = static_cast<HICON>(SendMessage(s, STM_GETICON, 0, 0));
    EXPECT_EQ(icon, LoadIcon(instance_, MAKEINTRESOURCE(2400)));
    DestroyIcon(icon);
    DestroyWindow(s);
  }
  // An icon that does not exist leaves the control empty, still icon-sized.
  HWND none = make(SS_ICON, "#9", 7, 13, 18, 20);
  EXPECT_EQ(SendMessage(none, STM_GETICON, 0, 0), 0);
  RECT r;
  GetClientRect(none, &r);
  EXPECT_EQ(r.right, 32);
}

TEST_F(StaticControl, RectanglesFillAndFramesOutline) {
  struct Case {
    DWORD style;
    uint32_t edge, inside;
  };
  const uint32_t face = 0xC0C0C0u;
  const Case cases[] = {
      {SS_BLACKRECT, 0x000000u, 0x000000u}, {SS_GRAYRECT, 0x808080u, 0x808080u},
      {SS_WHITERECT, 0xFFFFFFu, 0xFFFFFFu}, {SS_BLACKFRAME, 0x000000u, face},
      {SS_GRAYFRAME, 0x808080u, face},      {SS_WHITEFRAME, 0xFFFFFFu, face},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    HWND s = make(c.style, "", 30, 30, 40, 20);
    pump();
    EXPECT_EQ(win16::testing::client_pixel(s, 0, 0), c.edge);
    // In a 40 x 20 control this is the last column and row, so a frame drawn one pixel short would
    // fail here.
    EXPECT_EQ(win16::testing::client_pixel(s, 39, 19), c.edge);
    EXPECT_EQ(win16::testing::client_pixel(s, 20, 10), c.inside);
    DestroyWindow(s);
    pump();
  }
}

// A window with each control of this family, kept as a picture for a look by eye and
// checked at the places that make the look: the sunken edit, the bar's arrows and thumb.
TEST_F(StaticControl, PictureOfTheFamily) {
  make(SS_RIGHT, "&Find:", 10, 14, 40, 16);
  make(SS_LEFT, "A longer static text that wraps onto a second line.", 10, 40, 150, 32);
  make(SS_ICON, "#2400", 10, 80, 18, 20);
  make(SS_BLACKFRAME, "", 60, 80, 40, 32);
  make(SS_GRAYRECT, "", 110, 80, 40, 32);
  HWND edit = CreateWindow("Edit", "Edit text", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                           56, 12, 140, 22, parent_, 101, instance_, nullptr);
  HWND multi =
      CreateWindow("Edit", "Two lines\r\nof text", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE,
                   10, 125, 150, 40, parent_, 102, instance_, nullptr);
  SendMessage(multi, WM_SETFONT, GetStockObject(ANSI_VAR_FONT), FALSE);
  HWND bar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, 300, 10, 17, 150,
                          parent_, 5001, instance_, nullptr);
  // The range is set without a redraw and the position after it with one, so the bar is drawn with
  // both values in place.
  SetScrollRange(bar, SB_CTL, 0, 10, FALSE);
  SetScrollPos(bar, SB_CTL, 3, TRUE);
  HWND hbar = CreateWindow("ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 180, 200, 17,
                           parent_, 5002, instance_, nullptr);
  SetScrollRange(hbar, SB_CTL, 0, 4, FALSE);
  SetScrollPos(hbar, SB_CTL, 4, TRUE);
  SetFocus(edit);
  // Characters 5 up to but not including 9 are the word "text" of "Edit text".
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(5, 9));
  pump();
  std::string folder = std::filesystem::current_path().string() + "/test-screens";
  std::filesystem::create_directories(folder);
  // Saved before the pixel checks, so the picture is there to look at when one of them fails.
  EXPECT_TRUE(host_.write_png(win16::testing::host_window(parent_), folder + "/controls.png"));

  auto at = [&](int x, int y) { return win16::testing::client_pixel(parent_, x, y); };
  EXPECT_EQ(at(60, 12), 0x808080u);   // the edit's outer line
  EXPECT_EQ(at(60, 13), 0x000000u);   // and its inner one
  EXPECT_EQ(at(300, 60), 0x000000u);  // the bar's frame
  EXPECT_EQ(at(301, 11), 0xFFFFFFu);  // the up arrow's highlight
  // The selection shows in the highlight colour.
  int highlight = 0;
  // Row 23 runs through the middle of the edit, which starts at y 12 and is 22 high.
  for (int x = 60; x < 190; ++x) highlight += at(x, 23) == 0x000080u;
  EXPECT_GT(highlight, 5);
}

}  // namespace
