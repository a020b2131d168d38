// The fault matrix: each user scenario is run once to count the file system calls it
// makes, then once for every call N and every fault, with the N-th call failing: EIO,
// ENOSPC, EACCES (once, and from then on), EINTR (once) and a short read or write (once,
// and from then on). After every run the program has ended normally, the file holds
// exactly the model (changed only by saves the user confirmed and that reported no
// failure), and no handle or lock is left. One allowance: where every call fails from
// some point on, a record written before the failure cannot be taken back; it must then
// be the new record whole, never a mix of old and new.
//
// The search and the print count the calls of their own files too: a search through 40
// records answers each "Search Block" box with OK; a print to the PDF file printer, whose
// output goes through the same file functions, must leave either a whole PDF or none, and
// never its temporary file.
//
// BYTANA_FAULT_STRIDE=k runs every k-th N only (the sanitizer build uses 3); the figures
// of a run are printed at its end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "session_oracle.h"

using bytana::test::Does;
using bytana::test::Scenario;
using bytana::test::Session;
using win16::host::MOD_CTRL;
using win16::testing::FailSystemCall;
using win16::testing::kShort;

namespace {

struct Fault {
  const char* name;
  int error_number;
  bool persistent;
};

const Fault kFaults[] = {
    {"EIO once", EIO, false},
    {"EIO from then on", EIO, true},
    {"ENOSPC once", ENOSPC, false},
    {"ENOSPC from then on", ENOSPC, true},
    {"EACCES once", EACCES, false},
    {"EACCES from then on", EACCES, true},
    {"EINTR once", EINTR, false},
    {"short once", kShort, false},
    {"short from then on", kShort, true},
};

// A scenario: what the user does. `arm` is called where the counted part begins; the
// session's file has `size` bytes.
struct Script {
  const char* name;
  std::function<void(Session&, const std::function<void()>& arm)> run;
  size_t size = 1000;
};

// The search's file: 40 records, and a text that the byte pattern never holds (its bytes
// step by 7) near the end, so that the search reads through the records before it.
constexpr size_t kSearchFileSize = 40 * 256;
constexpr size_t kSearchMatch = 37 * 256 + 100;

// Answers "File Block Changed" (Yes) that a command asks before its dialog; the session
// answers every other box after the step, and would leave a dialog with Esc.
void AnswerSaveQuestion(Session& x) {
  if (!x.s->find("File Block Changed")) return;
  x.saved_attempted = true;
  x.s->click_button("File Block Changed", "Yes");
}

void PlantSearchText(Session& x) {
  x.model.replace(kSearchMatch, 4, "WXYZ");
  Scenario::write_file(x.path, x.model);
}

// Find String with a changed record on screen: the record is offered for saving, then the
// search runs from the cursor through the file. Where no read failed the match is shown;
// a typed byte there and Save check that the record shown is the one read at the match.
void FindScript(Session& x, const std::function<void()>& arm) {
  PlantSearchText(x);
  x.start();
  arm();
  x.edit('l');
  bool searched = false;
  x.step([&] {
    x.s->key(VK_F2);
    AnswerSaveQuestion(x);
    if (x.s->find("Find String")) {
      x.s->type("WXYZ");
      x.s->click_button("Find String", "OK");
      searched = true;
    }
  });
  if (searched && x.search_block_boxes == 0 && x.open()) {
    EXPECT_EQ(x.doc().CurrentRecord * 256 + x.doc().Cursor, static_cast<int>(kSearchMatch))
        << "a search that reported no failure did not stop at the match";
  }
  x.edit('m');
  x.step([&] { x.s->ctrl('S'); }, Does::Save);
}

// Ctrl+P with a changed record on screen, OK in the Print dialog and the output path in
// "Print To File". Checks of the job: no temporary file is left beside the PDF; a PDF that
// is there is whole; a job that reported failure at its start or end left none; a job
// that showed no box left one.
unsigned long FailedPrintJobs = 0;  // jobs that reported failure at their start or end

void PrintScript(Session& x, const std::function<void()>& arm) {
  // No CUPS server answers here, so the PDF file printer is the only printer.
  setenv("CUPS_SERVER", "/nonexistent/bytana-test/cups.sock", 1);
  std::string folder = x.s->dir() + "/out";
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  std::string pdf = folder + "/print.pdf";
  x.start();
  arm();
  x.edit('n');
  size_t boxes_before = 0;
  bool asked_path = false;
  x.step([&] {
    x.s->ctrl('P');
    AnswerSaveQuestion(x);
    boxes_before = x.print_boxes.size();
    if (!x.s->find("Print")) return;
    x.s->key(VK_RETURN);
    if (!x.s->find("Print To File")) return;
    asked_path = true;
    x.s->type(pdf);
    x.s->key(VK_RETURN);
  });
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename());
  for (const std::string& name : names)
    EXPECT_EQ(name, "print.pdf") << "a file other than the PDF was left: " << name;
  bool failed = false;
  for (size_t i = boxes_before; i < x.print_boxes.size(); ++i)
    failed = failed || x.print_boxes[i].find("printer job!") != std::string::npos;
  bool exists = std::filesystem::exists(pdf);
  if (exists) {
    std::string bytes = Scenario::read_file(pdf);
    EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0) << "the PDF does not begin as one";
    EXPECT_NE(bytes.find("%%EOF", bytes.size() > 32 ? bytes.size() - 32 : 0), std::string::npos)
        << "the PDF was left cut short";
  }
  if (failed) ++FailedPrintJobs;
  if (failed) {
    EXPECT_FALSE(exists) << "a job that reported failure left its PDF";
  }
  if (asked_path && x.print_boxes.size() == boxes_before && x.open()) {
    EXPECT_TRUE(exists) << "a job that reported nothing left no PDF";
  }
}

