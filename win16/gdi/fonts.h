// Realized fonts: a LOGFONT matched by fontconfig to an installed face and scaled for one
// device, with Windows-style metrics and per-character advances in device units.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "gdi/records.h"

namespace win16::gdi {

struct FaceEntry;

// One character ready to draw: the glyph, the scaled font it comes from and its advance.
struct GlyphInfo {
  uint32_t index = 0;     // 0 is the face's default box
  int16_t advance = 0;    // device units, whole pixels
  int16_t offset = 0;     // x offset of the glyph in its cell (fixed fonts)
  bool fallback = false;  // drawn from the fallback face
  // Drawn from another installed face that has the character (found through fontconfig,
  // as Windows links fonts), when neither the face nor the fallback has it; else null.
  cairo_scaled_font_t* linked = nullptr;
  bool clip = false;  // ink wider than its fixed cell: drawn clipped to the cell
};

// What a byte of single-byte text is besides its advance (RealizedFont::byte_info):
constexpr uint32_t kBytePrefix = 1u << 16;     // '&', DrawText's prefix
constexpr uint32_t kByteBreak = 2u << 16;      // CR or LF
constexpr uint32_t kByteTab = 4u << 16;        // a tab
constexpr uint32_t kByteHigh = 8u << 16;       // above 0x7F: the text may be UTF-8
constexpr uint32_t kByteNotPlain = 16u << 16;  // its glyph is cut to its cell or linked in
constexpr uint32_t kByteFallback = 32u << 16;  // its glyph comes from the fallback face

// The coverage of one glyph as cairo draws it at a whole-pixel origin, cut to its ink:
// `width` x `height` values from 0 to 255, the first at (left, top) from the glyph's
// origin on the baseline (glyph_blit.cpp).
struct GlyphMask {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> alpha;
  bool binary = false;  // every value is 0 or 255
  // The ink box that cairo works out from the glyph's extents, in 1/256 pixel from the
  // origin (left, top, right, bottom): cairo adds the glyphs of a text up in one mask
  // first when one box reaches into those before it.
  int32_t box[4] = {0, 0, 0, 0};
};

// A character cell of opaque text as it ends up: the cell's background with the glyph
// blended in, `advance` x the font's height pixels, the glyph `offset` into the cell
// (glyph_blit.cpp).
struct GlyphCell {
  int advance = 0, offset = 0;
  std::vector<uint32_t> pixels;
};
// The cells of one pair of colours, by face (0 the font's own, 1 its fallback) and glyph index.
struct CellSet {
  uint32_t fg = 0, bg = 0;
  bool used = false;
  std::vector<std::unique_ptr<GlyphCell>> cells[2];
};

struct RealizedFont {
  cairo_scaled_font_t* scaled = nullptr;
  cairo_scaled_font_t* fallback = nullptr;  // for characters the face lacks; may be null
  // On a screen of integer scale above 1: the same faces made for drawing at that scale
  // (the metrics and the layout stay those of `scaled` and `fallback`). Null at scale 1.
  cairo_scaled_font_t* draw = nullptr;
  cairo_scaled_font_t* draw_fallback = nullptr;
  FaceEntry* face = nullptr;
  FaceEntry* fallback_face = nullptr;
  double em = 0;       // character height, device units
  TEXTMETRIC tm{};     // device units
  int cell_width = 0;  // every advance of a fixed font; 0 for proportional fonts
  // How far, in device units, a glyph's ink may leave its fixed cell before the glyph is
  // cut to the cell (GlyphInfo::clip).
  double overhang = 0.01;
  int underline_pos = 1;  // top of the underline, below the baseline
  int underline_size = 1;
  int strikeout_pos = 3;      // top of the strike-out line, above the baseline
  bool oem = false;           // characters are OEM (code page 437) bytes
  std::string face_name;      // what GetTextFace reports
  GlyphInfo byte_glyph[256];  // the single-byte characters
  // For each byte: its glyph's advance in the low 16 bits, and above them the ByteInfo
  // flags (kByte...), so that a text is measured and checked with one look at each byte.
  uint32_t byte_info[256];

  // A Unicode character; looked up in the face, then in the fallback face.
  GlyphInfo glyph(uint32_t cp);

  std::mutex lock;  // guards `more`
  std::unordered_map<uint32_t, GlyphInfo> more;
  // The linked faces' fonts at this font's size, by face; guarded by `lock` as `more` is.
  std::map<cairo_font_face_t*, cairo_scaled_font_t*> linked;

  // The masks of the glyphs GDI has drawn itself on screen surfaces, of `scaled` [0] and
  // `fallback` [1] by glyph index, made on first use; guarded by `mask_lock`.
  std::mutex mask_lock;
  std::vector<std::unique_ptr<GlyphMask>> masks[2];
  // The finished cells of opaque text for the last few pairs of colours, guarded by
  // `mask_lock` too.
  CellSet cell_sets[4];
  size_t next_cell_set = 0;
};

// The font for a LOGFONT on a device. `dev_height` and `dev_width` are the LOGFONT's
// height and width already converted to device units (sign of the height kept);
// `stock_index` gives a stock font's fixed cell instead of the face's own metrics.
// Realized fonts are kept for the life of the process.
RealizedFont& realize_font(const LOGFONT& lf, int dev_height, int dev_width, int stock_index,
                           const DeviceDesc& device);

// The LOGFONT of a stock font and whether `lf` is one of them (then its index).
const LOGFONT* stock_logfont(int index);
int stock_font_index_of(const LOGFONT& lf);

// Families that fontconfig knows, and the faces (weight, italic) of one family, in the
// order Regular, Bold, Italic, Bold Italic, then the rest by weight.
struct FamilyFace {
  int weight;
  bool italic;
};
std::vector<std::string> installed_families();
// Empty when the family is neither one of the Windows names the layer maps nor installed.
std::vector<FamilyFace> family_faces(const std::string& family, BYTE* pitch_and_family);

// --- character sets (charsets.cpp) -------------------------------------------------------

// The Unicode character of a cp1252 byte, 0 where cp1252 has none. Control characters
// keep their values; they are drawn as the default box.
uint32_t cp1252_char(uint8_t b);
uint32_t cp437_char(uint8_t b);
// Decodes the text; `starts`, when given, receives the byte offset of each character.
void decode_utf8(const char* s, int n, std::vector<uint32_t>& out, std::vector<int>* starts);

}  // namespace win16::gdi
