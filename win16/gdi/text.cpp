// Text output and measurement: ExtTextOut, TextOut, GetTextExtent, GetTextMetrics,
// GetTextFace, GetCharWidth, and the trace of drawn texts.
//
// Glyphs are placed on whole device pixels; a fixed-pitch font puts every character in a
// cell of exactly its cell width. With the OPAQUE background mode the character cells are
// filled with the background colour before the glyphs are drawn.
#include "gdi/text.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "gdi/gdi_internal.h"
#include "kernel/cp1252.h"

namespace win16::gdi {
namespace {

int16_t c16(int v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

void fill_clipped(DC& dc, RECT r, const RECT* clip, const Paint& p) {
  if (clip) r = intersect(r, *clip);
  fill_rect_rop2(dc, r, p, R2_COPYPEN);
}

void show_glyphs(DC& dc, cairo_scaled_font_t* font, const cairo_glyph_t* glyphs, size_t n) {
  if (n == 0 || !font) return;
  cairo_set_scaled_font(dc.cr, font);
  cairo_show_glyphs(dc.cr, glyphs, static_cast<int>(n));
}

// The buffers of the text calls, kept from call to call (each thread its own: tests draw
// from several).
struct Scratch {
  TextRun run;
  std::vector<uint32_t> chars;
  std::vector<cairo_glyph_t> primary, fallback;
  std::vector<size_t> wide;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// ExtTextOut and TextOut: `utf8` allows the UTF-8 reading of TextOut.
BOOL text_out(HDC h, int x, int y, UINT options, LPCRECT rect, LPCSTR text, int count,
              const int* dx, bool utf8_allowed) {
  DC* dc = dc_of(h);
  if (!dc || count < 0 || (count > 0 && !text)) return FALSE;
  RealizedFont& font = dc_realized_font(*dc);
  UINT align = dc->st.text_align;
  if (align & TA_UPDATECP) x = dc->st.pos_x, y = dc->st.pos_y;

  bool utf8 = utf8_allowed && shows_as_utf8(text, count);
  TextRun& run = scratch().run;
  // A printer takes a plain single-byte text as it stands.
  int plain_width = dx || utf8 ? -1 : plain_bytes_width(*dc, font, text, count);
  if (plain_width >= 0) {
    run.clear();
    run.width = plain_width;
  } else if (dx) {
    std::vector<uint32_t>& chars = scratch().chars;
    chars.clear();
    decode_text(font, text, count, utf8, chars, nullptr);
    run.clear();
    run.reserve(chars.size());
    const DcState& s = dc->st;
    for (size_t i = 0; i < chars.size(); ++i)
      run.add(glyph_of(font, chars[i], utf8), MulDiv(dx[i], s.viewport_ext_x, s.window_ext_x));
  } else {
    layout_text(font, text, count, utf8, run);
  }

  int rx = map_x(*dc, x), ry = map_y(*dc, y);
  int left = rx, top = ry;
  if ((align & TA_CENTER) == TA_CENTER)
    left = rx - run.width / 2;
  else if (align & TA_RIGHT)
    left = rx - run.width;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = ry - font.tm.tmAscent;
  else if (align & TA_BOTTOM)
    top = ry - font.tm.tmHeight;

  RECT dev_rect{};
  if (rect) dev_rect = map_rect(*dc, *rect);
  const RECT* clip = rect && (options & ETO_CLIPPED) ? &dev_rect : nullptr;
  const RECT* opaque = rect && (options & ETO_OPAQUE) ? &dev_rect : nullptr;
  if (plain_width >= 0)
    draw_plain_bytes(*dc, font, text, count, plain_width, left, top, clip, opaque,
                     dc->st.bk_mode == OPAQUE);
  else
    draw_run(*dc, font, run, left, top, clip, opaque, dc->st.bk_mode == OPAQUE);

  if (align & TA_UPDATECP) {
    int w = unscale_len_x(*dc, run.width);
    if ((align & TA_CENTER) == TA_CENTER) {
    } else if (align & TA_RIGHT) {
      dc->st.pos_x = x - w;
    } else {
      dc->st.pos_x = x + w;
    }
  }
  if (count > 0)
    trace_text(*dc, unmap_x(*dc, left), unmap_y(*dc, top), std::string_view(text, count));
  return TRUE;
}

}  // namespace

void TextRun::clear() {
  glyphs.clear();
  advances.clear();
  underlined.clear();
  hidden.clear();
  width = 0;
}

void TextRun::reserve(size_t n) {
  glyphs.reserve(n);
  advances.reserve(n);
  underlined.reserve(n);
  hidden.reserve(n);
}

void TextRun::add(const GlyphInfo& g, int advance, bool underline, bool hide) {
  glyphs.push_back(g);
  advances.push_back(advance);
  underlined.push_back(underline ? 1 : 0);
  hidden.push_back(hide ? 1 : 0);
  width += advance;
}

bool shows_as_utf8(const char* s, int n) {
  return s && n > 1 && text::reads_as_utf8(std::string_view(s, static_cast<size_t>(n)));
}

void decode_text(const RealizedFont&, const char* s, int n, bool utf8, std::vector<uint32_t>& chars,
                 std::vector<int>* starts) {
  if (utf8) {
    decode_utf8(s, n, chars, starts);
    return;
  }
  for (int i = 0; i < n; ++i) {
    chars.push_back(static_cast<uint8_t>(s[i]));
    if (starts) starts->push_back(i);
  }
}

GlyphInfo glyph_of(RealizedFont& font, uint32_t ch, bool utf8) {
  // Single-byte text indexes the font's byte table; so does the ASCII part of UTF-8.
  if (!utf8 || ch < 0x80) return font.byte_glyph[ch & 0xFF];
  std::lock_guard<std::mutex> g(font.lock);
  auto it = font.more.find(ch);
  if (it != font.more.end()) return it->second;
  GlyphInfo gi = font.glyph(ch);
  font.more.emplace(ch, gi);
  return gi;
}

void layout_text(RealizedFont& font, const char* s, int n, bool utf8, TextRun& run) {
  run.clear();
  run.reserve(static_cast<size_t>(std::max(n, 0)));
  if (!utf8) {
    for (int i = 0; i < n; ++i) {
      const GlyphInfo& g = font.byte_glyph[static_cast<uint8_t>(s[i])];
      run.add(g, g.advance);
    }
    return;
  }
  std::vector<uint32_t>& chars = scratch().chars;
  chars.clear();
  decode_utf8(s, n, chars, nullptr);
  for (uint32_t c : chars) {
    GlyphInfo g = glyph_of(font, c, true);
    run.add(g, g.advance);
  }
}

namespace {

// Whether the DC's background colour is white on its device.
bool white_background(const DC& dc) {
  return (device_pixel(dc, dc.st.bk_color) & 0xFFFFFF) == 0xFFFFFF;
}

// The background of a text: ETO_OPAQUE's rectangle, and in OPAQUE mode the cells. A
// printer's paper is white: white cells go to its sink, which leaves them out where the
// page has no ink yet.
void fill_background(DC& dc, int x, int top, int width, int height, const RECT* clip,
                     const RECT* opaque, bool fill_cells) {
  if (opaque) {
    fill_rect_rop2(dc, *opaque, color_paint(dc, dc.st.bk_color), R2_COPYPEN);
    return;
  }
  if (!fill_cells || width <= 0) return;
  RECT cells{c16(x), c16(top), c16(x + width), c16(top + height)};
  if (white_background(dc) && sink_background(dc, cells, clip)) return;
  fill_clipped(dc, cells, clip, color_paint(dc, dc.st.bk_color));
}

// Where a text's glyphs may leave ink: they may reach a little out of their cells
// (italics, accents, the wide glyphs cut above), so the area takes a margin around them,
// within the text's bounds when it has them.
RECT text_ink(int height, int x, int top, int width, const RECT* bounds) {
  RECT area{c16(x - height / 2), c16(top - height / 4), c16(x + width + height / 2),
            c16(top + height + height / 4)};
  if (bounds) {
    area.left = std::max(area.left, bounds->left);
    area.top = std::max(area.top, bounds->top);
    area.right = std::max(area.left, std::min(area.right, bounds->right));
    area.bottom = std::max(area.top, std::min(area.bottom, bounds->bottom));
  }
  return area;
}

// What follows the glyphs: the note of what changed (`area`, from text_ink), underlines
// and strike-outs, which are whole-pixel bars in the text colour, and the '&' marks of a
// run.
void finish_text(DC& dc, RealizedFont& font, const TextRun* run, int x, int top, int width,
                 const RECT* bounds, const RECT& area) {
  int baseline = top + font.tm.tmAscent;
  touch(dc, area);

  bool marks = false;
  if (run)
    for (uint8_t u : run->underlined) marks = marks || u;
  if (!font.tm.tmUnderlined && !font.tm.tmStruckOut && !marks) return;
  Paint ink = color_paint(dc, dc.st.text_color);
  int ul_top = baseline + font.underline_pos;
  if (font.tm.tmUnderlined)
    fill_clipped(dc, RECT{c16(x), c16(ul_top), c16(x + width), c16(ul_top + font.underline_size)},
                 bounds, ink);
  if (font.tm.tmStruckOut) {
    int st = baseline - font.strikeout_pos;
    fill_clipped(dc, RECT{c16(x), c16(st), c16(x + width), c16(st + font.underline_size)}, bounds,
                 ink);
  }
  if (!marks) return;
  int pen = x;
  for (size_t i = 0; i < run->glyphs.size(); ++i) {
    if (run->underlined[i])
      fill_clipped(dc, RECT{c16(pen), c16(ul_top), c16(pen + run->advances[i]), c16(ul_top + 1)},
                   bounds, ink);
    pen += run->advances[i];
  }
}

cairo_scaled_font_t* face_of(const RealizedFont& font, const GlyphInfo& g) {
  return g.linked ? g.linked : g.fallback ? font.fallback : font.scaled;
}

// Whether text with its cells at `cells` must be cut to its rectangle `clip`: not when
// the cells lie inside it, since the ink lies within them.
const RECT* cut_to(const RECT* clip, const RECT& cells) {
  if (!clip) return nullptr;
  bool inside = cells.left >= clip->left && cells.top >= clip->top && cells.right <= clip->right &&
                cells.bottom <= clip->bottom;
  return inside ? nullptr : clip;
}

// A run's glyphs to the DC's sink, one call for each stretch of one face; a glyph wider
// than its fixed cell is cut to the cell. False, with nothing drawn, when a face of the
// run is one the sink does not take.
bool sink_run(DC& dc, RealizedFont& font, const TextRun& run, int x, int top, const RECT* clip,
              const RECT& ink) {
  DeviceSink& sink = *dc.device.sink;
  cairo_scaled_font_t* checked[2] = {nullptr, nullptr};
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    if (run.hidden[i]) continue;
    cairo_scaled_font_t* f = face_of(font, run.glyphs[i]);
    if (f && (f == checked[0] || f == checked[1])) continue;
    if (!f || !sink.accepts(f)) return false;
    checked[checked[0] ? 1 : 0] = f;
  }
  int height = font.tm.tmHeight;
  int baseline = top + font.tm.tmAscent;
  RECT cells{c16(x), c16(top), c16(x + run.width), c16(top + height)};
  RECT area{c16(x - height), c16(top - height), c16(x + run.width + height), c16(top + 2 * height)};
  const RECT* extra = cut_to(clip, cells);
  const std::vector<RECT>* cut = nullptr;
  if (!sink_clip(dc, extra ? area : cells, extra, cut)) return true;
  sink_layer(dc);
  uint32_t fg = device_pixel(dc, dc.st.text_color) & 0xFFFFFF;
  thread_local std::vector<SinkGlyph> line;
  line.clear();
  cairo_scaled_font_t* line_face = nullptr;
  auto flush = [&] {
    if (!line.empty()) sink.glyphs(line_face, fg, cut, baseline, line.data(), line.size(), ink);
    line.clear();
  };
  int pen = x;
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const GlyphInfo& g = run.glyphs[i];
    if (!run.hidden[i]) {
      cairo_scaled_font_t* f = face_of(font, g);
      if (g.clip) {
        flush();
        RECT cell{c16(pen), c16(top - height), c16(pen + run.advances[i]), c16(top + 2 * height)};
        if (clip) cell = intersect(cell, *clip);
        RECT around{c16(pen - 2 * height), c16(top - 2 * height), c16(pen + 3 * height),
                    c16(top + 3 * height)};
        const std::vector<RECT>* glyph_cut = nullptr;
        SinkGlyph one{g.index, pen + g.offset, g.advance};
        if (sink_clip(dc, around, &cell, glyph_cut))
          sink.glyphs(f, fg, glyph_cut, baseline, &one, 1, ink);
      } else {
        if (f != line_face) flush();
        line_face = f;
        line.push_back(SinkGlyph{g.index, pen + g.offset, g.advance});
      }
    }
    pen += run.advances[i];
  }
  flush();
  return true;
}

void draw_run_glyphs(DC& dc, RealizedFont& font, const TextRun& run, int x, int top,
                     const RECT* clip) {
  int height = font.tm.tmHeight;
  uint32_t fg = device_pixel(dc, dc.st.text_color);
  int baseline = top + font.tm.tmAscent;
  Scratch& sc = scratch();
  std::vector<cairo_glyph_t>& primary = sc.primary;
  std::vector<cairo_glyph_t>& fallback = sc.fallback;
  std::vector<size_t>& wide = sc.wide;  // glyphs of a fixed font that reach out of their cells
  primary.clear();
  fallback.clear();
  wide.clear();
  int pen = x;
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const GlyphInfo& g = run.glyphs[i];
    if (!run.hidden[i] && !g.clip && !g.linked) {
      cairo_glyph_t cg{g.index, static_cast<double>(pen + g.offset), static_cast<double>(baseline)};
      (g.fallback ? fallback : primary).push_back(cg);
    }
    // Glyphs of a linked face are drawn one by one, each from its own face.
    if (!run.hidden[i] && (g.clip || g.linked)) wide.push_back(i);
    pen += run.advances[i];
  }
  cairo_save(dc.cr);
  apply_cairo_clip(dc);
  if (clip) {
    cairo_rectangle(dc.cr, clip->left, clip->top, clip->right - clip->left,
                    clip->bottom - clip->top);
    cairo_clip(dc.cr);
  }
  cairo_set_source_rgb(dc.cr, ((fg >> 16) & 0xFF) / 255.0, ((fg >> 8) & 0xFF) / 255.0,
                       (fg & 0xFF) / 255.0);
  cairo_scaled_font_t* face = font.draw ? font.draw : font.scaled;
  cairo_scaled_font_t* fallback_face = font.draw ? font.draw_fallback : font.fallback;
  show_glyphs(dc, face, primary.data(), primary.size());
  show_glyphs(dc, fallback_face, fallback.data(), fallback.size());
  if (!wide.empty()) {
    pen = x;
    size_t next = 0;
    for (size_t i = 0; i < run.glyphs.size() && next < wide.size(); ++i) {
      if (i == wide[next]) {
        const GlyphInfo& g = run.glyphs[i];
        cairo_save(dc.cr);
        cairo_rectangle(dc.cr, pen, top - height, run.advances[i], 3 * height);
        cairo_clip(dc.cr);
        cairo_glyph_t one{g.index, static_cast<double>(pen + g.offset),
                          static_cast<double>(baseline)};
        show_glyphs(dc, g.linked ? g.linked : g.fallback ? fallback_face : face, &one, 1);
        cairo_restore(dc.cr);
        ++next;
      }
      pen += run.advances[i];
    }
  }
  cairo_restore(dc.cr);
}

}  // namespace

