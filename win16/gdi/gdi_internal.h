// What the rest of the layer (USER, the printer code) needs of GDI beyond the public calls.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>

#include <string>
#include <vector>

#include "gdi/damage.h"
#include "win16.h"

namespace win16::gdi {

// A device context drawing into a cairo surface. `origin` is where logical (0,0) of an
// MM_TEXT context lies on the surface; `clip` is in surface pixels. On a high-resolution
// screen the surface holds `scale` x `scale` pixels for each pixel of the program's: origin
// and clip are then in the program's pixels, and everything is drawn at that scale. The DC does not
// own the surface. `owner` is the window the DC belongs to (0 for none); it is recorded in the text
// trace. What the DC draws is added to `damage` (surface pixels) when it is given.
HDC create_surface_dc(cairo_surface_t* surface, int origin_x, int origin_y, const RECT& clip,
                      HWND owner, Damage* damage = nullptr, int scale = 1);
// Loads the font machinery (fontconfig's configuration and caches, FreeType, the stock
// fonts that windows draw with) on a thread of its own, once, so that it is ready when the
// first window draws text: a program that shows a splash box and waits spends the wait on
// it instead of loading it afterwards. Drawing that comes first simply waits for the same work.
void prepare_fonts_in_background(int scale);
// Narrows the clip of a DC made by create_surface_dc (BeginPaint's update rectangle).
void set_dc_clip(HDC dc, const RECT& clip_in_surface);
// Deletes a DC made by create_surface_dc; objects selected into it are not deleted.
void destroy_surface_dc(HDC dc);

// The cairo context of a DC, for layer code that draws what GDI has no call for
// (anti-aliasing off, device pixels). Valid until the DC is deleted.
// Its user space is the DC's device units and its clip the DC's clip; draw between
// cairo_save and cairo_restore so that GDI finds its context as it left it.
cairo_t* dc_cairo(HDC dc);

// A new ARGB32 image of the given size in device pixels, all zero, whose memory is made
// present at once: a picture the size of a window is a few hundred fresh pages, and
// asking for them in one call costs about half what a fault on each first write does.
cairo_surface_t* new_image(int width, int height);

// A bitmap made from 32-bit pixels 0xAARRGGBB, row by row from the top. With alpha the
// pixels are blended when drawn by draw_bitmap_alpha (icons); BitBlt copies them.
HBITMAP create_bitmap_argb(int width, int height, const uint32_t* pixels);
// Draws a bitmap at (x, y) in logical units of dc, blending by its alpha (icons, cursors).
void draw_bitmap_alpha(HDC dc, int x, int y, HBITMAP bitmap);

// The screen the display context describes (HORZRES, VERTRES of the screen, window and
// memory contexts). The host selection sets it at start-up; 640 x 480 until then.
void set_screen_size(int width, int height);

struct RealizedFont;

// A glyph for a sink: its index in the face, where it stands on the line and the
// advance of its face at the font's size (device units).
struct SinkGlyph {
  uint32_t index;
  int x;
  int advance;
};

// Where a plain single-byte line stands and what drawing it takes, as GDI and a
// printer's page both work it out: its cells, the part of them it is drawn within
// (`under`, where its white background goes), the area its drawing may cover, and where
// its glyphs may leave ink: a margin around the cells, within `clip` when given. `cut`
// is set when the cells reach out of `clip`, which the line is then cut to.
struct PlainLine {
  RECT cells, under, area, ink;
  bool cut;
};
PlainLine plain_line(int x, int top, int width, int height, const RECT* clip);

// A plain single-byte line of DrawText, handed to a sink as it was asked for: the sink
// measures it, places it in `rect` and works out its cells, clip and ink where it makes
// the page (with plain_line), off the drawing thread.
struct SinkLine {
  RECT rect;           // DrawText's rectangle, device units
  RECT clip_box;       // the DC's clip, a single rectangle
  int top;             // the top of the line's cells
  int height, ascent;  // the font's, device units
  UINT format;         // DT_CENTER, DT_RIGHT, DT_NOCLIP matter
  uint32_t rgb;        // the text colour on the device
  bool white_cells;    // OPAQUE on white: the cells are white under the text
};

// A device that takes text and plain fills itself (a printer's PDF) instead of having
// cairo draw them. What else a DC draws goes through cairo onto the DC's surface and is
// handed to the sink as a layer before the next text or fill, so that what is drawn
// later lies on top.
struct DeviceSink {
  virtual ~DeviceSink() = default;
  // Whether text of the scaled font can be taken as text; else cairo draws it.
  virtual bool accepts(cairo_scaled_font_t* font) = 0;
  // `clip`, when given, is what the drawing is cut to (device units); `ink` is where a
  // text's glyphs may leave ink. The sink keeps count of where the page has ink.
  // Single-byte text, each byte's glyph from the font's byte table, the first cell at x;
  // `under`, when given, is its white background, as a `background` fill below.
  virtual void bytes(const RealizedFont& font, uint32_t rgb, const std::vector<RECT>* clip, int x,
                     int baseline, const char* s, int n, const RECT& ink, const RECT* under) = 0;
  virtual void glyphs(cairo_scaled_font_t* font, uint32_t rgb, const std::vector<RECT>* clip,
                      int baseline, const SinkGlyph* g, size_t n, const RECT& ink) = 0;
  // A plain line of DrawText, every byte's glyph from the font's byte table and the
  // font's face (and fallback face, where a byte needs it) taken by `accepts`.
  virtual void line(const RealizedFont& font, const SinkLine& line, const char* s, int n) = 0;
  // `background`: white under text, which a printer's white paper needs only where the
  // page already has ink; the sink leaves it out elsewhere.
  virtual void fill(const RECT& r, uint32_t rgb, const std::vector<RECT>* clip,
                    bool background) = 0;
  // Takes what was drawn on `drawn` and answers the empty surface the DC draws on next.
  virtual cairo_surface_t* layer(cairo_surface_t* drawn) = 0;
};

// What a device context tells about its device. Window, memory and screen contexts
// describe the screen; a printer context describes the printer's page.
struct DeviceDesc {
  int technology = 1;          // DT_RASDISPLAY or DT_RASPRINTER
  int width = 640;             // HORZRES, device units
  int height = 480;            // VERTRES, device units
  int dpi_x = 96, dpi_y = 96;  // LOGPIXELSX, LOGPIXELSY
  int bits_pixel = 24;
  int num_colors = -1;  // NUMCOLORS; -1 for more than 256
  // Surface units per device unit: 1 for image surfaces, 72/dpi for a PDF surface.
  double surface_scale = 1.0;
  // Where device (0,0) lies on the surface, in surface units.
  double origin_x = 0, origin_y = 0;
  // A printer's whole page and where the printable area lies on it, device units
  // (PHYSICALWIDTH, PHYSICALHEIGHT, PHYSICALOFFSETX, PHYSICALOFFSETY); 0 for the screen.
  int page_width = 0, page_height = 0;
  int offset_x = 0, offset_y = 0;
  // Called when DeleteDC deletes the context, before it goes (the printer's job).
  void (*on_delete)(HDC dc) = nullptr;
  // Takes text and fills (a printer's document); null for other devices.
  DeviceSink* sink = nullptr;
};
// A device context on any cairo surface (the printer's PDF surface). The DC does not own
// the surface; drawing is clipped to (0,0)-(width,height) of the device. Raster
// operations other than plain painting need an image surface and are drawn as plain
// paint elsewhere. Delete it with DeleteDC.
HDC create_device_dc(cairo_surface_t* surface, const DeviceDesc& desc);
// Points a context made by create_device_dc at another surface (each print job's PDF),
// keeping its objects, attributes and device description.
void set_device_surface(HDC dc, cairo_surface_t* surface);
// Hands what a printer DC drew through cairo to its sink, before its page ends.
void flush_device(HDC dc);
// Gives a printer DC the sink of its document, or none (null) between documents.
void set_device_sink(HDC dc, DeviceSink* sink);

// Text that may be UTF-8, for the controls that show file names (edit fields, lists).
// Whether a string is shown as UTF-8 by TextOut and DrawText: the layer's one rule,
// text::reading_of.
bool shows_as_utf8(const char* s, int n);
// ExtTextOut without a spacing array that reads the string as TextOut does: as UTF-8 when
// shows_as_utf8 says so, else as cp1252 bytes. ExtTextOut itself always reads cp1252.
BOOL ext_text_out_shown(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count);

}  // namespace win16::gdi
