// The text engine that ExtTextOut, TextOut and DrawText share: characters to glyphs,
// glyphs to pixels, and the trace of drawn texts.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gdi/fonts.h"
#include "gdi/records.h"

namespace win16::gdi {

// A line of text laid out in device units: one glyph and one advance per character.
struct TextRun {
  std::vector<GlyphInfo> glyphs;
  std::vector<int> advances;
  std::vector<uint8_t> underlined;  // characters marked by a '&' prefix
  std::vector<uint8_t> hidden;      // characters that take room but show nothing (tabs)
  int width = 0;
  void add(const GlyphInfo& g, int advance, bool underline = false, bool hide = false);
  // Empties the run but keeps its buffers, so that a run reused for each call of a text
  // function allocates nothing once it has held its longest line.
  void clear();
  void reserve(size_t n);
};

// The characters of a string: cp1252 (or OEM) bytes, or UTF-8 when `utf8` is set.
void decode_text(const RealizedFont& font, const char* s, int n, bool utf8,
                 std::vector<uint32_t>& chars, std::vector<int>* starts);
// The glyph of one decoded character (a byte value below 256 for single-byte text).
GlyphInfo glyph_of(RealizedFont& font, uint32_t ch, bool utf8);
// Lays out a whole string with the font's own advances into `run` (emptied first).
void layout_text(RealizedFont& font, const char* s, int n, bool utf8, TextRun& run);
// Whether TextOut and DrawText show the string as UTF-8.
bool shows_as_utf8(const char* s, int n);

// Draws a run with its cells' top-left at (x, top), device units. `clip` (ETO_CLIPPED)
// limits glyphs and cells; `opaque` (ETO_OPAQUE) is filled with the background colour
// first; `fill_cells` fills the cells with the background colour (OPAQUE mode).
void draw_run(DC& dc, RealizedFont& font, const TextRun& run, int x, int top, const RECT* clip,
              const RECT* opaque, bool fill_cells);

// Draws a run's glyphs on a screen DC's image surface without cairo, as cairo would draw
// them (glyph_blit.cpp); false, with nothing drawn, for what it does not take, or when
// `glyph_blit` is off: then cairo draws all text, which a test compares pixel for pixel
// by setting it.
extern std::atomic<bool> glyph_blit;
bool blit_run_glyphs(DC& dc, RealizedFont& font, const TextRun& run, int x, int top,
                     const RECT* clip);
// Opaque text (its cells filled with the background colour first) as finished cells, each
// glyph blended once into its cell's background and kept: false, with nothing drawn, for
// a run this does not take or whose ink leaves its cells.
bool blit_opaque_cells(DC& dc, RealizedFont& font, const TextRun& run, int x, int top,
                       const RECT* clip);

// Whether someone is told of drawn texts (the tests' trace of them), so that callers
// build no trace text otherwise.
bool tracing_text();
// On a DC with a sink (a printer), a single-byte text whose glyphs all stand plainly in
// their cells goes to the sink as bytes: plain_bytes_width is its width, or -1 when it
// must be laid out as a run. A text with a byte whose ByteInfo flags meet `refused` is
// not taken either.
int plain_bytes_width(DC& dc, RealizedFont& font, const char* s, int n, uint32_t refused = 0);
void draw_plain_bytes(DC& dc, RealizedFont& font, const char* s, int n, int width, int x, int top,
                      const RECT* clip, const RECT* opaque, bool fill_cells);

// DrawText of a plain single-byte line on a DC with a sink (a printer), handed to the
// sink as it was asked for (DeviceSink::line); false, with nothing drawn, when the line
// needs the whole path. `rect` is in logical units.
bool record_plain_line(DC& dc, RealizedFont& font, const char* s, int n, const RECT& rect,
                       UINT format);

// Tells the observer, when there is one, of a drawn text: the owner of the DC and the
// text's left and top in the DC's logical coordinates. The tests' trace of drawn texts
// (win16/testing.h) sets the observer; nothing else does.
using TextObserver = void (*)(HWND owner, int logical_x, int logical_y, std::string_view text);
extern std::atomic<TextObserver> text_observer;
void trace_text(const DC& dc, int logical_x, int logical_y, std::string_view text);

}  // namespace win16::gdi
