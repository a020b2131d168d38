// Fuzzes the Goto Record number reader: whatever is typed (up to the 35 characters the
// field takes), a number that is found is written back in either base so that reading
// the text again gives the same number, a number that fits is a record number (0 to
// 32,767), and nothing past the RECORD_FIELD_MAX characters the reader reads is looked at.
//
// Input: byte 0 picks the base (odd: hexadecimal), the rest is the field's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/record_number.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  int16_t hex = data[0] & 1;
  std::string whole(reinterpret_cast<const char*>(data + 1), size - 1);
  whole = whole.substr(0, whole.find('\0'));
  // What follows the characters the reader reads changes nothing.
  RecordEntry all, field;
  ReadRecordEntry(whole.c_str(), hex, &all);
  ReadRecordEntry(whole.substr(0, RECORD_FIELD_MAX).c_str(), hex, &field);
  check(all.Found == field.Found && strcmp(all.Digits, field.Digits) == 0 &&
        all.Fits == field.Fits);
  // What a user can type.
  std::string text = whole.substr(0, RECORD_TEXT_MAX);
  RecordEntry entry;
  memset(&entry, 0x5A, sizeof entry);
  int16_t found = ReadRecordEntry(text.c_str(), hex, &entry);
  check(found == entry.Found);
  if (!found) return 0;
  check(strnlen(entry.Digits, sizeof entry.Digits) < sizeof entry.Digits);
  if (entry.Fits) check(entry.Value >= 0 && !entry.Negative);
  for (int16_t base : {int16_t{0}, int16_t{1}}) {
    char out[RECORD_NUMBER_TEXT];
    memset(out, 0x5A, sizeof out);
    RecordEntryText(&entry, base, out);
    check(strnlen(out, sizeof out) < sizeof out);
    RecordEntry again;
    ReadRecordEntry(out, base, &again);
    check(again.Found && again.Negative == entry.Negative && again.Fits == entry.Fits);
    if (entry.Fits) check(again.Value == entry.Value);
    if (base == hex) check(strcmp(again.Digits, entry.Digits) == 0);
  }
  return 0;
}
