// Start-up and repaint costs in process, on the headless host; bench/real_window_bench.sh
// measures the real binary's start on a real display.
//
// StartToMainWindow_InProcess: from WinMain's start until the main window is shown and
// the program waits for input, in a process that has started the program before (fonts
// and caches are warm). The one-second splash runs on the virtual clock, so it costs
// nothing here: the figure is the start-up without the splash.
// FullRepaint_InProcess: a 615 x 395 window with 32 lines of text repainted and presented
// to the host (presents_per_repaint counts them); frame_ratio is the wall time as a share
// of one 60 Hz frame (16.7 ms).
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "harness.h"
#include "wapi/wapi.h"

using bytana::test::Scenario;

// Wall-clock time per iteration as a share of one 60 Hz frame (16.7 ms).
static double FrameRatio(const benchmark::State& state,
                         std::chrono::steady_clock::time_point started) {
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return state.iterations() ? seconds / static_cast<double>(state.iterations()) / (1.0 / 60.0)
                            : 0.0;
}

static void StartToMainWindow_InProcess(benchmark::State& state) {
  for (auto _ : state) {
    Scenario s;
    auto t0 = std::chrono::steady_clock::now();
    s.start();
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    s.ctrl('Q');
    s.wait_end();
  }
}
BENCHMARK(StartToMainWindow_InProcess)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

static LRESULT CALLBACK TextWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    HFONT old = static_cast<HFONT>(SelectObject(ps.hdc, GetStockObject(ANSI_FIXED_FONT)));
    SetBkColor(ps.hdc, RGB(0xC0, 0xC0, 0xC0));
    char line[64];
    for (int i = 0; i < 32; ++i) {
      int n =
          snprintf(line, sizeof line, "%04X: 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF", i);
      RECT r = {5, static_cast<int16_t>(5 + 11 * i), 600, static_cast<int16_t>(16 + 11 * i)};
      ExtTextOut(ps.hdc, 5, r.top, ETO_OPAQUE, &r, line, n, nullptr);
    }
    SelectObject(ps.hdc, old);
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

static void FullRepaint_InProcess(benchmark::State& state) {
  Scenario s;
  HWND window = 0;
  bool done = false;
  s.start_with([&] {
    WNDCLASS wc = {};
    wc.lpfnWndProc = TextWndProc;
    wc.hbrBackground = WapiState.GreyBrush;
    wc.lpszClassName = "BenchText";
    RegisterClass(&wc);
    window =
        CreateWindow("BenchText", "Repaint", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                     10, 20, 615, 395, 0, 0, WapiState.Instance, nullptr);
    MSG m;
    while (!done && GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  uint32_t id = win16::testing::host_window(window);
  auto presents = [&] {
    for (const auto& w : s.host().windows())
      if (w.id == id) return w.present_count;
    return 0;
  };
  int before = presents();
  auto started = std::chrono::steady_clock::now();
  for (auto _ : state) {
    InvalidateRect(window, nullptr, TRUE);
    s.settle();
  }
  state.counters["frame_ratio"] = FrameRatio(state, started);
  state.counters["presents_per_repaint"] =
      state.iterations() ? (presents() - before) / static_cast<double>(state.iterations()) : 0;
  done = true;
  PostMessage(window, WM_NULL, 0, 0);
  s.wait_end();
}
BENCHMARK(FullRepaint_InProcess)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
