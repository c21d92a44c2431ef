// GrowBuffer: a growable, zero-filled byte block (C heap, grown with
// realloc in whole 1024-byte steps), and the exception the engine's buffers
// throw.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolk::memory {

// Thrown by value; no base class, and nothing catches it by type.
class memory_exception {
public:
    static constexpr uint32_t INDEX_OUT_OF_RANGE = 2;  // index at or past the capacity
    static constexpr uint32_t NO_BUFFER = 4;           // the data pointer is null
    explicit memory_exception(uint32_t code) : m_code(code) {}
    uint32_t Code() const { return m_code; }

private:
    uint32_t m_code;
};

}  // namespace tolk::memory

class GrowBuffer {
public:
    static constexpr uint32_t STEP = 1024;

    GrowBuffer() = default;
    ~GrowBuffer();
    GrowBuffer(const GrowBuffer&) = delete;
    GrowBuffer& operator=(const GrowBuffer&) = delete;

    // Makes room for `count` more bytes after the used ones (0 means 1024)
    // and returns the first free byte. The block grows, zero-filled, as soon
    // as the request reaches the room left, to the first whole step larger
    // than used + count. Null when it can't grow (the old block stays).
    // Throws NO_BUFFER when no growth was needed and there is no block.
    uint8_t* Reserve(uint32_t count);

    // Byte at `index`: throws NO_BUFFER without a block and
    // INDEX_OUT_OF_RANGE at or past the capacity (not the used count).
    uint8_t& At(uint32_t index);

    uint8_t* Data() const { return m_data; }
    uint32_t Capacity() const { return m_byteCapacity; }
    uint32_t Used() const { return m_used; }
    void SetUsed(uint32_t used) { m_used = used; }
    uint32_t Requested() const { return m_requested; }

private:
    uint8_t* m_data = nullptr;
    uint32_t m_byteCapacity = 0;
    uint32_t m_elementCapacity = 0;
    uint32_t m_used = 0;
    uint32_t m_requested = 0;
};
