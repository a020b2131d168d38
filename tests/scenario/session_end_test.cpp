// The end of the desktop session (SIGTERM, SIGHUP, the desktop's own logout) in every
// state of the program: asked wherever it is, modal loops included, it ends with code 0
// and its settings written. A print under way is cancelled as its Cancel button cancels
// it (the old output stays, nothing half-written is left), a search running stops as Esc
// stops it, and a changed record is asked about first.
//
// The signals are real: raised in the test process, they take the way a logout's take,
// through the layer's handler and its watcher, to the host the harness installed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "print/print.h"
#include "view/view.h"
#include "win16/testing_files.h"

using bytana::test::Scenario;
namespace hl = win16::host::headless;
namespace fs = std::filesystem;

namespace {

// Opens a file of `size` bytes, each `fill`, named `name` in the scenario's folder.
std::string open_file(Scenario& s, const std::string& name, size_t size, char fill = '\0') {
  std::string path = s.dir() + "/" + name;
  Scenario::write_file(path, std::string(size, fill));
  s.start_with_command_line(path);
  return path;
}

// Ends the session by the signal (0: the desktop's own SessionEnd) and waits for the end.
void end_session(Scenario& s, int sig) {
  if (sig)
    raise(sig);
  else
    s.host().session_end();
}

void expect_ended_well(Scenario& s, const std::string& label) {
  ASSERT_TRUE(s.wait_end(5000)) << label << ": the program did not end";
  EXPECT_EQ(s.exit_code(), 0) << label;
  std::string ini = Scenario::read_file(s.settings_path());
  EXPECT_NE(ini.find("[DeskTop]"), std::string::npos) << label << ": no settings written";
  EXPECT_EQ(win16::testing::OpenFileHandles(), 0) << label << ": a file was left open";
}

// Whether any text drawn since the trace began reads `text`.
bool was_drawn(const std::string& text) {
  for (const auto& t : win16::testing::trace_take())
    if (t.text == text) return true;
  return false;
}

struct State {
  const char* name;
  std::function<void(Scenario&)> reach;
  const char* window;  // the top-level window that is up when the session ends
  int signal;
};

}  // namespace

TEST(SessionEnd, EndsFromEveryModalLoop) {
  const std::vector<State> states = {
      {"the main window", [](Scenario&) {}, "RECORDS.BIN - Bytana", SIGTERM},
      {"a dialog", [](Scenario& s) { s.ctrl('G'); }, "Goto Record", SIGHUP},
      {"a message box",
       [](Scenario& s) {
         s.ctrl('G');
         s.type("99999");
         s.key(VK_RETURN);
       },
       "Bad Record Number", SIGTERM},
      {"a menu", [](Scenario& s) { s.alt('F'); }, "RECORDS.BIN - Bytana", SIGHUP},
      {"the Open dialog", [](Scenario& s) { s.ctrl('O'); }, "Open File as Binary Hex", SIGTERM},
      {"the Options dialog",
       [](Scenario& s) { PostMessage(s.main_window(), WM_COMMAND, CMD_OPTIONS, 0); },
       "Bytana Options", SIGHUP},
      {"the Print dialog", [](Scenario& s) { s.ctrl('P'); }, "Print", SIGTERM},
      {"the desktop's own logout", [](Scenario&) {}, "RECORDS.BIN - Bytana", 0},
  };
  setenv("CUPS_SERVER", "/nonexistent/bytana-test/cups.sock", 1);
  for (const State& state : states) {
    Scenario s;
    open_file(s, "records.bin", 2560, 'x');
    state.reach(s);
    s.settle();
    ASSERT_TRUE(s.find(state.window)) << state.name << ": no window \"" << state.window << "\"";
    end_session(s, state.signal);
    expect_ended_well(s, state.name);
    EXPECT_EQ(Scenario::read_file(s.dir() + "/records.bin"), std::string(2560, 'x')) << state.name;
  }
}

