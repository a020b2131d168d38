// The message-box family: texts, the "): " rewrite, default buttons, warning sounds.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "harness.h"
#include "wapi/wapi.h"

using bytana::test::Scenario;

namespace {

// The texts drawn in a window since the last call.
std::vector<std::string> drawn_in(HWND window) {
  std::vector<std::string> out;
  // Taking the trace empties it, so texts of other windows are dropped along with those kept. A
  // test that checks several texts of one box therefore holds on to the returned vector. Texts
  // drawn by direct children, such as button labels, count as the window's own.
  for (const auto& t : win16::testing::trace_take())
    if (t.window == window || GetParent(t.window) == window) out.push_back(t.text);
  return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
  // Compares whole strings: a text that was drawn as two lines is not found under its joined form.
  return std::find(v.begin(), v.end(), s) != v.end();
}

}  // namespace

TEST(Messages, ErrorBoxPutsTheFailedCallOnALineOfItsOwn) {
  Scenario s;
  win16::testing::trace_enable(true);
  s.start_with([] {
    ErrorBoxID(60011, "draw_picture", static_cast<uint32_t>(1000));
    // The rewrite breaks only at the first "): ". This text is drawn as "first(a)" and "second(b):
    // end", while the same text in WarnBox below stays on one line.
    ErrorBox("%s", "first(a): second(b): end");
    WarnBox(0, "Note", "%s", "first(a): second(b): end");
    return 0;
  });
  HWND box = s.find("Error");
  ASSERT_TRUE(box);
  auto texts = drawn_in(box);
  EXPECT_TRUE(has(texts, "draw_picture(LoadBitmap)")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(texts, "Cannot load specified picture! (ID:1000)"))
      << ::testing::PrintToString(texts);
  // Each box holds the program inside its call, so Return lets it run on to the next. The first
  // two boxes share the caption "Error", which is why the texts have to be drawn and checked anew.
  s.key(VK_RETURN);
  box = s.find("Error");
  ASSERT_TRUE(box);
  texts = drawn_in(box);
  EXPECT_TRUE(has(texts, "first(a)")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(texts, "second(b): end")) << ::testing::PrintToString(texts);
  s.key(VK_RETURN);
  box = s.find("Note");
  ASSERT_TRUE(box);
  EXPECT_TRUE(has(drawn_in(box), "first(a): second(b): end"));
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
}

TEST(Messages, AskBoxDefaultsAndAskRevert) {
  Scenario s;
  win16::testing::trace_enable(true);
  std::vector<int> results;
  s.start_with([&] {
    // The second argument picks the default button: 1 for Yes, 0 for No. The return value is 1 for
    // Yes and 0 for No.
    results.push_back(AskBox(0, 1, "Yes first", "Save?"));
    results.push_back(AskBox(0, 0, "No first", "Save?"));
    results.push_back(AskBox(0, 0, "No first", "Save?"));
    results.push_back(AskRevert(0, "/data/dump.bin"));
    results.push_back(AskRevert(0, "/data/dump.bin"));
    return 0;
  });
  ASSERT_TRUE(s.find("Yes first"));
  s.key(VK_RETURN);  // the default: Yes
  ASSERT_TRUE(s.find("No first"));
  s.key(VK_RETURN);  // the default: No
  ASSERT_TRUE(s.find("No first"));
  s.alt('Y');  // the mnemonic chooses Yes
  HWND revert = s.find("Revert to Saved");
  ASSERT_TRUE(revert);
  auto texts = drawn_in(revert);
  // The path was given as "/data/dump.bin"; the box shows it in upper case.
  EXPECT_TRUE(has(texts, "The file /DATA/DUMP.BIN has been edited."))
      << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(texts, "Would you like to discard the changes?"));
  s.key(VK_RETURN);  // the default: Cancel
  ASSERT_TRUE(s.click_button("Revert to Saved", "OK"));
  ASSERT_TRUE(s.wait_end());
  // Read only after the program has ended, since its side fills the vector. The two boxes that
  // default to No give 0 by Return and 1 by Alt+Y, so the answer follows the button chosen and not
  // the default.
  EXPECT_EQ(results, (std::vector<int>{1, 0, 1, 0, 1}));
}

TEST(Messages, WarningsSilenceOrSoundEveryBoxOnce) {
  Scenario s;
  s.start_with([&] {
    WapiState.Warnings = 0;
    ErrorBox("quiet");
    WarnBox(0, "Quiet", "quiet");
    WapiState.Warnings = 1;
    ErrorBox("loud");
    WarnBox(0, "Loud", "loud");
    AskBox(0, 1, "Loud", "loud?");
    return 0;
  });
  ASSERT_TRUE(s.find("Error"));
  EXPECT_EQ(s.beeps(), 0);
  s.key(VK_RETURN);
  ASSERT_TRUE(s.find("Quiet"));
  EXPECT_EQ(s.beeps(), 0);
  s.key(VK_RETURN);
  ASSERT_TRUE(s.find("Error"));
  EXPECT_EQ(s.beeps(), 1);  // the beep comes before the box
  s.key(VK_RETURN);
  // The count runs over the whole scenario: Return closed the error box, and the warning box that
  // followed added its one beep to make 2.
  EXPECT_EQ(s.beeps(), 2);
  s.key(VK_RETURN);
  EXPECT_EQ(s.beeps(), 3);
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(s.beeps(), 3);
}

TEST(Messages, AMissingStringIsReportedOnceAndTheBoxIsNotShown) {
  Scenario s;
  win16::testing::trace_enable(true);
  int result = -1;
  s.start_with([&] {
    // String 4321 stands where WarnBox takes its caption. The lookup fails, so the error box names
    // GetString and the call returns 0; the initial -1 tells that 0 apart from a call that never
    // returned.
    result = WarnBoxID(0, 4321, 60061, "x", 2);
    return 0;
  });
  HWND box = s.find("Error");
  ASSERT_TRUE(box);
  auto texts = drawn_in(box);
  EXPECT_TRUE(has(texts, "GetString(LoadString)")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(has(texts, "Cannot load string resource (ID:4321)"));
  // One window means that the report is up alone, without the warning box beside it.
  EXPECT_EQ(win16::testing::top_level_windows().size(), 1u);
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(result, 0);
}

TEST(Messages, ALongTextIsCutAt255Characters) {
  Scenario s;
  win16::testing::trace_enable(true);
  s.start_with([] {
    WarnBox(0, "Long", "%s", std::string(300, 'x').c_str());
    return 0;
  });
  HWND box = s.find("Long");
  ASSERT_TRUE(box);
  std::string all;
  // A long text may be drawn in several pieces, so they are joined before the length is checked.
  // The test on the first letter leaves out other texts, such as the button's label.
  for (const auto& t : drawn_in(box))
    if (!t.empty() && t[0] == 'x') all += t;
  EXPECT_EQ(all, std::string(255, 'x'));
  s.key(VK_RETURN);
  ASSERT_TRUE(s.wait_end());
}
