// Code page 936 (GBK) at the platform edge. Text inside the program is GBK;
// FreeType, fontconfig, the window system and the clipboard speak Unicode, so
// every conversion between the two goes through these functions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// Bytes that cannot be converted become '?', so a damaged text still shows.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);

// The Unicode code point of a glyph code (a single byte, or lead × 256 + trail
// for a double-byte character); 0 when code page 936 has no such character.
char32_t GbkCodeToCodePoint(uint32_t code);

}  // namespace text
