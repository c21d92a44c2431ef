/*
 * Reads and writes message bodies through a single cursor over a buffer the caller owns. Read,
 * Write and ReadView check the remaining space before they move the cursor, and the integer and
 * string methods are built on them, so running past the end throws biosexception. A length or
 * count above its field's limit throws agproexception instead. Integers travel low byte first,
 * whatever the machine's own order.
 */
#include "framework/net/BiosStream.h"

#include <cstring>

const char* biosexception::what() const noexcept {
    switch (Code()) {
        case 1:
            return "biosexception 1: read past the end of the body";
        case 2:
            return "biosexception 2: write past the end of the send space";
        case 3:
            return "biosexception 3: key longer than 32 bytes";
        default:
            return "biosexception";
    }
}

const char* agproexception::what() const noexcept {
    return "agproexception 2: length or count above the field's maximum";
}

BiosStream BiosStream::Reader(const void* data, size_t length) {
    // The reader never writes through the pointer; one cursor type serves both modes.
    auto* begin = static_cast<uint8_t*>(const_cast<void*>(data));
    return BiosStream(begin, begin + length, kReader);
}

BiosStream BiosStream::Writer(void* data, size_t capacity) {
    auto* begin = static_cast<uint8_t*>(data);
    return BiosStream(begin, begin + capacity, kWriter);
}

void BiosStream::Write(const void* src, size_t length) {
    if (length > Remaining()) throw biosexception(2);
    // The guard lets an empty write pass a null source, which memcpy does not allow even for zero
    // bytes.
    if (length) std::memcpy(m_pCursor, src, length);
    m_pCursor += length;
}

void BiosStream::Read(void* dst, size_t length) {
    if (length > Remaining()) throw biosexception(1);
    if (length) std::memcpy(dst, m_pCursor, length);
    m_pCursor += length;
}

// Hands out a pointer into the buffer instead of a copy, so the view lasts only as long as the
// caller's buffer.
const uint8_t* BiosStream::ReadView(size_t length) {
    if (length > Remaining()) throw biosexception(1);
    const uint8_t* at = m_pCursor;
    m_pCursor += length;
    return at;
}

void BiosStream::WriteU16(uint16_t v) {
    uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Write(b, 2);
}

void BiosStream::WriteU32(uint32_t v) {
    uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                    static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    Write(b, 4);
}

uint8_t BiosStream::ReadU8() {
    uint8_t v;
    Read(&v, 1);
    return v;
}

uint16_t BiosStream::ReadU16() {
    uint8_t b[2];
    Read(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t BiosStream::ReadU32() {
    uint8_t b[4];
    Read(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

void BiosStream::WriteString(const char* text, size_t maxLength) {
    // Looks at one byte more than allowed, enough to tell a string that is too long without
    // scanning to its end.
    const size_t length = strnlen(text, maxLength + 1);
    if (length > maxLength) throw agproexception(2);
    // Check the whole string fits before writing its length, so a refused
    // string leaves no header behind.
    const size_t header = length < 0xFF ? 1 : length <= 0xFFFD ? 3 : 7;
    if (header + length > Remaining()) throw biosexception(2);
    if (length < 0xFF) {
        WriteU8(static_cast<uint8_t>(length));
    } else if (length <= 0xFFFD) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(length));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(length));
    }
    Write(text, length);
}

// Returns the length and adds no terminating zero. On a throw the cursor is back at the string's
// first byte.
size_t BiosStream::ReadString(char* dst, size_t maxLength) {
    uint8_t* const start = m_pCursor;
    size_t length = ReadU8();
    try {
        // The first byte alone already refuses the long forms for every field
        // shorter than 255 bytes.
        if (length > maxLength) throw agproexception(2);
        if (length == 0xFF) {
            length = ReadU16();
            if (length >= 0xFFFE) length = ReadU32();
        }
        // The long forms carry a new length, so the limit is checked again before anything is
        // copied into dst.
        if (length > maxLength) throw agproexception(2);
        Read(dst, length);
    } catch (...) {
        m_pCursor = start;
        throw;
    }
    return length;
}

void BiosStream::CheckCount(int64_t count, size_t capacity) {
    // Negative counts are refused first, so the cast to unsigned only sees values it keeps
    // unchanged.
    if (count < 0 || static_cast<uint64_t>(count) > capacity) throw agproexception(2);
}