void draw_run(DC& dc, RealizedFont& font, const TextRun& run, int x, int top, const RECT* clip,
              const RECT* opaque, bool fill_cells) {
  RECT ink = text_ink(font.tm.tmHeight, x, top, run.width, clip);
  if (fill_cells && !opaque && !dc.device.sink && blit_opaque_cells(dc, font, run, x, top, clip)) {
    finish_text(dc, font, &run, x, top, run.width, clip, ink);
    return;
  }
  fill_background(dc, x, top, run.width, font.tm.tmHeight, clip, opaque, fill_cells);
  if (run.glyphs.empty()) return;
  if (dc.device.sink ? !sink_run(dc, font, run, x, top, clip, ink)
                     : !blit_run_glyphs(dc, font, run, x, top, clip))
    draw_run_glyphs(dc, font, run, x, top, clip);
  finish_text(dc, font, &run, x, top, run.width, clip, ink);
}

int plain_bytes_width(DC& dc, RealizedFont& font, const char* s, int n, uint32_t refused) {
  if (!dc.device.sink || n <= 0) return -1;
  // Four bytes at a time, the flags gathered and the advances summed.
  uint32_t width = 0, seen = 0;
  const auto* u = reinterpret_cast<const uint8_t*>(s);
  const uint32_t* info = font.byte_info;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t a = info[u[i]], b = info[u[i + 1]], c = info[u[i + 2]], d = info[u[i + 3]];
    seen |= a | b | c | d;
    width += (a & 0xFFFF) + (b & 0xFFFF) + (c & 0xFFFF) + (d & 0xFFFF);
  }
  for (; i < n; ++i) {
    seen |= info[u[i]];
    width += info[u[i]] & 0xFFFF;
  }
  if (seen & (refused | kByteNotPlain)) return -1;
  if (&font != dc.sink_font) {
    if (!font.scaled || !dc.device.sink->accepts(font.scaled)) return -1;
    dc.sink_font = &font;
    dc.sink_fallback = false;
  }
  if ((seen & kByteFallback) && !dc.sink_fallback) {
    if (!font.fallback || !dc.device.sink->accepts(font.fallback)) return -1;
    dc.sink_fallback = true;
  }
  return static_cast<int>(width);
}

