// Clock: the program's one source of time.
//
// Everything that measures time (frame pacing, timers, the log's file names)
// asks this clock, so a test can install a ManualClock and step time
// deterministically. The real clock is CLOCK_MONOTONIC: milliseconds since
// the system started, never going backwards.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>

namespace platform::window {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary fixed start (the system's start for
    // the real clock).
    virtual uint64_t Milliseconds() = 0;
    // High-resolution counter and its ticks per second.
    virtual uint64_t Counter() = 0;
    virtual uint64_t CounterFrequency() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    // Waits until one of `fds` is ready or `microseconds` of this clock have
    // passed; the number of ready descriptors, 0 when the time ran out (as
    // poll reports them). The message queue waits here while the loop idles.
    virtual int Poll(pollfd* fds, size_t count, uint64_t microseconds) = 0;
};

// A clock that only moves when told to; Sleep advances it instead of
// blocking, and so does a wait with nothing ready. Its counter runs at
// 1 000 000 ticks per second.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint64_t startMilliseconds = 0)
        : m_microseconds(startMilliseconds * 1000) {}
    uint64_t Milliseconds() override { return m_microseconds / 1000; }
    uint64_t Counter() override { return m_microseconds; }
    uint64_t CounterFrequency() override { return 1000000; }
    void Sleep(uint32_t milliseconds) override { Advance(milliseconds); }
    // Ready descriptors are reported at once; otherwise the wait hook runs (a
    // test posts from it, or moves time as far as it likes), or time jumps to
    // the end of the wait. Then the descriptors are looked at again.
    int Poll(pollfd* fds, size_t count, uint64_t microseconds) override {
        if (int ready = ::poll(fds, count, 0); ready != 0) return ready;
        if (m_waitHook)
            m_waitHook(microseconds);
        else
            AdvanceMicroseconds(microseconds);
        return ::poll(fds, count, 0);
    }
    void SetWaitHook(std::function<void(uint64_t microseconds)> hook) {
        m_waitHook = std::move(hook);
    }
    void Advance(uint64_t milliseconds) { m_microseconds += milliseconds * 1000; }
    void AdvanceMicroseconds(uint64_t microseconds) { m_microseconds += microseconds; }

private:
    uint64_t m_microseconds;
    std::function<void(uint64_t)> m_waitHook;
};

// The installed clock (the real one unless a test installed another).
Clock& GetClock();
// Installs `clock` (not owned; null restores the real clock).
void SetClock(Clock* clock);

// Shorthands for GetClock().
inline uint64_t TickCount() {
    return GetClock().Milliseconds();
}
inline uint64_t PerformanceCounter() {
    return GetClock().Counter();
}
inline uint64_t PerformanceFrequency() {
    return GetClock().CounterFrequency();
}
inline void Sleep(uint32_t milliseconds) {
    GetClock().Sleep(milliseconds);
}
// The counter in microseconds.
uint64_t CounterMicroseconds();

// Installs a clock for the lifetime of a scope, restoring the previous one.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_previous;
};

}  // namespace platform::window
