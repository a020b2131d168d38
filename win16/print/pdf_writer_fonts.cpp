// The printer's PDF fonts (see pdf_writer_internal.h).
//
// Every font is a Type 0 font over a CID font of the embedded face, CID being the
// glyph's index (CIDToGIDMap /Identity for TrueType; a CFF face keeps its indices).
// Text laid out glyph by glyph shows two-byte glyph indices (Identity-H). The single-byte
// texts of a realized font, which are most of a printout, show one-byte codes instead,
// through a CMap that maps each byte to its glyph, and a ToUnicode map that gives each
// byte its character: half the content of two-byte codes, and what deflate can squeeze.
// Each font's widths (/W) are the advances the layer laid its text out with, for the
// glyphs the document shows and no others.
//
// The faces are cut down to the glyphs the document shows by HarfBuzz's subsetter, which
// keeps every glyph at its index (TrueType, CFF, and a face of a collection alone).
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-subset.h>
#include <hb.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>

#include "kernel/cp1252.h"
#include "print/pdf_writer_internal.h"

namespace win16::print::pdf {
namespace {

// A PDF name from a PostScript name: characters outside the regular ones are left out.
std::string pdf_name(const char* s) {
  std::string out;
  for (; s && *s; ++s) {
    unsigned char c = static_cast<unsigned char>(*s);
    if (c > 0x20 && c < 0x7F && !std::strchr("()<>[]{}/%#", c)) out += static_cast<char>(c);
  }
  return out.empty() ? "Font" : out;
}

// The whole file a FreeType face was read from (the collection, for a face of one).
std::string file_of(FT_Face ft) {
  FT_Stream s = ft->stream;
  if (!s || s->size == 0) return {};
  std::string data(s->size, '\0');
  if (!s->read) {
    if (!s->base) return {};
    std::memcpy(data.data(), s->base, s->size);
  } else if (s->read(s, 0, reinterpret_cast<unsigned char*>(data.data()), s->size) != s->size) {
    return {};
  }
  return data;
}

// The glyphs, in ascending order, as a subset tag of six capitals is made from them.
std::string subset_tag(const std::vector<uint32_t>& glyphs) {
  uint64_t hash = 1469598103934665603ull;
  for (uint32_t g : glyphs) hash = (hash ^ g) * 1099511628211ull;
  std::string tag;
  for (int k = 0; k < 6; ++k, hash /= 26) tag += static_cast<char>('A' + hash % 26);
  return tag;
}

// A code's character in a ToUnicode map: nothing for the default box and the controls.
bool maps_to_text(uint32_t glyph, char32_t c) {
  return glyph != 0 && c >= 0x20 && c != 0x7F;
}

// A map from codes (of `code_bytes` bytes) to characters, as readers copy and search text.
std::string to_unicode(const std::vector<std::pair<uint32_t, char32_t>>& codes, int code_bytes) {
  std::string cmap =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n1 begincodespacerange\n";
  cmap += code_bytes == 1 ? "<00> <FF>" : "<0000> <FFFF>";
  cmap += "\nendcodespacerange\n";
  for (size_t at = 0; at < codes.size();) {
    size_t block = std::min<size_t>(100, codes.size() - at);
    put_int(cmap, static_cast<long long>(block));
    cmap += " beginbfchar\n";
    for (size_t i = 0; i < block; ++i, ++at) {
      cmap += '<';
      if (code_bytes == 1) {
        static const char digits[] = "0123456789ABCDEF";
        cmap += digits[(codes[at].first >> 4) & 0xF];
        cmap += digits[codes[at].first & 0xF];
      } else {
        put_hex4(cmap, codes[at].first);
      }
      cmap += "> <";
      put_utf16_hex(cmap, codes[at].second);
      cmap += ">\n";
    }
    cmap += "endbfchar\n";
  }
  cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return cmap;
}

}  // namespace

FontTable::FontTable() {
  fonts_.reserve(kMostFonts);
}

FontTable::~FontTable() {
  for (auto& f : fonts_) cairo_scaled_font_destroy(f->scaled);
  for (auto& f : faces_) cairo_scaled_font_destroy(f->holder);
}

int FontTable::font_id(cairo_scaled_font_t* sf) {
  if (!sf) return -1;
  if (sf == last_font_) return last_font_id_;
  auto it = font_ids_.find(sf);
  int id = it != font_ids_.end() ? it->second : make_font(sf, false);
  if (it == font_ids_.end()) font_ids_.emplace(sf, id);
  last_font_ = sf;
  last_font_id_ = id;
  return id;
}

std::pair<int, int> FontTable::byte_fonts(const gdi::RealizedFont& font) {
  if (&font == last_bytes_font_) return last_bytes_ids_;
  auto it = byte_fonts_.find(&font);
  if (it == byte_fonts_.end()) {
    std::pair<int, int> ids{-1, -1};
    bool fallback = false;
    for (const gdi::GlyphInfo& g : font.byte_glyph) fallback |= g.fallback;
    // Only a face that can be text gets a font of codes.
    if (font_id(font.scaled) >= 0) ids.first = make_font(font.scaled, true);
    if (fallback && font_id(font.fallback) >= 0) ids.second = make_font(font.fallback, true);
    for (int side = 0; side < 2; ++side) {
      int id = side ? ids.second : ids.first;
      if (id < 0) continue;
      Font& f = *fonts_[static_cast<size_t>(id)];
      for (int b = 0; b < 256; ++b) {
        const gdi::GlyphInfo& g = font.byte_glyph[b];
        if (g.fallback != (side == 1)) continue;
        f.code_glyph[b] = g.index < static_cast<uint32_t>(f.glyph_count) ? g.index : 0;
        f.code_advance[b] = g.advance;
        f.code_char[b] = font.oem ? gdi::cp437_char(static_cast<uint8_t>(b))
                                  : text::cp1252_to_unicode(static_cast<uint8_t>(b));
      }
    }
    it = byte_fonts_.emplace(&font, ids).first;
  }
  last_bytes_font_ = &font;
  last_bytes_ids_ = it->second;
  return it->second;
}

int FontTable::make_font(cairo_scaled_font_t* sf, bool bytes) {
  if (fonts_.size() == kMostFonts) return -1;
  FT_Face ft = cairo_ft_scaled_font_lock_face(sf);
  if (!ft) return -1;
  FT_ULong len = 0;
  bool glyf = FT_Load_Sfnt_Table(ft, TTAG_glyf, 0, nullptr, &len) == 0;
  bool cff = !glyf && FT_Load_Sfnt_Table(ft, TTAG_CFF, 0, nullptr, &len) == 0;
  int face = -1;
  for (size_t i = 0; i < faces_.size(); ++i)
    if (faces_[i]->ft == ft) face = static_cast<int>(i);
  if (face < 0 && FT_IS_SFNT(ft) && (glyf || cff)) {
    auto f = std::make_unique<Face>();
    f->holder = cairo_scaled_font_reference(sf);
    f->ft = ft;
    f->cff = cff;
    f->name = pdf_name(FT_Get_Postscript_Name(ft));
    faces_.push_back(std::move(f));
    face = static_cast<int>(faces_.size() - 1);
  }
  if (face < 0) {
    cairo_ft_scaled_font_unlock_face(sf);
    return -1;
  }
  auto f = std::make_unique<Font>();
  f->scaled = cairo_scaled_font_reference(sf);
  f->face = face;
  f->bytes = bytes;
  f->glyph_count = static_cast<int>(ft->num_glyphs);
  if (!bytes) {
    f->width =
        std::make_unique<std::atomic<int>[]>(static_cast<size_t>(std::max(1, f->glyph_count)));
    for (int i = 0; i < f->glyph_count; ++i) f->width[i].store(-1, std::memory_order_relaxed);
  }
  double upm = ft->units_per_EM ? ft->units_per_EM : 1000;
  auto k = [&](double v) { return v * 1000.0 / upm; };
  f->ascent = k(ft->ascender);
  f->descent = k(ft->descender);
  f->bbox[0] = k(ft->bbox.xMin), f->bbox[1] = k(ft->bbox.yMin);
  f->bbox[2] = k(ft->bbox.xMax), f->bbox[3] = k(ft->bbox.yMax);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  f->cap = os2 && os2->version >= 2 && os2->sCapHeight ? k(os2->sCapHeight) : f->ascent;
  f->fixed = FT_IS_FIXED_WIDTH(ft);
  cairo_ft_scaled_font_unlock_face(sf);

  unsigned synth = cairo_ft_font_face_get_synthesize(cairo_scaled_font_get_font_face(sf));
  f->bold = synth & CAIRO_FT_SYNTHESIZE_BOLD;
  f->oblique = synth & CAIRO_FT_SYNTHESIZE_OBLIQUE;
  cairo_matrix_t m;
  cairo_scaled_font_get_font_matrix(sf, &m);
  // Glyph space is y-up, the page's device space y-down: the font matrix with its y
  // turned, and slanted in glyph space for a synthetic oblique.
  double a = m.xx, b = m.yx, c = -m.xy, d = -m.yy;
  if (f->oblique) c += kObliqueShear * a, d += kObliqueShear * b;
  f->em_x = std::hypot(m.xx, m.yx);
  if (f->em_x <= 0) f->em_x = 1;
  for (double v : {a, b, c, d}) {
    put_fixed(f->tm, v, 4);
    f->tm += ' ';
  }
  f->upright = b == 0 && c == 0 && a > 0 && d < 0;
  if (f->upright) {
    put_fixed(f->size_tf, -d, 4);
    put_fixed(f->scale_tz, 100 * a / -d, 4);
  }
  fonts_.push_back(std::move(f));
  return static_cast<int>(fonts_.size() - 1);
}

void FontTable::note_width(int font, uint32_t index, int advance) {
  if (font < 0) return;
  Font& f = *fonts_[static_cast<size_t>(font)];
  if (index >= static_cast<uint32_t>(f.glyph_count)) return;
  std::atomic<int>& w = f.width[index];
  if (w.load(std::memory_order_relaxed) < 0) w.store(advance, std::memory_order_relaxed);
}

// The face as a font file of its own with only `glyphs` (ascending, the default box
// among them) drawn, each at its index; the face's tables whole where the subsetter
// fails.
std::string FontTable::face_file(Face& face, const std::vector<uint32_t>& glyphs) {
  FT_Face ft = cairo_ft_scaled_font_lock_face(face.holder);
  std::string file = ft ? file_of(ft) : std::string();
  unsigned index = ft ? static_cast<unsigned>(ft->face_index & 0xFFFF) : 0;
  cairo_ft_scaled_font_unlock_face(face.holder);
  if (file.empty()) return {};
  hb_blob_t* blob = hb_blob_create(file.data(), static_cast<unsigned>(file.size()),
                                   HB_MEMORY_MODE_READONLY, nullptr, nullptr);
  hb_face_t* source = hb_face_create(blob, index);
  hb_blob_destroy(blob);
  std::string out;
  if (hb_subset_input_t* in = hb_subset_input_create_or_fail()) {
    hb_set_t* keep = hb_subset_input_glyph_set(in);
    for (uint32_t g : glyphs) hb_set_add(keep, g);
    // A font embedded for glyph indices needs only what draws and spaces the glyphs: the
    // character map, the names and the layout tables are for a program that types.
    hb_set_t* drop = hb_subset_input_set(in, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "DSIG", "morx",
                            "mort", "feat", "LTSH", "VDMX", "hdmx", "PCLT", "vhea", "vmtx"})
      hb_set_add(drop, hb_tag_from_string(tag, -1));
    hb_subset_input_set_flags(in, HB_SUBSET_FLAGS_RETAIN_GIDS);
    if (hb_face_t* subset = hb_subset_or_fail(source, in)) {
      hb_blob_t* made = hb_face_reference_blob(subset);
      unsigned length = 0;
      const char* data = hb_blob_get_data(made, &length);
      if (data && length) out.assign(data, length);
      hb_blob_destroy(made);
      hb_face_destroy(subset);
    }
    hb_subset_input_destroy(in);
  }
  hb_face_destroy(source);
  // A face the subsetter refuses is embedded whole when it is a file of its own.
  if (out.empty() && index == 0) out = std::move(file);
  return out;
}

