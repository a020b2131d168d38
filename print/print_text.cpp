// The texts of one printed row: its offset, the bytes as characters and as hexadecimal.
#include <cstdio>

#include "print/print.h"

// Six digits hold every offset: the last row of the largest file (8,388,606 bytes) starts
// at 0x7FFFF0.
void OffsetLineText(uint32_t offset, char* text) {
  wsprintf(text, "%06lX:", offset);
}

// Bytes from 0x20 to 0x7F stand for themselves, every other byte for a dot; a blank
// follows the eighth, so the two halves of the row stand apart as in the hex column.
void CharLineText(const BYTE* bytes, char* text) {
  char* out = text;
  for (int i = 0; i < 16; ++i) {
    BYTE b = bytes[i];
    *out++ = (b >= 0x20 && b <= 0x7F) ? static_cast<char>(b) : '.';
    if (i == 7) *out++ = ' ';
  }
  *out = 0;
}

// Two upper-case digits and a blank for each byte, and two more blanks after the eighth.
void HexLineText(const BYTE* bytes, char* text) {
  static const char kDigits[] = "0123456789ABCDEF";
  char* out = text;
  for (int i = 0; i < 16; ++i) {
    *out++ = kDigits[bytes[i] >> 4];
    *out++ = kDigits[bytes[i] & 0x0F];
    *out++ = ' ';
    if (i == 7) {
      *out++ = ' ';
      *out++ = ' ';
    }
  }
  *out = 0;
}
