// The parts of the printer's PDF writer (pdf_writer.h), shared by its three files: the
// document and its objects (pdf_writer.cpp), the fonts (pdf_writer_fonts.cpp) and the
// page content (pdf_writer_page.cpp).
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/fonts.h"
#include "print/pdf_writer.h"

namespace win16::print::pdf {

// --- numbers and strings in PDF syntax ------------------------------------------------

void put_int(std::string& o, long long v);
// A number with at most `decimals` digits after the point, trailing zeros left out.
void put_fixed(std::string& o, double v, int decimals);
// Four hexadecimal digits, as a CMap's codes and Unicode values are written.
void put_hex4(std::string& o, uint32_t v);
// A character as the UTF-16 hexadecimal digits a ToUnicode map or a text string holds.
void put_utf16_hex(std::string& o, char32_t c);
std::string ref(int obj);
// The bytes a literal string cannot hold as they are: its delimiters, the escape, and
// the line ends that a reader would turn into LF.
inline bool needs_escape(char c) {
  return c == '(' || c == ')' || c == '\\' || c == '\r' || c == '\n';
}
// Deflated (zlib format), with a compressor the calling thread keeps from stream to stream.
std::string deflated(const unsigned char* data, size_t size, int level);
inline std::string deflated(const std::string& s, int level) {
  return deflated(reinterpret_cast<const unsigned char*>(s.data()), s.size(), level);
}

// Content streams are compressed at libdeflate's fastest level: for a page of a dump it
// is also the smallest of its first six levels, which take up to half again its time.
constexpr int kContentLevel = 1;
constexpr int kFontLevel = 6;
// Synthetic bold and oblique, as cairo makes them: the outline stroked with a line of
// this share of the em, and slanted by this much.
constexpr double kBoldStroke = 1.0 / 32;
constexpr double kObliqueShear = 0.2;

// --- the document's objects -------------------------------------------------------------

// Numbers the objects and writes them through the sink, keeping the offset of each for
// the cross-reference table.
struct ObjectWriter {
  PdfSink sink;
  bool failed = false;
  long long offset = 0;
  std::vector<long long> offsets{0};  // by object number

  void put(const std::string& s);
  int new_obj();
  void begin_obj(int n);
  // A deflated stream; `dict_extra` is added to its dictionary.
  void put_stream(int n, const std::string& dict_extra, const std::string& deflated_data);
};

// --- fonts ------------------------------------------------------------------------------

// An embedded face: a TrueType or CFF OpenType face of a file or a collection.
struct Face {
  cairo_scaled_font_t* holder = nullptr;  // referenced: locks the face when it is read
  FT_Face ft = nullptr;
  bool cff = false;
  std::string name;
  int file_obj = 0;
};

// A PDF font: a scaled font shown either with two-byte glyph indices (Identity-H), or,
// for the single-byte texts of a realized font, with one-byte codes whose glyphs come
// from its byte table (a CMap of the document's own maps code to glyph).
struct Font {
  cairo_scaled_font_t* scaled = nullptr;  // referenced
  int face = 0;
  bool bytes = false;
  double em_x = 1;  // the advance of one em along x, device units
  bool bold = false, oblique = false, fixed = false;
  std::string tm;  // the first four numbers of the text matrix, and a blank
  // A font that is only scaled (no slant, no turn) is set by its size and horizontal
  // scaling instead (`upright`, the operands of Tf and Tz), so that the text matrix is
  // the device's and a line moves to the next with a short Td.
  bool upright = false;
  std::string size_tf, scale_tz;
  int glyph_count = 0;
  // Glyph indices: the advance of each glyph the document shows, device units, -1 for
  // the others; set by the drawing thread before a page that shows the glyph goes to
  // the pool, read by the pool's threads.
  std::unique_ptr<std::atomic<int>[]> width;
  // One-byte codes: each code's glyph, advance and character, fixed when the font is
  // made, and the codes the pages have shown, gathered by the pool's threads.
  std::array<uint32_t, 256> code_glyph{};
  std::array<int16_t, 256> code_advance{};
  std::array<char32_t, 256> code_char{};
  std::array<std::atomic<uint64_t>, 4> shown{};
  bool used = false;  // a page shows a glyph of it: it is written
  // For the font descriptor, thousandths of an em.
  double ascent = 800, descent = -200, cap = 700, bbox[4] = {0, -200, 1000, 800};
  int obj = 0;

  // The advance the PDF gives a code of this font, device units.
  int advance_of(uint32_t code) const {
    if (bytes) return code_advance[code & 0xFF];
    int w = width[code].load(std::memory_order_relaxed);
    return w >= 0 ? w : 0;
  }
  bool shows(uint32_t code) const {
    return (shown[code >> 6].load(std::memory_order_relaxed) >> (code & 63)) & 1;
  }
};

// The document's faces and fonts. The drawing thread adds fonts while the pool's
// threads read them: the list never grows past what is reserved, so that a font stays
// where it is.
class FontTable {
 public:
  static constexpr size_t kMostFonts = 1024;
  FontTable();
  ~FontTable();
  FontTable(const FontTable&) = delete;
  FontTable& operator=(const FontTable&) = delete;

  // The font of a scaled font shown by glyph index; -1 when it cannot be text.
  int font_id(cairo_scaled_font_t* sf);
  // The one-byte fonts of a realized font's byte glyphs: its face's and, where a byte
  // glyph comes from the fallback face, the fallback's (else -1).
  std::pair<int, int> byte_fonts(const gdi::RealizedFont& font);
  void note_width(int font, uint32_t index, int advance);
  const Font& operator[](size_t i) const { return *fonts_[i]; }
  Font& operator[](size_t i) { return *fonts_[i]; }
  size_t size() const { return fonts_.size(); }

  // Writes the used fonts, their faces subset to the glyphs shown, and answers the
  // fonts' part of the resource dictionary.
  std::string write(ObjectWriter& w);

 private:
  int make_font(cairo_scaled_font_t* sf, bool bytes);
  std::string face_file(Face& face, const std::vector<uint32_t>& glyphs);
  void write_font(ObjectWriter& w, Font& f);

  std::vector<std::unique_ptr<Face>> faces_;
  std::vector<std::unique_ptr<Font>> fonts_;
  std::unordered_map<cairo_scaled_font_t*, int> font_ids_;  // -1: not written as text
  std::unordered_map<const gdi::RealizedFont*, std::pair<int, int>> byte_fonts_;
  const gdi::RealizedFont* last_bytes_font_ = nullptr;
  std::pair<int, int> last_bytes_ids_{-1, -1};
  cairo_scaled_font_t* last_font_ = nullptr;
  int last_font_id_ = -1;
};

// --- pages ------------------------------------------------------------------------------

// A Line is a Bytes text as DrawText was asked for it: made into one when the page is
// made (its rect is then DrawText's rectangle, its under the DC's clip box, y the top of
// its cells).
enum class OpKind : uint8_t { Bytes, Glyphs, Fill, Image, Line };

struct Op {
  OpKind kind;
  bool background = false;         // a fill left out where the page has no ink; a text's `under`
  int16_t font = -1, font2 = -1;   // a byte text's one-byte fonts: its face's and the fallback's
  int16_t height = 0, ascent = 0;  // a line's font
  uint16_t format = 0;             // a line's DrawText format
  int clip = -1;
  uint32_t rgb = 0;
  int x = 0, y = 0;
  uint32_t first = 0, count = 0;
  RECT rect{};                            // a fill's rectangle; where a text may leave ink
  const gdi::GlyphInfo* table = nullptr;  // the byte glyphs of a byte text
  RECT under{};                           // a byte text's white background, as such a fill
};

struct PageImage {
  int name = 0;
  int width = 0, height = 0;
  std::vector<unsigned char> argb;  // premultiplied, width * 4 bytes a row
  // Made by the pool.
  std::string rgb, alpha;  // deflated
  bool opaque = true;
};

struct Page {
  std::vector<Op> ops;
  std::string text;
  std::vector<PdfGlyph> glyphs;
  std::vector<std::vector<RECT>> clips;
  std::vector<PageImage> images;
  // Made by the pool.
  std::string content;
  bool done = false;
};

// The page's deflated content stream and its images, on a thread of the pool.
void make_page(Page& p, FontTable& fonts, const PdfPageGeometry& geo);

}  // namespace win16::print::pdf
