// A page's content stream, made on a thread of the pool (see pdf_writer_internal.h).
//
// The content is drawn in device units: the page's matrix maps them, y downwards, onto
// the sheet. A line of glyphs of one font is one TJ array, with a correction only where
// a glyph does not stand where the one before it ends. Clips are saved graphics states
// around what they cut; colours, fonts and the bold stroke are set only when they change.
#include <cstring>

#include "print/pdf_writer_internal.h"

namespace win16::print::pdf {
namespace {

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

// An image's pixels, premultiplied ARGB, as deflated RGB and, where it is not opaque,
// a deflated soft mask.
void make_image(PageImage& im) {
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

// The content operators of one page, written in order, with the state of the content
// stream: what is open (text object, TJ array, string) and what is set.
class ContentWriter {
 public:
  ContentWriter(std::string& o, FontTable& fonts, const Page& p) : o_(o), fonts_(fonts), page_(p) {}

  void start(const PdfPageGeometry& geo) {
    double s = 72.0 / geo.dpi;
    o_ += "q ";
    put_fixed(o_, s, 6);
    o_ += " 0 0 ";
    put_fixed(o_, -s, 6);
    o_ += ' ';
    put_fixed(o_, geo.offset_x * s, 4);
    o_ += ' ';
    put_fixed(o_, geo.height_pt - geo.offset_y * s, 4);
    o_ += " cm 0 0 ";
    put_int(o_, geo.width);
    o_ += ' ';
    put_int(o_, geo.height);
    o_ += " re W n\n";
  }
  void finish() {
    set_clip(-1);
    end_bt();
    o_ += "Q\n";
  }

  void set_clip(int c) {
    if (c == clip_) return;
    end_bt();
    if (clip_ >= 0) {
      o_ += "Q\n";
      rgb_ = rgb_before_clip_;
      stroking_ = stroking_before_clip_;
      tz_ = tz_before_clip_;
    }
    if (c >= 0) {
      rgb_before_clip_ = rgb_;
      stroking_before_clip_ = stroking_;
      tz_before_clip_ = tz_;
      o_ += "q ";
      for (const RECT& r : page_.clips[static_cast<size_t>(c)]) {
        put_rect(o_, r);
        o_ += " re ";
      }
      o_ += "W n\n";
    }
    clip_ = c;
  }
  void set_rgb(uint32_t rgb) {
    rgb &= 0xFFFFFF;
    if (rgb == rgb_) return;
    put_rgb(o_, rgb);
    o_ += "rg ";
    put_rgb(o_, rgb);
    o_ += "RG\n";
    rgb_ = rgb;
  }
  void fill_rect(const RECT& r, uint32_t rgb) {
    end_bt();
    set_rgb(rgb);
    put_rect(o_, r);
    o_ += " re f\n";
  }
  void image(const PageImage& im, int x, int y) {
    end_bt();
    o_ += "q ";
    put_int(o_, im.width);
    o_ += " 0 0 ";
    put_int(o_, -im.height);
    o_ += ' ';
    put_int(o_, x);
    o_ += ' ';
    put_int(o_, y + im.height);
    o_ += " cm /Im";
    put_int(o_, im.name);
    o_ += " Do Q\n";
  }

  // A glyph of a glyph-index font at (x, y).
  void glyph(int font, int x, int y, uint32_t index) {
    const Font& f = fonts_[static_cast<size_t>(font)];
    if (index >= static_cast<uint32_t>(f.glyph_count)) return;
    place(font, f, x, y);
    char two[2] = {static_cast<char>((index >> 8) & 0xFF), static_cast<char>(index & 0xFF)};
    for (char c : two) put_char(c);
    expect_ += f.advance_of(index);
  }

  // A byte text: each byte's glyph from the table, its face's or the fallback's font.
  void bytes(const Op& op) {
    int pen = op.x;
    const auto* text = reinterpret_cast<const unsigned char*>(page_.text.data()) + op.first;
    // The codes the text shows, for each of its two fonts.
    uint64_t seen[2][4] = {};
    // Most codes are the next of a line of one font, where the one before ends: they
    // are gathered here and added to the content together.
    char codes[256];
    size_t held = 0;
    auto flush = [&] {
      o_.append(codes, held);
      held = 0;
    };
    for (size_t i = 0; i < op.count; ++i) {
      unsigned char b = text[i];
      const gdi::GlyphInfo& g = op.table[b];
      int font = g.fallback ? op.font2 : op.font;
      int x = pen + g.offset;
      pen += g.advance;
      if (font < 0) continue;
      seen[g.fallback][b >> 6] |= uint64_t{1} << (b & 63);
      const Font& f = fonts_[static_cast<size_t>(font)];
      char c = static_cast<char>(b);
      if (in_string_ && font == font_ && op.y == line_y_ && x == expect_ && !needs_escape(c)) {
        if (held == sizeof codes) flush();
        codes[held++] = c;
        expect_ += f.code_advance[b];
        continue;
      }
      flush();
      place(font, f, x, op.y);
      put_char(c);
      expect_ += f.code_advance[b];
    }
    flush();
    for (int side = 0; side < 2; ++side) {
      int font = side ? op.font2 : op.font;
      if (font < 0) continue;
      Font& f = fonts_[static_cast<size_t>(font)];
      for (int w = 0; w < 4; ++w)
        if (seen[side][w] & ~f.shown[w].load(std::memory_order_relaxed))
          f.shown[w].fetch_or(seen[side][w], std::memory_order_relaxed);
    }
  }

  void end_bt() {
    end_tj();
    if (bt_) o_ += "ET\n";
    bt_ = false;
    font_ = -1;
    device_line_ = false;
  }

 private:
  void end_tj() {
    if (!tj_) return;
    if (in_string_) o_ += ')';
    o_ += "]TJ\n";
    tj_ = in_string_ = false;
  }
  // Makes the pen of the open string stand at (x, y) in the font.
  void place(int font, const Font& f, int x, int y) {
    if (!bt_) {
      o_ += "BT\n";
      bt_ = true;
    }
    if (font != font_) {
      end_tj();
      o_ += "/F";
      put_int(o_, font);
      // The horizontal scaling is the font's own for an upright font, else none: the
      // text matrix then holds the font's.
      const std::string& tz = f.upright ? f.scale_tz : kNoScaling;
      if (f.upright) {
        o_ += ' ';
        o_ += f.size_tf;
        o_ += " Tf";
      } else {
        o_ += " 1 Tf";
      }
      if (tz != *tz_) {
        o_ += ' ';
        o_ += tz;
        o_ += " Tz";
        tz_ = &tz;
      }
      o_ += '\n';
      if (!f.upright) device_line_ = false;
      if (f.bold != stroking_) {
        if (f.bold) {
          o_ += "2 Tr ";
          put_fixed(o_, f.em_x * kBoldStroke, 3);
          o_ += " w\n";
        } else {
          o_ += "0 Tr\n";
        }
        stroking_ = f.bold;
      }
      font_ = font;
    }
    if (!tj_ || y != line_y_) {
      end_tj();
      if (!f.upright) {
        o_ += f.tm;
        put_int(o_, x);
        o_ += ' ';
        put_int(o_, y);
        o_ += " Tm[";
      } else if (device_line_) {
        // From the start of the line before, in device units (text space is y-up).
        put_int(o_, x - line_x_);
        o_ += ' ';
        put_int(o_, line_y_ - y);
        o_ += " Td[";
      } else {
        o_ += "1 0 0 -1 ";
        put_int(o_, x);
        o_ += ' ';
        put_int(o_, y);
        o_ += " Tm[";
      }
      device_line_ = f.upright;
      tj_ = true;
      line_x_ = x;
      line_y_ = y;
      expect_ = x;
    }
    if (x != expect_) {
      if (in_string_) o_ += ')';
      in_string_ = false;
      put_fixed(o_, -(x - expect_) * 1000.0 / f.em_x, 2);
      expect_ = x;
    }
    if (!in_string_) {
      o_ += '(';
      in_string_ = true;
    }
  }
  void put_char(char c) {
    if (!needs_escape(c)) {
      o_ += c;
      return;
    }
    o_ += '\\';
    o_ += c == '\r' ? 'r' : c == '\n' ? 'n' : c;
  }

  std::string& o_;
  FontTable& fonts_;
  const Page& page_;
  static inline const std::string kNoScaling = "100";
  bool bt_ = false, tj_ = false, in_string_ = false;
  // The text matrix is the device's, at the start of the line (line_x_, line_y_).
  bool device_line_ = false;
  int clip_ = -1, font_ = -1, line_x_ = 0, line_y_ = 0, expect_ = 0;
  const std::string* tz_ = &kNoScaling;
  const std::string* tz_before_clip_ = &kNoScaling;
  uint32_t rgb_ = 0, rgb_before_clip_ = 0;
  bool stroking_ = false, stroking_before_clip_ = false;
};

// A line as DrawText would lay it out: placed in its rectangle, its cells, ink and
// white background worked out, and cut where it reaches out of its rectangle or the
// DC's clip. False when nothing of it shows.
bool lay_out(Op& op, Page& p) {
  const auto* text = reinterpret_cast<const unsigned char*>(p.text.data()) + op.first;
  int width = 0;
  for (size_t i = 0; i < op.count; ++i) width += op.table[text[i]].advance;
  RECT rect = op.rect, clip_box = op.under;
  int x = rect.left;
  if (op.format & DT_CENTER)
    x = (rect.left + rect.right - width) / 2;
  else if (op.format & DT_RIGHT)
    x = rect.right - width;
  const RECT* bounds = (op.format & DT_NOCLIP) ? nullptr : &rect;
  gdi::PlainLine l = gdi::plain_line(x, op.y, width, op.height, bounds);
  // What the line is cut to: the DC's clip, and its rectangle where its cells reach out.
  RECT cut = l.cut ? gdi::intersect(clip_box, rect) : clip_box;
  const RECT& a = l.area;
  if (cut.right <= cut.left || cut.bottom <= cut.top || a.right <= cut.left ||
      a.left >= cut.right || a.bottom <= cut.top || a.top >= cut.bottom)
    return false;
  bool inside =
      a.left >= cut.left && a.top >= cut.top && a.right <= cut.right && a.bottom <= cut.bottom;
  op.clip = -1;
  if (!inside) {
    p.clips.push_back({cut});
    op.clip = static_cast<int>(p.clips.size() - 1);
  }
  op.kind = OpKind::Bytes;
  op.x = x;
  op.y += op.ascent;
  op.rect = l.ink;
  op.under = l.under;
  op.background =
      op.background && width > 0 && l.under.right > l.under.left && l.under.bottom > l.under.top;
  return true;
}

}  // namespace

void make_page(Page& p, FontTable& fonts, const PdfPageGeometry& geo) {
  // Written into a buffer of the thread's own that keeps its room from page to page.
  thread_local std::string content;
  content.clear();
  ContentWriter cw(content, fonts, p);
  cw.start(geo);
  // Where the page has ink so far: white under text is left out where it has none.
  thread_local gdi::PageInk ink;
  ink.clear();
  size_t next_image = 0;
  for (Op& op : p.ops) {
    if (op.kind == OpKind::Line && !lay_out(op, p)) continue;
    if (op.kind == OpKind::Fill && op.background && ink.blank_at(op.rect)) continue;
    cw.set_clip(op.clip);
    if (op.kind == OpKind::Bytes && op.background && !ink.blank_at(op.under)) {
      cw.fill_rect(op.under, 0xFFFFFF);
      ink.add(op.under);
    }
    if (op.kind != OpKind::Image) ink.add(op.rect);
    switch (op.kind) {
      case OpKind::Bytes:
        cw.set_rgb(op.rgb);
        cw.bytes(op);
        break;
      case OpKind::Glyphs:
        cw.set_rgb(op.rgb);
        for (size_t i = 0; i < op.count; ++i) {
          const PdfGlyph& g = p.glyphs[op.first + i];
          cw.glyph(op.font, g.x, op.y, g.index);
        }
        break;
      case OpKind::Fill:
        cw.fill_rect(op.rect, op.rgb);
        break;
      case OpKind::Line:  // laid out above
        break;
      case OpKind::Image: {
        PageImage& im = p.images[next_image++];
        cw.image(im, op.x, op.y);
        ink.add(RECT{static_cast<int16_t>(op.x), static_cast<int16_t>(op.y),
                     static_cast<int16_t>(op.x + im.width),
                     static_cast<int16_t>(op.y + im.height)});
        make_image(im);
        break;
      }
    }
  }
  cw.finish();
  p.content = deflated(content, kContentLevel);
  // The lists keep their room: the page is used again for a later one.
  p.ops.clear();
  p.text.clear();
  p.glyphs.clear();
}

}  // namespace win16::print::pdf
