/*
 * Grows a heap block on demand and hands out its free tail; Reserve does not advance the used
 * count, so the caller records what it wrote with SetUsed.
 */
#include "engine/core/GrowBuffer.h"

#include <cstdlib>
#include <cstring>

GrowBuffer::~GrowBuffer() {
    std::free(m_data);
}

uint8_t* GrowBuffer::Reserve(uint32_t count) {
    if (count == 0) count = STEP;
    m_requested = count;
    if (count >= m_byteCapacity - m_used) {
        uint64_t wanted = uint64_t{m_used} + count;
        // Rounds to a step strictly above the need: on an empty buffer, 100 gives 1024 and 1024
        // gives 2048.
        uint64_t size = m_byteCapacity + ((wanted - m_byteCapacity) / STEP + 1) * STEP;
        if (size > UINT32_MAX) return nullptr;
        auto* grown = static_cast<uint8_t*>(std::realloc(m_data, static_cast<size_t>(size)));
        if (!grown) return nullptr;
        // Clearing starts at the used count, so bytes written past it without SetUsed are lost on
        // growth.
        std::memset(grown + m_used, 0, static_cast<size_t>(size) - m_used);
        m_data = grown;
        m_byteCapacity = m_elementCapacity = static_cast<uint32_t>(size);
    }
    if (!m_data) throw tolk::memory::memory_exception(tolk::memory::memory_exception::NO_BUFFER);
    return m_data + m_used;
}

uint8_t& GrowBuffer::At(uint32_t index) {
    using tolk::memory::memory_exception;
    if (!m_data) throw memory_exception(memory_exception::NO_BUFFER);
    if (index >= m_elementCapacity) throw memory_exception(memory_exception::INDEX_OUT_OF_RANGE);
    return m_data[index];
}
