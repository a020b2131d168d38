// Text on screen surfaces drawn by GDI itself: each glyph's coverage is taken once from
// cairo and kept with the font, and later texts blend it into the pixels directly.
//
// A window repaints the same few glyphs over and over (a record view is 32 lines of hex
// digits), and cairo's own path costs far more per call than the pixels it writes: a
// context's state saved and restored, its clip built as a path, the scaled font looked
// up again in a shared table under a lock, the glyphs composited through pixman's generic
// entry. Here a text is a loop over its glyphs and the DC's clip rectangles.
//
// The pixels are the ones cairo gives. A glyph is drawn at a whole-pixel origin, so its
// coverage is cairo's own mask for that glyph, taken by drawing it alone into an A8
// image; screen faces have no sub-pixel (per-colour) anti-aliasing. Each glyph is blended
// in turn with the text colour, with pixman's arithmetic for an opaque colour through an
// 8-bit mask (OVER): a product of two 8-bit values is (a * b + 128) * 257 >> 16 and the
// sum saturates. Where a glyph's ink box reaches into the boxes of the glyphs before it
// (an "fj", a kerned pair), cairo first adds the coverages of all the text's glyphs into
// one mask, and so does this path. What this path does not take (glyphs cut to their cells or from
// a linked face, a screen of scale above 1, surfaces that are not image surfaces, a printer's page)
// goes through cairo as before.
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

#include "gdi/fonts.h"
#include "gdi/records.h"
#include "gdi/text.h"

