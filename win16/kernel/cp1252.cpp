/*
 * Converts text between cp1252 bytes, UTF-8 and UTF-16, and decides which of the first two a
 * string's bytes are. utf8_sequence is the strict decoder beneath it all: reading_of classifies a
 * whole string with it, and next_utf8 wraps it so that a decoding loop gets past ill-formed bytes.
 * The string conversions pass through code points, taken from next_utf8 or cp1252_to_unicode and
 * written by append_utf8 or unicode_to_cp1252. No state is kept between calls.
 */
#include "kernel/cp1252.h"

namespace win16::text {
namespace {

// 0x80..0x9F: the only part of cp1252 that differs from Latin-1. The undefined bytes
// keep their own value.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length a lead byte announces, 0 for a byte that leads nothing.
int lead_length(uint8_t lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  // 0xF5 to 0xF7 pass here, as 0xC0 and 0xC1 do above; utf8_sequence refuses them later by the
  // code point they yield.
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

}  // namespace

bool cp1252_defined(uint8_t byte) {
  // An undefined byte is one whose table entry equals itself: 0x81 finds 0x0081, while 0x80 finds
  // 0x20AC.
  return !(byte >= 0x80 && byte < 0xA0 && kHigh[byte - 0x80] == byte);
}

char32_t cp1252_to_unicode(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

uint8_t unicode_to_cp1252(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<uint8_t>(code);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == code) return static_cast<uint8_t>(0x80 + i);
  }
  // U+0000 also gives 0, so a caller must look at the code point to tell it from a missing
  // character.
  return 0;
}

int utf8_sequence(const unsigned char* s, size_t n, char32_t& code) {
  // The first byte is read before n is looked at, so n must be at least 1. The code is meaningful
  // only when the result is not 0.
  int length = lead_length(s[0]);
  if (length == 0 || static_cast<size_t>(length) > n) return 0;
  static constexpr char32_t kLeadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  // For E2 82 AC the lead leaves 2, the next byte makes it 0x82 and the last 0x20AC.
  code = s[0] & kLeadBits[length];
  for (int i = 1; i < length; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    code = (code << 6) | (s[i] & 0x3F);
  }
  static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
  // C1 81 would decode to 0x41, below the two-byte minimum of 0x80, and is refused.
  if (code < kMin[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

char32_t next_utf8(std::string_view text, size_t& pos) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + pos;
  size_t left = text.size() - pos;
  char32_t code;
  if (int length = utf8_sequence(s, left, code)) {
    pos += length;
    return code;
  }
  size_t want = lead_length(s[0]), i = 1;
  while (i < want && i < left && (s[i] & 0xC0) == 0x80) ++i;
  // E2 82 at the end of the text stops at i = 2 and is skipped as one character. ED A0 80 is
  // complete but a surrogate, so only its first byte is skipped. The step is at least 1, which
  // lets the callers' loops end.
  pos += i < want ? i : 1;
  return 0xFFFD;
}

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

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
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
    // A zero byte is kept when the text really holds U+0000.
    out += (byte != 0 || code == 0) ? static_cast<char>(byte) : replacement;
  }
  return out;
}

Reading reading_of(std::string_view bytes) {
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0;
  // Plain ASCII, the most common text, is told by one pass over its bytes.
  while (i < n && u[i] < 0x80) ++i;
  // An empty string ends here too. Past this point a high byte exists, so finishing the loop below
  // means Utf8.
  if (i == n) return Reading::Ascii;
  while (i < n) {
    if (u[i] < 0x80) {
      ++i;
      continue;
    }
    char32_t code;
    int length = utf8_sequence(u + i, n - i, code);
    if (length == 0) return Reading::Cp1252;
    i += static_cast<size_t>(length);
  }
  return Reading::Utf8;
}

std::string to_utf8(std::string_view bytes) {
  return to_utf8(bytes, reading_of(bytes));
}

std::string to_utf8(std::string_view bytes, Reading reading) {
  if (reading == Reading::Cp1252) return cp1252_to_utf8(bytes);
  Reading actual = reading_of(bytes);
  if (actual != Reading::Cp1252) return std::string(bytes);
  if (reading == Reading::Ascii) return cp1252_to_utf8(bytes);  // not ASCII after all
  // Said to be UTF-8 but not well formed (a part cut inside a character).
  std::string out;
  out.reserve(bytes.size() + 2);
  for (size_t pos = 0; pos < bytes.size();) append_utf8(out, next_utf8(bytes, pos));
  return out;
}

std::u16string to_utf16(std::string_view bytes) {
  std::u16string out;
  out.reserve(bytes.size());
  bool utf8 = reading_of(bytes) == Reading::Utf8;
  for (size_t pos = 0; pos < bytes.size();) {
    char32_t c =
        utf8 ? next_utf8(bytes, pos) : cp1252_to_unicode(static_cast<uint8_t>(bytes[pos++]));
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into 0x3D and 0x200 and gives D83D DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

namespace {

// The cp1252 form of UTF-8 text, or nothing when a character has no byte there.
bool cp1252_form(std::string_view utf8, std::string& out) {
  out.clear();
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t code = next_utf8(utf8, pos);
    uint8_t byte = unicode_to_cp1252(code);
    // The output is left partly filled here, so it is usable only after true.
    if (byte == 0 && code != 0) return false;
    out += static_cast<char>(byte);
  }
  return true;
}

}  // namespace

std::string fitted(std::string_view insert, Reading into) {
  Reading own = reading_of(insert);
  if (own == Reading::Ascii || into == Reading::Ascii || own == into) return std::string(insert);
  return into == Reading::Utf8 ? cp1252_to_utf8(insert) : utf8_to_cp1252(insert);
}

std::string from_desktop(std::string_view utf8) {
  std::string bytes;
  // The last test keeps C3 83 C2 A9 as it is: its cp1252 form, C3 A9, would read back as a single
  // character instead of two.
  if (reading_of(utf8) == Reading::Utf8 && cp1252_form(utf8, bytes) &&
      reading_of(bytes) != Reading::Utf8)
    return bytes;
  return std::string(utf8);
}

}  // namespace win16::text
