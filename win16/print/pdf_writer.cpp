// The printer's PDF writer: the document and its objects, and the pool of threads that
// makes its pages (see pdf_writer.h). The fonts are in pdf_writer_fonts.cpp, a page's
// content in pdf_writer_page.cpp.
//
// Objects 1 to 4 (the catalog, the pages' tree, the document's information and the
// resources all pages share) are numbered first and written at the end, after the pages
// and the fonts; every other object is written as it is made.
#include "print/pdf_writer.h"

#include <libdeflate.h>
#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "kernel/cp1252.h"
#include "print/pdf_writer_internal.h"

namespace win16::print {
namespace pdf {

void put_int(std::string& o, long long v) {
  char buf[24];
  char* e = buf + sizeof buf;
  char* p = e;
  bool neg = v < 0;
  unsigned long long u =
      neg ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (neg) *--p = '-';
  o.append(p, static_cast<size_t>(e - p));
}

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
  for (long long s = scale / 10; s > 0; s /= 10)
    digits[len++] = static_cast<char>('0' + (frac / s) % 10);
  while (len > 0 && digits[len - 1] == '0') --len;
  o += '.';
  o.append(digits, static_cast<size_t>(len));
}

void put_hex4(std::string& o, uint32_t v) {
  static const char digits[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) o += digits[(v >> shift) & 0xF];
}

void put_utf16_hex(std::string& o, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    put_hex4(o, 0xD800 + (c >> 10));
    put_hex4(o, 0xDC00 + (c & 0x3FF));
  } else {
    put_hex4(o, c);
  }
}

std::string ref(int n) {
  std::string s;
  put_int(s, n);
  s += " 0 R";
  return s;
}

std::string deflated(const unsigned char* data, size_t size, int level) {
  // Each thread keeps a compressor of each level: making one costs more than
  // compressing a page's content with it.
  struct Compressors {
    libdeflate_compressor* at[13] = {};
    ~Compressors() {
      for (libdeflate_compressor* c : at)
        if (c) libdeflate_free_compressor(c);
    }
  };
  thread_local Compressors kept;
  libdeflate_compressor*& c = kept.at[std::clamp(level, 0, 12)];
  if (!c) c = libdeflate_alloc_compressor(std::clamp(level, 0, 12));
  if (!c) return {};
  std::string out(libdeflate_zlib_compress_bound(c, size), '\0');
  size_t n = libdeflate_zlib_compress(c, data, size, out.data(), out.size());
  out.resize(n);
  return out;
}

void ObjectWriter::put(const std::string& s) {
  if (failed || s.empty()) return;
  if (!sink(s.data(), s.size())) failed = true;
  offset += static_cast<long long>(s.size());
}

int ObjectWriter::new_obj() {
  offsets.push_back(-1);
  return static_cast<int>(offsets.size() - 1);
}

void ObjectWriter::begin_obj(int n) {
  offsets[static_cast<size_t>(n)] = offset;
  std::string s;
  put_int(s, n);
  s += " 0 obj\n";
  put(s);
}

void ObjectWriter::put_stream(int n, const std::string& dict_extra, const std::string& data) {
  begin_obj(n);
  std::string s = "<< /Length ";
  put_int(s, static_cast<long long>(data.size()));
  s += " /Filter /FlateDecode" + dict_extra + " >>\nstream\n";
  put(s);
  put(data);
  put("\nendstream\nendobj\n");
}

namespace {

// Pages are made on this many threads at the most, and never on all of the machine's.
constexpr unsigned kMostThreads = 6;

// The document's title as a PDF text string in UTF-16, so that any character of it
// survives: read by the layer's one rule, as every text of the layer (UTF-8 where it is
// valid UTF-8, else cp1252 bytes).
std::string title_string(const std::string& t) {
  std::string s = "<FEFF";
  for (char16_t unit : text::to_utf16(t)) pdf::put_hex4(s, unit);
  return s + ">";
}

}  // namespace
}  // namespace pdf

using namespace pdf;

struct PdfDocument::Impl {
  ObjectWriter w;
  PdfPageGeometry geo;
  std::string title;
  std::vector<int> page_objs;
  int next_image = 0;
  std::vector<int> image_objs;  // by image name
  FontTable fonts;

  // The page being drawn: its lists are the drawing thread's alone, and go to the pool
  // as copies (end_page).
  std::unique_ptr<Page> page = std::make_unique<Page>();
  // Copies written out, kept for the pages to come so that their lists keep their room.
  std::vector<std::unique_ptr<Page>> spare;

  // The pool: a queue of pages under a lock, and a condition each for "a page to make"
  // and "a page made". A thread that ends a page takes the next one waiting; it sleeps
  // only when none is, and the drawing thread wakes one only when the waiting pages
  // outnumber the threads at work (end_page).
  std::mutex lock;
  std::condition_variable work, finished;
  std::deque<Page*> queue;                 // waiting for a thread
  std::deque<std::unique_ptr<Page>> made;  // in page order, done or being made
  std::vector<std::thread> threads;
  int idle = 0;  // threads asleep, waiting for a page, under `lock`
  bool stop = false;