PlainLine plain_line(int x, int top, int width, int height, const RECT* clip) {
  PlainLine l;
  l.cells = RECT{c16(x), c16(top), c16(x + width), c16(top + height)};
  const RECT* extra = cut_to(clip, l.cells);
  l.cut = extra != nullptr;
  l.under = extra ? intersect(l.cells, *extra) : l.cells;
  l.area = extra ? RECT{c16(x - height), c16(top - height), c16(x + width + height),
                        c16(top + 2 * height)}
                 : l.cells;
  l.ink = text_ink(height, x, top, width, clip);
  return l;
}

void draw_plain_bytes(DC& dc, RealizedFont& font, const char* s, int n, int width, int x, int top,
                      const RECT* clip, const RECT* opaque, bool fill_cells) {
  int height = font.tm.tmHeight;
  // White cells go to the sink with the text, not as a fill of their own.
  bool white = !opaque && fill_cells && width > 0 && white_background(dc);
  if (!white) fill_background(dc, x, top, width, height, clip, opaque, fill_cells);
  PlainLine l = plain_line(x, top, width, height, clip);
  const std::vector<RECT>* cut = nullptr;
  if (sink_clip(dc, l.area, l.cut ? clip : nullptr, cut)) {
    sink_layer(dc);
    dc.device.sink->bytes(font, device_pixel(dc, dc.st.text_color) & 0xFFFFFF, cut, x,
                          top + font.tm.tmAscent, s, n, l.ink, white ? &l.under : nullptr);
  }
  finish_text(dc, font, nullptr, x, top, width, clip, l.ink);
}

