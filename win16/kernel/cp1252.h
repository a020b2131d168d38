// The layer's text is Windows code page 1252; the desktop speaks UTF-8. This is the one
// table between them, and the one rule that says which of the two a string's bytes are,
// below GDI (drawing, window titles, file names), the controls (the clipboard, editing),
// the case functions and printing, so that every part reads a string as the same
// characters.
//
// The rule: a string that is well-formed UTF-8 and holds a character of more than one
// byte is UTF-8 (Linux file names); any other string with a byte above 0x7F is cp1252
// (what the keyboard types); a string of ASCII alone reads the same either way. The rule
// looks at the whole string: a part of a longer text reads as the text does, which is why
// the conversions below can be told the reading.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cstdint>
#include <string>
#include <string_view>

namespace win16::text {

// Whether the code page gives the byte a character: all but 0x81, 0x8D, 0x8F, 0x90, 0x9D.
bool cp1252_defined(uint8_t byte);
// The Unicode code point of a cp1252 byte. The five undefined bytes map to the C1
// controls of the same value, as Windows converts them, so that any byte string survives
// a round trip through UTF-8.
char32_t cp1252_to_unicode(uint8_t byte);
// The cp1252 byte of a code point, or 0 when the code page has no such character.
uint8_t unicode_to_cp1252(char32_t code);

// The length of the well-formed UTF-8 sequence at s (at most n bytes) and its code point,
// or 0 when it is not well formed: overlong forms, surrogates and values above U+10FFFF
// are refused.
int utf8_sequence(const unsigned char* s, size_t n, char32_t& code);
// Decodes the code point at `pos` and advances past it; an ill-formed sequence gives
// U+FFFD: a sequence cut short counts as one bad character up to where it stops, any
// other ill-formed byte as one of its own.
char32_t next_utf8(std::string_view text, size_t& pos);
void append_utf8(std::string& out, char32_t code);

std::string cp1252_to_utf8(std::string_view text);

// Characters outside cp1252 become `replacement`.
std::string utf8_to_cp1252(std::string_view text, char replacement = '?');

// --- the one rule ---------------------------------------------------------------------

enum class Reading : uint8_t {
  Ascii,   // no byte above 0x7F
  Utf8,    // well-formed UTF-8 with a character of more than one byte
  Cp1252,  // anything else
};
Reading reading_of(std::string_view bytes);
inline bool reads_as_utf8(std::string_view bytes) {
  return reading_of(bytes) == Reading::Utf8;
}

// The characters of a string in UTF-8, for the desktop (window titles, the clipboard,
// the PDF, CUPS, file names): read by the rule, or as `reading` says for a part of a
// longer text (Ascii: by the rule). The result is always well formed: a string said to
// be UTF-8 that is not keeps U+FFFD where its bytes are ill-formed.
std::string to_utf8(std::string_view bytes);
std::string to_utf8(std::string_view bytes, Reading reading);
// The same characters as UTF-16 code units (the PDF's text strings).
std::u16string to_utf16(std::string_view bytes);

// The bytes that put `insert` (read by the rule) into a text that reads as `into`, so
// that the joined text reads every character of both as they were: into a UTF-8 text as
// UTF-8, into a cp1252 text as cp1252 (a character that cp1252 lacks becomes "?", as
// Windows converts text for a program of its code page), into plain ASCII as it is.
std::string fitted(std::string_view insert, Reading into);
// Text from the desktop (UTF-8, as the clipboard holds it) as the layer's text: cp1252,
// as Windows gives text to a program of its code page, where every character has a byte
// there and those bytes do not read as UTF-8 themselves; else the UTF-8 as it is, so that
// no character is lost. Bytes that are not well-formed UTF-8 are cp1252 by the rule.
std::string from_desktop(std::string_view utf8);

}  // namespace win16::text