std::string FontTable::write(ObjectWriter& w) {
  // The glyphs each face shows, of all its fonts; a font that shows none is not written.
  std::vector<std::vector<uint32_t>> shown(faces_.size());
  for (auto& fp : fonts_) {
    Font& f = *fp;
    std::vector<uint32_t>& glyphs = shown[static_cast<size_t>(f.face)];
    size_t before = glyphs.size();
    if (f.bytes) {
      for (uint32_t b = 0; b < 256; ++b)
        if (f.shows(b)) glyphs.push_back(f.code_glyph[b]);
    } else {
      for (int g = 0; g < f.glyph_count; ++g)
        if (f.width[g].load() >= 0) glyphs.push_back(static_cast<uint32_t>(g));
    }
    f.used = glyphs.size() > before;
  }
  for (size_t i = 0; i < faces_.size(); ++i) {
    std::vector<uint32_t>& glyphs = shown[i];
    if (glyphs.empty()) continue;
    glyphs.push_back(0);  // the default box
    std::sort(glyphs.begin(), glyphs.end());
    glyphs.erase(std::unique(glyphs.begin(), glyphs.end()), glyphs.end());
    Face& face = *faces_[i];
    // A face cut down to some of its glyphs is named with a tag made from them, as
    // readers expect of a subset.
    face.name = subset_tag(glyphs) + "+" + face.name;
    std::string file = face_file(face, glyphs);
    face.file_obj = w.new_obj();
    w.put_stream(face.file_obj, face.cff ? " /Subtype /OpenType" : "", deflated(file, kFontLevel));
  }
  std::string resources;
  for (size_t i = 0; i < fonts_.size(); ++i) {
    Font& f = *fonts_[i];
    if (!f.used) continue;
    write_font(w, f);
    resources += " /F";
    put_int(resources, static_cast<long long>(i));
    resources += ' ' + ref(f.obj);
  }
  return resources;
}

