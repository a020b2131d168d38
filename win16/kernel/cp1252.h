// The layer's text is Windows code page 1252; the desktop speaks UTF-8. This is the one
// table between them, below GDI (drawing, window titles, file names) and the hosts (typed
// characters, the clipboard), so that every part reads a byte as the same character.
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

}  // namespace win16::text
