// The record view's costs on the headless host.
//
// NextRecord: one step of holding PageDown through a file of 32,768 records: the record
// read, the view repainted and shown. The counter frame_ratio is the time as a share of a
// 60 Hz frame (16.7 ms); below 1 means the view keeps up with the key repeat.
// CursorMove: one cursor move (two outlines removed, two drawn, two fields set).
// SaveRecord_InProcess: one Save of a changed record through the program: the record read
// again and compared with its copy as read (another program may have written there), then
// written and synced to the disk. RereadBeforeSave_InProcess: the read again alone, the
// part of a save that guards other programs' changes; its share of a save is printed.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include "app/app.h"
#include "harness.h"
#include "view/view.h"

using bytana::test::Scenario;

// Wall-clock time per iteration as a share of one 60 Hz frame (16.7 ms).
static double FrameRatio(const benchmark::State& state, std::chrono::steady_clock::time_point started) {
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return state.iterations() ? seconds / static_cast<double>(state.iterations()) / (1.0 / 60.0) : 0.0;
}

static void NextRecord(benchmark::State& state) {
  Scenario s;
  std::string path = s.dir() + "/big.bin";
  Scenario::write_file(path, "");
  if (truncate(path.c_str(), 8388606) != 0) state.SkipWithError("cannot make the file");
  s.start_with_command_line(path);
  HWND main = s.main_window();
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (Editor->Doc.CurrentRecord == 32767) {
      state.PauseTiming();
      SendMessage(main, WM_COMMAND, CMD_TOP, 0);
      s.settle();
      state.ResumeTiming();
    }
    PostMessage(main, WM_COMMAND, CMD_NEXT, 0);
    s.settle();
  }
  state.counters["frame_ratio"] = FrameRatio(state, started);
  state.counters["records_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                       benchmark::Counter::kIsRate);
}
BENCHMARK(NextRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void CursorMove(benchmark::State& state) {
  Scenario s;
  std::string path = s.dir() + "/small.bin";
  Scenario::write_file(path, std::string(4096, 'x'));
  s.start_with_command_line(path);
  HWND main = s.main_window();
  int16_t i = 0;
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    i = static_cast<int16_t>((i + 17) & 255);
    MoveCursor(main, i);
  }
  state.counters["frame_ratio"] = FrameRatio(state, started);
}
BENCHMARK(CursorMove)->Unit(benchmark::kMicrosecond);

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
