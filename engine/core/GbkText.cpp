#include "engine/core/GbkText.h"

int GbkCharSize(const char* text) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[0])) && text[1] != '\0' ? 2 : 1;
}

int GbkCharCount(const char* text) {
    int count = 0;
    for (; *text; text += GbkCharSize(text)) ++count;
    return count;
}

size_t GbkByteLength(const char* text, size_t count) {
    const char* p = text;
    for (size_t n = 0; *p && (count == 0 || n < count); ++n) p += GbkCharSize(p);
    return static_cast<size_t>(p - text);
}

const char* GbkNextChar(const char* text) {
    return *text ? text + GbkCharSize(text) : text;
}
