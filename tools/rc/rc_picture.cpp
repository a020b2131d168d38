// Picture files of resource scripts: XPM text pixel art and uncompressed BMP files.
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>

#include "rc_lexer.h"
#include "rc_parse.h"

namespace rc {

namespace {

struct Literal {
  std::string text;
  int line;
};

// The string literals of an XPM file, in order, with the line each starts on. An XPM file
// is a C array of strings; everything outside the strings (the declaration, commas,
// comments) is skipped.
std::vector<Literal> xpm_literals(const std::string& t, const std::string& path) {
  std::vector<Literal> r;
  int line = 1;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (c == '\n') {
      ++line;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '*') {
      size_t end = t.find("*/", i + 2);
      if (end == std::string::npos) throw Error(path, line, "comment /* is never closed");
      for (size_t k = i; k < end; ++k) line += t[k] == '\n';
      // Leaves i on the closing slash, which the loop's own step then passes.
      i = end + 1;
    } else if (c == '/' && i + 1 < t.size() && t[i + 1] == '/') {
      while (i < t.size() && t[i] != '\n') ++i;
      // Steps back so that the main loop sees the newline and counts it.
      --i;
    } else if (c == '"') {
      Literal lit{"", line};
      ++i;
      while (i < t.size() && t[i] != '"') {
        if (t[i] == '\n') throw Error(path, line, "string is not closed");
        // Drops the backslash and keeps the next character as it is, so an escaped quote does not
        // end the literal.
        if (t[i] == '\\' && i + 1 < t.size()) ++i;
        lit.text += t[i++];
      }
      if (i >= t.size()) throw Error(path, line, "string is not closed");
      r.push_back(std::move(lit));
    }
  }
  return r;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A colour of an XPM colour line: #RGB, #RRGGBB, #RRRRGGGGBBBB, None or a common name.
bool xpm_colour(std::string v, uint32_t& argb) {
  std::string key;
  // Blanks and case are removed first, so a name or hex value matches however it is spaced or
  // capitalised.
  for (char c : v)
    if (!std::isspace(static_cast<unsigned char>(c)))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (key == "none" || key == "transparent") {
    argb = 0;
    return true;
  }
  if (!key.empty() && key[0] == '#') {
    std::string h = key.substr(1);
    if (h.size() != 3 && h.size() != 6 && h.size() != 12) return false;
    for (char c : h)
      if (hex_digit(c) < 0) return false;
    // Digits per channel: 1, 2 or 4.
    size_t n = h.size() / 3;
    uint32_t rgb = 0;
    for (int k = 0; k < 3; ++k) {
      // Take the top byte of each channel; a one-digit channel is repeated (#F80 = #FF8800).
      int hi = hex_digit(h[k * n]);
      // With four digits per channel the lower two are dropped: #1234ABCD5678 becomes 0x12AB56.
      int lo = n == 1 ? hi : hex_digit(h[k * n + 1]);
      rgb = (rgb << 8) | static_cast<uint32_t>(hi * 16 + lo);
    }
    argb = 0xFF000000u | rgb;
    return true;
  }
  static const std::map<std::string, uint32_t> names = {
      {"black", 0x000000},  {"white", 0xFFFFFF},   {"red", 0xFF0000},     {"lime", 0x00FF00},
      {"green", 0x008000},  {"blue", 0x0000FF},    {"yellow", 0xFFFF00},  {"cyan", 0x00FFFF},
      {"aqua", 0x00FFFF},   {"magenta", 0xFF00FF}, {"fuchsia", 0xFF00FF}, {"maroon", 0x800000},
      {"navy", 0x000080},   {"olive", 0x808000},   {"purple", 0x800080},  {"teal", 0x008080},
      {"silver", 0xC0C0C0}, {"gray", 0x808080},    {"grey", 0x808080}};
  auto it = names.find(key);
  if (it == names.end()) return false;
  argb = 0xFF000000u | it->second;
  return true;
}

// Expects literal 0 to be the header, then ncolors colour lines, then h rows. Literals after those
// are ignored.
Picture load_xpm(const std::string& text, const std::string& path) {
  std::vector<Literal> lits = xpm_literals(text, path);
  if (lits.empty()) throw Error(path, 1, "no XPM data (strings) in the file");
  int w = 0, h = 0, ncolors = 0, cpp = 0;
  {
    std::istringstream hdr(lits[0].text);
    if (!(hdr >> w >> h >> ncolors >> cpp) || w <= 0 || h <= 0 || ncolors <= 0 || cpp <= 0 ||
        cpp > 4)
      throw Error(path, lits[0].line,
                  "the XPM header must be \"width height colours chars-per-pixel\"");
    // Bounds the memory reserved below and keeps w * cpp small: at most 4096 * 4 = 16384.
    if (w > 4096 || h > 4096)
      throw Error(path, lits[0].line, "the picture is larger than 4096 x 4096");
  }
  // Checked once here, so the indexing of colour lines and rows below stays inside the list.
  if (lits.size() < static_cast<size_t>(1 + ncolors + h))
    throw Error(path, lits.back().line,
                "the XPM file ends before its " + std::to_string(ncolors) + " colours and " +
                    std::to_string(h) + " rows");
  std::map<std::string, uint32_t> colours;
  for (int i = 0; i < ncolors; ++i) {
    const Literal& l = lits[1 + i];
    if (l.text.size() < static_cast<size_t>(cpp))
      throw Error(path, l.line, "colour line too short");
    // Cut by position rather than by words, because a space is a valid code character.
    std::string code = l.text.substr(0, static_cast<size_t>(cpp));
    // Key/value pairs after the code; the colour visual ("c") is preferred.
    std::istringstream rest(l.text.substr(static_cast<size_t>(cpp)));
    std::vector<std::string> words;
    for (std::string w2; rest >> w2;) words.push_back(w2);
    std::map<std::string, std::string> values;
    std::string key;
    for (const std::string& word : words) {
      if (word == "c" || word == "m" || word == "g" || word == "g4" || word == "s") {
        key = word;
        // Creates the entry even if no value follows, so a "c" without a colour is reported
        // instead of falling back to another visual.
        values[key];
      } else if (!key.empty()) {
        std::string& v = values[key];
        // A value may consist of several words; they are joined until the next key word.
        v += (v.empty() ? "" : " ") + word;
      }
    }
    // Falls back from colour to grey to mono. Values under "g4" and "s" are split off but not
    // used.
    std::string value = values.count("c")   ? values["c"]
                        : values.count("g") ? values["g"]
                                            : values["m"];
    uint32_t argb = 0;
    if (value.empty() || !xpm_colour(value, argb))
      throw Error(path, l.line, "colour '" + value + "' is not understood (use #RRGGBB or None)");
    if (colours.count(code)) throw Error(path, l.line, "colour code '" + code + "' is given twice");
    colours[code] = argb;
  }
  Picture p;
  p.width = w;
  p.height = h;
  p.source = path;
  p.pixels.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    const Literal& l = lits[static_cast<size_t>(1 + ncolors + y)];
    // Lengths are compared in characters, so the substr calls below always get a full code.
    if (l.text.size() != static_cast<size_t>(w * cpp))
      throw Error(path, l.line,
                  "row " + std::to_string(y) + " has " +
                      std::to_string(l.text.size() / static_cast<size_t>(cpp)) +
                      " pixels; the header says " + std::to_string(w));
    for (int x = 0; x < w; ++x) {
      std::string code = l.text.substr(static_cast<size_t>(x * cpp), static_cast<size_t>(cpp));
      auto it = colours.find(code);
      if (it == colours.end())
        throw Error(path, l.line,
                    "pixel " + std::to_string(x) + " of row " + std::to_string(y) +
                        " uses the undefined colour '" + code + "'");
      p.pixels.push_back(it->second);
    }
  }
  return p;
}

// Reads a little-endian number. Three bytes stored as blue, green, red come out as 0xRRGGBB: 10 20
// 30 gives 0x302010. The caller must have checked that the bytes exist.
uint32_t le(const std::string& d, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(d[at + static_cast<size_t>(i)]);
  return v;
}

Picture load_bmp(const std::string& d, const std::string& path) {
  auto bad = [&](const std::string& msg) { return Error(path, 0, msg); };
  // 26 bytes are the 14-byte file header plus the 12-byte core header, the smallest accepted; the
  // longer header is checked for 54 bytes before its fields are read.
  if (d.size() < 26) throw bad("the BMP file is too short");
  uint32_t offset = le(d, 10, 4);
  uint32_t header = le(d, 14, 4);
  int32_t w = 0, h = 0;
  int bits = 0;
  uint32_t compression = 0, used = 0;
  size_t palette_at = 14 + header;
  int entry = 4;
  if (header == 12) {  // the OS/2 core header of early bitmaps
    w = static_cast<int16_t>(le(d, 18, 2));
    h = static_cast<int16_t>(le(d, 20, 2));
    bits = static_cast<int>(le(d, 24, 2));
    // Core header palettes have three bytes per colour; the others have a fourth, which is
    // skipped.
    entry = 3;
  } else if (header >= 40 && d.size() >= 54) {
    w = static_cast<int32_t>(le(d, 18, 4));
    h = static_cast<int32_t>(le(d, 22, 4));
    bits = static_cast<int>(le(d, 28, 2));
    compression = le(d, 30, 4);
    used = le(d, 46, 4);
  } else {
    throw bad("unknown BMP header of " + std::to_string(header) + " bytes");
  }
  if (compression != 0) throw bad("compressed BMP files are not supported; save it uncompressed");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
    throw bad("BMP files of " + std::to_string(bits) +
              " bits per pixel are not supported (1, 4, 8 or 24)");
  // A negative height means top-down rows. The most negative value has no positive
  // counterpart: it is refused before negating.
  if (h == INT32_MIN) throw bad("bad BMP size");
  bool top_down = h < 0;
  if (top_down) h = -h;
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) throw bad("bad BMP size");
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    // A count of 0 means the full palette for the depth, for example 16 colours at 4 bits.
    uint32_t n = used ? used : (1u << bits);
    if (n > (1u << bits) || palette_at + n * static_cast<size_t>(entry) > d.size())
      throw bad("the BMP palette is cut short");
    for (uint32_t i = 0; i < n; ++i) {
      size_t e = palette_at + i * static_cast<size_t>(entry);
      palette.push_back(0xFF000000u | le(d, e, 3));
    }
  }
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16, while
  // 10 pixels of 1 bit take 4.
  size_t stride = ((static_cast<size_t>(w) * static_cast<size_t>(bits) + 31) / 32) * 4;
  if (offset + stride * static_cast<size_t>(h) > d.size())
    throw bad("the BMP pixel data is cut short");
  Picture p;
  p.width = w;
  p.height = h;
  p.source = path;
  p.pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Bottom-up files store the last row first, so the row index is mirrored to fill the result
    // from the top.
    size_t row = offset + stride * static_cast<size_t>(top_down ? y : h - 1 - y);
    for (int x = 0; x < w; ++x) {
      uint32_t argb;
      if (bits == 24) {
        argb = 0xFF000000u | le(d, row + static_cast<size_t>(x) * 3, 3);
      } else {
        size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
        unsigned byte = static_cast<unsigned char>(d[row + bit / 8]);
        // The leftmost pixel sits in the highest bits of a byte.
        unsigned index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
        // The palette may hold fewer colours than the depth allows, so an index can still lie
        // outside it.
        if (index >= palette.size()) throw bad("a pixel uses a colour beyond the BMP palette");
        argb = palette[index];
      }
      p.pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = argb;
    }
  }
  return p;
}

}  // namespace

Picture load_picture(const std::string& path) {
  // Binary mode keeps the bytes unchanged, which the BMP offsets depend on.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(path, 0, "cannot open the picture file");
  std::stringstream ss;
  ss << in.rdbuf();
  return load_picture_data(ss.str(), path);
}

Picture load_picture_data(const std::string& data, const std::string& path) {
  // The BMP signature is tested first, because the letters XPM could occur by chance in binary
  // pixel data.
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return load_bmp(data, path);
  if (data.find("XPM") != std::string::npos) return load_xpm(data, path);
  throw Error(path, 0, "not a picture rc16 can read (XPM or BMP)");
}

}  // namespace rc
