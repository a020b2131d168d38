// The one cp1252 table of the layer: every byte both ways, against the C library's own
// conversion, and the rules for what the code page leaves out. Then the one rule for
// what a string's bytes are, through the parts that ask it without a window: the
// conversions, GDI's choice of reading and the case functions.
#include "kernel/cp1252.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <clocale>
#include <cwctype>
#include <string>

#include "gdi/gdi_internal.h"
#include "text_cases.h"
#include "win16.h"

using namespace win16::text;
using bytana::test::Bytes;
using bytana::test::kTextCases;
using bytana::test::TextCase;

namespace {

// The C library's reading of one cp1252 byte as UTF-8, or nothing where it finds the byte
// undefined.
bool iconv_utf8(unsigned char byte, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char in[1] = {static_cast<char>(byte)};
  char buf[8];
  char* ip = in;
  char* op = buf;
  size_t il = 1, ol = sizeof buf;
  bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (ok) out.assign(buf, op - buf);
  return ok;
}

// The C library's conversion of a whole string, or false when it refuses the input (for
// UTF-8: anything ill-formed).
bool iconv_string(const char* to, const char* from, const std::string& in, std::string& out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string buf(in.size() * 4 + 8, '\0');
  char* ip = const_cast<char*>(in.data());
  char* op = buf.data();
  size_t il = in.size(), ol = buf.size();
  bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (ok) out.assign(buf.data(), op - buf.data());
  return ok;
}

// The characters of cp1252 bytes by the C library, byte by byte; the five bytes it finds
// undefined stand for the C1 control of the same value.
std::string oracle_cp1252(const std::string& bytes) {
  std::string out;
  for (char c : bytes) {
    std::string one;
    if (!iconv_utf8(static_cast<unsigned char>(c), one)) {
      iconv_string("UTF-8", "ISO-8859-1", std::string(1, c), one);
    }
    out += one;
  }
  return out;
}

std::u16string oracle_utf16(const std::string& utf8) {
  std::string units;
  EXPECT_TRUE(iconv_string("UTF-16LE", "UTF-8", utf8, units));
  std::u16string out;
  for (size_t i = 0; i + 1 < units.size(); i += 2)
    out += static_cast<char16_t>(static_cast<unsigned char>(units[i]) |
                                 static_cast<unsigned char>(units[i + 1]) << 8);
  return out;
}

// The characters upper- or lower-cased by the C library, where both cases are in cp1252
// (the letters AnsiUpper and AnsiLower change, in a UTF-8 string and in cp1252 alike).
std::string oracle_case(const std::string& utf8, bool upper) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  std::string out;
  for (size_t pos = 0; pos < utf8.size();) {
    char32_t c = next_utf8(utf8, pos);
    auto changed = static_cast<char32_t>(upper ? towupper(static_cast<wint_t>(c))
                                               : towlower(static_cast<wint_t>(c)));
    auto in_cp1252 = [](char32_t u) { return u < 0x80 || unicode_to_cp1252(u) != 0; };
    append_utf8(out, in_cp1252(c) && in_cp1252(changed) ? changed : c);
  }
  return out;
}

Reading reading_of_case(const TextCase& c) {
  return c.reading == Bytes::Ascii  ? Reading::Ascii
         : c.reading == Bytes::Utf8 ? Reading::Utf8
                                    : Reading::Cp1252;
}

}  // namespace

TEST(Cp1252, EveryByteSurvivesBothWaysAndMatchesTheCodePage) {
  int undefined = 0;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = cp1252_to_utf8(byte);
    EXPECT_EQ(utf8_to_cp1252(utf8), byte) << b;
    EXPECT_EQ(unicode_to_cp1252(cp1252_to_unicode(static_cast<uint8_t>(b))), b) << b;
    std::string libc;
    if (iconv_utf8(static_cast<unsigned char>(b), libc)) {
      EXPECT_TRUE(cp1252_defined(static_cast<uint8_t>(b))) << b;
      EXPECT_EQ(utf8, libc) << b;
    } else {
      // 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character: they stand for the C1 control
      // of the same value, as Windows converts them.
      ++undefined;
      EXPECT_FALSE(cp1252_defined(static_cast<uint8_t>(b))) << b;
      EXPECT_EQ(cp1252_to_unicode(static_cast<uint8_t>(b)), static_cast<char32_t>(b)) << b;
    }
  }
  EXPECT_EQ(undefined, 5);
}

