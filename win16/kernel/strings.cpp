// Strings in the Windows ANSI character set (code page 1252), and wsprintf.
//
// Linux paths are often UTF-8. Changing the case of such a string byte by byte as cp1252
// would break its multi-byte sequences, so a string that the layer's one rule reads as
// UTF-8 (text::reading_of, as GDI draws it) is changed as UTF-8 instead: the letters of
// cp1252 change case as they do in a cp1252 string, everything else stays as it is.
#include <cstdarg>
#include <cstring>
#include <string>

#include "kernel/cp1252.h"
#include "win16.h"

namespace {

unsigned char cp1252_upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0x9A:
      return 0x8A;  // s caron
    case 0x9C:
      return 0x8C;  // oe
    case 0x9E:
      return 0x8E;  // z caron
    case 0xFF:
      return 0x9F;  // y diaeresis
  }
  return c;
}

unsigned char cp1252_lower(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x8A:
      return 0x9A;
    case 0x8C:
      return 0x9C;
    case 0x8E:
      return 0x9E;
    case 0x9F:
      return 0xFF;
  }
  return c;
}

void change_case(unsigned char* s, size_t n, bool upper) {
  auto changed = [upper](unsigned char c) { return upper ? cp1252_upper(c) : cp1252_lower(c); };
  std::string_view text(reinterpret_cast<const char*>(s), n);
  if (!win16::text::reads_as_utf8(text)) {
    for (size_t i = 0; i < n; ++i) s[i] = changed(s[i]);
    return;
  }
  // A UTF-8 character changes as its cp1252 byte would; every such pair of letters is two
  // bytes long in both cases, so the string keeps its length.
  for (size_t pos = 0; pos < n;) {
    size_t start = pos;
    char32_t code = win16::text::next_utf8(text, pos);
    uint8_t byte = code < 0x80 ? static_cast<uint8_t>(code) : win16::text::unicode_to_cp1252(code);
    if (byte == 0) continue;
    std::string other;
    win16::text::append_utf8(other, win16::text::cp1252_to_unicode(changed(byte)));
    if (other.size() == pos - start) memcpy(s + start, other.data(), other.size());
  }
}

// Appends to a bounded output; returns false once the output is full.
struct Out {
  char* buf;
  size_t cap;  // characters that may be written, the NUL not counted
  size_t len = 0;
  void put(char c) {
    if (len < cap) buf[len++] = c;
  }
  void put(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) put(s[i]);
  }
};

void format_number(Out& out, unsigned long long v, bool negative, int base, bool upper, bool left,
                   bool zero, bool alt, int width, int precision) {
  char digits[32];
  int n = 0;
  const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[v % base];
    v /= base;
  } while (v && n < 31);
  if (precision == 0 && n == 1 && digits[0] == '0') n = 0;
  int zeros = precision > n ? precision - n : 0;
  const char* prefix = negative ? "-" : "";
  if (alt && base == 16 && n > 0) prefix = upper ? "0X" : "0x";
  int plen = static_cast<int>(strlen(prefix));
  int total = plen + zeros + n;
  if (zero && !left && precision < 0 && width > total) {
    zeros += width - total;
    total = width;
  }
  if (!left)
    for (int i = total; i < width; ++i) out.put(' ');
  out.put(prefix, plen);
  for (int i = 0; i < zeros; ++i) out.put('0');
  while (n) out.put(digits[--n]);
  if (left)
    for (int i = total; i < width; ++i) out.put(' ');
}

}  // namespace

LPSTR AnsiUpper(LPSTR text) {
  if (IS_INTRESOURCE(text))
    return reinterpret_cast<LPSTR>(
        cp1252_upper(static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text))));
  change_case(reinterpret_cast<unsigned char*>(text), strlen(text), true);
  return text;
}

LPSTR AnsiLower(LPSTR text) {
  if (IS_INTRESOURCE(text))
    return reinterpret_cast<LPSTR>(
        cp1252_lower(static_cast<unsigned char>(reinterpret_cast<uintptr_t>(text))));
  change_case(reinterpret_cast<unsigned char*>(text), strlen(text), false);
  return text;
}

