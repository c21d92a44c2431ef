// Reads the fixed-offset records inside framework and game messages:
// little-endian, packed (a field may start at any offset), texts zero-
// terminated inside their fixed field. A payload shorter than its record
// reads as if padded with zero bytes: every byte past the end is 0, so a
// handler reads its whole record whatever arrived and nothing outside the
// payload is touched. (Server message bodies are streams: see BiosStream.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class RecordReader {
public:
    RecordReader(const void* data, size_t length)
        : m_pData(static_cast<const uint8_t*>(data)), m_nLength(data ? length : 0) {}

    uint8_t U8(size_t offset) const { return static_cast<uint8_t>(Load(offset, 1)); }
    uint16_t U16(size_t offset) const { return static_cast<uint16_t>(Load(offset, 2)); }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(Load(offset, 2)); }
    uint32_t U32(size_t offset) const { return static_cast<uint32_t>(Load(offset, 4)); }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(Load(offset, 4)); }
    uint64_t U64(size_t offset) const { return Load(offset, 8); }
    int64_t I64(size_t offset) const { return static_cast<int64_t>(Load(offset, 8)); }

    // The text of the field of `size` bytes at offset: its bytes (GBK, as
    // they are) up to the first NUL or the end of the field.
    std::string Text(size_t offset, size_t size) const;
    // `size` bytes from offset into dst, zeros for those past the end.
    void Copy(size_t offset, void* dst, size_t size) const;

    size_t Length() const { return m_nLength; }

private:
    uint64_t Load(size_t offset, size_t size) const;

    const uint8_t* m_pData;
    size_t m_nLength;
};