TEST(Cp1252, ConvertsBothWays) {
  struct Case {
    std::string utf8;
    std::string ansi;
  };
  const Case cases[] = {
      {"abc", "abc"},
      {"caf\xC3\xA9", "caf\xE9"},  // é
      {"\xE2\x82\xAC"
       "5",
       "\x80"
       "5"},                     // €
      {"\xE2\x84\xA2", "\x99"},  // ™
      {"\xC5\xB8", "\x9F"},      // Ÿ
      {"\xC2\x81", "\x81"},      // an undefined byte keeps its value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(cp1252_to_utf8(c.ansi), c.utf8) << c.utf8;
  }
  // Outside the code page, and ill-formed UTF-8 (a lone continuation byte, an overlong
  // slash, a truncated sequence).
  EXPECT_EQ(utf8_to_cp1252("x\xE4\xB8\xADy"), "x?y");
  EXPECT_EQ(utf8_to_cp1252("\x80"
                           "a\xC0\xAF"
                           "b\xE2\x82"),
            "?a??b?");
  EXPECT_EQ(unicode_to_cp1252(0x4E2D), 0);
  EXPECT_EQ(unicode_to_cp1252(0xE9), 0xE9);
}

TEST(OneTextRule, EveryPartReadsAStringTheSameWay) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.name);
    // The rule, against the C library: well-formed UTF-8 (which iconv takes) is UTF-8,
    // any other string with a high byte is cp1252.
    std::string checked;
    bool high = std::any_of(c.bytes.begin(), c.bytes.end(),
                            [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
    bool well_formed = iconv_string("UTF-16LE", "UTF-8", c.bytes, checked);
    Reading want = !high ? Reading::Ascii : well_formed ? Reading::Utf8 : Reading::Cp1252;
    ASSERT_EQ(reading_of_case(c), want);
    EXPECT_EQ(reading_of(c.bytes), want);
    // The characters: the table's, which the C library gives too.
    EXPECT_EQ(c.utf8, want == Reading::Cp1252 ? oracle_cp1252(c.bytes) : c.bytes);
    EXPECT_EQ(to_utf8(c.bytes), c.utf8);
    EXPECT_EQ(to_utf16(c.bytes), oracle_utf16(c.utf8));
    // Drawing (TextOut, DrawText, the edit control's model) asks the same rule.
    EXPECT_EQ(win16::gdi::shows_as_utf8(c.bytes.data(), static_cast<int>(c.bytes.size())),
              want == Reading::Utf8);
    // The desktop's text comes back as the table says, with the same characters.
    EXPECT_EQ(from_desktop(c.utf8), c.pasted);
    EXPECT_EQ(to_utf8(c.pasted), c.utf8);
    // AnsiUpper and AnsiLower change the letters the string shows, and never what it is.
    std::string upper = c.bytes, lower = c.bytes;
    AnsiUpper(upper.data());
    AnsiLower(lower.data());
    EXPECT_EQ(reading_of(upper), want);
    EXPECT_EQ(reading_of(lower), want);
    EXPECT_EQ(to_utf8(upper), oracle_case(c.utf8, true));
    EXPECT_EQ(to_utf8(lower), oracle_case(c.utf8, false));
  }
}

TEST(OneTextRule, APartReadsAsItsWholeTextAndAnInsertionFitsItsText) {
  // "Ã©" cut from a cp1252 text is cp1252, though its bytes alone are UTF-8.
  EXPECT_EQ(to_utf8("\xC3\xA9", Reading::Cp1252), "\xC3\x83\xC2\xA9");
  // A part said to be UTF-8 that is not well formed still gives well-formed UTF-8.
  EXPECT_EQ(to_utf8("a\xC3", Reading::Utf8), "a\xEF\xBF\xBD");
  EXPECT_EQ(to_utf8("a\xE9", Reading::Ascii), "a\xC3\xA9");
  struct Case {
    const char* insert;
    Reading into;
    const char* want;
  };
  const Case cases[] = {
      {"\xE9", Reading::Utf8, "\xC3\xA9"},  // é typed into a UTF-8 name
      {"\xE9", Reading::Cp1252, "\xE9"},
      {"\xE9", Reading::Ascii, "\xE9"},
      {"\xC3\xA9", Reading::Cp1252, "\xE9"},            // a UTF-8 é into a cp1252 text
      {"\xC3\xA9", Reading::Ascii, "\xC3\xA9"},         // a program's bytes stay as given
      {"\xE6\x97\xA5", Reading::Cp1252, "?"},           // as Windows gives it to such a program
      {"\xC0\xAF", Reading::Utf8, "\xC3\x80\xC2\xAF"},  // ill-formed: cp1252
      {"plain", Reading::Utf8, "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(fitted(c.insert, c.into), c.want) << c.insert;
}
