// Byte-stream codec of the V10 server protocol.
//
// Wire format of every message body:
// - Integers are little-endian and copied raw: u8, u16, u32. Nothing is padded
//   or aligned; records are read and written field by field in wire order.
// - A string is its length followed by its bytes (GBK, no terminator):
//     0..254           one byte, the length
//     255..0xFFFD      0xFF, then a u16 length
//     0xFFFE and more  0xFF, 0xFFFF, then a u32 length
//   A reader also takes a u32 after a u16 of 0xFFFE.
// - Every string and count has a maximum. A reader refuses a length or count
//   above it with agproexception(2) before copying anything, whatever form the
//   length came in: the 503-byte fields are reachable through the u16 form, so
//   checking only the first length byte would let 65 533 bytes into a 504-byte
//   field. Writers refuse the same way, so a peer never receives what we would
//   refuse ourselves.
// - A read that runs past the end of the body throws biosexception(1); a write
//   past the end of the send space throws biosexception(2). The cursor does not
//   move on a refused read or write.
// Decoders zero their record before reading, so a stored string shorter than
// its field always ends with a NUL, and a record is either decoded whole or
// the caller drops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>

// What both codec exceptions share: a code, and a text for the log.
class codecexception : public std::exception {
public:
    int Code() const { return m_nCode; }

protected:
    explicit codecexception(int code) : m_nCode(code) {}

private:
    int m_nCode;
};

// The buffer ran out: 1 while reading, 2 while writing; 3 for a received key
// longer than 32 bytes.
class biosexception : public codecexception {
public:
    explicit biosexception(int code) : codecexception(code) {}
    const char* what() const noexcept override;
};

// A length or count above its field's maximum (code 2).
class agproexception : public codecexception {
public:
    explicit agproexception(int code) : codecexception(code) {}
    const char* what() const noexcept override;
};

class BiosStream {
public:
    enum Mode { kReader = 1, kWriter = 2 };

    // A reader over a received body.
    static BiosStream Reader(const void* data, size_t length);
    // A writer over send space of `capacity` bytes.
    static BiosStream Writer(void* data, size_t capacity);

    void Write(const void* src, size_t length);
    void Read(void* dst, size_t length);
    void ReadByte(uint8_t* dst) { Read(dst, 1); }
    // The next `length` bytes where they lie, read past without a copy.
    const uint8_t* ReadView(size_t length);

    void WriteU8(uint8_t v) { Write(&v, 1); }
    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();

    // Writes strnlen(text, maxLength + 1) bytes in the shortest length form;
    // a text longer than maxLength is refused with agproexception(2).
    void WriteString(const char* text, size_t maxLength);
    // Reads a string into dst, which holds at least maxLength bytes. The bytes
    // are copied as they are; the caller's zeroed field supplies the NUL.
    // Returns the length read.
    size_t ReadString(char* dst, size_t maxLength);

    // A count field: refused with agproexception(2) above `capacity`.
    static void CheckCount(int64_t count, size_t capacity);

    size_t Remaining() const { return static_cast<size_t>(m_pEnd - m_pCursor); }
    // Bytes read or written so far.
    size_t Offset() const { return static_cast<size_t>(m_pCursor - m_pBegin); }
    Mode GetMode() const { return m_nMode; }

private:
    BiosStream(uint8_t* begin, uint8_t* end, Mode mode)
        : m_pBegin(begin), m_pCursor(begin), m_pEnd(end), m_nMode(mode) {}

    uint8_t* m_pBegin;
    uint8_t* m_pCursor;
    uint8_t* m_pEnd;
    Mode m_nMode;
};
