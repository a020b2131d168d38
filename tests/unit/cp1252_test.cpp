// The one cp1252 table of the layer: every byte both ways, against the C library's own
// conversion, and the rules for what the code page leaves out.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "kernel/cp1252.h"

using namespace win16::text;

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
      {"caf\xC3\xA9", "caf\xE9"},              // é
      {"\xE2\x82\xAC" "5", "\x80" "5"},        // €
      {"\xE2\x84\xA2", "\x99"},                // ™
      {"\xC5\xB8", "\x9F"},                    // Ÿ
      {"\xC2\x81", "\x81"},                    // an undefined byte keeps its value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_to_cp1252(c.utf8), c.ansi) << c.utf8;
    EXPECT_EQ(cp1252_to_utf8(c.ansi), c.utf8) << c.utf8;
  }
  // Outside the code page, and ill-formed UTF-8 (a lone continuation byte, an overlong
  // slash, a truncated sequence).
  EXPECT_EQ(utf8_to_cp1252("x\xE4\xB8\xADy"), "x?y");
  EXPECT_EQ(utf8_to_cp1252("\x80" "a\xC0\xAF" "b\xE2\x82"), "?a??b?");
  EXPECT_EQ(unicode_to_cp1252(0x4E2D), 0);
  EXPECT_EQ(unicode_to_cp1252(0xE9), 0xE9);
}
