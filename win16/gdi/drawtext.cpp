// DrawText: formatted text in a rectangle, with line breaks, word wrapping, tab expansion,
// '&' prefixes and alignment.
//
// The layout is made in device units with the DC's font. Lines break at CR, LF and CR LF
// (unless DT_SINGLELINE); with DT_WORDBREAK a line breaks at the last blank that keeps it
// inside the rectangle, and a word wider than the rectangle stays whole on its own line.
// The text is clipped to the rectangle unless DT_NOCLIP is given.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/text.h"

namespace win16::gdi {
namespace {

// One character as DrawText shows it: the prefix '&' is gone, `underline` marks the
// character it introduced.
struct Item {
  uint32_t ch;
  int start, end;  // its bytes in the string
  bool underline;
};

struct Layout {
  RealizedFont* font;
  bool utf8;
  bool expand_tabs;
  int tab_width;
};

bool is_blank(const Item& it) {
  return it.ch == ' ';
}

void layout_items(const Layout& lo, const std::vector<Item>& items, size_t b, size_t e,
                  TextRun& run) {
  run.clear();
  for (size_t i = b; i < e; ++i) {
    const Item& it = items[i];
    if (it.ch == '\t' && lo.expand_tabs) {
      int stop = lo.tab_width > 0 ? (run.width / lo.tab_width + 1) * lo.tab_width : run.width;
      run.add(GlyphInfo{}, stop - run.width, false, true);
      continue;
    }
    GlyphInfo g = glyph_of(*lo.font, it.ch, lo.utf8);
    run.add(g, g.advance, it.underline);
  }
}

// The buffers of DrawText, kept from call to call (each thread its own), so that a
// program that draws the same kind of text over and over allocates nothing.
struct Scratch {
  std::vector<uint32_t> chars;
  std::vector<int> starts;
  std::vector<Item> items;
  std::vector<std::pair<size_t, size_t>> paragraphs, lines;
  std::vector<TextRun> runs;
  TextRun measure;
  std::string shown;
};

Scratch& scratch() {
  thread_local Scratch s;
  return s;
}

// What a text needs beyond its glyphs, in one pass: `plain` when it is one line of its
// characters with no prefix to resolve and no tab to expand, `ascii` when it has no byte
// above 0x7F (and so cannot be UTF-8 of more than one byte).
struct TextNeeds {
  bool plain, ascii;
};

// The flags of what a DrawText format refuses in a plain line (RealizedFont::byte_info).
uint32_t refused_bytes(UINT format) {
  return (format & DT_NOPREFIX ? 0 : kBytePrefix) | (format & DT_SINGLELINE ? 0 : kByteBreak) |
         (format & DT_EXPANDTABS ? kByteTab : 0);
}

TextNeeds text_needs(const RealizedFont& font, const char* text, int n, UINT format) {
  const auto* u = reinterpret_cast<const uint8_t*>(text);
  uint32_t seen = 0;
  for (int i = 0; i < n; ++i) seen |= font.byte_info[u[i]];
  return TextNeeds{!(seen & refused_bytes(format)), !(seen & kByteHigh)};
}

// Splits [b, e) into lines no wider than `limit` at blanks.
void wrap(const Layout& lo, const std::vector<Item>& items, size_t b, size_t e, int limit,
          std::vector<std::pair<size_t, size_t>>& lines) {
  size_t start = b;
  bool first = true;
  for (;;) {
    if (!first) {
      while (start < e && is_blank(items[start])) ++start;
      if (start >= e) break;
    }
    size_t accepted = start, j = start;
    while (j < e) {
      size_t k = j;
      while (k < e && is_blank(items[k])) ++k;
      size_t m = k;
      while (m < e && !is_blank(items[m])) ++m;
      if (m == k) break;  // only blanks are left
      if (accepted > start) {
        TextRun& measure = scratch().measure;
        layout_items(lo, items, start, m, measure);
        if (measure.width > limit) break;
      }
      accepted = j = m;
    }
    if (accepted == start) accepted = j;
    lines.emplace_back(start, accepted);
    first = false;
    start = accepted;
    if (start >= e) break;
  }
}

}  // namespace
}  // namespace win16::gdi

using namespace win16;
using namespace win16::gdi;