void FontTable::write_font(ObjectWriter& w, Font& f) {
  Face& face = *faces_[static_cast<size_t>(f.face)];
  double per_unit = 1000.0 / f.em_x;
  // The glyphs shown with their advances, and the characters of the codes.
  std::map<uint32_t, int> widths;
  std::vector<std::pair<uint32_t, char32_t>> chars;
  if (f.bytes) {
    for (uint32_t b = 0; b < 256; ++b) {
      if (!f.shows(b)) continue;
      widths.emplace(f.code_glyph[b], f.code_advance[b]);
      if (maps_to_text(f.code_glyph[b], f.code_char[b])) chars.emplace_back(b, f.code_char[b]);
    }
  } else {
    for (int g = 0; g < f.glyph_count; ++g)
      if (int adv = f.width[g].load(); adv >= 0) widths.emplace(static_cast<uint32_t>(g), adv);
    // The characters of the glyphs used, from the face's character map.
    std::map<uint32_t, char32_t> of_glyph;
    FT_Face ft = cairo_ft_scaled_font_lock_face(face.holder);
    if (ft) {
      FT_UInt gid = 0;
      FT_ULong ch = FT_Get_First_Char(ft, &gid);
      while (gid != 0) {
        if (widths.count(gid) && !of_glyph.count(gid))
          of_glyph.emplace(gid, static_cast<char32_t>(ch));
        ch = FT_Get_Next_Char(ft, ch, &gid);
      }
    }
    cairo_ft_scaled_font_unlock_face(face.holder);
    chars.assign(of_glyph.begin(), of_glyph.end());
  }

  int descriptor = w.new_obj(), cid = w.new_obj(), unicode = w.new_obj();
  f.obj = w.new_obj();
  std::string s;
  w.begin_obj(descriptor);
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
  w.put(s);

  w.begin_obj(cid);
  s = "<< /Type /Font /Subtype /";
  s += face.cff ? "CIDFontType0" : "CIDFontType2";
  s += " /BaseFont /" + face.name +
       " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
       " /FontDescriptor " +
       ref(descriptor) + " /DW 1000 /W [";
  // Runs of glyphs that follow each other share one array.
  for (auto it = widths.begin(); it != widths.end();) {
    put_int(s, it->first);
    s += " [";
    uint32_t next = it->first;
    for (; it != widths.end() && it->first == next; ++it, ++next) {
      put_fixed(s, it->second * per_unit, 3);
      s += ' ';
    }
    s += "] ";
  }
  s += "]";
  if (!face.cff) s += " /CIDToGIDMap /Identity";
  s += " >>\nendobj\n";
  w.put(s);

  w.put_stream(unicode, "", deflated(to_unicode(chars, f.bytes ? 1 : 2), kFontLevel));

  std::string encoding = "/Identity-H";
  if (f.bytes) {
    // Each byte's glyph: a CMap of this font's own (with the glyphs as CIDs).
    int cmap = w.new_obj();
    std::string name = "Bytana-Bytes-";
    put_int(name, f.obj);
    std::string m =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> def\n"
        "/CMapName /" +
        name +
        " def\n/CMapType 1 def\n1 begincodespacerange\n<00> <FF>\n"
        "endcodespacerange\n";
    std::vector<uint32_t> codes;
    for (uint32_t b = 0; b < 256; ++b)
      if (f.shows(b)) codes.push_back(b);
    for (size_t at = 0; at < codes.size();) {
      size_t block = std::min<size_t>(100, codes.size() - at);
      put_int(m, static_cast<long long>(block));
      m += " begincidchar\n";
      for (size_t i = 0; i < block; ++i, ++at) {
        static const char digits[] = "0123456789ABCDEF";
        m += '<';
        m += digits[codes[at] >> 4];
        m += digits[codes[at] & 0xF];
        m += "> ";
        put_int(m, f.code_glyph[codes[at]]);
        m += '\n';
      }
      m += "endcidchar\n";
    }
    m += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    w.put_stream(cmap,
                 " /Type /CMap /CMapName /" + name +
                     " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>",
                 deflated(m, kFontLevel));
    encoding = ref(cmap);
  }

  w.begin_obj(f.obj);
  s = "<< /Type /Font /Subtype /Type0 /BaseFont /" + face.name + " /Encoding " + encoding +
      " /DescendantFonts [" + ref(cid) + "] /ToUnicode " + ref(unicode) + " >>\nendobj\n";
  w.put(s);
}

}  // namespace win16::print::pdf
