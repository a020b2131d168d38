// The Goto Record field's number reader. The digits are kept as text and converted
// between the bases digit by digit, so no number, however long, can overflow, wrap, or
// come back into range by losing its high digits.
#include "dialogs/record_number.h"

#include <cstring>

static int16_t DigitValue(char c, int16_t hex) {
  if (c >= '0' && c <= '9') return static_cast<int16_t>(c - '0');
  if (!hex) return -1;
  if (c >= 'A' && c <= 'F') return static_cast<int16_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<int16_t>(c - 'a' + 10);
  return -1;
}

// White space as the formatted-input routines skip it.
static int16_t IsBlank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

int16_t ReadRecordEntry(const char* text, int16_t hex, RecordEntry* entry) {
  memset(entry, 0, sizeof *entry);
  entry->Hex = hex ? 1 : 0;
  if (!text) return 0;
  size_t length = strnlen(text, RECORD_FIELD_MAX), i = 0;
  while (i < length && IsBlank(text[i])) ++i;
  int16_t negative = 0;
  if (i < length && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // "0x" belongs to a hexadecimal number only when a digit follows it; otherwise the
  // number is the 0 and reading stops at the x.
  if (hex && i + 2 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      DigitValue(text[i + 2], 1) >= 0)
    i += 2;
  size_t n = 0;
  int32_t value = 0;
  int16_t any = 0;
  for (; i < length; ++i) {
    int16_t d = DigitValue(text[i], entry->Hex);
    if (d < 0) break;
    any = 1;
    if (n == 0 && d == 0) continue;  // leading zeros say nothing
    entry->Digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    // Past 32,767 the value is not needed: the number does not fit, whatever follows.
    if (value <= 32767) value = value * (entry->Hex ? 16 : 10) + d;
  }
  if (!any) return 0;
  entry->Digits[n] = 0;
  entry->Found = 1;
  entry->Negative = static_cast<int16_t>(negative && n > 0);
  entry->Fits = static_cast<int16_t>(!entry->Negative && value <= 32767);
  entry->Value = entry->Fits ? static_cast<int16_t>(value) : 0;
  return 1;
}

// Converts the digit text from one base to the other by long division, least significant
// digit first.
static void ConvertDigits(const char* digits, int16_t from_hex, int16_t to_hex, char* out) {
  int16_t from = from_hex ? 16 : 10, to = to_hex ? 16 : 10;
  unsigned char number[RECORD_FIELD_MAX + 1];
  size_t length = strlen(digits), n = 0;
  for (size_t i = 0; i < length; ++i)
    number[i] = static_cast<unsigned char>(DigitValue(digits[i], from_hex));
  size_t start = 0;
  while (start < length) {
    unsigned remainder = 0;
    for (size_t i = start; i < length; ++i) {
      unsigned part = remainder * static_cast<unsigned>(from) + number[i];
      number[i] = static_cast<unsigned char>(part / static_cast<unsigned>(to));
      remainder = part % static_cast<unsigned>(to);
    }
    out[n++] = static_cast<char>(remainder < 10 ? '0' + remainder : 'A' + remainder - 10);
    while (start < length && number[start] == 0) ++start;
  }
  if (n == 0) out[n++] = '0';
  out[n] = 0;
  for (size_t i = 0, j = n; i + 1 < j; ++i, --j) {
    char c = out[i];
    out[i] = out[j - 1];
    out[j - 1] = c;
  }
}

char* RecordEntryText(const RecordEntry* entry, int16_t hex, char* out) {
  out[0] = 0;
  if (!entry->Found) return out;
  char* at = out;
  if (entry->Negative) *at++ = '-';
  if (entry->Digits[0] == 0)
    strcpy(at, "0");
  else if ((hex ? 1 : 0) == entry->Hex)
    strcpy(at, entry->Digits);
  else
    ConvertDigits(entry->Digits, entry->Hex, hex ? 1 : 0, at);
  return out;
}
