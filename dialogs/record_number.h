// Reading a record number from the Goto Record field, as the C library's formatted input
// reads "%X" and "%d", but with the whole number kept: a number of any length is read
// exactly, so that it can be refused and named as typed, never wrapped into range.
#pragma once

#include <cstdint>

// A user types at most this many characters into the field.
#define RECORD_TEXT_MAX 35

// The field is read, and the reader reads, up to this many characters: a typed number
// written in the other base by a base switch grows (35 hexadecimal digits are 43 decimal
// ones), and it must be read whole again.
#define RECORD_FIELD_MAX 47

// Enough for a number of RECORD_FIELD_MAX digits written in the other base (47 hex
// digits are 57 decimal ones), a sign and the terminator.
#define RECORD_NUMBER_TEXT 64

typedef struct tagRecordEntry {
  int16_t Found;     // 1 when the text holds a number at all
  int16_t Negative;  // 1 for a number below zero ("-0" is zero)
  int16_t Fits;      // 1 when the number is 0 to 32,767, the range of any record number
  int16_t Value;     // the number, when it fits
  int16_t Hex;       // 1 when Digits are hexadecimal, 0 when decimal
  char Digits[RECORD_FIELD_MAX + 1];  // the magnitude, upper-case, without leading zeros
} RecordEntry;

// Reads a number from the first RECORD_FIELD_MAX characters of text: leading white space
// is skipped, then an optional sign, then (in hexadecimal) an optional "0x" or "0X", then
// the digits of the base; reading stops at the first other character, and the rest is
// ignored. Returns Found.
int16_t ReadRecordEntry(const char* text, int16_t hex, RecordEntry* entry);

// Writes the number that was read in the given base, as "%X" or "%d" writes a number:
// upper-case hexadecimal without prefix, or decimal, with "-" before a negative number.
// `out` holds RECORD_NUMBER_TEXT bytes; a text without a number gives "".
char* RecordEntryText(const RecordEntry* entry, int16_t hex, char* out);