bool record_plain_line(DC& dc, RealizedFont& font, const char* s, int n, const RECT& rect,
                       UINT format) {
  constexpr UINT kTaken =
      DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
  if (!dc.device.sink || n <= 0 || (format & ~kTaken) || tracing_text()) return false;
  // Underlines and strike-outs are drawn after the glyphs, and other backgrounds are
  // fills of their own: such lines take the whole path.
  if (font.tm.tmUnderlined || font.tm.tmStruckOut) return false;
  bool opaque = dc.st.bk_mode == OPAQUE;
  if (opaque && !white_background(dc)) return false;
  dc_clip(dc);  // brings clip_simple and clip_box up to date
  if (!dc.clip_simple) return false;
  // One look at the bytes: a prefix, a line break, a byte that may begin UTF-8, a glyph
  // cut to its cell or linked in, or one of a fallback face the sink has not taken,
  // each needs the whole path.
  uint32_t refused = kByteHigh | kByteNotPlain | (format & DT_NOPREFIX ? 0 : kBytePrefix) |
                     (format & DT_SINGLELINE ? 0 : kByteBreak);
  uint32_t seen = 0;
  const auto* u = reinterpret_cast<const uint8_t*>(s);
  const uint32_t* info = font.byte_info;
  int i = 0;
  for (; i + 4 <= n; i += 4) seen |= info[u[i]] | info[u[i + 1]] | info[u[i + 2]] | info[u[i + 3]];
  for (; i < n; ++i) seen |= info[u[i]];
  if (seen & refused) return false;
  if (&font != dc.sink_font) {
    if (!font.scaled || !dc.device.sink->accepts(font.scaled)) return false;
    dc.sink_font = &font;
    dc.sink_fallback = false;
  }
  if ((seen & kByteFallback) && !dc.sink_fallback) {
    if (!font.fallback || !dc.device.sink->accepts(font.fallback)) return false;
    dc.sink_fallback = true;
  }
  SinkLine line;
  line.rect = map_rect(dc, rect);
  line.clip_box = dc.clip_box;
  line.height = font.tm.tmHeight;
  line.ascent = font.tm.tmAscent;
  line.top = line.rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      line.top = (line.rect.top + line.rect.bottom - line.height) / 2;
    else if (format & DT_BOTTOM)
      line.top = line.rect.bottom - line.height;
  }
  line.format = format;
  line.rgb = device_pixel(dc, dc.st.text_color) & 0xFFFFFF;
  line.white_cells = opaque;
  sink_layer(dc);
  dc.device.sink->line(font, line, s, n);
  return true;
}