int DrawText(HDC h, LPCSTR text, int count, LPRECT rect, UINT format) {
  DC* dc = dc_of(h);
  if (!dc || !rect || (!text && count != 0)) return 0;
  int n = count < 0 ? static_cast<int>(std::strlen(text)) : count;
  RealizedFont& font = dc_realized_font(*dc);

  int tab_chars = 8;
  if (format & DT_TABSTOP) {
    // The high byte is then the number of characters per tab stop, not flags.
    tab_chars = (format >> 8) & 0xFF;
    format &= 0xFF;
  }
  // A printer takes a plain line as it is asked for and lays it out where it makes the
  // page: most of what a printout draws.
  if (record_plain_line(*dc, font, text, n, *rect, format))
    return unscale_len_y(*dc, font.tm.tmHeight);
  bool wordbreak = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  // A printer takes a plain single-byte line as it stands, without a layout: one look at
  // the text gives both its width and whether it is such a line.
  int plain_width =
      wordbreak ? -1 : plain_bytes_width(*dc, font, text, n, refused_bytes(format) | kByteHigh);
  TextNeeds needs = plain_width >= 0 ? TextNeeds{true, true} : text_needs(font, text, n, format);
  Layout lo{&font, !needs.ascii && shows_as_utf8(text, n), (format & DT_EXPANDTABS) != 0, 0};
  lo.tab_width = tab_chars * font.tm.tmAveCharWidth;

  bool plain = !lo.utf8 && !wordbreak && needs.plain;
  RECT dev = map_rect(*dc, *rect);
  int widest = 0;
  size_t line_count = 1;
  // A plain line of single bytes measured above needs neither a layout nor the buffers.
  Scratch* sc = plain_width >= 0 ? nullptr : &scratch();
  if (plain_width >= 0) {
    widest = plain_width;
  } else if (plain) {
    // Most texts are one plain line: laid out straight from the string.
    sc->lines.clear();
    if (sc->runs.empty()) sc->runs.emplace_back();
    layout_text(font, text, n, false, sc->runs[0]);
    sc->lines.emplace_back(0, static_cast<size_t>(n));
    widest = sc->runs[0].width;
  } else {
    std::vector<std::pair<size_t, size_t>>& lines = sc->lines;
    std::vector<TextRun>& runs = sc->runs;
    std::vector<Item>& items = sc->items;
    lines.clear();
    items.clear();
    size_t nruns = 0;
    auto next_run = [&]() -> TextRun& {
      if (nruns == runs.size()) runs.emplace_back();
      return runs[nruns++];
    };
    std::vector<uint32_t>& chars = sc->chars;
    std::vector<int>& starts = sc->starts;
    chars.clear();
    starts.clear();
    decode_text(font, text, n, lo.utf8, chars, &starts);
    starts.push_back(n);

    // Paragraphs end at CR, LF or CR LF; the prefixes are resolved on the way.
    std::vector<std::pair<size_t, size_t>>& paragraphs = sc->paragraphs;
    paragraphs.clear();
    size_t para_start = 0;
    bool prefix = !(format & DT_NOPREFIX);
    for (size_t i = 0; i < chars.size(); ++i) {
      uint32_t c = chars[i];
      if (!(format & DT_SINGLELINE) && (c == '\r' || c == '\n')) {
        paragraphs.emplace_back(para_start, items.size());
        if (c == '\r' && i + 1 < chars.size() && chars[i + 1] == '\n') ++i;
        para_start = items.size();
        continue;
      }
      if (prefix && c == '&') {
        if (i + 1 >= chars.size()) break;  // a final '&' shows nothing
        ++i;
        bool literal = chars[i] == '&';
        items.push_back(Item{chars[i], starts[i], starts[i + 1], !literal});
        continue;
      }
      items.push_back(Item{c, starts[i], starts[i + 1], false});
    }
    paragraphs.emplace_back(para_start, items.size());

    for (const auto& [b, e] : paragraphs) {
      if (wordbreak)
        wrap(lo, items, b, e, dev.right - dev.left, lines);
      else
        lines.emplace_back(b, e);
    }
    for (const auto& [b, e] : lines) {
      TextRun& run = next_run();
      layout_items(lo, items, b, e, run);
      widest = std::max(widest, run.width);
    }
    line_count = lines.size();
  }

  int line_height =
      font.tm.tmHeight + ((format & DT_EXTERNALLEADING) ? font.tm.tmExternalLeading : 0);
  int total = line_height * static_cast<int>(line_count);

  if (format & DT_CALCRECT) {
    rect->right = static_cast<int16_t>(unmap_x(*dc, map_x(*dc, rect->left) + widest));
    rect->bottom = static_cast<int16_t>(unmap_y(*dc, map_y(*dc, rect->top) + total));
    return unscale_len_y(*dc, total);
  }

  int y = dev.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      y = (dev.top + dev.bottom - line_height) / 2;
    else if (format & DT_BOTTOM)
      y = dev.bottom - line_height;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &dev;
  bool fill_cells = dc->st.bk_mode == OPAQUE;
  for (size_t li = 0; li < line_count; ++li, y += line_height) {
    int width = sc ? sc->runs[li].width : plain_width;
    int x = dev.left;
    if (format & DT_CENTER)
      x = (dev.left + dev.right - width) / 2;
    else if (format & DT_RIGHT)
      x = dev.right - width;
    if (!sc)
      draw_plain_bytes(*dc, font, text, n, plain_width, x, y, clip, nullptr, fill_cells);
    else
      draw_run(*dc, font, sc->runs[li], x, y, clip, nullptr, fill_cells);
    if (!tracing_text()) continue;
    std::string& shown = scratch().shown;
    shown.clear();
    if (plain) {
      shown.assign(text, static_cast<size_t>(n));
    } else {
      for (size_t i = sc->lines[li].first; i < sc->lines[li].second; ++i)
        shown.append(text + sc->items[i].start,
                     static_cast<size_t>(sc->items[i].end - sc->items[i].start));
    }
    if (!shown.empty()) trace_text(*dc, unmap_x(*dc, x), unmap_y(*dc, y), shown);
  }
  return unscale_len_y(*dc, total);
}
