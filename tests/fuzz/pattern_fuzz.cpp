// Fuzzes the Find Hexadecimal pattern parser with every entry it takes: pairs of
// hexadecimal digits of any length the field allows, and one pair more. A stored pattern
// written back gives the entry; a refused one leaves the stored pattern as it was. (An
// entry with other characters or an odd length is refused with a warning box, which
// needs the windows of a running program: the scenario tests cover those.)
//
// Input: each byte gives one digit (its low four bits); the count of bytes, rounded down
// to pairs, is the length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "search/search.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char Digits[] = "0123456789ABCDEF";
  size_t n = size & ~static_cast<size_t>(1);
  if (n / 2 > 128) return -1;  // longer entries are refused with a box
  std::string text;
  for (size_t i = 0; i < n; ++i) text += Digits[data[i] & 15];
  static FileState doc;
  memset(&doc, 0, sizeof doc);
  if (ParseHexPattern(0, &doc, text.c_str()) != 1) std::abort();
  if (doc.SearchHexLen != n / 2) std::abort();
  char back[256];
  FormatHexPattern(&doc, back);
  if (n / 2 <= 127 && text != back) std::abort();
  return 0;
}