// Read on every text call, so not behind a lock.
std::atomic<TextObserver> text_observer{nullptr};

bool tracing_text() {
  return text_observer.load(std::memory_order_relaxed) != nullptr;
}

void trace_text(const DC& dc, int logical_x, int logical_y, std::string_view text) {
  if (TextObserver o = text_observer.load(std::memory_order_acquire))
    o(dc.owner, logical_x, logical_y, text);
}

}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                const int* dx) {
  return text_out(dc, x, y, options, rect, text, static_cast<int>(count), dx, false);
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  return text_out(dc, x, y, 0, nullptr, text, count, nullptr, true);
}

BOOL win16::gdi::ext_text_out_shown(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text,
                                    UINT count) {
  return text_out(dc, x, y, options, rect, text, static_cast<int>(count), nullptr, true);
}

BOOL GetTextExtentPoint(HDC h, LPCSTR text, int count, LPSIZE size) {
  DC* dc = dc_of(h);
  if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
  RealizedFont& font = dc_realized_font(*dc);
  TextRun& run = scratch().run;
  layout_text(font, text, count, shows_as_utf8(text, count), run);
  size->cx = c16(unscale_len_x(*dc, run.width));
  size->cy = c16(unscale_len_y(*dc, font.tm.tmHeight));
  return TRUE;
}

