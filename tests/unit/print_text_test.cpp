// The texts of a printed row: the characters column and the hexadecimal column.
#include <gtest/gtest.h>

#include <string>

#include "print/print.h"

namespace {

std::string char_line(const BYTE* bytes) {
  char text[64];
  memset(text, 'x', sizeof text);
  CharLineText(bytes, text);
  return text;
}

std::string hex_line(const BYTE* bytes) {
  char text[64];
  memset(text, 'x', sizeof text);
  HexLineText(bytes, text);
  return text;
}

TEST(PrintText, EveryByteValueInBothColumns) {
  // All 256 byte values, 16 rows of 16: what each row's two texts must be.
  for (int row = 0; row < 16; ++row) {
    BYTE bytes[16];
    std::string chars, hex;
    for (int i = 0; i < 16; ++i) {
      int b = row * 16 + i;
      bytes[i] = static_cast<BYTE>(b);
      chars += (b >= 0x20 && b <= 0x7F) ? static_cast<char>(b) : '.';
      char two[4];
      snprintf(two, sizeof two, "%02X ", b);
      hex += two;
      if (i == 7) {
        chars += ' ';
        hex += "  ";
      }
    }
    SCOPED_TRACE(row);
    EXPECT_EQ(char_line(bytes), chars);
    EXPECT_EQ(hex_line(bytes), hex);
    EXPECT_EQ(char_line(bytes).size(), 17u);
    EXPECT_EQ(hex_line(bytes).size(), 50u);
  }
}

TEST(PrintText, TheEdgesOfThePrintableRange) {
  const BYTE bytes[16] = {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x00, 'A',
                          'z',  '0',  0x0D, 0x0A, 0x09, 0xA0, 0xE9, '~'};
  EXPECT_EQ(char_line(bytes), ". ~\x7F...A z0.....~");
  EXPECT_EQ(hex_line(bytes), "1F 20 7E 7F 80 FF 00 41   7A 30 0D 0A 09 A0 E9 7E ");
}

TEST(PrintText, TheOffsetOfARow) {
  // Record 3, row 2: the offset the program formats for the offset column.
  char text[16];
  wsprintf(text, "%06lX:", static_cast<uint32_t>(3) * 256 + 2 * 16);
  EXPECT_STREQ(text, "000320:");
  wsprintf(text, "%06lX:", static_cast<uint32_t>(32767) * 256 + 15 * 16);
  EXPECT_STREQ(text, "7FFFF0:");
}

}  // namespace
