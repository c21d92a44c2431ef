/*
 * Hands out integer handles for object pointers and takes them back. InitHandlePools creates the
 * tables of the shared set; until then Add fails and Get gives null. Changes to a pool are made
 * under its lock.
 */
#include "engine/core/HandlePool.h"

#include <new>

#include "engine/core/Log.h"

bool HandlePool::Create(uint32_t capacity) {
    std::lock_guard guard(m_lock);
    if (m_items || capacity < kMinCapacity || capacity > kMaxCapacity) return false;
    m_items.reset(new (std::nothrow) void*[capacity]());
    if (!m_items) return false;
    m_capacity = capacity;
    m_count = 0;
    m_next = 1;
    return true;
}

uint32_t HandlePool::Add(void* object) {
    std::lock_guard guard(m_lock);
    // Slot 0 is never given out, so a pool of 256 is full at 255 objects.
    if (!object || !m_items || m_count >= m_capacity - 1) return kNoHandle;
    // A free slot exists, so the cyclic search ends.
    for (;;) {
        uint32_t index = m_next;
        m_next = index + 1 == m_capacity ? 1 : index + 1;
        if (!m_items[index]) {
            m_items[index] = object;
            ++m_count;
            return index;
        }
    }
}

bool HandlePool::Remove(uint32_t handle) {
    std::lock_guard guard(m_lock);
    // An empty slot also ends here, so removing a handle twice leaves the count right.
    if (!Get(handle)) return false;
    m_items[handle] = nullptr;
    // The next Add tries this index first, so a handle kept after Remove can soon name another
    // object.
    m_next = handle;
    if (m_count > 0) --m_count;
    return true;
}

bool HandlePools::Init() {
    struct Plan {
        uint32_t capacity;
        const char* failure;
    };
    // Rows are indexed by PoolId and must keep the enum's order.
    static constexpr Plan kPlans[POOL_COUNT] = {
        {65536, "ERROR: POOL_TEXTURE."},
        {256, "ERROR: POOL_SCENE."},
        {256, "ERROR: POOL_XFONT."},
        {256, "ERROR: POOL_SURFACE."},
    };
    for (int id = 0; id < POOL_COUNT; ++id) {
        if (!m_pools[id].Create(kPlans[id].capacity)) {
            WriteLog(LOG_INFO, "%s", kPlans[id].failure);
            return false;
        }
    }
    return true;
}

HandlePools& GetHandlePools() {
    static HandlePools pools;
    return pools;
}

bool InitHandlePools() {
    return GetHandlePools().Init();
}
