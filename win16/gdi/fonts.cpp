// Fonts: LOGFONTs matched to installed faces through fontconfig, drawn by cairo-ft.
//
// The Windows face names the program uses are mapped to metric-compatible faces:
// "Courier New" and "Courier" to Liberation Mono, "MS Sans Serif", "Helv" and "Arial"
// to Liberation Sans, "Times New Roman" to Liberation Serif, "System" to a bold
// Liberation Sans; DejaVu takes their place where Liberation is missing. Other names go
// to fontconfig as they are, with the generic family of the LOGFONT's pitch and family
// behind them.
//
// Screen fonts are drawn the way Windows 3.1 screen fonts looked: crisp, on whole pixels.
// Faces are hinted fully with FreeType's classic TrueType interpreter (version 35: both
// directions, like the rasterizers of that time) and advances are whole pixels.
// Fixed-pitch fonts are drawn in monochrome, so that the hex digits of the record view
// have hard edges like a raster font; proportional fonts are grey-scale anti-aliased, as
// their small sizes fall apart in monochrome. The auto-hinter would look a little
// cleaner on the sans faces but widens them by about 7%, and dialog texts laid out for
// "MS Sans Serif" would no longer fit their controls. Printer fonts are neither hinted
// nor rounded, except that advances are rounded to whole device units.
//
// The stock fonts have the fixed cells of the raster fonts they stand for:
// - ANSI_FIXED_FONT (and OEM_FIXED_FONT): DejaVu Sans Mono at 12 pixels in a cell of
//   8 x 13 (ascent 10, descent 3, internal leading 1), the cell of the raster Courier it
//   stands for. Every advance is exactly 8 pixels: the record view lays out 16 bytes at
//   8 pixels and rows at a pitch of 14, and frames its cursor cell 13 pixels high, so the
//   ink of every ASCII character stays inside the frame. DejaVu's hints give even
//   one-pixel stems in monochrome where Liberation Mono's thicken I, T and | in an
//   8-pixel cell.
// - SYSTEM_FONT: Liberation Sans Bold at 13 pixels in a 16-pixel cell (internal leading 3).
// - SYSTEM_FIXED_FONT: DejaVu Sans Mono Bold, 8 x 15.
// - ANSI_VAR_FONT: 8-point "MS Sans Serif" (character height 11) on Liberation Sans.
// A glyph of a fixed font whose ink is wider than its cell (the fractions) is clipped to
// the cell, so that no character reaches into its neighbour.
#include "gdi/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace win16::gdi {

struct FaceEntry {
  FT_Face ft = nullptr;
  cairo_font_face_t* cairo = nullptr;
  std::string family;  // the installed family
  int weight = 400;    // of the face (after bold synthesis: 700)
  bool italic = false;
  bool mono = false;  // fixed pitch
  bool serif = false;
  bool autohint = false;
  int upm = 2048;
  int win_ascent = 0, win_descent = 0;
  int hhea_ascent = 0, hhea_descent = 0, line_gap = 0;
  int underline_pos = 0, underline_size = 0, strikeout_pos = 0;
  double avg_units = 0;   // weighted average width of a-z and space, font units
  double zero_units = 0;  // advance of '0', font units
};

