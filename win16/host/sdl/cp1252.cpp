/*
 * Converts text between single cp1252 bytes and UTF-8, with a Unicode code point as the middle
 * step in both directions. Towards UTF-8 each byte is looked up and then encoded; the other way
 * one code point at a time is decoded, which moves the caller's position on, and is then turned
 * back into a byte or a replacement. Both lookups read the same table for 0x80..0x9F, which keeps
 * them inverses of each other.
 */
#include "host/sdl/cp1252.h"

namespace win16::host {
namespace {

// 0x80..0x9F: the only part of cp1252 that differs from Latin-1.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The euro sign 0x20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C give E2 82
// AC.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

char32_t cp1252_to_unicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

uint8_t unicode_to_cp1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<uint8_t>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == code) return static_cast<uint8_t>(0x80 + i);
  }
  return 0;
}

// `pos` must be below text.size() on entry, as the lead byte is read unchecked. Every path moves
// it on by at least one byte, so a loop over the text ends.
char32_t next_utf8(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(pos);
  int length;
  char32_t code;
  if (lead < 0x80) {
    ++pos;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    code = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    code = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    code = lead & 0x07;
  } else {
    ++pos;
    return 0xFFFD;
  }
  // A sequence cut short (by the end or by a byte that does not continue it) counts as
  // one bad character, up to where it stops.
  for (int i = 1; i < length; ++i) {
    // With E2 82 followed by 'A' this stops at i = 2: both bytes count as one bad character, and
    // 'A' is decoded next as itself.
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) {
      pos += i;
      return 0xFFFD;
    }
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kMin[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
    // Only the lead byte is passed, so the bytes after it are decoded again as bad ones: C0 80
    // gives U+FFFD twice.
    ++pos;
    return 0xFFFD;
  }
  pos += length;
  return code;
}

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_utf8(out, cp1252_to_unicode(static_cast<uint8_t>(c)));
  return out;
}

std::string utf8_to_cp1252(std::string_view text, char replacement) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t code = next_utf8(text, pos);
    uint8_t byte = unicode_to_cp1252(code);
    // A byte of 0 means "no such character" unless the code point itself was 0, so a NUL in the
    // text is kept and not replaced.
    out += (byte != 0 || code == 0) ? static_cast<char>(byte) : replacement;
  }
  return out;
}

}  // namespace win16::host
