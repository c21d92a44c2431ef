// PaintQueue: one of a paint surface's per-frame queues, a growable array of
// plain records. Elements are reserved first and committed afterwards, so a
// call that fails half-way leaves the queue as it was. Memory grows in steps
// of 32 elements (the text bytes in steps of 1024) and is kept between
// frames: queueing allocates nothing in the steady state.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

template <class T, uint32_t Step = 32>
class PaintQueue {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PaintQueue() = default;
    ~PaintQueue() { std::free(m_data); }
    PaintQueue(const PaintQueue&) = delete;
    PaintQueue& operator=(const PaintQueue&) = delete;

    // Room for n elements after the committed ones; null when memory runs
    // out (the queue is unchanged). Replaces any earlier uncommitted request.
    T* Reserve(uint32_t n) {
        const uint64_t wanted = uint64_t(m_used) + n;
        if (wanted > m_capacity) {
            const uint64_t capacity = wanted / Step * Step + Step;
            if (capacity * sizeof(T) > UINT32_MAX) return nullptr;
            void* grown = std::realloc(m_data, size_t(capacity) * sizeof(T));
            if (!grown) return nullptr;
            m_data = static_cast<T*>(grown);
            std::memset(static_cast<void*>(m_data + m_capacity), 0,
                        size_t(capacity - m_capacity) * sizeof(T));
            m_capacity = uint32_t(capacity);
        }
        m_requested = n;
        return m_data + m_used;
    }
    void Commit() {
        m_used += m_requested;
        m_requested = 0;
    }
    void Drop() { m_requested = 0; }
    // Empties the queue and zeroes what it held; the memory stays.
    void Clear() {
        if (m_data) std::memset(static_cast<void*>(m_data), 0, size_t(m_used) * sizeof(T));
        m_used = 0;
        m_requested = 0;
    }

    // Empties the queue without zeroing, for records that are always written
    // whole: a frame then costs no pass over the last frame's memory.
    void Rewind() {
        m_used = 0;
        m_requested = 0;
    }

    uint32_t Used() const { return m_used; }
    uint32_t Capacity() const { return m_capacity; }
    const T* Data() const { return m_data; }

private:
    T* m_data = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_used = 0;
    uint32_t m_requested = 0;
};