namespace {

// Rendering choices for screen text (see the comment at the top).
constexpr cairo_antialias_t kFixedAntialias = CAIRO_ANTIALIAS_NONE;
constexpr cairo_antialias_t kPropAntialias = CAIRO_ANTIALIAS_GRAY;
constexpr bool kPropAutohint = false;

enum class Generic { Sans, Serif, Mono };

struct Alias {
  const char* name;  // lower case
  Generic generic;
  bool bold;  // the face is bold whatever the LOGFONT's weight
};

constexpr Alias kAliases[] = {
    {"courier new", Generic::Mono, false},
    {"courier", Generic::Mono, false},
    {"fixedsys", Generic::Mono, false},
    {"terminal", Generic::Mono, false},
    {"ms sans serif", Generic::Sans, false},
    {"helv", Generic::Sans, false},
    {"arial", Generic::Sans, false},
    {"helvetica", Generic::Sans, false},
    {"ms shell dlg", Generic::Sans, false},
    {"system", Generic::Sans, true},
    {"times new roman", Generic::Serif, false},
    {"tms rmn", Generic::Serif, false},
    {"times", Generic::Serif, false},
    {"ms serif", Generic::Serif, false},
};

const char* const kGenericFamilies[3][3] = {
    {"Liberation Sans", "DejaVu Sans", "sans-serif"},
    {"Liberation Serif", "DejaVu Serif", "serif"},
    {"Liberation Mono", "DejaVu Sans Mono", "monospace"},
};

// The stock fonts. `em`, `ascent`, `descent` and `cell` (at 96 dpi) give the fixed cell
// of a raster font, `faces` the installed families that draw it best; em 0 realizes the
// LOGFONT as any other.
struct StockFont {
  int index;
  LOGFONT lf;
  double em;
  int ascent, descent, cell;
  std::vector<std::string> faces;
};

LOGFONT make_lf(int height, int width, int weight, BYTE charset, BYTE pitch, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(height);
  lf.lfWidth = static_cast<int16_t>(width);
  lf.lfWeight = static_cast<int16_t>(weight);
  lf.lfCharSet = charset;
  lf.lfPitchAndFamily = pitch;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

const std::vector<StockFont>& stock_fonts() {
  static const std::vector<StockFont> fonts = {
      {OEM_FIXED_FONT,
       make_lf(13, 8, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"),
       12,
       10,
       3,
       8,
       {"DejaVu Sans Mono", "Liberation Mono"}},
      {ANSI_FIXED_FONT,
       make_lf(13, 8, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"),
       12,
       10,
       3,
       8,
       {"DejaVu Sans Mono", "Liberation Mono"}},
      {ANSI_VAR_FONT,
       make_lf(-11, 0, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"),
       0,
       0,
       0,
       0,
       {}},
      {SYSTEM_FONT,
       make_lf(16, 0, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"),
       13,
       13,
       3,
       0,
       {}},
      {DEVICE_DEFAULT_FONT,
       make_lf(16, 0, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"),
       13,
       13,
       3,
       0,
       {}},
      {SYSTEM_FIXED_FONT,
       make_lf(15, 8, FW_BOLD, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"),
       12,
       12,
       3,
       8,
       {"DejaVu Sans Mono", "Liberation Mono"}},
  };
  return fonts;
}

std::string lower(const char* s) {
  std::string out;
  for (; *s; ++s) out += static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
  return out;
}

std::string face_name_of(const LOGFONT& lf) {
  return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

const Alias* alias_of(const std::string& lower_name) {
  for (const Alias& a : kAliases)
    if (lower_name == a.name) return &a;
  return nullptr;
}

Generic generic_of(BYTE pitch_and_family) {
  if ((pitch_and_family & 0x03) == FIXED_PITCH || (pitch_and_family & 0xF0) == FF_MODERN)
    return Generic::Mono;
  if ((pitch_and_family & 0xF0) == FF_ROMAN) return Generic::Serif;
  return Generic::Sans;
}

struct Library {
  std::mutex lock;
  FT_Library ft = nullptr;
  std::map<std::string, std::unique_ptr<FaceEntry>> faces;     // by file, index, synthesis
  std::map<std::string, FaceEntry*> matches;                   // by request
  std::map<std::string, std::unique_ptr<RealizedFont>> fonts;  // by request and device
};

// The font library is the process's, not a task's: the faces opened and the fonts made
// serve every task that runs in the process (tests run many), as the system's fonts do.
// It is freed when the process ends.
void release_font_library();

// The thread of prepare_fonts_in_background. It lives as long as the process (never
// destroyed, so the order of the statics' destruction does not matter); the release of the
// library at exit joins it first.
std::thread& preparer() {
  static std::thread* t = new std::thread;
  return *t;
}

Library& lib() {
  static Library* l = [] {
    auto* n = new Library;
    std::atexit(release_font_library);
    FcInit();
    FT_Init_FreeType(&n->ft);
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(n->ft, "truetype", "interpreter-version", &version);
    return n;
  }();
  return *l;
}

// Frees what the library holds: the fonts, the faces and FreeType. Cairo may keep font
// faces in its caches until the process ends; it no longer draws with them then.
// Fontconfig is not finalized (FcFini): the layer is not its only user in the process.
// Cairo uses it, and on Wayland the plugin that draws the windows' title bars (libdecor,
// through Pango) keeps fontconfig's caches referenced to the end, so FcFini would fail
// its own assertion and abort the program on its way out. Its data stays reachable from
// fontconfig's globals, so a leak checker does not count it.
void release_font_library() {
  // The thread that prepares the fonts may still be at work at the very start.
  if (preparer().joinable()) preparer().join();
  Library& l = lib();
  std::lock_guard<std::mutex> guard(l.lock);
  for (auto& [key, rf] : l.fonts) {
    if (rf->scaled) cairo_scaled_font_destroy(rf->scaled);
    if (rf->fallback) cairo_scaled_font_destroy(rf->fallback);
    for (auto& [face, sf] : rf->linked) cairo_scaled_font_destroy(sf);
    if (rf->draw) cairo_scaled_font_destroy(rf->draw);
    if (rf->draw_fallback) cairo_scaled_font_destroy(rf->draw_fallback);
  }
  l.fonts.clear();
  l.matches.clear();
  for (auto& [key, fe] : l.faces)
    if (fe->cairo) cairo_font_face_destroy(fe->cairo);
  l.faces.clear();
  if (l.ft) FT_Done_FreeType(l.ft);
  l.ft = nullptr;
}

constexpr int kLetterWeights[26] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3,  6, 35, 20,
                                    56, 56, 17, 4,  49,  56, 71, 31, 10, 18, 3, 18, 2};
constexpr int kSpaceWeight = 166;

double advance_units(FT_Face ft, uint32_t cp) {
  if (FT_Load_Char(ft, cp, FT_LOAD_NO_SCALE) != 0) return 0;
  return static_cast<double>(ft->glyph->advance.x);
}

// Opens a face once per file, index and synthesis; caller holds the library lock.
FaceEntry* open_face(Library& l, const std::string& file, int index, bool synth_bold,
                     bool synth_italic, bool autohint) {
  std::string key = file + "#" + std::to_string(index) + (synth_bold ? "b" : "") +
                    (synth_italic ? "i" : "") + (autohint ? "a" : "");
  auto it = l.faces.find(key);
  if (it != l.faces.end()) return it->second.get();
  FT_Face ft;
  if (FT_New_Face(l.ft, file.c_str(), index, &ft) != 0) return nullptr;
  auto fe = std::make_unique<FaceEntry>();
  fe->ft = ft;
  fe->family = ft->family_name ? ft->family_name : "";
  fe->mono = FT_IS_FIXED_WIDTH(ft);
  fe->autohint = autohint;
  fe->upm = ft->units_per_EM ? ft->units_per_EM : 2048;
  fe->hhea_ascent = ft->ascender;
  fe->hhea_descent = -ft->descender;
  fe->line_gap = std::max(0, ft->height - (ft->ascender - ft->descender));
  fe->underline_pos = -ft->underline_position;
  fe->underline_size = ft->underline_thickness;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
    fe->win_ascent = os2->usWinAscent;
    fe->win_descent = os2->usWinDescent;
    fe->strikeout_pos = os2->yStrikeoutPosition;
    fe->serif = ((os2->sFamilyClass >> 8) & 0xFF) >= 1 && ((os2->sFamilyClass >> 8) & 0xFF) <= 7;
  } else {
    fe->win_ascent = fe->hhea_ascent;
    fe->win_descent = fe->hhea_descent;
    fe->strikeout_pos = fe->upm / 4;
  }
  double sum = kSpaceWeight * advance_units(ft, ' ');
  for (int i = 0; i < 26; ++i) sum += kLetterWeights[i] * advance_units(ft, 'a' + i);
  fe->avg_units = sum / 1000.0;
  fe->zero_units = advance_units(ft, '0');
  fe->cairo = cairo_ft_font_face_create_for_ft_face(ft, autohint ? FT_LOAD_FORCE_AUTOHINT : 0);
  unsigned synth = (synth_bold ? CAIRO_FT_SYNTHESIZE_BOLD : 0) |
                   (synth_italic ? CAIRO_FT_SYNTHESIZE_OBLIQUE : 0);
  if (synth) cairo_ft_font_face_set_synthesize(fe->cairo, synth);
  FaceEntry* raw = fe.get();
  l.faces.emplace(key, std::move(fe));
  return raw;
}

// Matches families in order of preference; caller holds the library lock.
FaceEntry* match_families(Library& l, const std::vector<std::string>& families, int weight,
                          bool italic, bool proportional_hint) {
  FcPattern* pat = FcPatternCreate();
  for (const std::string& f : families)
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddInteger(pat, FC_WIDTH, FC_WIDTH_NORMAL);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return nullptr;
  FcChar8* file = nullptr;
  int index = 0, fc_weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = 0;
  FcPatternGetString(found, FC_FILE, 0, &file);
  FcPatternGetInteger(found, FC_INDEX, 0, &index);
  FcPatternGetInteger(found, FC_WEIGHT, 0, &fc_weight);
  FcPatternGetInteger(found, FC_SLANT, 0, &slant);
  FcPatternGetInteger(found, FC_SPACING, 0, &spacing);
  FaceEntry* fe = nullptr;
  if (file) {
    int face_weight = static_cast<int>(FcWeightToOpenType(fc_weight));
    bool synth_bold = weight >= 600 && face_weight < 600;
    bool synth_italic = italic && slant == FC_SLANT_ROMAN;
    bool mono = spacing == FC_MONO || spacing == FC_CHARCELL;
    fe = open_face(l, reinterpret_cast<const char*>(file), index, synth_bold, synth_italic,
                   proportional_hint && !mono);
    if (fe) {
      fe->weight = synth_bold ? 700 : face_weight;
      fe->italic = italic;
      fe->mono = fe->mono || mono;
    }
  }
  FcPatternDestroy(found);
  return fe;
}

std::vector<std::string> families_for(const std::string& name, Generic g) {
  std::vector<std::string> out;
  if (!name.empty() && !alias_of(lower(name.c_str()))) out.push_back(name);
  for (const char* f : kGenericFamilies[static_cast<int>(g)]) out.push_back(f);
  return out;
}

// The face for a LOGFONT; caller holds the library lock.
FaceEntry* match_logfont(Library& l, const LOGFONT& lf, bool screen) {
  std::string name = face_name_of(lf);
  std::string lname = lower(name.c_str());
  const Alias* a = alias_of(lname);
  Generic g = a ? a->generic : generic_of(lf.lfPitchAndFamily);
  int weight = lf.lfWeight > 0 ? std::clamp<int>(lf.lfWeight, 100, 900) : 400;
  if (a && a->bold) weight = std::max(weight, 700);
  bool italic = lf.lfItalic != 0;
  bool autohint = screen && kPropAutohint;
  std::string key = lname + "|" + std::to_string(static_cast<int>(g)) + "|" +
                    std::to_string(weight) + (italic ? "i" : "") + (autohint ? "a" : "");
  auto it = l.matches.find(key);
  if (it != l.matches.end()) return it->second;
  FaceEntry* fe = match_families(l, families_for(name, g), weight, italic, autohint);
  l.matches[key] = fe;
  return fe;
}

FaceEntry* match_fallback(Library& l, const FaceEntry& primary, bool screen) {
  Generic g = primary.mono ? Generic::Mono : primary.serif ? Generic::Serif : Generic::Sans;
  static const char* const kFallback[3] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
  std::string key = std::string("\x01") + kFallback[static_cast<int>(g)] +
                    std::to_string(primary.weight) + (primary.italic ? "i" : "") +
                    (screen ? "s" : "");
  auto it = l.matches.find(key);
  if (it != l.matches.end()) return it->second;
  FaceEntry* fe = match_families(l, {kFallback[static_cast<int>(g)]}, primary.weight,
                                 primary.italic, screen && kPropAutohint);
  if (fe && fe->ft == primary.ft) fe = nullptr;
  l.matches[key] = fe;
  return fe;
}

bool is_screen(const DeviceDesc& dev) {
  return dev.technology != DT_RASPRINTER;
}

// A screen font is made at one surface pixel per device unit, whatever the screen's scale:
// its hinted metrics lay text out as on any screen, so that a window at scale 2 shows the
// same layout at twice the size.
cairo_scaled_font_t* make_scaled(FaceEntry* fe, double em_x, double em, const DeviceDesc& dev,
                                 bool fixed) {
  cairo_matrix_t font_matrix, ctm;
  cairo_matrix_init_scale(&font_matrix, em_x, em);
  double ctm_scale = is_screen(dev) ? 1.0 : dev.surface_scale;
  cairo_matrix_init_scale(&ctm, ctm_scale, ctm_scale);
  cairo_font_options_t* opt = cairo_font_options_create();
  if (is_screen(dev)) {
    cairo_font_options_set_antialias(opt, fixed ? kFixedAntialias : kPropAntialias);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  } else {
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  }
  cairo_scaled_font_t* sf = cairo_scaled_font_create(fe->cairo, &font_matrix, &ctm, opt);
  cairo_font_options_destroy(opt);
  return sf;
}

// The face for drawing on a screen of integer scale k > 1: glyphs rendered at k times the
// pixel size, hinted at that size and grey-scale anti-aliased, fixed fonts too (at twice
// the size their edges no longer need the hard monochrome look to stay sharp).
cairo_scaled_font_t* make_draw(FaceEntry* fe, double em_x, double em, double k) {
  cairo_matrix_t font_matrix, ctm;
  cairo_matrix_init_scale(&font_matrix, em_x, em);
  cairo_matrix_init_scale(&ctm, k, k);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(fe->cairo, &font_matrix, &ctm, opt);
  cairo_font_options_destroy(opt);
  return sf;
}

uint32_t char_index(cairo_scaled_font_t* sf, uint32_t cp) {
  FT_Face ft = cairo_ft_scaled_font_lock_face(sf);
  if (!ft) return 0;
  uint32_t gi = FT_Get_Char_Index(ft, cp);
  cairo_ft_scaled_font_unlock_face(sf);
  return gi;
}

cairo_text_extents_t glyph_extents(cairo_scaled_font_t* sf, uint32_t index) {
  cairo_glyph_t g{index, 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(sf, &g, 1, &e);
  return e;
}

// Faces linked in for characters that neither a font's face nor its fallback has: any
// installed face that has the character, as fontconfig finds it. They have a FreeType
// library and a lock of their own, since a glyph is looked up while the font library's
// lock may be held (a font being made). None is found for a character no installed font
// has: the default box stays.
struct LinkedFaces {
  std::mutex lock;
  FT_Library ft = nullptr;
  std::map<std::string, cairo_font_face_t*> by_file;  // by file and index; never freed
  std::map<uint32_t, cairo_font_face_t*> by_char;     // null: no face has it
};

LinkedFaces& linked_faces() {
  static LinkedFaces* l = [] {
    auto* n = new LinkedFaces;
    FT_Init_FreeType(&n->ft);
    return n;
  }();
  return *l;
}

cairo_font_face_t* face_with_char(uint32_t cp) {
  LinkedFaces& l = linked_faces();
  std::lock_guard<std::mutex> guard(l.lock);
  auto known = l.by_char.find(cp);
  if (known != l.by_char.end()) return known->second;
  cairo_font_face_t* face = nullptr;
  FcPattern* pat = FcPatternCreate();
  FcCharSet* want = FcCharSetCreate();
  FcCharSetAddChar(want, cp);
  FcPatternAddCharSet(pat, FC_CHARSET, want);
  FcCharSetDestroy(want);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  FcCharSet* has = nullptr;
  FcChar8* file = nullptr;
  int index = 0;
  // fontconfig gives its best match even when none has the character: it is taken only
  // when it does have it.
  if (found && FcPatternGetCharSet(found, FC_CHARSET, 0, &has) == FcResultMatch &&
      FcCharSetHasChar(has, cp) && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
      l.ft) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    std::string key =
        std::string(reinterpret_cast<const char*>(file)) + "#" + std::to_string(index);
    auto it = l.by_file.find(key);
    if (it != l.by_file.end()) {
      face = it->second;
    } else {
      FT_Face ft;
      if (FT_New_Face(l.ft, reinterpret_cast<const char*>(file), index, &ft) == 0) {
        face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        l.by_file.emplace(key, face);
      }
    }
  }
  if (found) FcPatternDestroy(found);
  l.by_char.emplace(cp, face);
  return face;
}

int hinted_advance(cairo_scaled_font_t* sf, uint32_t index) {
  return static_cast<int>(std::lround(glyph_extents(sf, index).x_advance));
}

}  // namespace

GlyphInfo RealizedFont::glyph(uint32_t cp) {
  GlyphInfo gi;
  if (cp != 0 && cp >= 0x20 && cp != 0x7F) {
    gi.index = char_index(scaled, cp);
    if (gi.index == 0 && fallback) {
      uint32_t f = char_index(fallback, cp);
      if (f != 0) gi.index = f, gi.fallback = true;
    }
    // Beyond the single-byte characters (which the faces made at start all have), a
    // character neither face has is looked for in every installed font.
    if (gi.index == 0 && cp >= 0x100) {
      if (cairo_font_face_t* face = face_with_char(cp)) {
        cairo_scaled_font_t*& sf = linked[face];
        if (!sf) {
          cairo_matrix_t fm, ctm;
          cairo_scaled_font_get_font_matrix(scaled, &fm);
          cairo_scaled_font_get_ctm(scaled, &ctm);
          cairo_font_options_t* opt = cairo_font_options_create();
          cairo_scaled_font_get_font_options(scaled, opt);
          sf = cairo_scaled_font_create(face, &fm, &ctm, opt);
          cairo_font_options_destroy(opt);
        }
        uint32_t f = char_index(sf, cp);
        if (f != 0) gi.index = f, gi.linked = sf;
      }
    }
  }
  cairo_text_extents_t e = glyph_extents(gi.linked     ? gi.linked
                                         : gi.fallback ? fallback
                                                       : scaled,
                                         gi.index);
  int natural = static_cast<int>(std::lround(e.x_advance));
  if (cell_width > 0) {
    gi.advance = static_cast<int16_t>(cell_width);
    gi.offset = static_cast<int16_t>((cell_width - natural) / 2);
    double left = gi.offset + e.x_bearing, right = left + e.width;
    gi.clip = e.width > 0 && (left < -overhang || right > cell_width + overhang);
  } else {
    gi.advance = static_cast<int16_t>(natural);
  }
  return gi;
}

const LOGFONT* stock_logfont(int index) {
  for (const StockFont& s : stock_fonts())
    if (s.index == index) return &s.lf;
  return nullptr;
}

int stock_font_index_of(const LOGFONT& lf) {
  for (const StockFont& s : stock_fonts()) {
    const LOGFONT& a = s.lf;
    if (a.lfHeight == lf.lfHeight && a.lfWidth == lf.lfWidth && a.lfWeight == lf.lfWeight &&
        a.lfItalic == lf.lfItalic && a.lfUnderline == lf.lfUnderline &&
        a.lfStrikeOut == lf.lfStrikeOut && a.lfCharSet == lf.lfCharSet &&
        a.lfPitchAndFamily == lf.lfPitchAndFamily && a.lfEscapement == lf.lfEscapement &&
        lower(a.lfFaceName) == lower(face_name_of(lf).c_str()) && s.em > 0)
      return s.index;
  }
  return -1;
}

RealizedFont& realize_font(const LOGFONT& lf_in, int dev_height, int dev_width, int stock_index,
                           const DeviceDesc& dev) {
  Library& l = lib();
  std::lock_guard<std::mutex> guard(l.lock);
  bool screen = is_screen(dev);

  LOGFONT lf = lf_in;
  std::string name = face_name_of(lf);
  std::memset(lf.lfFaceName, 0, LF_FACESIZE);
  std::string key(reinterpret_cast<const char*>(&lf), sizeof lf);
  key += lower(name.c_str()) + "|" + std::to_string(dev_height) + "|" + std::to_string(dev_width) +
         "|" + std::to_string(stock_index) + "|" + std::to_string(dev.dpi_y) + "|" +
         std::to_string(dev.surface_scale);
  auto it = l.fonts.find(key);
  if (it != l.fonts.end()) return *it->second;

  auto rf = std::make_unique<RealizedFont>();
  std::strncpy(lf.lfFaceName, name.c_str(), LF_FACESIZE - 1);

  const StockFont* stock_font = nullptr;
  for (const StockFont& s : stock_fonts())
    if (s.index == stock_index && s.em > 0) stock_font = &s;

  FaceEntry* fe = nullptr;
  if (stock_font && !stock_font->faces.empty())
    fe = match_families(l, stock_font->faces, lf.lfWeight > 0 ? lf.lfWeight : 400, false, false);
  if (!fe) fe = match_logfont(l, lf, screen);
  if (!fe) {
    // Not even a generic family could be matched: fontconfig has no fonts at all. Take
    // any face so that text still measures and the program keeps running.
    fe = match_families(l, {"sans-serif"}, 400, false, false);
  }
  rf->face = fe;
  rf->oem = lf.lfCharSet == OEM_CHARSET;

  double em, em_x;
  int ascent, descent, cell = 0;
  bool fixed = fe && fe->mono;
  if (stock_font) {
    double fy = lf.lfHeight > 0 ? static_cast<double>(dev_height) / lf.lfHeight : 1.0;
    double fx = lf.lfWidth > 0 && dev_width > 0 ? static_cast<double>(dev_width) / lf.lfWidth : fy;
    em = stock_font->em * fy;
    em_x = em;
    ascent = static_cast<int>(std::lround(stock_font->ascent * fy));
    descent = static_cast<int>(std::lround(stock_font->descent * fy));
    if (stock_font->cell > 0)
      cell = std::max(1, static_cast<int>(std::lround(stock_font->cell * fx)));
    fixed = fixed || cell > 0;
  } else {
    int h = dev_height != 0 ? dev_height : -MulDiv(10, dev.dpi_y, 72);
    int upm = fe ? fe->upm : 2048;
    int wa = fe ? fe->win_ascent : 1854, wd = fe ? fe->win_descent : 434;
    em = h < 0 ? -h : static_cast<double>(h) * upm / (wa + wd);
    ascent = static_cast<int>(std::lround(wa * em / upm));
    descent = static_cast<int>(std::lround(wd * em / upm));
    if (h > 0) descent = std::max(0, h - ascent);
    em_x = em;
    if (dev_width > 0 && fe) {
      double natural = (fixed ? fe->zero_units : fe->avg_units) * em / upm;
      if (natural > 0) em_x = em * std::clamp(dev_width / natural, 0.25, 4.0);
      if (fixed) cell = dev_width;
    }
  }
  rf->em = em;
  if (fe) rf->scaled = make_scaled(fe, em_x, em, dev, fixed);
  if (fe) rf->fallback_face = match_fallback(l, *fe, screen);
  if (rf->fallback_face) rf->fallback = make_scaled(rf->fallback_face, em_x, em, dev, fixed);
  if (fixed && cell == 0 && rf->scaled)
    cell = std::max(1, hinted_advance(rf->scaled, char_index(rf->scaled, '0')));
  // On a printer the glyphs of a fixed font are made exactly as wide as their cells of
  // whole device units (a fraction of a unit wider or narrower than the face's own
  // advance): each glyph then starts where the one before it ends, and the printer's PDF
  // holds runs of text instead of a correction for every character.
  if (!screen && fixed && cell > 0 && rf->scaled && fe) {
    double natural = glyph_extents(rf->scaled, char_index(rf->scaled, '0')).x_advance;
    if (natural > 0 && std::abs(natural - cell) > 1e-9) {
      em_x *= cell / natural;
      cairo_scaled_font_destroy(rf->scaled);
      rf->scaled = make_scaled(fe, em_x, em, dev, fixed);
      if (rf->fallback) {
        cairo_scaled_font_destroy(rf->fallback);
        rf->fallback = make_scaled(rf->fallback_face, em_x, em, dev, fixed);
      }
    }
  }
  rf->cell_width = cell;
  // A printer's dot is a few hundredths of a millimetre: ink that leaves its cell by less
  // than half of one (the rule of '_' that meets its neighbours, the tail of a '%') cannot
  // be seen to overlap, and cutting every such glyph to its cell would put a clip path
  // around each of them in a printed page.
  if (!screen) rf->overhang = 0.5;
  if (screen && dev.surface_scale > 1.0 && fe) {
    rf->draw = make_draw(fe, em_x, em, dev.surface_scale);
    if (rf->fallback_face)
      rf->draw_fallback = make_draw(rf->fallback_face, em_x, em, dev.surface_scale);
  }

  for (int b = 0; b < 256; ++b) {
    uint32_t cp =
        rf->oem ? cp437_char(static_cast<uint8_t>(b)) : cp1252_char(static_cast<uint8_t>(b));
    rf->byte_glyph[b] = rf->scaled ? rf->glyph(cp) : GlyphInfo{0, 1, 0, false};
    const GlyphInfo& g = rf->byte_glyph[b];
    uint32_t info = static_cast<uint16_t>(std::max<int16_t>(0, g.advance));
    if (b == '&') info |= kBytePrefix;
    if (b == '\r' || b == '\n') info |= kByteBreak;
    if (b == '\t') info |= kByteTab;
    if (b >= 0x80) info |= kByteHigh;
    if (g.clip || g.linked || g.advance < 0) info |= kByteNotPlain;
    if (g.fallback) info |= kByteFallback;
    rf->byte_info[b] = info;
  }

  TEXTMETRIC& tm = rf->tm;
  tm.tmAscent = static_cast<int16_t>(ascent);
  tm.tmDescent = static_cast<int16_t>(descent);
  tm.tmHeight = static_cast<int16_t>(ascent + descent);
  tm.tmInternalLeading = static_cast<int16_t>(std::max<long>(0, tm.tmHeight - std::lround(em)));
  if (fe && !stock_font) {
    int extra =
        fe->line_gap - ((fe->win_ascent + fe->win_descent) - (fe->hhea_ascent + fe->hhea_descent));
    tm.tmExternalLeading =
        static_cast<int16_t>(std::max<long>(0, std::lround(extra * em / fe->upm)));
  }
  int max_width = 0;
  for (int b = 0x20; b < 256; ++b) max_width = std::max<int>(max_width, rf->byte_glyph[b].advance);
  if (fixed) {
    tm.tmAveCharWidth = static_cast<int16_t>(cell);
  } else {
    double sum = kSpaceWeight * rf->byte_glyph[static_cast<unsigned char>(' ')].advance;
    for (int i = 0; i < 26; ++i) sum += kLetterWeights[i] * rf->byte_glyph['a' + i].advance;
    tm.tmAveCharWidth = static_cast<int16_t>(std::lround(sum / 1000.0));
  }
  tm.tmMaxCharWidth = static_cast<int16_t>(max_width);
  tm.tmWeight = static_cast<int16_t>(lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL);
  if (fe && fe->weight >= 600 && tm.tmWeight < 600) tm.tmWeight = FW_BOLD;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFF;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  BYTE family = lf.lfPitchAndFamily & 0xF0;
  if (family == FF_DONTCARE) family = fixed ? FF_MODERN : (fe && fe->serif) ? FF_ROMAN : FF_SWISS;
  tm.tmPitchAndFamily =
      static_cast<BYTE>(family | (fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE);
  tm.tmCharSet = lf.lfCharSet;
  tm.tmOverhang = 0;
  tm.tmDigitizedAspectX = static_cast<int16_t>(dev.dpi_x);
  tm.tmDigitizedAspectY = static_cast<int16_t>(dev.dpi_y);

  if (fe) {
    double s = em / fe->upm;
    rf->underline_size = std::max(1, static_cast<int>(std::lround(fe->underline_size * s)));
    rf->underline_pos = std::clamp(static_cast<int>(std::lround(fe->underline_pos * s)), 1,
                                   std::max(1, descent - rf->underline_size));
    rf->strikeout_pos = std::max(1, static_cast<int>(std::lround(fe->strikeout_pos * s)));
  }

  // A Windows face name the layer maps keeps its name, so that a program that asked
  // for "Courier New" reads "Courier New" back; any other request reads the real face.
  if (!name.empty() &&
      (alias_of(lower(name.c_str())) || (fe && lower(name.c_str()) == lower(fe->family.c_str()))))
    rf->face_name = name;
  else
    rf->face_name = fe ? fe->family : name;

  RealizedFont& out = *rf;
  l.fonts.emplace(key, std::move(rf));
  return out;
}

void prepare_fonts_in_background(int scale) {
  static std::once_flag once;
  std::call_once(once, [scale] {
    // Made here first, so that they outlive the preparer.
    const std::vector<StockFont>& stock = stock_fonts();
    preparer() = std::thread([&stock, scale] {
      DeviceDesc screen;
      screen.surface_scale = scale;
      // The fonts every window draws with: the menu bar's, the fixed font and the one of
      // dialog texts. The others wait until they are asked for, as they cost memory.
      for (const StockFont& s : stock)
        if (s.index == SYSTEM_FONT || s.index == ANSI_FIXED_FONT || s.index == ANSI_VAR_FONT)
          realize_font(s.lf, s.lf.lfHeight, s.lf.lfWidth, s.index, screen);
    });
  });
}

RealizedFont& realize_dc_font(DC& dc) {
  HFONT h = dc_font_handle(dc);
  FontObj* f = font_of(h);
  const LOGFONT& lf = f->lf;
  int height, width;
  if (f->stock) {
    // Stock fonts are device fonts: they keep their pixel size whatever the mapping.
    height = MulDiv(lf.lfHeight, dc.device.dpi_y, 96);
    width = MulDiv(lf.lfWidth, dc.device.dpi_x, 96);
  } else {
    height = scale_len_y(dc, std::abs(lf.lfHeight)) * (lf.lfHeight < 0 ? -1 : 1);
    width = scale_len_x(dc, std::abs(lf.lfWidth));
  }
  // The same font at the same size on the same device is the same realized font.
  dc.font = nullptr;
  for (const DC::FontMemo& m : dc.font_memo) {
    if (m.font && m.height == height && m.width == width && m.stock == f->stock_index &&
        m.dpi == dc.device.dpi_y && m.scale == dc.device.surface_scale &&
        std::memcmp(&m.lf, &lf, sizeof lf) == 0) {
      dc.font = m.font;
      break;
    }
  }
  if (!dc.font) {
    dc.font = &realize_font(lf, height, width, f->stock_index, dc.device);
    DC::FontMemo& m = dc.font_memo[dc.next_memo++ % dc.font_memo.size()];
    m = DC::FontMemo{
        dc.font, lf, height, width, f->stock_index, dc.device.dpi_y, dc.device.surface_scale};
  }
  dc.font_dirty = false;
  return *dc.font;
}

std::vector<std::string> installed_families() {
  Library& l = lib();
  std::lock_guard<std::mutex> guard(l.lock);
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  std::set<std::string> names;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* fam = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) == FcResultMatch)
      names.insert(reinterpret_cast<const char*>(fam));
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  return {names.begin(), names.end()};
}

std::vector<FamilyFace> family_faces(const std::string& family, BYTE* pitch_and_family) {
  Library& l = lib();
  std::lock_guard<std::mutex> guard(l.lock);
  std::string lname = lower(family.c_str());
  const Alias* a = alias_of(lname);
  std::string fc_family = family;
  if (a) {
    // The installed family that stands for the Windows name.
    FaceEntry* fe =
        match_families(l, families_for("", a->generic), a->bold ? 700 : 400, false, false);
    if (!fe) return {};
    fc_family = fe->family;
  }
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(fc_family.c_str()));
  FcObjectSet* os = FcObjectSetBuild(FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  std::set<std::pair<int, bool>> seen;
  bool mono = false;
  for (int i = 0; set && i < set->nfont; ++i) {
    int w = FC_WEIGHT_REGULAR, s = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL, spacing = 0;
    FcPatternGetInteger(set->fonts[i], FC_WEIGHT, 0, &w);
    FcPatternGetInteger(set->fonts[i], FC_SLANT, 0, &s);
    FcPatternGetInteger(set->fonts[i], FC_WIDTH, 0, &width);
    FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
    if (width != FC_WIDTH_NORMAL) continue;
    mono = mono || spacing == FC_MONO;
    int weight = static_cast<int>(FcWeightToOpenType(w) + 50) / 100 * 100;
    if (a && a->bold && weight < 700) continue;
    seen.insert({weight, s != FC_SLANT_ROMAN});
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  if (seen.empty()) return {};
  auto rank = [](const std::pair<int, bool>& f) {
    if (f.first == 400 && !f.second) return 0;
    if (f.first == 700 && !f.second) return 1;
    if (f.first == 400 && f.second) return 2;
    if (f.first == 700 && f.second) return 3;
    return 4;
  };
  std::vector<std::pair<int, bool>> faces(seen.begin(), seen.end());
  std::stable_sort(faces.begin(), faces.end(), [&](const auto& x, const auto& y) {
    int rx = rank(x), ry = rank(y);
    if (rx != ry) return rx < ry;
    return x.second != y.second ? !x.second : x.first < y.first;
  });
  if (pitch_and_family) {
    Generic g = a ? a->generic : mono ? Generic::Mono : Generic::Sans;
    *pitch_and_family = g == Generic::Mono    ? (FIXED_PITCH | FF_MODERN)
                        : g == Generic::Serif ? (VARIABLE_PITCH | FF_ROMAN)
                                              : (VARIABLE_PITCH | FF_SWISS);
  }
  std::vector<FamilyFace> out;
  for (const auto& f : faces) out.push_back({f.first, f.second});
  return out;
}

}  // namespace win16::gdi
