// The fault matrix: each user scenario is run once to count the file system calls it
// makes, then once for every call N and every fault, with the N-th call failing: EIO,
// ENOSPC, EACCES (once, and from then on), EINTR (once) and a short read or write (once,
// and from then on). After every run the program has ended normally, the file holds
// exactly the model (changed only by saves the user confirmed and that reported no
// failure), and no handle or lock is left. One allowance: where every call fails from
// some point on, a record written before the failure cannot be taken back; it must then
// be the new record whole, never a mix of old and new.
//
// BYTANA_FAULT_STRIDE=k runs every k-th N only (the sanitizer build uses 3); the figures
// of a run are printed at its end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "session_oracle.h"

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
    {"EIO once", EIO, false},        {"EIO from then on", EIO, true},
    {"ENOSPC once", ENOSPC, false},  {"ENOSPC from then on", ENOSPC, true},
    {"EACCES once", EACCES, false},  {"EACCES from then on", EACCES, true},
    {"EINTR once", EINTR, false},    {"short once", kShort, false},
    {"short from then on", kShort, true},
};

// A scenario: what the user does. `arm` is called where the counted part begins.
struct Script {
  const char* name;
  std::function<void(Session&, const std::function<void()>& arm)> run;
};

void Arm(int nth, const Fault* fault) {
  if (fault) FailSystemCall(static_cast<unsigned>(nth), fault->error_number, fault->persistent);
  else FailSystemCall(0, 0);  // counting only
}

const std::vector<Script>& Scripts() {
  static const std::vector<Script> scripts = {
      {"open", [](Session& x, auto arm) { arm(); x.start(); x.edit('a'); x.step([&] { x.s->ctrl('S'); }, true); }},
      {"PgDn", [](Session& x, auto arm) {
         x.start(); arm();
         x.step([&] { x.s->key(VK_NEXT); });
         x.edit('b');
         x.step([&] { x.s->ctrl('S'); }, true);
       }},
      {"Ctrl+PgDn", [](Session& x, auto arm) {
         x.start(); arm();
         x.step([&] { x.s->key(VK_NEXT, MOD_CTRL); });
         x.edit('c');
         x.step([&] { x.s->ctrl('S'); }, true);
       }},
      {"Revert", [](Session& x, auto arm) {
         x.start(); arm();
         x.edit('d');
         x.step([&] { x.s->ctrl('R'); });
         x.edit('e');
         x.step([&] { x.s->ctrl('S'); }, true);
       }},
      {"Save", [](Session& x, auto arm) {
         x.start(); arm();
         x.edit('f');
         x.step([&] { x.s->ctrl('S'); }, true);
         x.edit('g');
         x.step([&] { x.s->ctrl('S'); }, true);
       }},
      {"leaving a changed record", [](Session& x, auto arm) {
         x.start(); arm();
         x.edit('h');
         x.step([&] { x.s->key(VK_NEXT); });
         x.edit('i');
         x.step([&] { x.s->key(VK_PRIOR); });
       }},
      {"Close", [](Session& x, auto arm) {
         x.start(); arm();
         x.edit('j');
         x.step([&] { x.s->ctrl('W'); });
       }},
      {"Exit", [](Session& x, auto arm) {
         x.start(); arm();
         x.edit('k');
         x.step([&] { x.s->ctrl('Q'); });
       }},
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
    Session x;
    script.run(x, [] { Arm(0, nullptr); });
    calls = win16::testing::SystemCallsCounted();
    x.finish_and_check(std::string(script.name) + " without faults");
  }
  ASSERT_GT(calls, 0u);
  int runs = 0;
  unsigned long fired = 0;
  int stride = Stride();
  for (unsigned long n = 1; n <= calls + 1; n += stride) {
    for (const Fault& fault : kFaults) {
      std::string what = std::string(script.name) + ", call " + std::to_string(n) + " of " +
                         std::to_string(calls) + ", " + fault.name;
      Session x;
      x.allow_unsure = fault.persistent;
      script.run(x, [&] { Arm(static_cast<int>(n), &fault); });
      fired += win16::testing::SystemFaultsFired();
      x.finish_and_check(what);
      ++runs;
      if (::testing::Test::HasFailure()) return;
    }
  }
  printf("[ matrix ] %s: %lu calls, %d runs, %lu faults fired\n", script.name, calls, runs, fired);
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultMatrix, ::testing::Range<size_t>(0, 8),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           std::string name = Scripts()[info.param].name;
                           for (char& c : name)
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });
