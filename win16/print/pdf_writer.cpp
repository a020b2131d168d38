// The printer's PDF writer (see pdf_writer.h).
//
// Each page's content is drawn in device units: the page's matrix maps them, y downwards,
// onto the sheet. Text is shown in Type 0 fonts with two-byte glyph indices (Identity-H)
// over the embedded font file, one PDF font for each scaled font, whose widths are the
// advances the layer laid the text out with; a ToUnicode map from the face's character
// map lets readers copy and search the text. A line of glyphs is one TJ array, with a
// correction where a glyph does not stand where the one before it ends.
#include "print/pdf_writer.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <zlib.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "gdi/fonts.h"

namespace win16::print {
namespace {

// Content streams compress to about a fifth at the fastest level; higher levels cost
// several times the time for a few per cent.
constexpr int kContentLevel = 1;
constexpr int kFontLevel = 6;
// Pages are made on this many threads at the most, and never on all of the machine's.
constexpr unsigned kMostThreads = 6;
// Synthetic bold and oblique, as cairo makes them: the outline stroked with a line of
// this share of the em, and slanted by this much.
constexpr double kBoldStroke = 1.0 / 32;
constexpr double kObliqueShear = 0.2;

void put_int(std::string& o, long long v) {
  char buf[24];
  char* e = buf + sizeof buf;
  char* p = e;
  bool neg = v < 0;
  unsigned long long u = neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (neg) *--p = '-';
  o.append(p, static_cast<size_t>(e - p));
}

// A number with at most `decimals` digits after the point, trailing zeros left out.
void put_fixed(std::string& o, double v, int decimals) {
  long long scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  long long n = std::llround(v * static_cast<double>(scale));
  if (n < 0) {
    o += '-';
    n = -n;
  }
  put_int(o, n / scale);
  long long frac = n % scale;
  if (!frac) return;
  char digits[24];
  int len = 0;
  for (long long s = scale / 10; s > 0; s /= 10) digits[len++] = static_cast<char>('0' + (frac / s) % 10);
  while (len > 0 && digits[len - 1] == '0') --len;
  o += '.';
  o.append(digits, static_cast<size_t>(len));
}

void put_rgb(std::string& o, uint32_t rgb) {
  for (int shift = 16; shift >= 0; shift -= 8) {
    put_fixed(o, ((rgb >> shift) & 0xFF) / 255.0, 3);
    o += ' ';
  }
}

// A rectangle as the operands of `re`: left, top, width, height.
void put_rect(std::string& o, const RECT& r) {
  put_int(o, r.left);
  o += ' ';
  put_int(o, r.top);
  o += ' ';
  put_int(o, r.right - r.left);
  o += ' ';
  put_int(o, r.bottom - r.top);
}

// The bytes a literal string cannot hold as they are: its delimiters, the escape, and
// the line ends that a reader would turn into LF.
bool needs_escape(char c) { return c == '(' || c == ')' || c == '\\' || c == '\r' || c == '\n'; }

// Each thread keeps its compressor from stream to stream: making one anew costs more
// than compressing a page's content with it.
struct Deflater {
  z_stream z{};
  int level = -1;
  ~Deflater() {
    if (level >= 0) deflateEnd(&z);
  }
  bool start(int want) {
    if (level == want) return deflateReset(&z) == Z_OK;
    if (level >= 0) deflateEnd(&z);
    z = z_stream{};
    level = deflateInit(&z, want) == Z_OK ? want : -1;
    return level >= 0;
  }
};

std::string deflated(const unsigned char* data, size_t size, int level) {
  thread_local Deflater d;
  if (!d.start(level)) return {};
  std::string out(deflateBound(&d.z, static_cast<uLong>(size)), '\0');
  d.z.next_in = const_cast<Bytef*>(data);
  d.z.avail_in = static_cast<uInt>(size);
  d.z.next_out = reinterpret_cast<Bytef*>(out.data());
  d.z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&d.z, Z_FINISH) != Z_STREAM_END) return {};
  out.resize(d.z.total_out);
  return out;
}

// A PDF name from a PostScript name: characters outside the regular ones are left out.
std::string pdf_name(const char* s) {
  std::string out;
  for (; s && *s; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%#", c)) out += static_cast<char>(c);
  }
  return out.empty() ? "Font" : out;
}

uint32_t be32(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

void put_be(std::string& o, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) o += static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint16_t be16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A TrueType face's outlines cut down to the glyphs in `keep` (and the glyphs their
// composites are made of, which are added to it): the others become empty, so that every
// glyph keeps its index. False when the tables are not as expected; they are then kept
// whole.
bool subset_glyphs(std::string& head, std::string& loca, std::string& glyf,
                   std::vector<bool>& keep) {
  if (head.size() < 54) return false;
  auto* h = reinterpret_cast<unsigned char*>(head.data());
  bool long_loca = be16(h + 50) == 1;
  size_t count = loca.size() / (long_loca ? 4 : 2);
  if (count < 2) return false;
  --count;
  auto* l = reinterpret_cast<const unsigned char*>(loca.data());
  auto offset = [&](size_t g) -> size_t {
    return long_loca ? be32(l + 4 * g) : size_t{be16(l + 2 * g)} * 2;
  };
  keep.resize(count, false);
  keep[0] = true;  // the default box
  auto* gl = reinterpret_cast<const unsigned char*>(glyf.data());
  // Components of composite glyphs, followed until no new glyph turns up.
  std::vector<size_t> todo;
  for (size_t g = 0; g < count; ++g)
    if (keep[g]) todo.push_back(g);
  while (!todo.empty()) {
    size_t g = todo.back();
    todo.pop_back();
    size_t a = offset(g), b = offset(g + 1);
    if (b > glyf.size() || a > b) return false;
    if (b - a < 10 || static_cast<int16_t>(be16(gl + a)) >= 0) continue;
    size_t at = a + 10;
    for (;;) {
      if (at + 4 > b) return false;
      uint16_t flags = be16(gl + at), component = be16(gl + at + 2);
      if (component < count && !keep[component]) {
        keep[component] = true;
        todo.push_back(component);
      }
      at += 4 + ((flags & 0x0001) ? 4 : 2);
      if (flags & 0x0008) at += 2;
      else if (flags & 0x0040) at += 4;
      else if (flags & 0x0080) at += 8;
      if (!(flags & 0x0020)) break;
    }
  }
  std::string new_glyf, new_loca;
  for (size_t g = 0; g < count; ++g) {
    put_be(new_loca, static_cast<uint32_t>(new_glyf.size()), 4);
    if (!keep[g]) continue;
    size_t a = offset(g), b = offset(g + 1);
    new_glyf.append(glyf, a, b - a);
    new_glyf.resize((new_glyf.size() + 3) & ~size_t{3}, '\0');
  }
  put_be(new_loca, static_cast<uint32_t>(new_glyf.size()), 4);
  h[50] = 0, h[51] = 1;  // the offsets are now long ones
  loca = std::move(new_loca);
  glyf = std::move(new_glyf);
  return true;
}

// The face as a font file of its own: its tables under a new table directory, so that a
// face of a collection is embedded alone; for a TrueType face, only the outlines of the
// glyphs in `keep`. Empty when FreeType has no tables for it.
std::string sfnt_of(FT_Face face, bool cff, std::vector<bool> keep) {
  FT_ULong count = 0;
  if (FT_Sfnt_Table_Info(face, 0, nullptr, &count) != 0 || count == 0) return {};
  struct Table {
    FT_ULong tag;
    std::string data;
  };
  std::vector<Table> tables;
  for (FT_UInt i = 0; i < count; ++i) {
    FT_ULong tag = 0, length = 0;
    if (FT_Sfnt_Table_Info(face, i, &tag, &length) != 0) continue;
    if (tag == FT_MAKE_TAG('D', 'S', 'I', 'G')) continue;  // a signature of the old file
    std::string data(length, '\0');
    FT_ULong got = length;
    if (length && FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data.data()), &got) != 0)
      continue;
    tables.push_back({tag, std::move(data)});
  }
  auto table = [&](FT_ULong tag) -> std::string* {
    for (Table& t : tables)
      if (t.tag == tag) return &t.data;
    return nullptr;
  };
  std::string *head = table(TTAG_head), *loca = table(TTAG_loca), *glyf = table(TTAG_glyf);
  if (!cff && head && loca && glyf) {
    std::string h = *head, l = *loca, g = *glyf;
    if (subset_glyphs(h, l, g, keep)) {
      *head = std::move(h), *loca = std::move(l), *glyf = std::move(g);
      // A font embedded for glyph indices needs only the tables that draw and space the
      // glyphs (the character map, names and layout tables are for a program that types
      // with the font).
      static const FT_ULong kept[] = {TTAG_head, TTAG_hhea, TTAG_loca, TTAG_maxp, TTAG_cvt,
                                      TTAG_prep, TTAG_glyf, TTAG_hmtx, TTAG_fpgm, TTAG_OS2};
      std::erase_if(tables, [](const Table& t) {
        return std::find(std::begin(kept), std::end(kept), t.tag) == std::end(kept);
      });
    }
  }
  std::sort(tables.begin(), tables.end(), [](const Table& a, const Table& b) { return a.tag < b.tag; });

  uint16_t n = static_cast<uint16_t>(tables.size());
  uint16_t entry_selector = 0;
  while ((2u << entry_selector) <= n) ++entry_selector;
  uint16_t search_range = static_cast<uint16_t>((1u << entry_selector) * 16);
  std::string out;
  put_be(out, cff ? 0x4F54544Fu : 0x00010000u, 4);
  put_be(out, n, 2);
  put_be(out, search_range, 2);
  put_be(out, entry_selector, 2);
  put_be(out, static_cast<uint32_t>(n * 16 - search_range), 2);
  uint32_t offset = 12 + 16u * n;
  for (const Table& t : tables) {
    std::string padded = t.data;
    padded.resize((padded.size() + 3) & ~size_t{3}, '\0');
    uint32_t sum = 0;
    for (size_t i = 0; i < padded.size(); i += 4)
      sum += be32(reinterpret_cast<const unsigned char*>(padded.data() + i));
    put_be(out, static_cast<uint32_t>(t.tag), 4);
    put_be(out, sum, 4);
    put_be(out, offset, 4);
    put_be(out, static_cast<uint32_t>(t.data.size()), 4);
    offset += static_cast<uint32_t>(padded.size());
  }
  for (const Table& t : tables) {
    out += t.data;
    out.resize((out.size() + 3) & ~size_t{3}, '\0');
  }
  return out;
}

struct Face {
  cairo_scaled_font_t* holder = nullptr;  // referenced: locks the face when it is read
  FT_Face ft = nullptr;
  bool cff = false;
  std::string name;
  int file_obj = 0;  // 0 while no font of it is used
};

struct Font {
  cairo_scaled_font_t* scaled = nullptr;  // referenced
  int face = 0;
  double em_x = 1;  // the advance of one em along x, device units
  bool bold = false;
  std::string tm;   // the first four numbers of the text matrix, and a blank
  int glyph_count = 0;
  // The advance of each glyph the document uses, device units; -1 for the others. Set
  // by the drawing thread before a page that uses the glyph goes to the pool, read by
  // the pool's threads.
  std::unique_ptr<std::atomic<int>[]> width;
  // For the font descriptor, thousandths of an em.
  double ascent = 800, descent = -200, cap = 700, bbox[4] = {0, -200, 1000, 800};
  bool fixed = false;
  bool oblique = false;
  bool used = false;  // a page shows a glyph of it: it is written
  int obj = 0;
};

enum class OpKind : uint8_t { Bytes, Glyphs, Fill, Image };

struct Op {
  OpKind kind;
  int16_t font = -1, font2 = -1;  // the primary and fallback fonts of a byte text
  int clip = -1;
  uint32_t rgb = 0;
  int x = 0, y = 0;
  uint32_t first = 0, count = 0;
  RECT rect{};  // a fill's rectangle; where a text may leave ink
  const gdi::GlyphInfo* table = nullptr;  // the byte glyphs of a byte text
  bool background = false;  // a fill left out where the page has no ink; a text's `under`
  RECT under{};             // a byte text's white background, as such a fill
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

}  // namespace

struct PdfDocument::Impl {
  PdfSink sink;
  PdfPageGeometry geo;
  std::string title;
  bool failed = false;
  long long offset = 0;
  std::vector<long long> offsets{0};  // by object number
  std::vector<int> page_objs;
  int next_image = 0;
  std::vector<int> image_objs;  // by image name

  std::vector<std::unique_ptr<Face>> faces;
  // Read by the pool's threads while the drawing thread adds to it: it never grows past
  // what is reserved, so that a font stays where it is.
  static constexpr size_t kMostFonts = 1024;
  std::vector<Font> fonts;
  std::unordered_map<cairo_scaled_font_t*, int> font_ids;  // -1: not written as text
  // The fonts of each realized font's byte glyphs: the primary face's, and the fallback
  // face's when a byte glyph comes from it (else -1).
  std::unordered_map<const gdi::RealizedFont*, std::pair<int, int>> byte_fonts;
  const gdi::RealizedFont* last_bytes_font = nullptr;
  std::pair<int, int> last_bytes_ids{-1, -1};
  cairo_scaled_font_t* last_font = nullptr;
  int last_font_id = -1;

  std::unique_ptr<Page> page = std::make_unique<Page>();
  // Pages written out, kept for the pages to come so that their lists keep their room
  // (the drawing thread's alone).
  std::vector<std::unique_ptr<Page>> spare;

  // The pool.
  std::mutex lock;
  std::condition_variable work, finished;
  std::deque<Page*> queue;                 // waiting for a thread
  std::deque<std::unique_ptr<Page>> made;  // in page order, done or being made
  std::vector<std::thread> threads;
  bool stop = false;
  // One idle thread at a time dozes, looking at the queue every 100 microseconds for a
  // while, and takes the next page without being woken: the drawing thread hands over a
  // page every few tens of microseconds, and waking a thread would cost it a system call
  // each time. The thread that takes a page from its doze wakes a sleeping one in its
  // place.
  bool dozing = false;  // under `lock`
  int sleeping = 0;     // under `lock`

  ~Impl() {
    {
      std::lock_guard<std::mutex> g(lock);
      stop = true;
    }
    work.notify_all();
    for (std::thread& t : threads) t.join();
    for (Font& f : fonts) cairo_scaled_font_destroy(f.scaled);
    for (auto& f : faces) cairo_scaled_font_destroy(f->holder);
  }

  // --- writing ------------------------------------------------------------------------

  void put(const std::string& s) {
    if (failed || s.empty()) return;
    if (!sink(s.data(), s.size())) failed = true;
    offset += static_cast<long long>(s.size());
  }
  int new_obj() {
    offsets.push_back(-1);
    return static_cast<int>(offsets.size() - 1);
  }
  void begin_obj(int n) {
    offsets[static_cast<size_t>(n)] = offset;
    std::string s;
    put_int(s, n);
    s += " 0 obj\n";
    put(s);
  }
  void put_stream(int n, const std::string& dict_extra, const std::string& data) {
    begin_obj(n);
    std::string s = "<< /Length ";
    put_int(s, static_cast<long long>(data.size()));
    s += " /Filter /FlateDecode" + dict_extra + " >>\nstream\n";
    put(s);
    put(data);
    put("\nendstream\nendobj\n");
  }
  static std::string ref(int n) {
    std::string s;
    put_int(s, n);
    s += " 0 R";
    return s;
  }

  // --- fonts --------------------------------------------------------------------------

  int font_id(cairo_scaled_font_t* sf) {
    if (!sf) return -1;
    if (sf == last_font) return last_font_id;
    auto it = font_ids.find(sf);
    int id = it != font_ids.end() ? it->second : make_font(sf);
    if (it == font_ids.end()) font_ids.emplace(sf, id);
    last_font = sf;
    last_font_id = id;
    return id;
  }

  int make_font(cairo_scaled_font_t* sf) {
    if (fonts.capacity() < kMostFonts) fonts.reserve(kMostFonts);
    if (fonts.size() == kMostFonts) return -1;
    FT_Face ft = cairo_ft_scaled_font_lock_face(sf);
    if (!ft) return -1;
    int face = -1;
    for (size_t i = 0; i < faces.size(); ++i)
      if (faces[i]->ft == ft) face = static_cast<int>(i);
    FT_ULong len = 0;
    bool glyf = FT_Load_Sfnt_Table(ft, TTAG_glyf, 0, nullptr, &len) == 0;
    bool cff = !glyf && FT_Load_Sfnt_Table(ft, TTAG_CFF, 0, nullptr, &len) == 0;
    if (face < 0 && FT_IS_SFNT(ft) && (glyf || cff)) {
      auto f = std::make_unique<Face>();
      f->holder = cairo_scaled_font_reference(sf);
      f->ft = ft;
      f->cff = cff;
      f->name = pdf_name(FT_Get_Postscript_Name(ft));
      faces.push_back(std::move(f));
      face = static_cast<int>(faces.size() - 1);
    }
    if (face < 0) {
      cairo_ft_scaled_font_unlock_face(sf);
      return -1;
    }
    Font f;
    f.scaled = cairo_scaled_font_reference(sf);
    f.face = face;
    f.glyph_count = static_cast<int>(ft->num_glyphs);
    f.width = std::make_unique<std::atomic<int>[]>(static_cast<size_t>(std::max(1, f.glyph_count)));
    for (int i = 0; i < f.glyph_count; ++i) f.width[i].store(-1, std::memory_order_relaxed);
    double upm = ft->units_per_EM ? ft->units_per_EM : 1000;
    auto k = [&](double v) { return v * 1000.0 / upm; };
    f.ascent = k(ft->ascender);
    f.descent = k(ft->descender);
    f.bbox[0] = k(ft->bbox.xMin), f.bbox[1] = k(ft->bbox.yMin);
    f.bbox[2] = k(ft->bbox.xMax), f.bbox[3] = k(ft->bbox.yMax);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    f.cap = os2 && os2->version >= 2 && os2->sCapHeight ? k(os2->sCapHeight) : f.ascent;
    f.fixed = FT_IS_FIXED_WIDTH(ft);
    cairo_ft_scaled_font_unlock_face(sf);

    unsigned synth = cairo_ft_font_face_get_synthesize(cairo_scaled_font_get_font_face(sf));
    f.bold = synth & CAIRO_FT_SYNTHESIZE_BOLD;
    f.oblique = synth & CAIRO_FT_SYNTHESIZE_OBLIQUE;
    cairo_matrix_t m;
    cairo_scaled_font_get_font_matrix(sf, &m);
    // Glyph space is y-up, the page's device space y-down: the font matrix with its y
    // turned, and slanted in glyph space for a synthetic oblique.
    double a = m.xx, b = m.yx, c = -m.xy, d = -m.yy;
    if (f.oblique) c += kObliqueShear * a, d += kObliqueShear * b;
    f.em_x = std::hypot(m.xx, m.yx);
    if (f.em_x <= 0) f.em_x = 1;
    for (double v : {a, b, c, d}) {
      put_fixed(f.tm, v, 4);
      f.tm += ' ';
    }
    fonts.push_back(std::move(f));
    return static_cast<int>(fonts.size() - 1);
  }

  void note_width(int font, uint32_t index, int advance) {
    if (font < 0) return;
    Font& f = fonts[static_cast<size_t>(font)];
    if (index >= static_cast<uint32_t>(f.glyph_count)) return;
    std::atomic<int>& w = f.width[index];
    if (w.load(std::memory_order_relaxed) < 0) w.store(advance, std::memory_order_relaxed);
  }

  void write_fonts() {
    for (Font& f : fonts)
      if (f.used) faces[static_cast<size_t>(f.face)]->file_obj = -1;
    for (size_t i = 0; i < faces.size(); ++i) {
      Face& face = *faces[i];
      if (!face.file_obj) continue;
      // The glyphs the document shows, of all the fonts of the face.
      std::vector<bool> keep;
      for (const Font& f : fonts) {
        if (!f.used || f.face != static_cast<int>(i)) continue;
        keep.resize(std::max(keep.size(), static_cast<size_t>(f.glyph_count)), false);
        for (int g = 0; g < f.glyph_count; ++g)
          if (f.width[g].load() >= 0) keep[static_cast<size_t>(g)] = true;
      }
      // A face cut down to some of its glyphs is named with a tag of six capitals made
      // from them, as readers expect of a subset.
      if (!face.cff) {
        uint64_t hash = 1469598103934665603ull;
        for (size_t g = 0; g < keep.size(); ++g)
          if (keep[g]) hash = (hash ^ g) * 1099511628211ull;
        std::string tag;
        for (int k = 0; k < 6; ++k, hash /= 26) tag += static_cast<char>('A' + hash % 26);
        face.name = tag + "+" + face.name;
      }
      FT_Face ft = cairo_ft_scaled_font_lock_face(face.holder);
      std::string file = ft ? sfnt_of(ft, face.cff, std::move(keep)) : std::string();
      cairo_ft_scaled_font_unlock_face(face.holder);
      face.file_obj = new_obj();
      put_stream(face.file_obj, face.cff ? " /Subtype /OpenType" : "",
                 deflated(reinterpret_cast<const unsigned char*>(file.data()), file.size(), kFontLevel));
    }
    for (Font& f : fonts)
      if (f.used) write_font(f);
  }

  void write_font(Font& f) {
    Face& face = *faces[static_cast<size_t>(f.face)];
    double per_unit = 1000.0 / f.em_x;
    // The characters of the glyphs used, from the face's character map.
    std::map<uint32_t, uint32_t> chars;  // glyph -> character
    FT_Face ft = cairo_ft_scaled_font_lock_face(face.holder);
    if (ft) {
      FT_UInt gid = 0;
      FT_ULong ch = FT_Get_First_Char(ft, &gid);
      while (gid != 0) {
        if (gid < static_cast<FT_UInt>(f.glyph_count) && f.width[gid].load() >= 0 &&
            !chars.count(gid))
          chars.emplace(gid, static_cast<uint32_t>(ch));
        ch = FT_Get_Next_Char(ft, ch, &gid);
      }
    }
    cairo_ft_scaled_font_unlock_face(face.holder);

    int descriptor = new_obj(), cid = new_obj(), unicode = new_obj();
    f.obj = new_obj();
    std::string s;
    begin_obj(descriptor);
    s = "<< /Type /FontDescriptor /FontName /" + face.name + " /Flags ";
    put_int(s, (f.fixed ? 1 : 0) | 4 | (f.oblique ? 64 : 0));
    s += " /FontBBox [";
    for (double v : f.bbox) {
      put_fixed(s, v, 0);
      s += ' ';
    }
    s += "] /ItalicAngle ";
    s += f.oblique ? "-11" : "0";
    s += " /Ascent ";
    put_fixed(s, f.ascent, 0);
    s += " /Descent ";
    put_fixed(s, f.descent, 0);
    s += " /CapHeight ";
    put_fixed(s, f.cap, 0);
    s += " /StemV 80 ";
    s += face.cff ? "/FontFile3 " : "/FontFile2 ";
    s += ref(face.file_obj) + " >>\nendobj\n";
    put(s);

    begin_obj(cid);
    s = "<< /Type /Font /Subtype /";
    s += face.cff ? "CIDFontType0" : "CIDFontType2";
    s += " /BaseFont /" + face.name +
         " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
         " /FontDescriptor " +
         ref(descriptor) + " /DW 1000 /W [";
    for (int g = 0; g < f.glyph_count;) {
      if (f.width[g].load() < 0) {
        ++g;
        continue;
      }
      put_int(s, g);
      s += " [";
      while (g < f.glyph_count && f.width[g].load() >= 0) {
        put_fixed(s, f.width[g].load() * per_unit, 3);
        s += ' ';
        ++g;
      }
      s += "] ";
    }
    s += "]";
    if (!face.cff) s += " /CIDToGIDMap /Identity";
    s += " >>\nendobj\n";
    put(s);

    std::string cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    auto hex4 = [](std::string& o, uint32_t v) {
      static const char digits[] = "0123456789ABCDEF";
      for (int shift = 12; shift >= 0; shift -= 4) o += digits[(v >> shift) & 0xF];
    };
    auto it = chars.begin();
    while (it != chars.end()) {
      size_t block = std::min<size_t>(100, static_cast<size_t>(std::distance(it, chars.end())));
      put_int(cmap, static_cast<long long>(block));
      cmap += " beginbfchar\n";
      for (size_t i = 0; i < block; ++i, ++it) {
        cmap += '<';
        hex4(cmap, it->first);
        cmap += "> <";
        uint32_t ch = it->second;
        if (ch >= 0x10000) {
          ch -= 0x10000;
          hex4(cmap, 0xD800 + (ch >> 10));
          hex4(cmap, 0xDC00 + (ch & 0x3FF));
        } else {
          hex4(cmap, ch);
        }
        cmap += ">\n";
      }
      cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    put_stream(unicode, "", deflated(reinterpret_cast<const unsigned char*>(cmap.data()), cmap.size(), kFontLevel));

    begin_obj(f.obj);
    s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + face.name +
        " /Encoding /Identity-H /DescendantFonts [" + ref(cid) + "] /ToUnicode " + ref(unicode) +
        " >>\nendobj\n";
    put(s);
  }

  // --- pages ----------------------------------------------------------------------------

  int clip_id(const std::vector<RECT>* clip) {
    if (!clip) return -1;
    std::vector<std::vector<RECT>>& clips = page->clips;
    if (!clips.empty() && clips.back().size() == clip->size() &&
        std::equal(clips.back().begin(), clips.back().end(), clip->begin(), [](const RECT& a, const RECT& b) {
          return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
        }))
      return static_cast<int>(clips.size() - 1);
    clips.push_back(*clip);
    return static_cast<int>(clips.size() - 1);
  }

  void start_threads() {
    if (!threads.empty()) return;
    unsigned hw = std::thread::hardware_concurrency();
    unsigned n = std::clamp(hw > 1 ? hw - 1 : 1u, 1u, kMostThreads);
    for (unsigned i = 0; i < n; ++i) threads.emplace_back([this] { run_pool(); });
  }

  // The next page for a thread of the pool; null once the pool stops.
  Page* take_page() {
    std::unique_lock<std::mutex> g(lock);
    for (;;) {
      if (stop) return nullptr;
      if (!queue.empty()) break;
      if (!dozing) {
        // For 20 ms at the most: a document that waits for its program sleeps.
        dozing = true;
        for (int i = 0; i < 200 && queue.empty() && !stop; ++i)
          work.wait_for(g, std::chrono::microseconds(100));
        dozing = false;
        if (stop) return nullptr;
        if (!queue.empty()) {
          Page* p = pop_page();
          bool wake = sleeping > 0;
          g.unlock();
          if (wake) work.notify_one();
          return p;
        }
      }
      ++sleeping;
      work.wait(g);
      --sleeping;
    }
    return pop_page();
  }

  Page* pop_page() {
    Page* p = queue.front();
    queue.pop_front();
    return p;
  }

  void run_pool() {
    pthread_setname_np(pthread_self(), "pdf-pages");
    for (;;) {
      Page* p = take_page();
      if (!p) return;
      make_page(*p);
      {
        std::lock_guard<std::mutex> g(lock);
        p->done = true;
      }
      finished.notify_all();
    }
  }

  // Writes the pages that are made, in order; with `wait_for` pages or more still being
  // made, waits until fewer are.
  void write_made(size_t wait_for) {
    for (;;) {
      std::unique_ptr<Page> p;
      {
        std::unique_lock<std::mutex> g(lock);
        if (made.empty()) return;
        if (!made.front()->done) {
          if (made.size() < wait_for) return;
          finished.wait(g, [&] { return made.front()->done; });
        }
        p = std::move(made.front());
        made.pop_front();
      }
      write_page(*p);
      p->content.clear();
      p->clips.clear();
      p->images.clear();
      p->done = false;
      spare.push_back(std::move(p));
    }
  }

  void write_page(Page& p) {
    for (PageImage& im : p.images) {
      int obj = new_obj();
      int mask = im.opaque ? 0 : new_obj();
      if (static_cast<size_t>(im.name) >= image_objs.size()) image_objs.resize(static_cast<size_t>(im.name) + 1, 0);
      image_objs[static_cast<size_t>(im.name)] = obj;
      std::string dims = " /Width ";
      put_int(dims, im.width);
      dims += " /Height ";
      put_int(dims, im.height);
      dims += " /BitsPerComponent 8";
      put_stream(obj, " /Type /XObject /Subtype /Image" + dims + " /ColorSpace /DeviceRGB" +
                          (mask ? " /SMask " + ref(mask) : std::string()),
                 im.rgb);
      if (mask) put_stream(mask, " /Type /XObject /Subtype /Image" + dims + " /ColorSpace /DeviceGray", im.alpha);
    }
    int content = new_obj(), obj = new_obj();
    put_stream(content, "", p.content);
    begin_obj(obj);
    std::string s = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    put_fixed(s, geo.width_pt, 3);
    s += ' ';
    put_fixed(s, geo.height_pt, 3);
    s += "] /Resources 4 0 R /Contents " + ref(content) + " >>\nendobj\n";
    put(s);
    page_objs.push_back(obj);
  }

  // The page's content stream and images, on a thread of the pool.
  void make_page(Page& p) {
    // Written into a buffer of the thread's own that keeps its room from page to page.
    thread_local std::string content;
    std::string& o = content;
    o.clear();
    double s = 72.0 / geo.dpi;
    o += "q ";
    put_fixed(o, s, 6);
    o += " 0 0 ";
    put_fixed(o, -s, 6);
    o += ' ';
    put_fixed(o, geo.offset_x * s, 4);
    o += ' ';
    put_fixed(o, geo.height_pt - geo.offset_y * s, 4);
    o += " cm 0 0 ";
    put_int(o, geo.width);
    o += ' ';
    put_int(o, geo.height);
    o += " re W n\n";

    bool bt = false, tj = false, in_string = false;
    int cur_clip = -1, cur_font = -1, line_y = 0, expect = 0;
    uint32_t cur_rgb = 0, rgb_before_clip = 0;
    bool stroking = false, stroking_before_clip = false;

    auto end_tj = [&] {
      if (!tj) return;
      if (in_string) o += ')';
      o += "]TJ\n";
      tj = in_string = false;
    };
    auto end_bt = [&] {
      end_tj();
      if (bt) o += "ET\n";
      bt = false;
      cur_font = -1;
    };
    auto set_clip = [&](int c) {
      if (c == cur_clip) return;
      end_bt();
      if (cur_clip >= 0) {
        o += "Q\n";
        cur_rgb = rgb_before_clip;
        stroking = stroking_before_clip;
      }
      if (c >= 0) {
        rgb_before_clip = cur_rgb;
        stroking_before_clip = stroking;
        o += "q ";
        for (const RECT& r : p.clips[static_cast<size_t>(c)]) {
          put_rect(o, r);
          o += " re ";
        }
        o += "W n\n";
      }
      cur_clip = c;
    };
    auto set_rgb = [&](uint32_t rgb) {
      rgb &= 0xFFFFFF;
      if (rgb == cur_rgb) return;
      put_rgb(o, rgb);
      o += "rg ";
      put_rgb(o, rgb);
      o += "RG\n";
      cur_rgb = rgb;
    };
    // The pen past a glyph, by the width the PDF gives it.
    auto advance = [&](const Font& f, uint32_t index) {
      int w = f.width[index].load(std::memory_order_relaxed);
      expect += w >= 0 ? w : 0;
    };
    auto fill_rect = [&](const RECT& r, uint32_t rgb) {
      end_bt();
      set_rgb(rgb);
      put_rect(o, r);
      o += " re f\n";
    };
    // A glyph's code in the string being written, where the pen stands.
    auto put_code = [&](const Font& f, uint32_t index) {
      char two[2] = {static_cast<char>((index >> 8) & 0xFF), static_cast<char>(index & 0xFF)};
      if (!needs_escape(two[0]) && !needs_escape(two[1])) {
        o.append(two, 2);
      } else {
        for (char c : two) {
          if (!needs_escape(c)) {
            o += c;
            continue;
          }
          o += '\\';
          o += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
        }
      }
      advance(f, index);
    };
    auto glyph = [&](int font, int x, int y, uint32_t index) {
      const Font& f = fonts[static_cast<size_t>(font)];
      if (index >= static_cast<uint32_t>(f.glyph_count)) return;
      if (!bt) {
        o += "BT\n";
        bt = true;
      }
      if (font != cur_font) {
        end_tj();
        o += "/F";
        put_int(o, font);
        o += " 1 Tf\n";
        if (f.bold != stroking) {
          if (f.bold) {
            o += "2 Tr ";
            put_fixed(o, f.em_x * kBoldStroke, 3);
            o += " w\n";
          } else {
            o += "0 Tr\n";
          }
          stroking = f.bold;
        }
        cur_font = font;
      }
      if (!tj || y != line_y) {
        end_tj();
        o += f.tm;
        put_int(o, x);
        o += ' ';
        put_int(o, y);
        o += " Tm[";
        tj = true;
        line_y = y;
        expect = x;
      }
      if (x != expect) {
        if (in_string) o += ')';
        in_string = false;
        put_fixed(o, -(x - expect) * 1000.0 / f.em_x, 2);
        expect = x;
      }
      if (!in_string) {
        o += '(';
        in_string = true;
      }
      put_code(f, index);
    };

    // Where the page has ink so far: white under text is left out where it has none.
    thread_local gdi::PageInk ink;
    ink.clear();
    size_t next_image = 0;
    for (const Op& op : p.ops) {
      if (op.kind == OpKind::Fill && op.background && ink.blank_at(op.rect)) continue;
      set_clip(op.clip);
      if (op.kind == OpKind::Bytes && op.background && !ink.blank_at(op.under)) {
        fill_rect(op.under, 0xFFFFFF);
        ink.add(op.under);
      }
      if (op.kind != OpKind::Image) ink.add(op.rect);
      switch (op.kind) {
        case OpKind::Bytes: {
          set_rgb(op.rgb);
          int pen = op.x;
          const auto* text = reinterpret_cast<const unsigned char*>(p.text.data()) + op.first;
          // Most glyphs are the next of a line of one font, where the one before ends:
          // their codes are gathered here and added to the content together.
          char codes[256];
          size_t held = 0;
          auto flush = [&] {
            o.append(codes, held);
            held = 0;
          };
          for (size_t i = 0; i < op.count; ++i) {
            const gdi::GlyphInfo& g = op.table[text[i]];
            int font = g.fallback ? op.font2 : op.font;
            int x = pen + g.offset;
            pen += g.advance;
            if (font < 0) continue;
            const Font& f = fonts[static_cast<size_t>(font)];
            char low = static_cast<char>(g.index & 0xFF);
            if (in_string && font == cur_font && op.y == line_y && x == expect &&
                g.index < 256 && g.index < static_cast<uint32_t>(f.glyph_count) &&
                !needs_escape(low)) {
              if (held + 2 > sizeof codes) flush();
              codes[held++] = 0;
              codes[held++] = low;
              advance(f, g.index);
              continue;
            }
            flush();
            glyph(font, x, op.y, g.index);
          }
          flush();
          break;
        }
        case OpKind::Glyphs:
          set_rgb(op.rgb);
          for (size_t i = 0; i < op.count; ++i) {
            const PdfGlyph& g = p.glyphs[op.first + i];
            glyph(op.font, g.x, op.y, g.index);
          }
          break;
        case OpKind::Fill:
          fill_rect(op.rect, op.rgb);
          break;
        case OpKind::Image: {
          end_bt();
          PageImage& im = p.images[next_image++];
          o += "q ";
          put_int(o, im.width);
          o += " 0 0 ";
          put_int(o, -im.height);
          o += ' ';
          put_int(o, op.x);
          o += ' ';
          put_int(o, op.y + im.height);
          o += " cm /Im";
          put_int(o, im.name);
          o += " Do Q\n";
          ink.add(RECT{static_cast<int16_t>(op.x), static_cast<int16_t>(op.y),
                       static_cast<int16_t>(op.x + im.width), static_cast<int16_t>(op.y + im.height)});
          make_image(im);
          break;
        }
      }
    }
    set_clip(-1);
    end_bt();
    o += "Q\n";
    p.content = deflated(reinterpret_cast<const unsigned char*>(o.data()), o.size(), kContentLevel);
    // The lists keep their room: the page is used again for a later one.
    p.ops.clear();
    p.text.clear();
    p.glyphs.clear();
  }

  static void make_image(PageImage& im) {
    size_t n = static_cast<size_t>(im.width) * static_cast<size_t>(im.height);
    std::vector<unsigned char> rgb(n * 3), alpha(n);
    for (size_t i = 0; i < n; ++i) {
      uint32_t px;
      std::memcpy(&px, &im.argb[i * 4], 4);
      uint32_t a = px >> 24;
      uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, b = px & 0xFF;
      if (a && a != 255) r = r * 255 / a, g = g * 255 / a, b = b * 255 / a;
      rgb[i * 3] = static_cast<unsigned char>(r);
      rgb[i * 3 + 1] = static_cast<unsigned char>(g);
      rgb[i * 3 + 2] = static_cast<unsigned char>(b);
      alpha[i] = static_cast<unsigned char>(a);
      if (a != 255) im.opaque = false;
    }
    std::vector<unsigned char>().swap(im.argb);
    im.rgb = deflated(rgb.data(), rgb.size(), kContentLevel);
    if (!im.opaque) im.alpha = deflated(alpha.data(), alpha.size(), kContentLevel);
  }
};

PdfDocument::PdfDocument(PdfSink sink, const PdfPageGeometry& geometry, const std::string& title)
    : impl_(std::make_unique<Impl>()) {
  impl_->sink = std::move(sink);
  impl_->geo = geometry;
  impl_->title = title;
  // Objects 1 to 4: the catalog, the pages' tree, the document's information and the
  // resources all pages share, written at the end.
  for (int i = 0; i < 4; ++i) impl_->new_obj();
  impl_->put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::accepts(cairo_scaled_font_t* font) { return impl_->font_id(font) >= 0; }

void PdfDocument::bytes(const gdi::RealizedFont& font, uint32_t rgb, const std::vector<RECT>* clip,
                        int x, int baseline, const char* s, int n, const RECT& ink,
                        const RECT* under) {
  Impl& d = *impl_;
  if (n <= 0) return;
  if (&font != d.last_bytes_font) {
    auto it = d.byte_fonts.find(&font);
    if (it == d.byte_fonts.end()) {
      int primary = d.font_id(font.scaled), fallback = -1;
      for (const gdi::GlyphInfo& g : font.byte_glyph)
        if (g.fallback) fallback = d.font_id(font.fallback);
      for (const gdi::GlyphInfo& g : font.byte_glyph)
        d.note_width(g.fallback ? fallback : primary, g.index, g.advance);
      it = d.byte_fonts.emplace(&font, std::make_pair(primary, fallback)).first;
    }
    d.last_bytes_font = &font;
    d.last_bytes_ids = it->second;
  }
  Op op{OpKind::Bytes};
  op.font = static_cast<int16_t>(d.last_bytes_ids.first);
  op.font2 = static_cast<int16_t>(d.last_bytes_ids.second);
  if (op.font >= 0) d.fonts[static_cast<size_t>(op.font)].used = true;
  // The fallback face is written only once a text shows a glyph of it.
  if (op.font2 >= 0 && !d.fonts[static_cast<size_t>(op.font2)].used) {
    for (int i = 0; i < n; ++i)
      if (font.byte_glyph[static_cast<unsigned char>(s[i])].fallback)
        d.fonts[static_cast<size_t>(op.font2)].used = true;
  }
  op.rgb = rgb;
  op.clip = d.clip_id(clip);
  op.x = x;
  op.y = baseline;
  op.first = static_cast<uint32_t>(d.page->text.size());
  op.count = static_cast<uint32_t>(n);
  op.table = font.byte_glyph;
  op.rect = ink;
  if (under && under->right > under->left && under->bottom > under->top) {
    op.background = true;
    op.under = *under;
  }
  d.page->text.append(s, static_cast<size_t>(n));
  d.page->ops.push_back(op);
}

void PdfDocument::glyphs(cairo_scaled_font_t* font, uint32_t rgb, const std::vector<RECT>* clip,
                         int baseline, const PdfGlyph* g, size_t n, const RECT& ink) {
  Impl& d = *impl_;
  int id = d.font_id(font);
  if (id < 0 || n == 0) return;
  for (size_t i = 0; i < n; ++i) d.note_width(id, g[i].index, g[i].advance);
  d.fonts[static_cast<size_t>(id)].used = true;
  Op op{OpKind::Glyphs};
  op.font = static_cast<int16_t>(id);
  op.rgb = rgb;
  op.clip = d.clip_id(clip);
  op.y = baseline;
  op.first = static_cast<uint32_t>(d.page->glyphs.size());
  op.count = static_cast<uint32_t>(n);
  op.rect = ink;
  d.page->glyphs.insert(d.page->glyphs.end(), g, g + n);
  d.page->ops.push_back(op);
}

void PdfDocument::fill(const RECT& r, uint32_t rgb, const std::vector<RECT>* clip,
                       bool background) {
  if (r.right <= r.left || r.bottom <= r.top) return;
  Op op{OpKind::Fill};
  op.background = background;
  op.rgb = rgb;
  op.clip = impl_->clip_id(clip);
  op.rect = r;
  impl_->page->ops.push_back(op);
}

void PdfDocument::image(int x, int y, int width, int height, const unsigned char* argb, int stride) {
  if (width <= 0 || height <= 0) return;
  Impl& d = *impl_;
  PageImage im;
  im.name = d.next_image++;
  im.width = width;
  im.height = height;
  im.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int row = 0; row < height; ++row)
    std::memcpy(&im.argb[static_cast<size_t>(row) * static_cast<size_t>(width) * 4],
                argb + static_cast<size_t>(row) * static_cast<size_t>(stride), static_cast<size_t>(width) * 4);
  d.page->images.push_back(std::move(im));
  Op op{OpKind::Image};
  op.x = x;
  op.y = y;
  d.page->ops.push_back(op);
}

bool PdfDocument::end_page() {
  Impl& d = *impl_;
  if (d.failed) return false;
  d.start_threads();
  size_t limit = 2 * d.threads.size() + 2;
  size_t ops = d.page->ops.size(), text = d.page->text.size(), glyphs = d.page->glyphs.size();
  bool wake;
  {
    std::lock_guard<std::mutex> g(d.lock);
    d.queue.push_back(d.page.get());
    d.made.push_back(std::move(d.page));
    // A dozing thread takes the page without being woken.
    wake = !d.dozing && d.sleeping > 0;
  }
  if (wake) d.work.notify_one();
  // The next page is much like this one: its lists start with room for as much.
  if (d.spare.empty()) {
    d.page = std::make_unique<Page>();
    d.page->ops.reserve(ops);
    d.page->text.reserve(text);
    d.page->glyphs.reserve(glyphs);
  } else {
    d.page = std::move(d.spare.back());
    d.spare.pop_back();
  }
  d.write_made(limit);
  return !d.failed;
}

bool PdfDocument::finish() {
  Impl& d = *impl_;
  d.write_made(1);
  if (d.failed) return false;
  d.write_fonts();

  std::string s;
  d.begin_obj(4);
  s = "<< /ProcSet [/PDF /Text /ImageC] /Font <<";
  for (size_t i = 0; i < d.fonts.size(); ++i) {
    if (!d.fonts[i].used) continue;
    s += " /F";
    put_int(s, static_cast<long long>(i));
    s += ' ' + Impl::ref(d.fonts[i].obj);
  }
  s += " >> /XObject <<";
  for (size_t i = 0; i < d.image_objs.size(); ++i) {
    s += " /Im";
    put_int(s, static_cast<long long>(i));
    s += ' ' + Impl::ref(d.image_objs[i]);
  }
  s += " >> >>\nendobj\n";
  d.put(s);

  d.begin_obj(2);
  s = "<< /Type /Pages /Count ";
  put_int(s, static_cast<long long>(d.page_objs.size()));
  s += " /Kids [";
  for (size_t i = 0; i < d.page_objs.size(); ++i) {
    s += Impl::ref(d.page_objs[i]);
    s += (i % 8 == 7) ? '\n' : ' ';
  }
  s += "] >>\nendobj\n";
  d.put(s);

  d.begin_obj(1);
  d.put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");

  // The title as UTF-16, so that any character of the document's name survives.
  d.begin_obj(3);
  s = "<< /Title <FEFF";
  {
    static const char digits[] = "0123456789ABCDEF";
    auto unit = [&](uint32_t u) {
      for (int shift = 12; shift >= 0; shift -= 4) s += digits[(u >> shift) & 0xF];
    };
    const std::string& t = d.title;
    for (size_t i = 0; i < t.size();) {
      unsigned char c = static_cast<unsigned char>(t[i]);
      uint32_t cp = c;
      int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      if (len > 1) {
        cp = c & (0x3F >> (len - 1));
        for (int k = 1; k < len && i + static_cast<size_t>(k) < t.size(); ++k)
          cp = (cp << 6) | (static_cast<unsigned char>(t[i + static_cast<size_t>(k)]) & 0x3F);
      }
      i += static_cast<size_t>(len);
      if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
      } else {
        unit(cp);
      }
    }
  }
  s += "> >>\nendobj\n";
  d.put(s);

  long long xref = d.offset;
  s = "xref\n0 ";
  put_int(s, static_cast<long long>(d.offsets.size()));
  s += "\n0000000000 65535 f \n";
  for (size_t i = 1; i < d.offsets.size(); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", std::max(0ll, d.offsets[i]));
    s += line;
  }
  s += "trailer\n<< /Size ";
  put_int(s, static_cast<long long>(d.offsets.size()));
  s += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
  put_int(s, xref);
  s += "\n%%EOF\n";
  d.put(s);
  return !d.failed;
}

}  // namespace win16::print
