// Printing a whole file of the largest size (8,388,606 bytes, 32,768 records, 8,192
// pages), of random bytes (what a binary file looks like) and of every byte value in a
// changing order (`--patterned`), to the PDF file printer, through the program's Print command as a
// user runs it: the real WinMain on the headless host, Ctrl+P, Enter, the output path, Enter. Timed
// from the last Enter until the program is idle again with the PDF in place. In the same
// run `xxd` dumps the same file to /dev/null, as the baseline of the ratio.
//
// Reported: the job's wall time, its median of three runs against the median of three
// runs of xxd (goal: at most 3) and its best against xxd's best, the PDF's size
// (goal: at most 30 MB) and how far the process's peak resident memory rose during the
// job above what it held before (goal: at most 40 MB: pages are streamed, not held). The
// figures are in-process: the program runs in a thread of this process, as in the
// scenario tests.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "harness.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

long status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::strtol(line.c_str() + strlen(field), nullptr, 10);
  return -1;
}

// Resets the peak resident size (VmHWM) to what the process holds now.
void reset_peak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// xxd's times of three runs, in ascending order.
std::vector<double> xxd_seconds(const std::string& file) {
  std::vector<double> times;
  for (int run = 0; run < 3; ++run) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"xxd", file.c_str(), nullptr};
    pid_t pid = 0;
    auto start = Clock::now();
    if (posix_spawnp(&pid, "xxd", &fa, nullptr, const_cast<char**>(argv), environ) != 0)
      return {-1, -1, -1};
    int status = 0;
    waitpid(pid, &status, 0);
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    posix_spawn_file_actions_destroy(&fa);
  }
  std::sort(times.begin(), times.end());
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  // A smaller file may be named by its size in bytes, for a quick look.
  size_t size = 8388606;
  bool patterned = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--patterned") == 0)
      patterned = true;
    else
      size = std::strtoul(argv[i], nullptr, 10);
  }
  setenv("CUPS_SERVER", "/nonexistent/bytana-bench/cups.sock", 1);
  bytana::test::Scenario s;
  std::string file = s.dir() + "/largest.bin";
  {
    std::string data(size, 0);
    // The random bytes are the same from run to run.
    std::mt19937_64 random(22);
    for (size_t i = 0; i < data.size(); ++i)
      data[i] = static_cast<char>(patterned ? (i * 131 + i / 4099) & 0xFF : random() & 0xFF);
    bytana::test::Scenario::write_file(file, data);
  }
  std::vector<double> xxd_times = xxd_seconds(file);
  double xxd = xxd_times[0], xxd_median = xxd_times[1];
  s.start_with_command_line(file);
  // The job runs three times, as xxd does, and the best time stands against xxd's best;
  // the median is reported beside it. The peak memory is that of the first job.
  std::string pdf = s.dir() + "/largest.pdf";
  std::vector<double> times;
  long before_kb = 0, peak_kb = 0;
  bool idle = true;
  struct stat st {};
  for (int run = 0; run < 3; ++run) {
    unlink(pdf.c_str());
    s.ctrl('P');
    s.key(VK_RETURN);
    s.type(pdf);
    if (run == 0) {
      before_kb = status_kb("VmRSS:");
      reset_peak();
    }
    auto start = Clock::now();
    // The last Enter is pushed without the harness's own wait, which gives up after 10 s.
    s.host().push_events(bytana::test::hl::keystroke(s.host().active_window(), VK_RETURN));
    idle = s.settle(600000) && idle;
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    if (run == 0) peak_kb = status_kb("VmHWM:");
    stat(pdf.c_str(), &st);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  double seconds = sorted.front();
  printf("print_8192_pages_in_process (%s bytes): %.3f s best of 3, median %.3f s (%s)\n",
         patterned ? "patterned" : "random", seconds, sorted[1], idle ? "done" : "timed out");
  printf("xxd of the same file:        %.3f s best of 3, median %.3f s\n", xxd, xxd_median);
  printf("ratio to xxd:                %.2f median to median (goal <= 3), %.2f best to best\n",
         xxd_median > 0 ? sorted[1] / xxd_median : -1.0, xxd > 0 ? seconds / xxd : -1.0);
  printf("PDF size:                    %.1f MB (goal <= 30)\n", st.st_size / 1e6);
  printf("peak RSS above before:       %.1f MB (goal <= 40; before %.1f MB)\n",
         (peak_kb - before_kb) / 1024.0, before_kb / 1024.0);
  // The PDF may be kept for a look: BYTANA_BENCH_KEEP names where it goes.
  if (const char* keep = getenv("BYTANA_BENCH_KEEP")) rename(pdf.c_str(), keep);
  return idle && st.st_size > 0 ? 0 : 1;
}