UINT AnsiUpperBuff(LPSTR text, UINT length) {
  change_case(reinterpret_cast<unsigned char*>(text), length, true);
  return length;
}

UINT AnsiLowerBuff(LPSTR text, UINT length) {
  change_case(reinterpret_cast<unsigned char*>(text), length, false);
  return length;
}

int lstrlen(LPCSTR text) {
  return text ? static_cast<int>(strlen(text)) : 0;
}
LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
  return strcpy(dest, src);
}
LPSTR lstrcat(LPSTR dest, LPCSTR src) {
  return strcat(dest, src);
}
int lstrcmp(LPCSTR a, LPCSTR b) {
  return strcmp(a, b);
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  for (;; ++a, ++b) {
    unsigned char x = cp1252_lower(static_cast<unsigned char>(*a));
    unsigned char y = cp1252_lower(static_cast<unsigned char>(*b));
    if (x != y || !x) return x < y ? -1 : x > y ? 1 : 0;
  }
}

// The Windows formatter: %[-][#][0][width][.precision][h|l](d|i|u|x|X|o|c|s|%). As in
// Windows 3.1, an "l" argument is 32 bits wide and a plain one is an int; the output
// holds at most 1024 characters.
int wvsprintf(LPSTR buffer, LPCSTR format, va_list args) {
  Out out{buffer, 1024};
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.put(*p);
      continue;
    }
    ++p;
    bool left = false, zero = false, alt = false;
    for (;; ++p) {
      if (*p == '-')
        left = true;
      else if (*p == '0')
        zero = true;
      else if (*p == '#')
        alt = true;
      else if (*p == '+' || *p == ' ')
        continue;
      else
        break;
    }
    // Widths and precisions beyond the output's 1,024 characters cannot show: they are
    // held at that, so that no count overflows and no padding runs on.
    auto bounded = [](long long v) { return static_cast<int>(v < 0 ? 0 : v > 1024 ? 1024 : v); };
    int width = 0, precision = -1;
    if (*p == '*') {
      width = bounded(va_arg(args, int));
      ++p;
    }
    while (*p >= '0' && *p <= '9') width = bounded(width * 10LL + (*p++ - '0'));
    if (*p == '.') {
      ++p;
      precision = 0;
      if (*p == '*') {
        int v = va_arg(args, int);
        precision = v < 0 ? -1 : bounded(v);  // a negative precision is none
        ++p;
      }
      while (*p >= '0' && *p <= '9') precision = bounded(precision * 10LL + (*p++ - '0'));
    }
    bool is_long = false;
    if (*p == 'l' || *p == 'L') {
      is_long = true;
      ++p;
    } else if (*p == 'h')
      ++p;
    char conv = *p;
    if (!conv) break;
    switch (conv) {
      case 'd':
      case 'i': {
        long long v = is_long ? static_cast<int32_t>(va_arg(args, int)) : va_arg(args, int);
        format_number(out, v < 0 ? -static_cast<unsigned long long>(v) : v, v < 0, 10, false, left,
                      zero, false, width, precision);
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        unsigned long long v = static_cast<uint32_t>(va_arg(args, unsigned int));
        int base = conv == 'u' ? 10 : conv == 'o' ? 8 : 16;
        format_number(out, v, false, base, conv == 'X', left, zero, alt, width, precision);
        break;
      }
      case 'c': {
        char c = static_cast<char>(va_arg(args, int));
        if (!left)
          for (int i = 1; i < width; ++i) out.put(' ');
        out.put(c);
        if (left)
          for (int i = 1; i < width; ++i) out.put(' ');
        break;
      }
      case 's': {
        const char* s = va_arg(args, const char*);
        if (!s) s = "(null)";
        size_t n = strlen(s);
        if (precision >= 0 && static_cast<size_t>(precision) < n) n = precision;
        if (!left)
          for (int i = static_cast<int>(n); i < width; ++i) out.put(' ');
        out.put(s, n);
        if (left)
          for (int i = static_cast<int>(n); i < width; ++i) out.put(' ');
        break;
      }
      default:
        out.put(conv);
        break;
    }
  }
  buffer[out.len] = 0;
  return static_cast<int>(out.len);
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  int n = wvsprintf(buffer, format, args);
  va_end(args);
  return n;
}
