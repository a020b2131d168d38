// WinHelp and the help viewer on the headless host: its own page, topics from a text
// file, the keys and buttons that move through them, and a help file that is missing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "control_test.h"
#include "help/help_topics.h"
#include "win16.h"
#include "win16/headless.h"
#include "win16/testing.h"

namespace {

namespace fs = std::filesystem;
namespace hl = win16::host::headless;
using win16::host::MOD_ALT;
using win16::host::MOD_CTRL;

// Tests the help viewer from the outside and its text parser directly. In the fixture tests,
// WinHelp calls and simulated keys or clicks become messages that pump() dispatches, the drawing
// this causes is recorded in a trace, and drawn() takes the viewer's texts out of it. Taking
// empties the trace, so a check sees only what was drawn since the previous one. Where a message
// box would block its caller, program_ plays the program while the test thread runs the host,
// answers the box and watches done_. The remaining tests call the parsing and file functions
// without a window, the last one with replaced allocation operators.
class Help : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { bytana::test::test_task("help_test"); }
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/help-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir_ = tmpl;
    win16::host::install(&host_);
    win16::testing::trace_enable(true);
  }
  // A failed ASSERT can leave a test while program_ still waits in a message box. Destroying a
  // joinable std::thread ends the process, so Escape is sent up to ten times until done_ is set,
  // and then the thread is joined. This comes first because the thread still uses the host and the
  // task state that the following lines take down.
  void TearDown() override {
    if (program_.joinable()) {
      for (int i = 0; i < 10 && !done_; ++i) {
        host_.push_events(hl::keystroke(host_.active_window(), VK_ESCAPE));
        host_.run_until_idle(2000);
      }
      program_.join();
    }
    win16::testing::trace_enable(false);
    win16::testing::reset_task();
    win16::host::install(nullptr);
    // With an error_code, a directory that cannot be removed does not throw out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // The program's message loop, for as long as there are messages.
  void pump() {
    MSG m;
    // PeekMessage returns zero on an empty queue, so pump() returns instead of waiting. It does
    // not return while a dispatched message is held up in a modal box, which is why such steps run
    // on program_.
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  // The key goes to whichever window the host has active at that moment, so the viewer must be
  // active for the key to reach it.
  void key(uint16_t vk, uint8_t mods = 0) {
    host_.push_events(hl::keystroke(host_.active_window(), vk, mods));
    pump();
  }
  // Looks the window up afresh on each call, so a handle from before a close is not reused. A
  // hidden viewer counts as none and gives 0.
  static HWND viewer() {
    for (HWND h : win16::testing::top_level_windows())
      if (win16::testing::class_name(h) == "Win16HelpViewer" && IsWindowVisible(h)) return h;
    return 0;
  }
  // The texts drawn in the viewer since the last call, in drawing order.
  std::vector<std::string> drawn() {
    std::vector<std::string> out;
    HWND v = viewer();
    // The take also discards the texts of other windows. The test of v keeps records with window 0
    // from matching when there is no viewer.
    for (const auto& t : win16::testing::trace_take())
      if (t.window == v && v) out.push_back(t.text);
    return out;
  }
  static bool has(const std::vector<std::string>& texts, const std::string& want) {
    for (const std::string& t : texts)
      if (t == want) return true;
    return false;
  }
  void click_button(const std::string& text) {
    HWND b = win16::testing::find_child(viewer(), text);
    // An ASSERT here ends only this helper; the calling test goes on with the failure recorded.
    ASSERT_TRUE(b) << text;
    RECT r;
    GetClientRect(b, &r);
    uint32_t id;
    int x, y;
    // Host events are addressed by host window and host position, so the middle of the button's
    // client area is converted first.
    ASSERT_TRUE(win16::testing::client_to_host(b, r.right / 2, r.bottom / 2, id, x, y));
    host_.push_events(hl::click(id, x, y));
    pump();
  }
  std::string write_help(const std::string& name, const std::string& text) {
    std::string path = dir_ + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  win16::host::HeadlessHost host_;
  std::thread program_;
  // Set by the program thread as its last act and read by the test thread, hence atomic.
  std::atomic<bool> done_{false};
  std::string dir_;
};

TEST_F(Help, HowToUseHelpIsTheViewersOwnPageWithOrWithoutAFile) {
  for (std::string file : {std::string(), dir_ + "/absent.hlp"}) {
    SCOPED_TRACE(file);
    EXPECT_TRUE(WinHelp(0, file.c_str(), HELP_HELPONHELP, 0));
    pump();
    HWND v = viewer();
    ASSERT_TRUE(v);
    EXPECT_EQ(win16::testing::window_text(v), "Windows Help");
    EXPECT_EQ(GetActiveWindow(), v);
    // Kept in a variable because a second drawn() would find the trace already emptied.
    std::vector<std::string> texts = drawn();
    EXPECT_TRUE(has(texts, "How to Use Help"));
    EXPECT_TRUE(has(texts, "Reading a topic"));
    // One topic: nothing to go to.
    EXPECT_FALSE(IsWindowEnabled(win16::testing::find_child(v, ">>")));
    EXPECT_FALSE(IsWindowEnabled(win16::testing::find_child(v, "Back")));
    // Closes the viewer so that the next round has to open one itself.
    key(VK_ESCAPE);
    EXPECT_FALSE(viewer());
  }
}

TEST_F(Help, TopicsOfATextFileAreBrowsedByButtonsKeysAndCommands) {
  std::string long_text;
  // Eighty lines are more than the window shows, which lets the checks below tell the top of the
  // topic from its end.
  for (int i = 0; i < 80; ++i) long_text += "line " + std::to_string(i) + "\n";
  std::string path = write_help(
      "bytana.hlp", "# First steps\nalpha\n\n# Searching\nbeta\n# Long topic\n" + long_text);
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_CONTENTS, 0));
  pump();
  HWND v = viewer();
  ASSERT_TRUE(v);
  EXPECT_EQ(win16::testing::window_text(v), "Bytana Help");
  std::vector<std::string> texts = drawn();
  EXPECT_TRUE(has(texts, "First steps"));
  EXPECT_TRUE(has(texts, "alpha"));

  click_button(">>");
  EXPECT_TRUE(has(drawn(), "Searching"));
  EXPECT_EQ(GetFocus(), v);  // the keys stay the viewer's after a click
  key('B', MOD_ALT);
  EXPECT_TRUE(has(drawn(), "First steps"));

  // Commands of the program: a keyword, a topic number.
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_PARTIALKEY, reinterpret_cast<LPARAM>("long")));
  pump();
  texts = drawn();
  // The topic has no Keywords line, so its title serves as its keyword, and "long" matches the
  // start of it without regard to case.
  EXPECT_TRUE(has(texts, "Long topic"));
  EXPECT_TRUE(has(texts, "line 0"));
  EXPECT_FALSE(has(texts, "line 79"));  // below the window
  key(VK_NEXT);
  texts = drawn();
  EXPECT_FALSE(has(texts, "line 0"));
  // With SB_CTL the handle must be that of the scroll bar control itself, here the viewer's child
  // with id 20.
  EXPECT_GT(GetScrollPos(GetDlgItem(v, 20), SB_CTL), 0);
  key(VK_END);
  EXPECT_TRUE(has(drawn(), "line 79"));
  key(VK_HOME);
  EXPECT_TRUE(has(drawn(), "line 0"));
  // Topic numbers count from 1, so 2 is "Searching", which has index 1 in the parsed list.
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_CONTEXT, 2));
  pump();
  EXPECT_TRUE(has(drawn(), "Searching"));
  EXPECT_FALSE(WinHelp(0, path.c_str(), 0x77, 0));  // not a command

  key('W', MOD_CTRL);
  EXPECT_FALSE(viewer());
  // HELP_QUIT closes a viewer that is open, and is harmless without one.
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_CONTENTS, 0));
  pump();
  ASSERT_TRUE(viewer());
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_QUIT, 0));
  pump();
  EXPECT_FALSE(viewer());
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_QUIT, 0));
}

