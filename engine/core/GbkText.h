// GbkText: walking GBK (code page 936) text one character at a time.
//
// Every routine that looks for ASCII bytes inside text ('\', '/', ',', ...)
// must step over double-byte characters, because a trail byte can have the
// value of an ASCII character (0x5C is a common one). A lead byte (0x81 to
// 0xFE) starts a double-byte character unless the byte after it is the
// terminating NUL; then it counts as a single byte.
//
// Paths are scanned with platform::files::PathCharSize instead: they hold
// the install folder's UTF-8 bytes too, and a lead byte there pairs only with
// a real trail byte, so a separator after it stays a separator.
#pragma once

#include <cstddef>

inline bool IsGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// 2 for a double-byte character at `text`, else 1 (also at the NUL).
int GbkCharSize(const char* text);
// Number of characters up to the NUL.
int GbkCharCount(const char* text);
// Bytes taken by the first `count` characters, stopping at the NUL; a count
// of 0 gives the whole byte length.
size_t GbkByteLength(const char* text, size_t count);
// The character after the one at `text`; at the NUL, `text` itself.
const char* GbkNextChar(const char* text);
// Bytes of `text` (up to its NUL) that fit in `limit`: a character that would
// not fit whole is left out.
size_t GbkFittingLength(const char* text, size_t limit);
// Copies what fits of `text` (null copies nothing) into out[size], NUL
// included; returns the bytes copied. Every fixed text field is filled so.
size_t CopyGbkText(char* out, size_t size, const char* text);
