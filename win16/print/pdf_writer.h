// The printer's PDF: a document written page by page as the pages end, with text as
// text (searchable, in the embedded fonts of the realized fonts), plain fills as vector
// rectangles and whatever else was drawn as images at the printer's resolution.
//
// A page is gathered as a list of drawing operations in device units while the program
// draws it. When it ends, the list goes to a small pool of threads that turn it into the
// page's compressed content stream, so that the program draws the next page meanwhile;
// the finished pages are written in order, by the thread that draws, through the sink.
// Fonts, their widths and the pages' tree are written when the document ends.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi/gdi_internal.h"
#include "win16.h"

namespace win16::print {

// Receives the document's bytes in order; answers false to stop the document (a failed
// write, or a job abandoned while it is written).
using PdfSink = std::function<bool(const void* data, size_t size)>;

// A glyph placed on a line: its index in the face, its x in device units and the
// advance of its face.
using PdfGlyph = gdi::SinkGlyph;

struct PdfPageGeometry {
  double width_pt = 0, height_pt = 0;  // the whole sheet
  int dpi = 300;
  int offset_x = 0, offset_y = 0;  // device (0,0) on the sheet, device units
  int width = 0, height = 0;       // the printable area, device units
};

class PdfDocument {
 public:
  PdfDocument(PdfSink sink, const PdfPageGeometry& geometry, const std::string& title_utf8);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  // Whether text of this scaled font can be written as text: its face is a TrueType or
  // OpenType font. Other text is drawn by cairo and placed as an image.
  bool accepts(cairo_scaled_font_t* font);

  // Drawing on the open page, device units. `clip`, when given, is the union of
  // rectangles the drawing is cut to; `ink` is where a text may leave ink. The page
  // keeps count of where it has ink, in the order things are drawn.
  // Single-byte text of a realized font, each byte drawn with its byte glyph (primary
  // or fallback face) at its cell, the first cell at x; `under`, when given, is a
  // background fill (below) in white under it.
  void bytes(const gdi::RealizedFont& font, uint32_t rgb, const std::vector<RECT>* clip, int x,
             int baseline, const char* s, int n, const RECT& ink, const RECT* under);
  void glyphs(cairo_scaled_font_t* font, uint32_t rgb, const std::vector<RECT>* clip, int baseline,
              const PdfGlyph* g, size_t n, const RECT& ink);
  // A plain line of DrawText, measured, placed and cut where the page is made.
  void line(const gdi::RealizedFont& font, const gdi::SinkLine& line, const char* s, int n);
  // A `background` fill is left out where the page has no ink yet (white text cells on
  // white paper).
  void fill(const RECT& r, uint32_t rgb, const std::vector<RECT>* clip, bool background);
  // Premultiplied ARGB32 pixels (cairo's), `stride` bytes a row, placed at device (x, y)
  // one pixel for each device unit.
  void image(int x, int y, int width, int height, const unsigned char* argb, int stride);

  // Ends the page: it is made into PDF in the background and written when its turn comes.
  // False once the sink has refused a write.
  bool end_page();
  // Writes what is left and ends the document. False when the sink refused a write.
  bool finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace win16::print
