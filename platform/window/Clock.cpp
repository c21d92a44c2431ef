#include "platform/window/Clock.h"

#include <time.h>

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
    void Sleep(uint32_t milliseconds) override {
        timespec wait{static_cast<time_t>(milliseconds / 1000),
                      static_cast<long>(milliseconds % 1000) * 1000000};
        while (::nanosleep(&wait, &wait) != 0) {
        }
    }
};

SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;

}  // namespace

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
