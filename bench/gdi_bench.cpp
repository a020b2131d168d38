// The cost of GDI on the paths the program repeats: one paint of the record view's 16
// character rows and 16 hex rows (ExtTextOut with ETO_CLIPPED in OPAQUE mode with the
// fixed font), a cursor move (four FrameRects), erasing a 640 x 480 client area, and
// copying the 449 x 180 splash picture from a memory DC.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>

#include "gdi/gdi_internal.h"
#include "win16.h"

namespace {

// Drawing calls are timed on an off-screen cairo image, so no real window or display takes part in
// the figures. Each benchmark builds its own Window and creates its brushes, fonts and bitmaps
// before the timed loop, leaving only the drawing inside it. The DC draws on the surface, so the
// destructor releases the DC first.
struct Window {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 480);
  HDC dc = win16::gdi::create_surface_dc(surface, 0, 20, RECT{0, 20, 640, 480}, 1);
  ~Window() {
    win16::gdi::destroy_surface_dc(dc);
    cairo_surface_destroy(surface);
  }
};

void BM_RecordViewRows(benchmark::State& state) {
  Window w;
  HGDIOBJ old = SelectObject(w.dc, GetStockObject(ANSI_FIXED_FONT));
  SetBkColor(w.dc, RGB(192, 192, 192));
  SetBkMode(w.dc, OPAQUE);
  char chars[17], hex[51];
  for (int i = 0; i < 17; ++i) chars[i] = static_cast<char>('A' + i % 26);
  // Each pass writes two digits, a blank and a terminator that the next pass overwrites; the last
  // one lands at index 48, just after the 48 characters drawn.
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 3 * i, 4, "%02X ", i * 17);
  for (auto _ : state) {
    for (int r = 0; r < 16; ++r) {
      // The rows form two halves: row 7 starts at 143 and row 8 at 163, which is 6 pixels more
      // than the usual step of 14.
      int top = r <= 7 ? 45 + 14 * r : 51 + 14 * r;
      RECT cr{15, static_cast<int16_t>(top), 155, static_cast<int16_t>(top + 14)};
      // The length is passed explicitly because chars has no terminator.
      ExtTextOut(w.dc, 15, top, ETO_CLIPPED, &cr, chars, 17, nullptr);
      RECT hr{175, static_cast<int16_t>(top), 570, static_cast<int16_t>(top + 14)};
      ExtTextOut(w.dc, 175, top, ETO_CLIPPED, &hr, hex, 48, nullptr);
    }
  }
  SelectObject(w.dc, old);
  // Sixteen rows with two texts each make 32 items per pass.
  state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_RecordViewRows);

void BM_CursorFrames(benchmark::State& state) {
  Window w;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HBRUSH grey = CreateSolidBrush(RGB(192, 192, 192));
  int c = 0;
  for (auto _ : state) {
    // The hex frame steps by 24 pixels while the character frame steps by 8; after eight positions
    // both return to the start.
    RECT a{static_cast<int16_t>(173 + 24 * (c % 8)), 44, static_cast<int16_t>(195 + 24 * (c % 8)),
           59};
    RECT b{static_cast<int16_t>(15 + 8 * (c % 8)), 44, static_cast<int16_t>(24 + 8 * (c % 8)), 59};
    FrameRect(w.dc, &a, grey);
    FrameRect(w.dc, &b, grey);
    ++c;
    FrameRect(w.dc, &a, red);
    FrameRect(w.dc, &b, red);
  }
  DeleteObject(red);
  DeleteObject(grey);
}
BENCHMARK(BM_CursorFrames);

void BM_EraseClientArea(benchmark::State& state) {
  Window w;
  // The height is 460 because the DC starts 20 rows down the 480-row surface.
  RECT r{0, 0, 640, 460};
  HBRUSH b = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  for (auto _ : state) FillRect(w.dc, &r, b);
  // An ARGB32 pixel takes 4 bytes.
  state.SetBytesProcessed(state.iterations() * 640 * 460 * 4);
}
BENCHMARK(BM_EraseClientArea);

void BM_SplashBitBlt(benchmark::State& state) {
  Window w;
  HDC mem = CreateCompatibleDC(w.dc);
  HBITMAP pic = CreateCompatibleBitmap(w.dc, 449, 180);
  HGDIOBJ old = SelectObject(mem, pic);
  for (auto _ : state) BitBlt(w.dc, 95, 150, 449, 180, mem, 0, 0, SRCCOPY);
  // The bitmap must be out of the memory DC before it can be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(pic);
  state.SetBytesProcessed(state.iterations() * 449 * 180 * 4);
}
BENCHMARK(BM_SplashBitBlt);

}  // namespace

BENCHMARK_MAIN();
