// The texts of a printed row: the offset column, the characters column and the
// hexadecimal column.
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
  // All 256 byte values, 16 rows of 16: row r holds the bytes r * 16 to r * 16 + 15.
  struct Row {
    const char* chars;
    const char* hex;
  } rows[16] = {
      {"........ ........", "00 01 02 03 04 05 06 07   08 09 0A 0B 0C 0D 0E 0F "},
      {"........ ........", "10 11 12 13 14 15 16 17   18 19 1A 1B 1C 1D 1E 1F "},
      {" !\"#$%&' ()*+,-./", "20 21 22 23 24 25 26 27   28 29 2A 2B 2C 2D 2E 2F "},
      {"01234567 89:;<=>?", "30 31 32 33 34 35 36 37   38 39 3A 3B 3C 3D 3E 3F "},
      {"@ABCDEFG HIJKLMNO", "40 41 42 43 44 45 46 47   48 49 4A 4B 4C 4D 4E 4F "},
      {"PQRSTUVW XYZ[\\]^_", "50 51 52 53 54 55 56 57   58 59 5A 5B 5C 5D 5E 5F "},
      {"`abcdefg hijklmno", "60 61 62 63 64 65 66 67   68 69 6A 6B 6C 6D 6E 6F "},
      {"pqrstuvw xyz{|}~\x7F", "70 71 72 73 74 75 76 77   78 79 7A 7B 7C 7D 7E 7F "},
      {"........ ........", "80 81 82 83 84 85 86 87   88 89 8A 8B 8C 8D 8E 8F "},
      {"........ ........", "90 91 92 93 94 95 96 97   98 99 9A 9B 9C 9D 9E 9F "},
      {"........ ........", "A0 A1 A2 A3 A4 A5 A6 A7   A8 A9 AA AB AC AD AE AF "},
      {"........ ........", "B0 B1 B2 B3 B4 B5 B6 B7   B8 B9 BA BB BC BD BE BF "},
      {"........ ........", "C0 C1 C2 C3 C4 C5 C6 C7   C8 C9 CA CB CC CD CE CF "},
      {"........ ........", "D0 D1 D2 D3 D4 D5 D6 D7   D8 D9 DA DB DC DD DE DF "},
      {"........ ........", "E0 E1 E2 E3 E4 E5 E6 E7   E8 E9 EA EB EC ED EE EF "},
      {"........ ........", "F0 F1 F2 F3 F4 F5 F6 F7   F8 F9 FA FB FC FD FE FF "},
  };
  for (int row = 0; row < 16; ++row) {
    BYTE bytes[16];
    for (int i = 0; i < 16; ++i) bytes[i] = static_cast<BYTE>(row * 16 + i);
    SCOPED_TRACE(row);
    EXPECT_EQ(char_line(bytes), rows[row].chars);
    EXPECT_EQ(hex_line(bytes), rows[row].hex);
  }
}

TEST(PrintText, TheEdgesOfThePrintableRange) {
  const BYTE bytes[16] = {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF, 0x00, 'A',
                          'z',  '0',  0x0D, 0x0A, 0x09, 0xA0, 0xE9, '~'};
  EXPECT_EQ(char_line(bytes), ". ~\x7F...A z0.....~");
  EXPECT_EQ(hex_line(bytes), "1F 20 7E 7F 80 FF 00 41   7A 30 0D 0A 09 A0 E9 7E ");
}

TEST(PrintText, TheOffsetOfARow) {
  // The offset column as PrintRecord draws it: record x 256 + row x 16.
  struct Case {
    uint32_t offset;
    const char* text;
  } cases[] = {
      {0x000000, "000000:"},                         // record 0, row 0
      {0x00000F, "00000F:"},                         // a digit above 9, in upper case
      {0x000320, "000320:"},                         // record 3, row 2
      {0x00A5C0, "00A5C0:"}, {0x7FFFF0, "7FFFF0:"},  // the last row of the largest file
      {0xFFFFF0, "FFFFF0:"},                         // record 65535, row 15: still six digits
  };
  for (const Case& c : cases) {
    char text[16];
    memset(text, 'x', sizeof text);
    OffsetLineText(c.offset, text);
    EXPECT_STREQ(text, c.text) << std::hex << c.offset;
  }
}

}  // namespace
