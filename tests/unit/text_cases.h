// Strings for the tests of every place where the layer's text meets the desktop's UTF-8:
// ASCII, cp1252 bytes, well-formed UTF-8 and ill-formed UTF-8 (which the layer reads as
// cp1252). cp1252_test checks the `utf8` column against the C library's own conversion.
#pragma once

#include <string>

namespace bytana::test {

enum class Bytes { Ascii, Utf8, Cp1252 };

struct TextCase {
  const char* name;
  std::string bytes;  // the layer's text
  Bytes reading;      // what the layer's rule says the bytes are
  std::string utf8;   // the characters the user sees, in UTF-8
  // The layer's form of `utf8` pasted from the desktop into an empty field: cp1252 where
  // every character has a byte there (and those bytes do not read as UTF-8), else UTF-8.
  std::string pasted;
};

inline const TextCase kTextCases[] = {
    {"ascii", "plain.bin", Bytes::Ascii, "plain.bin", "plain.bin"},
    {"cp1252 letters", "caf\xE9 \xFC.bin", Bytes::Cp1252, "caf\xC3\xA9 \xC3\xBC.bin",
     "caf\xE9 \xFC.bin"},
    {"cp1252 letters of 0x80..0x9F", "\x9A\x9C\x9E\xFF \x8A\x8C\x8E\x9F", Bytes::Cp1252,
     "\xC5\xA1\xC5\x93\xC5\xBE\xC3\xBF \xC5\xA0\xC5\x92\xC5\xBD\xC5\xB8",
     "\x9A\x9C\x9E\xFF \x8A\x8C\x8E\x9F"},
    {"utf-8 of those letters", "\xC5\xA1\xC5\x93\xC3\xBF \xC5\xB8\xC3\x89", Bytes::Utf8,
     "\xC5\xA1\xC5\x93\xC3\xBF \xC5\xB8\xC3\x89", "\x9A\x9C\xFF \x9F\xC9"},
    {"cp1252 euro and quotes", "\x80 5 \x93ok\x94", Bytes::Cp1252,
     "\xE2\x82\xAC 5 \xE2\x80\x9Cok\xE2\x80\x9D", "\x80 5 \x93ok\x94"},
    {"utf-8 letters", "caf\xC3\xA9 \xC3\xBC.bin", Bytes::Utf8, "caf\xC3\xA9 \xC3\xBC.bin",
     "caf\xE9 \xFC.bin"},
    {"utf-8 beyond cp1252", "\xE6\x97\xA5\xE6\x9C\xAC.bin", Bytes::Utf8,
     "\xE6\x97\xA5\xE6\x9C\xAC.bin", "\xE6\x97\xA5\xE6\x9C\xAC.bin"},
    {"utf-8 of four bytes", "a\xF0\x9F\x98\x80z", Bytes::Utf8, "a\xF0\x9F\x98\x80z",
     "a\xF0\x9F\x98\x80z"},
    // Its cp1252 bytes (C3 83 C2 A9) would read as UTF-8 again: it stays UTF-8.
    {"utf-8 whose cp1252 form reads as utf-8", "\xC3\x83\xC2\xA9", Bytes::Utf8, "\xC3\x83\xC2\xA9",
     "\xC3\x83\xC2\xA9"},
    {"overlong slash",
     "\xC0\xAF"
     "x",
     Bytes::Cp1252,
     "\xC3\x80\xC2\xAF"
     "x",
     "\xC0\xAF"
     "x"},
    {"overlong of three bytes",
     "\xE0\x80\xAF"
     "e",
     Bytes::Cp1252,
     "\xC3\xA0\xE2\x82\xAC\xC2\xAF"
     "e",
     "\xE0\x80\xAF"
     "e"},
    {"surrogate",
     "\xED\xA0\x80"
     "a",
     Bytes::Cp1252,
     "\xC3\xAD\xC2\xA0\xE2\x82\xAC"
     "a",
     "\xED\xA0\x80"
     "a"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", Bytes::Cp1252,
     "\xC3\xB4\xC2\x90\xE2\x82\xAC\xE2\x82\xAC", "\xF4\x90\x80\x80"},
    {"cut short", "caf\xC3", Bytes::Cp1252, "caf\xC3\x83", "caf\xC3"},
    {"valid then a stray byte", "\xC3\xA9\xFF", Bytes::Cp1252, "\xC3\x83\xC2\xA9\xC3\xBF",
     "\xC3\xA9\xFF"},
};

}  // namespace bytana::test