namespace win16::gdi {

std::atomic<bool> glyph_blit{true};

namespace {

// An opaque colour `src` through coverage `m` over the pixel `dst`, two channels at a
// time in 16-bit lanes: each product is (a * b + 128) * 257 >> 16 as pixman rounds it,
// and each sum saturates.
inline uint32_t over_masked(uint32_t src, uint32_t m, uint32_t dst) {
  auto mul = [](uint32_t x, uint32_t a) {  // x holds two 8-bit channels at bits 0 and 16
    uint32_t t = x * a + 0x00800080u;
    return ((t + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  };
  auto add = [](uint32_t x, uint32_t y) {  // saturating, in the same two lanes
    uint32_t t = x + y;
    return (t | (0x01000100u - ((t >> 8) & 0x00010001u))) & 0x00FF00FFu;
  };
  uint32_t inv = 255 - m;
  uint32_t rb = add(mul(src & 0x00FF00FFu, m), mul(dst & 0x00FF00FFu, inv));
  uint32_t ag = add(mul((src >> 8) & 0x00FF00FFu, m), mul((dst >> 8) & 0x00FF00FFu, inv));
  return rb | ag << 8;
}

// The glyph's coverage, drawn by cairo alone into an A8 image with room around its ink,
// then cut to the pixels it covers.
std::unique_ptr<GlyphMask> make_mask(cairo_scaled_font_t* font, uint32_t index) {
  auto mask = std::make_unique<GlyphMask>();
  cairo_glyph_t g{index, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(font, &g, 1, &e);
  if (e.width <= 0 || e.height <= 0) return mask;
  auto fixed = [](double v) { return static_cast<int32_t>(std::lround(v * 256)); };
  mask->box[0] = fixed(e.x_bearing);
  mask->box[1] = fixed(e.y_bearing);
  mask->box[2] = fixed(e.x_bearing + e.width);
  mask->box[3] = fixed(e.y_bearing + e.height);
  constexpr int kRoom = 4;  // hinting may move ink a pixel or so beyond the extents
  int left = static_cast<int>(std::floor(e.x_bearing)) - kRoom;
  int top = static_cast<int>(std::floor(e.y_bearing)) - kRoom;
  int width = static_cast<int>(std::ceil(e.x_bearing + e.width)) + kRoom - left;
  int height = static_cast<int>(std::ceil(e.y_bearing + e.height)) + kRoom - top;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
  cairo_t* cr = cairo_create(image);
  cairo_set_scaled_font(cr, font);
  g.x = -left;
  g.y = -top;
  cairo_show_glyphs(cr, &g, 1);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  const uint8_t* data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  int l = width, t = height, r = -1, b = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (data[y * stride + x])
        l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
  if (r >= 0) {
    mask->left = left + l;
    mask->top = top + t;
    mask->width = r - l + 1;
    mask->height = b - t + 1;
    mask->alpha.resize(static_cast<size_t>(mask->width) * mask->height);
    for (int y = 0; y < mask->height; ++y)
      std::copy_n(data + (t + y) * stride + l, mask->width, mask->alpha.data() + y * mask->width);
    mask->binary = std::all_of(mask->alpha.begin(), mask->alpha.end(),
                               [](uint8_t v) { return v == 0 || v == 255; });
  }
  cairo_surface_destroy(image);
  return mask;
}

const GlyphMask& mask_of(RealizedFont& font, const GlyphInfo& g) {
  int which = g.fallback ? 1 : 0;
  std::vector<std::unique_ptr<GlyphMask>>& masks = font.masks[which];
  if (g.index >= masks.size()) masks.resize(g.index + 1);
  std::unique_ptr<GlyphMask>& m = masks[g.index];
  if (!m) m = make_mask(which ? font.fallback : font.scaled, g.index);
  return *m;
}

// Blends a mask with its origin at (x, baseline) into the device rectangle `area`, and
// widens `drawn` by the pixels it may have changed.
void blend(const Pixels& px, const GlyphMask& m, int x, int baseline, const RECT& area, uint32_t fg,
           RECT& drawn) {
  int gl = x + m.left, gt = baseline + m.top;
  int l = std::max<int>(gl, area.left), r = std::min<int>(gl + m.width, area.right);
  int t = std::max<int>(gt, area.top), b = std::min<int>(gt + m.height, area.bottom);
  if (l >= r || t >= b) return;
  drawn.left = static_cast<int16_t>(std::min<int>(drawn.left, l));
  drawn.top = static_cast<int16_t>(std::min<int>(drawn.top, t));
  drawn.right = static_cast<int16_t>(std::max<int>(drawn.right, r));
  drawn.bottom = static_cast<int16_t>(std::max<int>(drawn.bottom, b));
  if (m.binary) {
    // Coverage 0 or 255 only (a face without anti-aliasing): a select without branches.
    for (int y = t; y < b; ++y) {
      const uint8_t* a = m.alpha.data() + (y - gt) * m.width + (l - gl);
      uint32_t* p = px.at(l, y);
      for (int i = 0; i < r - l; ++i) {
        uint32_t keep = 0u - static_cast<uint32_t>(a[i] == 0);  // all ones where nothing is drawn
        p[i] = (p[i] & keep) | (fg & ~keep);
      }
    }
    return;
  }
  for (int y = t; y < b; ++y) {
    const uint8_t* a = m.alpha.data() + (y - gt) * m.width + (l - gl);
    uint32_t* p = px.at(l, y);
    for (int i = 0; i < r - l; ++i) {
      uint32_t c = a[i];
      if (c == 255)
        p[i] = fg;
      else if (c)
        p[i] = over_masked(fg, c, p[i]);
    }
  }
}

// What the two ways of drawing need first: whether this path takes the run, the pixels,
// and the parts of the DC's clip that the text may touch (the surface and its rectangle
// too), in `areas`.
bool prepare(DC& dc, RealizedFont& font, const TextRun& run, const RECT* clip, Pixels& px,
             std::vector<RECT>& areas) {
  if (!glyph_blit.load(std::memory_order_relaxed) || font.draw || dc.device.sink || !font.scaled)
    return false;
  for (size_t i = 0; i < run.glyphs.size(); ++i)
    if (!run.hidden[i] &&
        (run.glyphs[i].clip || run.glyphs[i].linked || (run.glyphs[i].fallback && !font.fallback)))
      return false;
  if (!begin_pixels(dc, px) || px.k != 1) return false;
  RECT bounds{static_cast<int16_t>(px.left), static_cast<int16_t>(px.top),
              static_cast<int16_t>(px.right), static_cast<int16_t>(px.bottom)};
  if (clip) bounds = intersect(bounds, *clip);
  areas.clear();
  const cairo_region_t* region = dc_clip(dc);
  for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(region, i, &c);
    RECT r = intersect(
        bounds, RECT{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y),
                     static_cast<int16_t>(c.x + c.width), static_cast<int16_t>(c.y + c.height)});
    if (r.right > r.left && r.bottom > r.top) areas.push_back(r);
  }
  return true;
}

// Whether cairo would add the glyphs of one face of the run up in one mask: a glyph's ink
// box reaches into the box of those before it.
bool boxes_overlap(RealizedFont& font, const TextRun& run, int x, int baseline, int face) {
  int32_t box[4] = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  int pen = x;
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const GlyphInfo& gi = run.glyphs[i];
    if (!run.hidden[i] && gi.fallback == (face == 1)) {
      const GlyphMask& m = mask_of(font, gi);
      int gx = pen + gi.offset;
      int32_t l = gx * 256 + m.box[0], t = baseline * 256 + m.box[1];
      int32_t r = gx * 256 + m.box[2], b = baseline * 256 + m.box[3];
      if (l != r && t != b) {
        if (r > box[0] && l < box[2] && b > box[1] && t < box[3]) return true;
        box[0] = std::min(box[0], l), box[1] = std::min(box[1], t);
        box[2] = std::max(box[2], r), box[3] = std::max(box[3], b);
      }
    }
    pen += run.advances[i];
  }
  return false;
}

void mark_dirty(DC& dc, const Pixels& px, const RECT& drawn) {
  if (drawn.right > drawn.left && drawn.bottom > drawn.top)
    cairo_surface_mark_dirty_rectangle(dc.surface, drawn.left + px.ox, drawn.top + px.oy,
                                       drawn.right - drawn.left, drawn.bottom - drawn.top);
}

}  // namespace

bool blit_run_glyphs(DC& dc, RealizedFont& font, const TextRun& run, int x, int top,
                     const RECT* clip) {
  Pixels px;
  thread_local std::vector<RECT> areas;
  if (!prepare(dc, font, run, clip, px, areas)) return false;
  uint32_t fg = device_pixel(dc, dc.st.text_color) | 0xFF000000u;
  int baseline = top + font.tm.tmAscent;
  RECT drawn{32767, 32767, -32768, -32768};
  struct Placed {
    const GlyphMask* mask;
    int x;
  };
  thread_local std::vector<Placed> placed;
  thread_local GlyphMask sum;
  std::lock_guard<std::mutex> g(font.mask_lock);
  // cairo is given the face's glyphs, then the fallback face's, in one call each.
  for (int face = 0; face < 2; ++face) {
    placed.clear();
    bool overlap = boxes_overlap(font, run, x, baseline, face);
    int pen = x;
    for (size_t i = 0; i < run.glyphs.size(); ++i) {
      const GlyphInfo& gi = run.glyphs[i];
      if (!run.hidden[i] && gi.fallback == (face == 1)) {
        const GlyphMask& m = mask_of(font, gi);
        if (m.width > 0) placed.push_back(Placed{&m, pen + gi.offset});
      }
      pen += run.advances[i];
    }
    if (placed.empty()) continue;
    if (!overlap) {
      for (const Placed& p : placed)
        for (const RECT& a : areas) blend(px, *p.mask, p.x, baseline, a, fg, drawn);
      continue;
    }
    // One mask for all, each coverage added to it (saturating), then blended once.
    int l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    for (const Placed& p : placed) {
      l = std::min(l, p.x + p.mask->left), t = std::min(t, p.mask->top);
      r = std::max(r, p.x + p.mask->left + p.mask->width),
      b = std::max(b, p.mask->top + p.mask->height);
    }
    sum.left = l, sum.top = t, sum.width = r - l, sum.height = b - t;
    sum.alpha.assign(static_cast<size_t>(sum.width) * sum.height, 0);
    sum.binary =
        std::all_of(placed.begin(), placed.end(), [](const Placed& p) { return p.mask->binary; });
    for (const Placed& p : placed)
      for (int y = 0; y < p.mask->height; ++y) {
        const uint8_t* from = p.mask->alpha.data() + y * p.mask->width;
        uint8_t* to =
            sum.alpha.data() + (p.mask->top + y - t) * sum.width + (p.x + p.mask->left - l);
        for (int i = 0; i < p.mask->width; ++i)
          to[i] = static_cast<uint8_t>(std::min(255, to[i] + from[i]));
      }
    for (const RECT& a : areas) blend(px, sum, 0, baseline, a, fg, drawn);
  }
  // The text's caller notes the damage; cairo is told which pixels changed behind it.
  mark_dirty(dc, px, drawn);
  return true;
}

namespace {

// The finished cell of a glyph in the colours of `set`, or null when its ink leaves the
// cell (then the text is drawn the other way).
const GlyphCell* cell_of(RealizedFont& font, CellSet& set, const GlyphInfo& gi, int advance,
                         bool hidden) {
  int face = gi.fallback ? 1 : 0;
  uint32_t index = hidden ? 0xFFFFFFFFu : gi.index;  // a tab's cell shows nothing
  std::vector<std::unique_ptr<GlyphCell>>& cells = set.cells[face];
  size_t slot = hidden ? 0 : static_cast<size_t>(index) + 1;
  if (slot >= cells.size()) cells.resize(slot + 1);
  std::unique_ptr<GlyphCell>& c = cells[slot];
  if (c && c->advance == advance && c->offset == (hidden ? 0 : gi.offset))
    return c->pixels.empty() ? nullptr : c.get();
  int height = font.tm.tmHeight;
  c = std::make_unique<GlyphCell>();
  c->advance = advance;
  c->offset = hidden ? 0 : gi.offset;
  if (advance <= 0 || height <= 0) return nullptr;
  c->pixels.assign(static_cast<size_t>(advance) * height, set.bg);
  if (hidden) return c.get();
  const GlyphMask& m = mask_of(font, gi);
  if (m.width == 0) return c.get();
  int l = gi.offset + m.left, t = font.tm.tmAscent + m.top;
  if (l < 0 || t < 0 || l + m.width > advance || t + m.height > height) {
    c->pixels.clear();
    return nullptr;
  }
  for (int y = 0; y < m.height; ++y)
    for (int i = 0; i < m.width; ++i) {
      uint32_t a = m.alpha[y * m.width + i];
      uint32_t& p = c->pixels[(t + y) * advance + l + i];
      if (a == 255)
        p = set.fg;
      else if (a)
        p = over_masked(set.fg, a, p);
    }
  return c.get();
}

CellSet& cell_set(RealizedFont& font, uint32_t fg, uint32_t bg) {
  for (CellSet& s : font.cell_sets)
    if (s.used && s.fg == fg && s.bg == bg) return s;
  CellSet& s = font.cell_sets[font.next_cell_set];
  font.next_cell_set = (font.next_cell_set + 1) % std::size(font.cell_sets);
  s = CellSet{};
  s.fg = fg, s.bg = bg, s.used = true;
  return s;
}

}  // namespace

bool blit_opaque_cells(DC& dc, RealizedFont& font, const TextRun& run, int x, int top,
                       const RECT* clip) {
  Pixels px;
  thread_local std::vector<RECT> areas;
  thread_local std::vector<const GlyphCell*> row;
  if (run.glyphs.empty() || !prepare(dc, font, run, clip, px, areas)) return false;
  int baseline = top + font.tm.tmAscent, height = font.tm.tmHeight;
  std::lock_guard<std::mutex> g(font.mask_lock);
  // Where cairo would add glyphs up in one mask, a glyph's pixels depend on its
  // neighbours': not a cell's own.
  if (boxes_overlap(font, run, x, baseline, 0) || boxes_overlap(font, run, x, baseline, 1))
    return false;
  CellSet& set = cell_set(font, device_pixel(dc, dc.st.text_color) | 0xFF000000u,
                          device_pixel(dc, dc.st.bk_color) | 0xFF000000u);
  row.clear();
  for (size_t i = 0; i < run.glyphs.size(); ++i) {
    const GlyphCell* c = cell_of(font, set, run.glyphs[i], run.advances[i], run.hidden[i] != 0);
    if (!c) return false;
    row.push_back(c);
  }
  RECT drawn{32767, 32767, -32768, -32768};
  for (const RECT& a : areas) {
    int t = std::max<int>(top, a.top), b = std::min<int>(top + height, a.bottom);
    if (t >= b) continue;
    int pen = x;
    for (const GlyphCell* c : row) {
      int l = std::max<int>(pen, a.left), r = std::min<int>(pen + c->advance, a.right);
      if (l < r) {
        drawn.left = static_cast<int16_t>(std::min<int>(drawn.left, l));
        drawn.top = static_cast<int16_t>(std::min<int>(drawn.top, t));
        drawn.right = static_cast<int16_t>(std::max<int>(drawn.right, r));
        drawn.bottom = static_cast<int16_t>(std::max<int>(drawn.bottom, b));
        // Rows of a few pixels: copied inline (the stock fixed font's 8 as two vector
        // moves), not through a call for each.
        for (int y = t; y < b; ++y) {
          uint32_t* to = px.at(l, y);
          const uint32_t* from = c->pixels.data() + (y - top) * c->advance + (l - pen);
          if (r - l == 8)
            std::memcpy(to, from, 8 * sizeof(uint32_t));
          else
            std::copy(from, from + (r - l), to);
        }
      }
      pen += c->advance;
    }
  }
  mark_dirty(dc, px, drawn);
  touch(dc, drawn);
  return true;
}

}  // namespace win16::gdi