// Before the main window exists: the second copy's refusal, and the box about a file of
// the command line that is not there. Neither waited for its box to be answered.
TEST(SessionEnd, EndsTheBoxesShownBeforeTheMainWindow) {
  {
    Scenario s;
    int fd = open(s.lock_path().c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // a first copy runs
    s.start();
    ASSERT_TRUE(s.find("Error"));
    raise(SIGHUP);
    ASSERT_TRUE(s.wait_end(5000)) << "the second copy did not end";
    EXPECT_EQ(s.exit_code(), 0);
    close(fd);
  }
  {
    Scenario s;
    s.start_with_command_line(s.dir() + "/missing.bin");
    ASSERT_TRUE(s.find("Open File"));
    EXPECT_FALSE(IsWindowVisible(s.main_window()));
    raise(SIGTERM);
    ASSERT_TRUE(s.wait_end(5000)) << "the box about the missing file held the program";
    EXPECT_EQ(s.exit_code(), 0);
    // The main window whose creation the box interrupted was never shown.
    for (const auto& w : s.host().windows())
      EXPECT_NE(w.title, "Bytana") << "a window showed on the way out";
    EXPECT_NE(Scenario::read_file(s.settings_path()).find("[DeskTop]"), std::string::npos);
  }
}

// A changed record is asked about; the answer decides what is written, and the program
// ends either way. A save that fails refuses the end, and nothing is lost: the next end
// asks again.
TEST(SessionEnd, AChangedRecordIsAskedAbout) {
  for (bool save : {true, false}) {
    Scenario s;
    std::string path = open_file(s, "records.bin", 512);
    s.ctrl('K');
    s.type("41");
    raise(SIGTERM);
    s.settle();
    ASSERT_TRUE(s.find("File Block Changed"));
    ASSERT_TRUE(s.click_button("File Block Changed", save ? "&Yes" : "&No"));
    expect_ended_well(s, save ? "saved" : "discarded");
    EXPECT_EQ(Scenario::read_file(path)[0], save ? 'A' : '\0');
  }

  Scenario s;
  std::string path = open_file(s, "records.bin", 512);
  s.ctrl('K');
  s.type("41");
  ASSERT_TRUE(win16::testing::FailFileCall(Editor->Doc.FileHandle, win16::testing::FileCall::Write,
                                           1, EIO));
  raise(SIGTERM);
  s.settle();
  ASSERT_TRUE(s.click_button("File Block Changed", "&Yes"));
  // The failed write is reported; then the program runs on with the record still changed.
  for (HWND box : win16::testing::top_level_windows())
    if (box != s.main_window() && IsWindowVisible(box)) s.click_button(s.text(box), "OK");
  s.settle();
  EXPECT_FALSE(s.ended());
  EXPECT_TRUE(Editor->Doc.Modified);
  EXPECT_EQ(Scenario::read_file(path)[0], '\0');
  raise(SIGTERM);
  s.settle();
  ASSERT_TRUE(s.find("File Block Changed")) << "the next end did not ask again";
  ASSERT_TRUE(s.click_button("File Block Changed", "&Yes"));
  expect_ended_well(s, "saved the second time");
  EXPECT_EQ(Scenario::read_file(path)[0], 'A');
}

// A search running stops as Esc stops it ("String search canceled!"), and the program
// ends. The search is long: a pattern of 250 letters that almost matches everywhere in a
// file of the largest size, with Ignore Case.
TEST(SessionEnd, StopsASearchAsEscStopsIt) {
  Scenario s;
  open_file(s, "letters.bin", 8388606, 'a');
  s.key(VK_F2);
  HWND find = s.find("Find String");
  ASSERT_TRUE(find);
  s.type(std::string(250, 'a') + "b");
  s.alt('I');  // Ignore Case, and the focus leaves the field, where Enter breaks the line
  ASSERT_TRUE(IsDlgButtonChecked(find, IDC_FIND_IGNORECASE));
  win16::testing::trace_enable(true);
  s.host().push_events(hl::keystroke(s.host().active_window(), VK_RETURN));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (s.host().cursor() != win16::host::Cursor::Wait && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(s.host().cursor(), win16::host::Cursor::Wait) << "the search did not start";
  raise(SIGTERM);
  expect_ended_well(s, "search");
  EXPECT_TRUE(was_drawn("String search canceled!"));
}

// A print under way: the job is cancelled as Cancel cancels it. The PDF that was there
// before stays as it was, and no temporary file is left beside it.
TEST(SessionEnd, CancelsAPrintAndKeepsTheOldPdf) {
  setenv("CUPS_SERVER", "/nonexistent/bytana-test/cups.sock", 1);
  for (bool while_asked : {false, true}) {
    Scenario s;
    open_file(s, "big.bin", 8388606, 'p');
    std::string out = s.dir() + "/out";
    fs::create_directory(out);
    std::string pdf = out + "/big.pdf";
    Scenario::write_file(pdf, "the old PDF");
    s.ctrl('P');
    s.key(VK_RETURN);
    ASSERT_TRUE(s.find("Print To File"));
    s.type(pdf);
    s.key(VK_RETURN);
    ASSERT_TRUE(s.find("Bytana")) << "no question about replacing the PDF";
    if (while_asked) {
      raise(SIGHUP);
    } else {
      // Yes starts the job; the session ends once the job writes its temporary file.
      s.host().push_events(hl::keystroke(s.host().active_window(), 'Y'));
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      auto files = [&] {
        return std::distance(fs::directory_iterator(out), fs::directory_iterator{});
      };
      while (files() < 2 && !s.ended() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ASSERT_EQ(files(), 2) << "the job wrote no temporary file";
      raise(SIGTERM);
    }
    const char* label = while_asked ? "asked to replace" : "printing";
    expect_ended_well(s, label);
    EXPECT_EQ(Scenario::read_file(pdf), "the old PDF") << label;
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"big.pdf"}) << label;
  }
}

// The abort procedure's loop, given the quit message, cancels the job and leaves the
// message for the program's own loop: dispatched, it would be lost, and the program would
// print on and never end.
TEST(SessionEnd, TheAbortProcedureKeepsTheQuitMessage) {
  Scenario s;
  int16_t answer = -1, cancelled = -1;
  BOOL quit_kept = -1;
  s.start_with([&] {
    PrintCancelled = 0;
    PostQuitMessage(0);
    answer = static_cast<int16_t>(PrintAbortProc(static_cast<HDC>(1), 0));
    cancelled = PrintCancelled;
    MSG m;
    quit_kept = PeekMessage(&m, 0, 0, 0, PM_REMOVE) && m.message == WM_QUIT;
    PrintCancelled = 0;
    return 0;
  });
  ASSERT_TRUE(s.wait_end());
  EXPECT_EQ(answer, 0) << "the job goes on";
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(quit_kept) << "the quit message was lost";
}