TEST(HelpText, LinksKeywordsAndIdsOfAHelpFile) {
  using win16::help::Span;
  // One line of topic text and the pieces expected from it, each a text and a link. An empty link
  // marks plain text.
  struct Case {
    std::string line;
    std::vector<Span> spans;
  };
  // A link needs a text, a "#" and an id, all non-empty. No empty piece appears between two
  // adjacent links, and in "[[nested](#n)" the link starts at the inner bracket, leaving the outer
  // one as text.
  const Case cases[] = {
      {"plain text", {{"plain text", ""}}},
      {"see [Keys](#keys).", {{"see ", ""}, {"Keys", "keys"}, {".", ""}}},
      {"[a](#x)[b](#y)", {{"a", "x"}, {"b", "y"}}},
      // Brackets that do not make a link stay as they are.
      {"[not a link]", {{"[not a link]", ""}}},
      {"[x](y) and [](#z) and [w](#)", {{"[x](y) and [](#z) and [w](#)", ""}}},
      {"[[nested](#n)", {{"[", ""}, {"nested", "n"}}},
      {"open [unclosed](#id", {{"open [unclosed](#id", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<Span> got = win16::help::parse_spans(c.line);
    // Stops on a different count, since the loop below indexes both lists with the same i.
    ASSERT_EQ(got.size(), c.spans.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.spans[i].text);
      EXPECT_EQ(got[i].link, c.spans[i].link);
    }
  }

  std::vector<win16::help::Topic> topics;
  // Id and Keywords count only at the head of a topic; after "text" the same form is an ordinary
  // line. Keywords are split at semicolons and trimmed, and the empty one between ";;" is dropped.
  // The blank line after the header does not become a text line.
  ASSERT_TRUE(win16::help::parse_help_text(
      "# First\nId: one\nKeywords: Alpha; beta ;; gamma\n\ntext\nId: not a header\n"
      "# Second\nKeywords: alpha\n# Third\nmore\n",
      "x.hlp", topics));
  ASSERT_EQ(topics.size(), 3u);
  EXPECT_EQ(topics[0].id, "one");
  EXPECT_EQ(topics[0].keywords, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
  EXPECT_EQ(topics[0].lines, (std::vector<std::string>{"text", "Id: not a header"}));
  EXPECT_EQ(topics[2].keywords, std::vector<std::string>{"Third"});  // its title
  // Ids are compared without regard to case. An empty id finds nothing, although two of these
  // topics have no Id line.
  EXPECT_EQ(win16::help::topic_by_id(topics, "ONE"), 0);
  EXPECT_EQ(win16::help::topic_by_id(topics, ""), -1);
  auto index = win16::help::keyword_index(topics);
  ASSERT_EQ(index.size(), 4u);  // Alpha (twice, once listed), beta, gamma, Third
  EXPECT_EQ(index[0].keyword, "Alpha");
  // "Alpha" of topic 0 and "alpha" of topic 1 share one entry, spelled as in the first.
  EXPECT_EQ(index[0].topics, (std::vector<int>{0, 1}));
  // The results are positions in the index, not topic numbers: "g" gives 2, the entry for gamma,
  // whose topic is 0. The last argument selects a match on the beginning instead of the whole
  // keyword, and an empty beginning matches nothing.
  EXPECT_EQ(win16::help::find_keywords(index, "ALPHA", false), std::vector<int>{0});
  EXPECT_EQ(win16::help::find_keywords(index, "g", true), std::vector<int>{2});
  EXPECT_TRUE(win16::help::find_keywords(index, "g", false).empty());
  EXPECT_TRUE(win16::help::find_keywords(index, "", true).empty());
}

// Bytana's own help file: every topic has an Id and keywords, every Id is unique, every
// link leads to a topic of the file, and every topic can be reached from the contents.
TEST(HelpText, BytanasHelpFileLinksOnlyToTopicsItHas) {
  std::vector<win16::help::Topic> topics;
  ASSERT_TRUE(
      win16::help::read_help_file(std::string(BYTANA_SOURCE_DIR) + "/res/help/bytana.hlp", topics));
  ASSERT_GE(topics.size(), 13u);
  EXPECT_EQ(topics[0].id, "contents");
  // edges[i] holds the indexes of the topics that topic i links to, for the walk below.
  std::vector<std::vector<int>> edges(topics.size());
  for (size_t i = 0; i < topics.size(); ++i) {
    SCOPED_TRACE(topics[i].title);
    EXPECT_FALSE(topics[i].id.empty());
    EXPECT_GE(topics[i].keywords.size(), 3u);
    // A lookup yields a single index, so if two topics shared an Id, at least one of them would
    // not get its own position back.
    EXPECT_EQ(win16::help::topic_by_id(topics, topics[i].id), static_cast<int>(i))
        << "Id used twice";
    for (const std::string& line : topics[i].lines)
      for (const auto& span : win16::help::parse_spans(line)) {
        if (span.link.empty()) continue;
        int to = win16::help::topic_by_id(topics, span.link);
        EXPECT_GE(to, 0) << "a link to the missing topic " << span.link;
        // A missing topic is -1, which must not get into edges because the walk uses the values as
        // indexes.
        if (to >= 0) edges[i].push_back(to);
      }
  }
  // Walks the links from topic 0, the contents. A topic is marked when it is put on the list, so
  // it is put there once and links that lead in a circle do not keep the loop going.
  std::vector<bool> seen(topics.size(), false);
  std::vector<int> todo{0};
  seen[0] = true;
  while (!todo.empty()) {
    int t = todo.back();
    todo.pop_back();
    for (int to : edges[t])
      if (!seen[to]) seen[to] = true, todo.push_back(to);
  }
  for (size_t i = 0; i < topics.size(); ++i)
    EXPECT_TRUE(seen[i]) << topics[i].title << " is reached from nowhere";
  // The topics the manual must have.
  for (const char* id : {"window", "opening", "moving", "editing", "saving", "searching", "goto",
                         "printing", "options", "fileinfo", "keys", "files"})
    EXPECT_GE(win16::help::topic_by_id(topics, id), 0) << id;
}

TEST_F(Help, LinksAreFollowedByClickAndByTabAndEnterAndAMissingTopicIsReported) {
  std::string path = write_help("links.hlp",
                                "# Start\nId: start\nGo to [the second topic](#second) or "
                                "[nowhere](#gone).\n# Second\nId: second\nArrived.\n");
  EXPECT_TRUE(WinHelp(0, path.c_str(), HELP_CONTENTS, 0));
  pump();
  HWND v = viewer();
  ASSERT_TRUE(v);
  // Stays -1 if the link's text was not drawn as a separate piece.
  int x = -1, y = -1;
  for (const auto& t : win16::testing::trace_take())
    if (t.window == v && t.text == "the second topic") x = t.x, y = t.y;
  ASSERT_GE(x, 0) << "the link was not drawn as a piece of its own";
  // The link is green and underlined.
  bool green = false;
  // Letters cover only part of their box, so the area from the text's origin is searched until one
  // pixel has the link colour.
  for (int dx = 0; dx < 60 && !green; ++dx)
    for (int dy = 0; dy < 16 && !green; ++dy)
      green = win16::testing::client_pixel(v, x + dx, y + dy) == 0x008000;
  EXPECT_TRUE(green);
  uint32_t id;
  int hx, hy;
  // Five pixels in from the origin, to land inside the link and not on its edge.
  ASSERT_TRUE(win16::testing::client_to_host(v, x + 5, y + 5, id, hx, hy));
  host_.push_events(hl::click(id, hx, hy));
  pump();
  EXPECT_TRUE(has(drawn(), "Arrived."));
  key('B', MOD_ALT);
  EXPECT_TRUE(has(drawn(), "Start"));
  key(VK_TAB);
  key(VK_RETURN);
  EXPECT_TRUE(has(drawn(), "Arrived."));
  key('B', MOD_ALT);
  drawn();
  // Shift+Tab goes round to the last link, which leads nowhere: a message, and the topic
  // stays.
  host_.push_events(hl::keystroke(host_.active_window(), VK_TAB, win16::host::MOD_SHIFT));
  // Cleared before the thread starts, because the waiting loops here and in TearDown rely on it.
  done_ = false;
  // The Enter key opens a message box, and key() does not return until that is answered, so it
  // runs on a thread of its own. The first pump() handles the Shift+Tab queued above, so that
  // Enter meets the last link.
  program_ = std::thread([&] {
    pump();
    key(VK_RETURN);
    done_ = true;
  });
  // Returns once the program is waiting in the box, so the windows can be looked at.
  ASSERT_TRUE(host_.run_until_idle(10000));
  HWND box = 0;
  for (HWND h : win16::testing::top_level_windows())
    if (win16::testing::class_name(h) == "Win16MessageBox") box = h;
  ASSERT_TRUE(box) << "no message for a link to a missing topic";
  host_.push_events(hl::keystroke(host_.active_window(), VK_RETURN));
  for (int i = 0; i < 20 && !done_; ++i) host_.run_until_idle(500);
  program_.join();
  EXPECT_TRUE(viewer());
  key(VK_ESCAPE);
}

TEST_F(Help, AHelpFileThatCannotBeReadIsReportedAndNothingOpens) {
  // The length is given because the data contains zero bytes, at the first of which a string made
  // from the bare literal would end.
  std::string binary = write_help("compiled.hlp", std::string("\x3F\x5F\x03\x00\x00", 5));
  struct Case {
    std::string file;
    std::string message;
  };
  // The messages name the file without its directory.
  const Case cases[] = {
      {dir_ + "/missing.hlp", "The help file missing.hlp cannot be found."},
      {binary, "The help file compiled.hlp cannot be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    done_ = false;
    // Neither TRUE nor FALSE, so the check below also shows that WinHelp's answer was stored.
    BOOL result = -1;
    program_ = std::thread([&] {
      result = WinHelp(0, c.file.c_str(), HELP_CONTENTS, 0);
      done_ = true;
    });
    ASSERT_TRUE(host_.run_until_idle(10000));
    HWND box = 0;
    for (HWND h : win16::testing::top_level_windows())
      if (win16::testing::class_name(h) == "Win16MessageBox") box = h;
    ASSERT_TRUE(box);
    EXPECT_EQ(win16::testing::window_text(box), "Windows Help");
    std::vector<std::string> lines;
    for (const auto& t : win16::testing::trace_take())
      if (t.window == box) lines.push_back(t.text);
    EXPECT_EQ(lines, std::vector<std::string>{c.message});
    host_.push_events(hl::keystroke(host_.active_window(), VK_RETURN));
    for (int i = 0; i < 20 && !done_; ++i) host_.run_until_idle(500);
    program_.join();
    // Read after the join, which makes the thread's write visible although result is not atomic.
    EXPECT_EQ(result, FALSE);
    EXPECT_FALSE(viewer());
  }
}

}  // namespace

// The largest single allocation while `watching` is set, to see what a read costs.
namespace {
// The operators below serve the whole test program, so sizes are recorded only while this is set.
// Both variables are atomic because allocations can come from several threads.
std::atomic<bool> watching{false};
std::atomic<size_t> largest{0};
}  // namespace

// The replacement pairs malloc with free; GCC's check of new against free sees only the
// names once these are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (watching && n > largest) largest = n;
  // malloc(0) may return null, which would look like a failure here, so at least one byte is
  // requested.
  if (void* p = malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) {
  // Passes through the single-object form, so arrays such as read buffers are measured too.
  return operator new(n);
}
void* operator new(size_t n, const std::nothrow_t&) noexcept {
  // This form reports failure by returning null, and it does not record the size in largest.
  return malloc(n ? n : 1);
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
  return malloc(n ? n : 1);
}
// Memory from the operators above comes from malloc, so each form of delete must hand it to free,
// which accepts null.
void operator delete(void* p) noexcept {
  free(p);
}
void operator delete(void* p, size_t) noexcept {
  free(p);
}
void operator delete[](void* p) noexcept {
  free(p);
}
void operator delete[](void* p, size_t) noexcept {
  free(p);
}
#pragma GCC diagnostic pop

TEST(HelpFile, MemoryFollowsTheFilesSizeAndALargeFileIsRefused) {
  char tmpl[] = "/tmp/help-size-XXXXXX";
  ASSERT_TRUE(mkdtemp(tmpl));
  std::string dir = tmpl;
  std::string small = dir + "/small.hlp";
  std::ofstream(small) << "# One\nA line.\n# Two\nAnother.\n";
  std::vector<win16::help::Topic> topics;
  // Reset before watching is set, and watching is cleared straight after the read, so allocations
  // made by the checks do not count.
  largest = 0;
  watching = true;
  bool ok = win16::help::read_help_file(small, topics);
  watching = false;
  EXPECT_TRUE(ok);
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_LT(largest.load(), 64u * 1024) << "bytes allocated at once for a help file of 30 bytes";
  // At the limit of 4 MiB it is read; one byte more is refused.
  std::string big = dir + "/big.hlp";
  // 4 << 20 is 4194304. The heading "# Big" with its newline takes 6 bytes, so 4194298 letters
  // bring the file exactly to the limit.
  std::string text = "# Big\n" + std::string((4 << 20) - 6, 'x');
  std::ofstream(big, std::ios::binary) << text;
  EXPECT_TRUE(win16::help::read_help_file(big, topics));
  // Appending makes the file 4194305 bytes long, and the temporary stream is closed before the
  // next read.
  std::ofstream(big, std::ios::binary | std::ios::app) << "y";
  EXPECT_FALSE(win16::help::read_help_file(big, topics));
  fs::remove_all(dir);
}
