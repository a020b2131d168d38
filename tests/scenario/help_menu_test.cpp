// The Help menu of Bytana with its own help file beside the program: Contents (and F1)
// shows the contents topic, Search opens the viewer's Search dialog and finds topics by
// keyword, How to Use Help shows the viewer's own page; links lead from the contents to
// the topics. Without a help file Contents and Search are grayed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "win16/help_ids.h"

using bytana::test::Scenario;
using win16::host::MOD_ALT;
namespace hl = win16::host::headless;

namespace {

const std::string kHelpSource = std::string(BYTANA_SOURCE_DIR) + "/res/help/bytana.hlp";

HWND viewer() {
  for (HWND h : win16::testing::top_level_windows())
    if (win16::testing::class_name(h) == "Win16HelpViewer" && IsWindowVisible(h)) return h;
  return 0;
}

// The texts drawn in the viewer since the last call.
std::vector<std::string> drawn() {
  std::vector<std::string> out;
  HWND v = viewer();
  for (const auto& t : win16::testing::trace_take())
    if (v && t.window == v) out.push_back(t.text);
  return out;
}

bool has(const std::vector<std::string>& texts, const std::string& want) {
  for (const std::string& t : texts)
    if (t == want) return true;
  return false;
}

// Where a text was last drawn in the viewer, in its client coordinates.
bool drawn_at(const std::string& want, int& x, int& y) {
  HWND v = viewer();
  bool found = false;
  for (const auto& t : win16::testing::trace_take())
    if (v && t.window == v && t.text == want) {
      x = t.x;
      y = t.y;
      found = true;
    }
  return found;
}

class HelpMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    Scenario::write_file(s.dir() + "/bin/bytana.hlp", Scenario::read_file(kHelpSource));
    win16::testing::trace_enable(true);
    s.start();
    win16::testing::trace_take();
  }
  void TearDown() override { win16::testing::trace_enable(false); }
  Scenario s;
};

TEST_F(HelpMenu, ContentsAndF1ShowTheContentsTopic) {
  ASSERT_TRUE(s.menu_enabled(901));
  ASSERT_TRUE(s.menu_enabled(902));
  s.alt('H');
  s.key('C');
  HWND v = viewer();
  ASSERT_TRUE(v);
  EXPECT_EQ(s.text(v), "Bytana Help");
  EXPECT_EQ(GetActiveWindow(), v);
  std::vector<std::string> texts = drawn();
  EXPECT_TRUE(has(texts, "Bytana Help Contents"));
  EXPECT_TRUE(has(texts, "The window and the record view"));  // a link of the contents
  s.screenshot("help-contents", v);

  // A link leads to its topic; Back returns.
  int x = 0, y = 0;
  s.click(v, 1, 1);  // nothing under it: the topic stays
  ASSERT_TRUE(win16::testing::find_child(v, "Close"));
  s.key(VK_HOME);
  drawn();
  InvalidateRect(v, nullptr, TRUE);
  s.settle();
  ASSERT_TRUE(drawn_at("Searching for bytes or text", x, y));
  s.click(v, x + 4, y + 4);
  texts = drawn();
  EXPECT_TRUE(has(texts, "Find String")) << "the link did not lead to the searching topic";
  s.alt('B');
  EXPECT_TRUE(has(drawn(), "Bytana Help Contents"));
  // Tab marks the first link; Enter follows it.
  s.key(VK_TAB);
  s.key(VK_RETURN);
  EXPECT_TRUE(has(drawn(), "The character grid"));
  s.alt('S');
  s.type("keys");
  s.key(VK_RETURN);
  s.key(VK_RETURN);
  s.screenshot("help-keys", v);
  s.key(VK_ESCAPE);
  EXPECT_FALSE(viewer());

  // F1 is the Contents key.
  s.key(VK_F1);
  ASSERT_TRUE(viewer());
  EXPECT_TRUE(has(drawn(), "Bytana Help Contents"));
  s.key(VK_ESCAPE);
}

TEST_F(HelpMenu, SearchFindsTopicsByKeywordInTheViewersSearchDialog) {
  s.alt('H');
  s.key('S');
  HWND dlg = s.find("Search");
  ASSERT_TRUE(dlg) << "Help, Search opened no Search dialog";
  HWND v = viewer();
  ASSERT_TRUE(v);
  EXPECT_EQ(win16::testing::owner_of(dlg), v);
  HWND words = GetDlgItem(dlg, IDC_HS_WORDS);
  EXPECT_GT(SendMessage(words, LB_GETCOUNT, 0, 0), 50);
  // Typing selects the first keyword that begins with the text.
  // A word no keyword begins with chooses the nearest one in order, never the one before.
  s.type("savingz");
  char nearest[64] = "";
  SendMessage(words, LB_GETTEXT, SendMessage(words, LB_GETCURSEL, 0, 0),
              reinterpret_cast<LPARAM>(nearest));
  EXPECT_STREQ(nearest, "scroll bar");
  SendDlgItemMessage(dlg, IDC_HS_WORD, EM_SETSEL, 0, MAKELPARAM(0, -1));
  s.type("mouse w");
  char chosen[64] = "";
  SendMessage(words, LB_GETTEXT, SendMessage(words, LB_GETCURSEL, 0, 0),
              reinterpret_cast<LPARAM>(chosen));
  EXPECT_STREQ(chosen, "mouse wheel");
  s.key(VK_RETURN);  // Show Topics
  s.screenshot("help-search");
  HWND topics = GetDlgItem(dlg, IDC_HS_TOPICS);
  ASSERT_EQ(SendMessage(topics, LB_GETCOUNT, 0, 0), 1);
  char title[128] = "";
  SendMessage(topics, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(title));
  EXPECT_STREQ(title, "Moving around in a file");
  drawn();
  s.key(VK_RETURN);  // Go To
  EXPECT_FALSE(s.find("Search"));
  EXPECT_TRUE(has(drawn(), "Moving around in a file"));

  // A keyword of several topics lists them all; Cancel changes nothing.
  s.alt('S');  // the viewer's own Search button
  dlg = s.find("Search");
  ASSERT_TRUE(dlg);
  s.type("read-only");
  s.key(VK_RETURN);
  topics = GetDlgItem(dlg, IDC_HS_TOPICS);
  EXPECT_GE(SendMessage(topics, LB_GETCOUNT, 0, 0), 1);
  s.key(VK_ESCAPE);
  EXPECT_FALSE(s.find("Search"));
  ASSERT_TRUE(viewer());
  s.key(VK_ESCAPE);
}

TEST_F(HelpMenu, HowToUseHelpShowsTheViewersOwnPage) {
  s.alt('H');
  s.key('H');
  HWND v = viewer();
  ASSERT_TRUE(v);
  EXPECT_EQ(s.text(v), "Windows Help");
  EXPECT_TRUE(has(drawn(), "How to Use Help"));
  s.key(VK_ESCAPE);
}

TEST(HelpMenuWithoutFile, ContentsAndSearchAreGrayedAndF1DoesNothing) {
  Scenario s;
  s.start();
  EXPECT_FALSE(s.menu_enabled(901));
  EXPECT_FALSE(s.menu_enabled(902));
  EXPECT_TRUE(s.menu_enabled(903));
  s.key(VK_F1);
  EXPECT_FALSE(viewer());
}

}  // namespace