DWORD GetTextExtent(HDC h, LPCSTR text, int count) {
  SIZE s{};
  if (!GetTextExtentPoint(h, text, count, &s)) return 0;
  return static_cast<DWORD>(MAKELONG(s.cx, s.cy));
}

BOOL GetTextMetrics(HDC h, LPTEXTMETRIC tm) {
  DC* dc = dc_of(h);
  if (!dc || !tm) return FALSE;
  *tm = dc_realized_font(*dc).tm;
  if (dc->st.map_mode != MM_TEXT) {
    auto ly = [&](int16_t& v) { v = c16(unscale_len_y(*dc, v)); };
    auto lx = [&](int16_t& v) { v = c16(unscale_len_x(*dc, v)); };
    ly(tm->tmHeight), ly(tm->tmAscent), ly(tm->tmDescent), ly(tm->tmInternalLeading),
        ly(tm->tmExternalLeading), lx(tm->tmAveCharWidth), lx(tm->tmMaxCharWidth),
        lx(tm->tmOverhang);
  }
  return TRUE;
}

int GetTextFace(HDC h, int size, LPSTR face) {
  DC* dc = dc_of(h);
  if (!dc) return 0;
  const std::string& name = dc_realized_font(*dc).face_name;
  if (!face) return static_cast<int>(name.size()) + 1;
  if (size <= 0) return 0;
  int n = std::min(static_cast<int>(name.size()), size - 1);
  std::memcpy(face, name.data(), static_cast<size_t>(n));
  face[n] = 0;
  return n;
}

BOOL GetCharWidth(HDC h, UINT first, UINT last, int* widths) {
  DC* dc = dc_of(h);
  if (!dc || !widths || first > last || last > 255) return FALSE;
  RealizedFont& font = dc_realized_font(*dc);
  for (UINT c = first; c <= last; ++c)
    widths[c - first] = unscale_len_x(*dc, font.byte_glyph[c].advance);
  return TRUE;
}
