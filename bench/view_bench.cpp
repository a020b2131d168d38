// The record view's costs in process, on the headless host (whose present copies the
// changed pixels into memory); bench/real_window_bench.sh measures the real window.
//
// NextRecord_InProcess: one PageDown key through a file of 32,768 records, from the key
// to the program idle again: the record read, the view repainted and presented. The
// counter frame_ratio is the wall time as a share of a 60 Hz frame (16.7 ms); below 1 the
// view keeps up with the key repeat. records_per_s comes from wall time too, and
// presents_per_record counts the host's presents (one per key).
// CursorMove_InProcess: one Right arrow key, from the key to idle: two outlines removed,
// two drawn, the Offset and Binary fields repainted, all presented.
// SaveRecord_InProcess: one Save of a changed record through the program: the record read
// again and compared with its copy as read (another program may have written there), then
// written and synced to the disk. RereadBeforeSave_InProcess: the read again alone, the
// part of a save that guards other programs' changes; its share of a save is printed.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;
using win16::host::MOD_CTRL;

// Wall-clock time per iteration as a share of one 60 Hz frame (16.7 ms).
static double FrameRatio(const benchmark::State& state,
                         std::chrono::steady_clock::time_point started) {
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return state.iterations() ? seconds / static_cast<double>(state.iterations()) / (1.0 / 60.0)
                            : 0.0;
}

// The presents the host has had for the main window.
static int Presents(Scenario& s) {
  uint32_t id = win16::testing::host_window(s.main_window());
  for (const auto& w : s.host().windows())
    if (w.id == id) return w.present_count;
  return 0;
}

static void NextRecord_InProcess(benchmark::State& state) {
  Scenario s;
  std::string path = s.dir() + "/big.bin";
  Scenario::write_file(path, "");
  if (truncate(path.c_str(), 8388606) != 0) state.SkipWithError("cannot make the file");
  s.start_with_command_line(path);
  double paused = 0;
  int presents = 0;
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (Editor->Doc.CurrentRecord == 32767) {
      state.PauseTiming();
      auto p0 = std::chrono::steady_clock::now();
      s.key(VK_PRIOR, MOD_CTRL);
      paused += std::chrono::duration<double>(std::chrono::steady_clock::now() - p0).count();
      state.ResumeTiming();
    }
    int before = Presents(s);
    s.key(VK_NEXT);  // settles: the key, the repaint and the present
    presents += Presents(s) - before;
  }
  double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() - paused;
  double n = static_cast<double>(state.iterations());
  state.counters["frame_ratio"] = n > 0 ? wall / n / (1.0 / 60.0) : 0;
  state.counters["records_per_s"] = wall > 0 ? n / wall : 0;
  state.counters["presents_per_record"] = n > 0 ? presents / n : 0;
}
BENCHMARK(NextRecord_InProcess)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void CursorMove_InProcess(benchmark::State& state) {
  Scenario s;
  std::string path = s.dir() + "/small.bin";
  Scenario::write_file(path, std::string(4096, 'x'));
  s.start_with_command_line(path);
  int presents = 0;
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    int before = Presents(s);
    s.key(VK_RIGHT);  // settles: the frames, the fields and the present
    presents += Presents(s) - before;
  }
  state.counters["frame_ratio"] = FrameRatio(state, started);
  state.counters["presents_per_move"] =
      state.iterations() ? presents / static_cast<double>(state.iterations()) : 0;
}
BENCHMARK(CursorMove_InProcess)->Unit(benchmark::kMicrosecond);

static void SaveRecord_InProcess(benchmark::State& state) {
  Scenario s;
  std::string path = s.dir() + "/save.bin";
  Scenario::write_file(path, std::string(65536, 'x'));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  FileState* doc = &Editor->Doc;
  BYTE b = 0;
  for (auto _ : state) {
    doc->RecordBuffer[7] = ++b;
    doc->Modified = 1;
    if (!WriteBlock(main, doc)) state.SkipWithError("save failed");
  }
}
BENCHMARK(SaveRecord_InProcess)->Unit(benchmark::kMicrosecond);

static void RereadBeforeSave_InProcess(benchmark::State& state) {
  Scenario s;
  std::string path = s.dir() + "/save.bin";
  Scenario::write_file(path, std::string(65536, 'x'));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  FileState* doc = &Editor->Doc;
  BYTE disk[RECORD_SIZE], b = 0;
  // Each read follows a save, as in use: the file has just changed.
  for (auto _ : state) {
    state.PauseTiming();
    doc->RecordBuffer[7] = ++b;
    doc->Modified = 1;
    WriteBlock(main, doc);
    state.ResumeTiming();
    _llseek(doc->FileHandle, 0, 0);
    benchmark::DoNotOptimize(_lread(doc->FileHandle, disk, RECORD_SIZE));
  }
}
BENCHMARK(RereadBeforeSave_InProcess)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
