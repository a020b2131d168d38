// What the rest of the layer (USER, the printer code) needs of GDI beyond the public calls.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "win16.h"

namespace win16::gdi {

// A device context drawing into a cairo surface. `origin` is where logical (0,0) of an
// MM_TEXT context lies on the surface; `clip` is in surface pixels. The DC does not own
// the surface. `owner` is the window the DC belongs to (0 for none); it is recorded in
// the text trace.
HDC create_surface_dc(cairo_surface_t* surface, int origin_x, int origin_y, const RECT& clip,
                      HWND owner);
// Narrows the clip of a DC made by create_surface_dc (BeginPaint's update rectangle).
void set_dc_clip(HDC dc, const RECT& clip_in_surface);
// Deletes a DC made by create_surface_dc; objects selected into it are not deleted.
void destroy_surface_dc(HDC dc);

// The cairo context of a DC, for layer code that draws what GDI has no call for
// (anti-aliasing off, device pixels). Valid until the DC is deleted.
cairo_t* dc_cairo(HDC dc);

// A bitmap made from 32-bit pixels 0xAARRGGBB, row by row from the top. With alpha the
// pixels are blended when drawn by draw_bitmap_alpha (icons); BitBlt copies them.
HBITMAP create_bitmap_argb(int width, int height, const uint32_t* pixels);
// Draws a bitmap at (x, y) in logical units of dc, blending by its alpha (icons, cursors).
void draw_bitmap_alpha(HDC dc, int x, int y, HBITMAP bitmap);

// One entry of the trace of drawn texts, kept for tests.
struct TextTrace {
  HWND window;      // owner of the DC (0 for memory or printer DCs)
  int x, y;         // where the text was drawn, in the DC's logical coordinates
  std::string text;
};
void trace_enable(bool on);
std::vector<TextTrace> trace_take();  // returns and clears the trace

}  // namespace win16::gdi
