// Handle pools: images and fonts leave the graphics layer only as indices
// into fixed-size tables of object pointers. Handle 0 means none, so a zeroed
// field always means no object; valid handles are 1 to capacity - 1.
//
// A pool does not own its objects: removing a handle never deletes the
// object; the handle functions of each kind delete it themselves.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

class HandlePool {
public:
    static constexpr uint32_t kMinCapacity = 256;
    static constexpr uint32_t kMaxCapacity = 65536;
    static constexpr uint32_t kNoHandle = 0xFFFFFFFFu;  // what Add gives on failure

    // Allocates the zero-filled slot table; false when the pool has one
    // already or the capacity lies outside 256 to 65 536.
    bool Create(uint32_t capacity);
    // Registers an object at the next free index in cyclic order; kNoHandle
    // for a null object or a full pool.
    uint32_t Add(void* object);
    // Empties the slot and makes it the next index Add tries.
    bool Remove(uint32_t handle);
    // Lookups read the slot without the lock: null for an invalid handle.
    void* Get(uint32_t handle) const {
        return m_items && handle >= 1 && handle < m_capacity ? m_items[handle] : nullptr;
    }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetCount() const { return m_count; }

private:
    std::recursive_mutex m_lock;
    std::unique_ptr<void*[]> m_items;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_next = 1;
};

// The pools of the process, in their order.
enum PoolId : int {
    POOL_TEXTURE,  // Texture
    POOL_SCENE,    // off-screen paint surfaces the painter can address; never filled
    POOL_XFONT,    // XFont
    POOL_SURFACE,  // surface items the painter can draw; never filled
    POOL_COUNT,
};

class HandlePools {
public:
    // Creates the texture pool with 65 536 slots and the others with 256;
    // the first that fails is logged ("ERROR: POOL_TEXTURE." ...) and the
    // pools after it are not created.
    bool Init();
    HandlePool& operator[](PoolId id) { return m_pools[id]; }

private:
    HandlePool m_pools[POOL_COUNT];
};

// The process's one set, released at exit (registered objects are not
// deleted).
HandlePools& GetHandlePools();
bool InitHandlePools();
