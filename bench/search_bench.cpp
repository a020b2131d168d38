// The search against glibc's memmem, in one run.
//
// An 8,388,606-byte file of random bytes in which the pattern does not occur is searched
// from offset 0, as the user searches it: the Find dialog confirmed with Search from
// Beginning of File, then SearchFile reading the file through the layer, one seek and one
// read of 256 bytes per window, the queue asked for Escape before each window. The real
// program runs in-process on the headless host (the scenario harness); the time taken is
// the span of the busy cursor, which SearchFile shows from before its first window to
// after its last, as the host saw the two changes. The baseline is memmem over the same bytes
// in memory, for a pattern of the same length (there is no memmem that ignores case).
//
// Printed: the least and the median time of several runs of each, and the ratios search /
// memmem (the least times are the ones less disturbed by other work on the machine). The
// goal is a ratio of at most 3 for each of the four searches, exact or with Ignore Case.
#define _GNU_SOURCE 1
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "harness.h"
#include "search/search.h"
#include "view/view.h"

using bytana::test::Scenario;
using Clock = std::chrono::steady_clock;
using win16::host::Cursor;
namespace hl = win16::host::headless;

namespace {

constexpr size_t kFileSize = 8388606;
constexpr int kRuns = 21;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

struct Case {
  const char* name;
  bool hex;
  bool ignore_case;
  std::string pattern;  // bytes
};

std::string hex_digits(const std::string& bytes) {
  static const char d[] = "0123456789ABCDEF";
  std::string s;
  for (unsigned char b : bytes) {
    s += d[b >> 4];
    s += d[b & 15];
  }
  return s;
}

// memmem over the whole buffer, once.
double time_memmem(const std::string& data, const std::string& pattern) {
  auto t = Clock::now();
  const void* hit = memmem(data.data(), data.size(), pattern.data(), pattern.size());
  double ms = ms_since(t);
  if (hit) fprintf(stderr, "the pattern occurs in the data\n");
  return ms;
}

// One search through the program: the dialog opened, the entry set, OK clicked; the time
// is the span of the busy cursor. -1 when the program did not do as expected.
double time_search(Scenario& s, const Case& c) {
  HWND main = s.main_window();
  PostMessage(main, WM_COMMAND, c.hex ? CMD_FINDHEX : CMD_FINDSTRING, 0);
  s.settle();
  HWND d = s.find(c.hex ? "Find Hexadecimal" : "Find String");
  if (!d) return -1;
  SetDlgItemText(d, IDC_FIND_TEXT, c.hex ? hex_digits(c.pattern).c_str() : c.pattern.c_str());
  CheckDlgButton(d, IDC_FIND_FROMSTART, 1);
  if (!c.hex) CheckDlgButton(d, IDC_FIND_IGNORECASE, c.ignore_case);
  HWND ok = GetDlgItem(d, IDOK);
  uint32_t host = 0;
  int x = 0, y = 0;
  if (!win16::testing::client_to_host(ok, 10, 10, host, x, y)) return -1;
  s.host().take_cursor_changes();
  s.host().push_event(hl::mouse_move(host, x, y));
  s.host().push_events(hl::click(host, x, y));
  s.settle();
  // The span from the busy cursor to the cursor put back.
  double ms = -1;
  Clock::time_point busy{};
  for (const auto& change : s.host().take_cursor_changes()) {
    if (change.cursor == Cursor::Wait)
      busy = change.at;
    else if (busy != Clock::time_point{} && ms < 0)
      ms = std::chrono::duration<double, std::milli>(change.at - busy).count();
  }
  if (ms < 0) return -1;
  if (!s.find("Search")) return -1;
  s.key(VK_RETURN);
  return ms;
}

}  // namespace

int main() {
  Scenario s;
  std::string path = s.dir() + "/random.bin";
  std::mt19937_64 random(20261222);
  std::string data(kFileSize, '\0');
  for (size_t i = 0; i < kFileSize; i += 8) {
    uint64_t v = random();
    memcpy(&data[i], &v, std::min<size_t>(8, kFileSize - i));
  }
  // Patterns that do not occur in the data, with the case of no letter mattering.
  std::vector<Case> cases = {
      {"hex, 4 bytes", true, false, "\x9A\x3C\x71\xE4"},
      {"hex, 12 bytes", true, false, "\x9A\x3C\x71\xE4\x05\xB8\x62\xDD\x10\xFE\x47\x83"},
      {"string, 12 bytes", false, false, "qwertyuiopas"},
      {"string, 12 bytes, Ignore Case", false, true, "qwertyuiopas"},
  };
  for (const Case& c : cases)
    if (memmem(data.data(), data.size(), c.pattern.data(), c.pattern.size())) {
      fprintf(stderr, "%s occurs in the data; choose another\n", c.name);
      return 1;
    }
  Scenario::write_file(path, data);
  s.start_with_command_line(path);
  if (Editor->Doc.FileHandle == 0) {
    fprintf(stderr, "the file did not open\n");
    return 1;
  }
  printf(
      "Search of %zu random bytes from offset 0, pattern absent; %d runs of each, one search and\n"
      "one memmem after the other; the least and the median time (ms) of each, and their ratios\n",
      kFileSize, kRuns);
  printf("%-31s %9s %9s %9s %9s %7s %7s\n", "SearchFile (in-process, headless)", "least", "median",
         "memmem", "median", "ratio", "median");
  bool all_met = true;
  for (const Case& c : cases) {
    std::vector<double> search, base;
    for (int i = 0; i < kRuns; ++i) {
      double ms = time_search(s, c);
      if (ms < 0) {
        fprintf(stderr, "%s: the search did not run as expected\n", c.name);
        return 1;
      }
      search.push_back(ms);
      base.push_back(time_memmem(data, c.pattern));
    }
    double least = *std::min_element(search.begin(), search.end());
    double base_least = *std::min_element(base.begin(), base.end());
    double ratio = least / base_least;
    all_met = all_met && ratio <= 3.0;
    printf("%-33s %9.3f %9.3f %9.3f %9.3f %7.2f %7.2f\n", c.name, least, median(search), base_least,
           median(base), ratio, median(search) / median(base));
  }
  printf("goal (each ratio <= 3): %s\n", all_met ? "met" : "not met");
  return 0;
}