void Arm(int nth, const Fault* fault) {
  if (fault)
    FailSystemCall(static_cast<unsigned>(nth), fault->error_number, fault->persistent);
  else
    FailSystemCall(0, 0);  // counting only
}

const std::vector<Script>& Scripts() {
  static const std::vector<Script> scripts = {
      {"open",
       [](Session& x, auto arm) {
         arm();
         x.start();
         x.edit('a');
         x.step([&] { x.s->ctrl('S'); }, Does::Save);
       }},
      {"PgDn",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.step([&] { x.s->key(VK_NEXT); });
         x.edit('b');
         x.step([&] { x.s->ctrl('S'); }, Does::Save);
       }},
      {"Ctrl+PgDn",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.step([&] { x.s->key(VK_NEXT, MOD_CTRL); });
         x.edit('c');
         x.step([&] { x.s->ctrl('S'); }, Does::Save);
       }},
      {"Revert",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.edit('d');
         x.step([&] { x.s->ctrl('R'); }, Does::Revert);
         x.edit('e');
         x.step([&] { x.s->ctrl('S'); }, Does::Save);
       }},
      {"Save",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.edit('f');
         x.step([&] { x.s->ctrl('S'); }, Does::Save);
         x.edit('g');
         x.step([&] { x.s->ctrl('S'); }, Does::Save);
       }},
      {"leaving a changed record",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.edit('h');
         x.step([&] { x.s->key(VK_NEXT); });
         x.edit('i');
         x.step([&] { x.s->key(VK_PRIOR); });
       }},
      {"Close",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.edit('j');
         x.step([&] { x.s->ctrl('W'); });
       }},
      {"Exit",
       [](Session& x, auto arm) {
         x.start();
         arm();
         x.edit('k');
         x.step([&] { x.s->ctrl('Q'); });
       }},
      {"Find String", FindScript, kSearchFileSize},
      {"Print", PrintScript, 9 * 256},
  };
  return scripts;
}

int Stride() {
  const char* s = getenv("BYTANA_FAULT_STRIDE");
  int n = s ? atoi(s) : 0;
#if defined(__SANITIZE_ADDRESS__)
  if (n == 0) n = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  if (n == 0) n = 3;
#endif
#endif
  return n > 0 ? n : 1;
}

}  // namespace

class FaultMatrix : public ::testing::TestWithParam<size_t> {};

TEST_P(FaultMatrix, EveryFailedCallLeavesTheFileAsTheModelSays) {
  const Script& script = Scripts()[GetParam()];
  // The calls of a run without faults.
  unsigned long calls;
  {
    Session x(script.size);
    script.run(x, [] { Arm(0, nullptr); });
    calls = win16::testing::SystemCallsCounted();
    x.finish_and_check(std::string(script.name) + " without faults");
  }
  ASSERT_GT(calls, 0u);
  int runs = 0;
  unsigned long fired = 0, search_blocks = 0, print_boxes = 0;
  int stride = Stride();
  for (unsigned long n = 1; n <= calls + 1; n += stride) {
    for (const Fault& fault : kFaults) {
      std::string what = std::string(script.name) + ", call " + std::to_string(n) + " of " +
                         std::to_string(calls) + ", " + fault.name;
      Session x(script.size);
      x.allow_unsure = fault.persistent;
      script.run(x, [&] { Arm(static_cast<int>(n), &fault); });
      fired += win16::testing::SystemFaultsFired();
      search_blocks += static_cast<unsigned long>(x.search_block_boxes);
      print_boxes += x.print_boxes.size();
      x.finish_and_check(what);
      ++runs;
      if (::testing::Test::HasFailure()) return;
    }
  }
  printf(
      "[ matrix ] %s: %lu calls, %d runs, %lu faults fired, %lu Search Block boxes, %lu print job "
      "boxes\n",
      script.name, calls, runs, fired, search_blocks, print_boxes);
  if (FailedPrintJobs)
    printf("[ matrix ] %s: %lu print jobs failed, none left a file\n", script.name,
           FailedPrintJobs);
  FailedPrintJobs = 0;
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultMatrix, ::testing::Range<size_t>(0, Scripts().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = Scripts()[info.param].name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
