/*
 * Reads CLOCK_MONOTONIC as nanoseconds and derives the other units from that. GetClock returns
 * whatever g_clock points to, so SetClock and ScopedClock redirect later readings and waits alike.
 * The pointer does not own its clock, which must outlive its installation.
 */
#include "platform/window/Clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>

namespace platform::window {
namespace {

uint64_t MonotonicNanoseconds() {
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

class SystemClock : public Clock {
public:
    uint64_t Milliseconds() override { return MonotonicNanoseconds() / 1000000; }
    uint64_t Counter() override { return MonotonicNanoseconds(); }
    uint64_t CounterFrequency() override { return 1000000000; }
    int Poll(pollfd* fds, size_t count, uint64_t microseconds) override {
        // The end is fixed once, so a wait restarted after a signal gets only the time left.
        const uint64_t end = MonotonicNanoseconds() + microseconds * 1000;
        for (;;) {
            const uint64_t now = MonotonicNanoseconds();
            const uint64_t left = end > now ? end - now : 0;
            timespec wait{static_cast<time_t>(left / 1000000000),
                          static_cast<long>(left % 1000000000)};
            const int ready = ::ppoll(fds, count, &wait, nullptr);
            // A failure other than EINTR is reported as nothing ready.
            if (ready >= 0 || errno != EINTR) return ready < 0 ? 0 : ready;
        }
    }
    void Sleep(uint32_t milliseconds) override {
        timespec wait{static_cast<time_t>(milliseconds / 1000),
                      static_cast<long>(milliseconds % 1000) * 1000000};
        // An interrupted nanosleep stores the unslept rest in wait, and the next pass sleeps just
        // that.
        while (::nanosleep(&wait, &wait) != 0) {
        }
    }
};

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;

}  // namespace

uint64_t CounterMicroseconds() {
    Clock& clock = GetClock();
    const uint64_t frequency = clock.CounterFrequency();
    // Scaling the frequency first keeps the counter from overflowing: 1000000000 ticks per second
    // divides by 1000, while 1000 ticks per second multiplies by 1000.
    if (frequency >= 1000000) return clock.Counter() / (frequency / 1000000);
    return clock.Counter() * (1000000 / (frequency ? frequency : 1));
}

Clock& GetClock() {
    return *g_clock;
}

void SetClock(Clock* clock) {
    g_clock = clock ? clock : &g_systemClock;
}

ScopedClock::ScopedClock(Clock& clock) : m_previous(g_clock) {
    g_clock = &clock;
}

ScopedClock::~ScopedClock() {
    g_clock = m_previous;
}

}  // namespace platform::window