  ~Impl() {
    {
      std::lock_guard<std::mutex> g(lock);
      stop = true;
    }
    work.notify_all();
    for (std::thread& t : threads) t.join();
  }

  // A single-byte text of a realized font on the page, its bytes kept with the page.
  Op& byte_text(OpKind kind, const gdi::RealizedFont& font, uint32_t rgb, const char* s, int n) {
    std::pair<int, int> ids = fonts.byte_fonts(font);
    Op& op = page->ops.emplace_back(Op{kind});
    op.font = static_cast<int16_t>(ids.first);
    op.font2 = static_cast<int16_t>(ids.second);
    op.rgb = rgb;
    op.first = static_cast<uint32_t>(page->text.size());
    op.count = static_cast<uint32_t>(n);
    op.table = font.byte_glyph;
    page->text.append(s, static_cast<size_t>(n));
    return op;
  }

  int clip_id(const std::vector<RECT>* clip) {
    if (!clip) return -1;
    std::vector<std::vector<RECT>>& clips = page->clips;
    if (!clips.empty() && clips.back().size() == clip->size() &&
        std::equal(clips.back().begin(), clips.back().end(), clip->begin(),
                   [](const RECT& a, const RECT& b) {
                     return a.left == b.left && a.top == b.top && a.right == b.right &&
                            a.bottom == b.bottom;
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

  void run_pool() {
    pthread_setname_np(pthread_self(), "pdf-pages");
    for (;;) {
      Page* p;
      {
        std::unique_lock<std::mutex> g(lock);
        if (queue.empty()) {
          ++idle;
          work.wait(g, [&] { return stop || !queue.empty(); });
          --idle;
        }
        if (stop) return;
        p = queue.front();
        queue.pop_front();
      }
      make_page(*p, fonts, geo);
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
      int obj = w.new_obj();
      int mask = im.opaque ? 0 : w.new_obj();
      if (static_cast<size_t>(im.name) >= image_objs.size())
        image_objs.resize(static_cast<size_t>(im.name) + 1, 0);
      image_objs[static_cast<size_t>(im.name)] = obj;
      std::string dims = " /Width ";
      put_int(dims, im.width);
      dims += " /Height ";
      put_int(dims, im.height);
      dims += " /BitsPerComponent 8";
      w.put_stream(obj,
                   " /Type /XObject /Subtype /Image" + dims + " /ColorSpace /DeviceRGB" +
                       (mask ? " /SMask " + ref(mask) : std::string()),
                   im.rgb);
      if (mask)
        w.put_stream(mask, " /Type /XObject /Subtype /Image" + dims + " /ColorSpace /DeviceGray",
                     im.alpha);
    }
    int content = w.new_obj(), obj = w.new_obj();
    w.put_stream(content, "", p.content);
    w.begin_obj(obj);
    std::string s = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    put_fixed(s, geo.width_pt, 3);
    s += ' ';
    put_fixed(s, geo.height_pt, 3);
    s += "] /Resources 4 0 R /Contents " + ref(content) + " >>\nendobj\n";
    w.put(s);
    page_objs.push_back(obj);
  }
};

PdfDocument::PdfDocument(PdfSink sink, const PdfPageGeometry& geometry, const std::string& title)
    : impl_(std::make_unique<Impl>()) {
  impl_->w.sink = std::move(sink);
  impl_->geo = geometry;
  impl_->title = title;
  for (int i = 0; i < 4; ++i) impl_->w.new_obj();
  impl_->w.put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
}

PdfDocument::~PdfDocument() = default;

bool PdfDocument::accepts(cairo_scaled_font_t* font) {
  return impl_->fonts.font_id(font) >= 0;
}

void PdfDocument::bytes(const gdi::RealizedFont& font, uint32_t rgb, const std::vector<RECT>* clip,
                        int x, int baseline, const char* s, int n, const RECT& ink,
                        const RECT* under) {
  if (n <= 0) return;
  Op& op = impl_->byte_text(OpKind::Bytes, font, rgb, s, n);
  op.clip = impl_->clip_id(clip);
  op.x = x;
  op.y = baseline;
  op.rect = ink;
  if (under && under->right > under->left && under->bottom > under->top) {
    op.background = true;
    op.under = *under;
  }
}

void PdfDocument::line(const gdi::RealizedFont& font, const gdi::SinkLine& line, const char* s,
                       int n) {
  if (n <= 0) return;
  Op& op = impl_->byte_text(OpKind::Line, font, line.rgb, s, n);
  op.height = static_cast<int16_t>(line.height);
  op.ascent = static_cast<int16_t>(line.ascent);
  op.format = static_cast<uint16_t>(line.format);
  op.y = line.top;
  op.rect = line.rect;
  op.under = line.clip_box;
  op.background = line.white_cells;
}

void PdfDocument::glyphs(cairo_scaled_font_t* font, uint32_t rgb, const std::vector<RECT>* clip,
                         int baseline, const PdfGlyph* g, size_t n, const RECT& ink) {
  Impl& d = *impl_;
  int id = d.fonts.font_id(font);
  if (id < 0 || n == 0) return;
  for (size_t i = 0; i < n; ++i) d.fonts.note_width(id, g[i].index, g[i].advance);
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

void PdfDocument::image(int x, int y, int width, int height, const unsigned char* argb,
                        int stride) {
  if (width <= 0 || height <= 0) return;
  Impl& d = *impl_;
  PageImage im;
  im.name = d.next_image++;
  im.width = width;
  im.height = height;
  im.argb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int row = 0; row < height; ++row)
    std::memcpy(&im.argb[static_cast<size_t>(row) * static_cast<size_t>(width) * 4],
                argb + static_cast<size_t>(row) * static_cast<size_t>(stride),
                static_cast<size_t>(width) * 4);
  d.page->images.push_back(std::move(im));
  Op op{OpKind::Image};
  op.x = x;
  op.y = y;
  d.page->ops.push_back(op);
}

bool PdfDocument::end_page() {
  Impl& d = *impl_;
  if (d.w.failed) return false;
  d.start_threads();
  size_t limit = 2 * d.threads.size() + 2;
  // The page goes to the pool as a copy: the lists the drawing thread fills stay its
  // own. Had a thread of the pool read them, each line of memory they take would have
  // to come back from that thread's processor before the drawing thread writes it again:
  // handing over the lists themselves cost the drawing thread a quarter of its time in
  // such waits, and the copy costs it about 7 %.
  std::unique_ptr<Page> out;
  if (d.spare.empty()) {
    out = std::make_unique<Page>();
  } else {
    out = std::move(d.spare.back());
    d.spare.pop_back();
  }
  Page& p = *d.page;
  out->ops.assign(p.ops.begin(), p.ops.end());
  out->text.assign(p.text);
  out->glyphs.assign(p.glyphs.begin(), p.glyphs.end());
  out->clips.swap(p.clips);
  out->images.swap(p.images);
  p.ops.clear();
  p.text.clear();
  p.glyphs.clear();
  p.clips.clear();
  p.images.clear();
  bool wake;
  {
    std::lock_guard<std::mutex> g(d.lock);
    d.queue.push_back(out.get());
    d.made.push_back(std::move(out));
    // A thread is woken only when the pages waiting outnumber the threads at work,
    // each of which takes the next page when it is done: waking one costs a system
    // call, and a page comes every few tens of microseconds.
    size_t busy = d.threads.size() - static_cast<size_t>(d.idle);
    wake = d.idle > 0 && d.queue.size() > busy;
  }
  if (wake) d.work.notify_one();
  d.write_made(limit);
  return !d.w.failed;
}

bool PdfDocument::finish() {
  Impl& d = *impl_;
  ObjectWriter& w = d.w;
  d.write_made(1);
  if (w.failed) return false;
  std::string fonts = d.fonts.write(w);

  std::string s;
  w.begin_obj(4);
  s = "<< /ProcSet [/PDF /Text /ImageC] /Font <<" + fonts + " >> /XObject <<";
  for (size_t i = 0; i < d.image_objs.size(); ++i) {
    s += " /Im";
    put_int(s, static_cast<long long>(i));
    s += ' ' + ref(d.image_objs[i]);
  }
  s += " >> >>\nendobj\n";
  w.put(s);

  w.begin_obj(2);
  s = "<< /Type /Pages /Count ";
  put_int(s, static_cast<long long>(d.page_objs.size()));
  s += " /Kids [";
  for (size_t i = 0; i < d.page_objs.size(); ++i) {
    s += ref(d.page_objs[i]);
    s += (i % 8 == 7) ? '\n' : ' ';
  }
  s += "] >>\nendobj\n";
  w.put(s);

  w.begin_obj(1);
  w.put("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");

  w.begin_obj(3);
  w.put("<< /Title " + title_string(d.title) + " >>\nendobj\n");

  long long xref = w.offset;
  s = "xref\n0 ";
  put_int(s, static_cast<long long>(w.offsets.size()));
  s += "\n0000000000 65535 f \n";
  for (size_t i = 1; i < w.offsets.size(); ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%010lld 00000 n \n", std::max(0ll, w.offsets[i]));
    s += line;
  }
  s += "trailer\n<< /Size ";
  put_int(s, static_cast<long long>(w.offsets.size()));
  s += " /Root 1 0 R /Info 3 0 R >>\nstartxref\n";
  put_int(s, xref);
  s += "\n%%EOF\n";
  w.put(s);
  return !w.failed;
}

}  // namespace win16::print
