/*
 * Measures, steps over and copies NUL-terminated GBK text by whole characters. GbkCharSize alone
 * decides where a character ends and the other routines advance by its answer, so counts, lengths
 * and cuts agree.
 */
#include "engine/core/GbkText.h"

#include <cstring>

int GbkCharSize(const char* text) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

int GbkCharCount(const char* text) {
    int count = 0;
    for (; *text; text += GbkCharSize(text)) ++count;
    return count;
}

size_t GbkByteLength(const char* text, size_t count) {
    // A lead byte before the NUL is a character of one byte: all of it.
    if (count == 0) return std::strlen(text);
    const char* p = text;
    for (size_t n = 0; *p && (count == 0 || n < count); ++n) p += GbkCharSize(p);
    return static_cast<size_t>(p - text);
}

const char* GbkNextChar(const char* text) {
    return *text ? text + GbkCharSize(text) : text;
}

size_t GbkFittingLength(const char* text, size_t limit) {
    size_t length = 0;
    while (text && text[length]) {
        const size_t size = static_cast<size_t>(GbkCharSize(text + length));
        if (length + size > limit) break;
        length += size;
    }
    return length;
}

size_t CopyGbkText(char* out, size_t size, const char* text) {
    if (!out || size == 0) return 0;
    // One byte is held back for the NUL. Two double-byte characters going into size 4 have a limit
    // of 3: the first fits, the second would reach 4, so 2 bytes are copied.
    const size_t n = GbkFittingLength(text, size - 1);
    if (n) std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}
