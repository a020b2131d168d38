// Conversions between the layer's text (Windows code page 1252 bytes) and the UTF-8 that
// SDL speaks, for typed characters and the desktop clipboard.
#pragma once
#ifndef WIN16_LAYER
#error "a private header of the win16 layer: the program and its tests include win16.h"
#endif

#include <cstdint>
#include <string>
#include <string_view>

namespace win16::host {

// The Unicode code point of a cp1252 byte. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value, as Windows
// does, so that any byte string survives a round trip.
char32_t cp1252_to_unicode(uint8_t byte);
// The cp1252 byte of a code point, or 0 when the code page has no such character.
uint8_t unicode_to_cp1252(char32_t code);

// Decodes the code point at `pos` and advances past it; an ill-formed sequence gives
// U+FFFD and advances by one byte.
char32_t next_utf8(std::string_view text, size_t& pos);

std::string cp1252_to_utf8(std::string_view text);
// Characters outside cp1252 become `replacement`.
std::string utf8_to_cp1252(std::string_view text, char replacement = '?');

}  // namespace win16::host
