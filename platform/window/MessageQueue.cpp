// The program's one message queue. Posted messages are guarded by a mutex
// because other threads post; timers and polled sources belong to the main
// thread.
#include "platform/window/MessageQueue.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/window/Clock.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowInternals.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace platform::window {
namespace {

struct Posted {
    std::mutex lock;
    std::deque<MSG> messages;
    std::unordered_set<uintptr_t> live;  // windows that can be posted to
    bool quit = false;
    int quitCode = 0;
};

struct Timer {
    HWND hwnd;
    uintptr_t id;
    uint32_t elapse;
    uint64_t due;
};

struct PollSource {
    int id;
    std::function<void()> poll;
    PollWait wait;
    // Removed while a look runs: struck from the list when the outermost one ends.
    bool removed = false;
};

// How often a caption drag follows the cursor while the loop waits.
constexpr uint64_t kSystemMoveLookMicroseconds = 5000;

// Ends a WaitMessage from any thread: a post while the main thread waits
// writes to it. Made once, kept for the process.
class WakeUp {
public:
    WakeUp() : m_fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    int Fd() const { return m_fd; }
    // Set by the waiter before its last look at the queue; a post that comes
    // after that look sees it and wakes the waiter.
    void Arm(bool armed) { m_armed.store(armed); }
    void Signal() {
        if (m_fd < 0 || !m_armed.load()) return;
        const uint64_t one = 1;
        ssize_t written = ::write(m_fd, &one, sizeof one);
        (void)written;  // a counter already at its limit wakes the waiter all the same
    }
    void Drain() {
        uint64_t count;
        if (m_fd >= 0) {
            ssize_t read = ::read(m_fd, &count, sizeof count);
            (void)read;  // nothing to read: nobody posted
        }
    }

private:
    int m_fd;
    std::atomic<bool> m_armed{false};
};

WakeUp& Wake() {
    static WakeUp wake;
    return wake;
}

Posted& Queue() {
    static Posted queue;
    return queue;
}

std::vector<Timer> g_timers;
std::vector<PollSource> g_pollSources;
int g_lastPollId = 0;
int g_gatherDepth = 0;  // looks at the sources now running (a source may pump again)

bool InRange(UINT message, UINT first, UINT last) {
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool TakePosted(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    auto it = std::find_if(q.messages.begin(), q.messages.end(), [&](const MSG& m) {
        return (!hwnd || m.hwnd == hwnd) && InRange(m.message, first, last);
    });
    if (it == q.messages.end()) return false;
    *msg = *it;
    if (remove) q.messages.erase(it);
    return true;
}

bool TakeQuit(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    if (hwnd || !InRange(WM_QUIT, first, last)) return false;
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    if (!q.quit) return false;
    *msg = {nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, TickCount()};
    if (remove) q.quit = false;
    return true;
}

bool TakeTimer(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
    if (!InRange(WM_TIMER, first, last)) return false;
    uint64_t now = TickCount();
    for (Timer& t : g_timers) {
        if (t.due > now || (hwnd && t.hwnd != hwnd)) continue;
        *msg = {t.hwnd, WM_TIMER, t.id, 0, now};
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

// What happened outside since the last look: native events, a caption drag,
// the polled sources.
void Gather() {
    ActiveWindowSystem().PollEvents();
    internal::ContinueSystemMove();
    // A source may add or remove sources while it runs: one added now is
    // polled from the next look on, one removed is only marked until the
    // outermost look ends. Each call runs on a copy, since the list may grow
    // under it.
    ++g_gatherDepth;
    const size_t count = g_pollSources.size();
    for (size_t i = 0; i < count; ++i) {
        if (g_pollSources[i].removed) continue;
        const std::function<void()> poll = g_pollSources[i].poll;
        poll();
    }
    if (--g_gatherDepth == 0)
        std::erase_if(g_pollSources, [](const PollSource& s) { return s.removed; });
}

}  // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Posted& q = Queue();
    {
        std::lock_guard guard(q.lock);
        if (hwnd && !q.live.count(reinterpret_cast<uintptr_t>(hwnd))) return false;
        q.messages.push_back({hwnd, message, wParam, lParam, TickCount()});
    }
    Wake().Signal();
    return true;
}

void PostQuitMessage(int exitCode) {
    Posted& q = Queue();
    {
        std::lock_guard guard(q.lock);
        q.quit = true;
        q.quitCode = exitCode;
    }
    Wake().Signal();
}

bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (!msg) return false;
    bool take = (remove & PM_REMOVE) != 0;
    bool found = TakePosted(msg, hwnd, first, last, take);
    if (!found) {
        Gather();
        found = TakePosted(msg, hwnd, first, last, take) ||
                TakeQuit(msg, hwnd, first, last, take) || TakeTimer(msg, hwnd, first, last, take) ||
                (InRange(WM_PAINT, first, last) && internal::TakeDuePaint(hwnd, msg, take));
    }
    if (found && take) internal::NoteInput(*msg);
    return found;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg || !msg->hwnd) return 0;
    // Child windows lie over their frame: they take the mouse first.
    MSG routed;
    if (internal::RouteMouseToChild(*msg, &routed)) {
        UINT m = msg->message;
        bool press = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN ||
                     m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK;
        if (press && !GetCapture()) SendMessage(msg->hwnd, WM_PARENTNOTIFY, m, msg->lParam);
        return SendMessage(routed.hwnd, routed.message, routed.wParam, routed.lParam);
    }
    return SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapse) {
    if (!IsWindow(hwnd) || id == 0) return 0;
    elapse = std::max<uint32_t>(elapse, 1);
    uint64_t due = TickCount() + elapse;
    for (Timer& t : g_timers) {
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.due = due;
            return id;
        }
    }
    g_timers.push_back({hwnd, id, elapse, due});
    return id;
}

bool KillTimer(HWND hwnd, uintptr_t id) {
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == g_timers.end()) return false;
    g_timers.erase(it);
    return true;
}

int AddPollSource(std::function<void()> poll, PollWait wait) {
    g_pollSources.push_back({++g_lastPollId, std::move(poll), std::move(wait)});
    return g_lastPollId;
}

namespace {

bool PostedOrQuitWaiting() {
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    return q.quit || !q.messages.empty();
}

// Microseconds until the first timer is due (0: one is due), at most `limit`.
uint64_t UntilFirstTimer(uint64_t limit) {
    const uint64_t now = CounterMicroseconds();
    for (const Timer& t : g_timers) {
        const uint64_t due = t.due * 1000;
        limit = std::min(limit, due > now ? due - now : 0);
    }
    return limit;
}

}  // namespace

bool WaitMessage(uint64_t microseconds) {
    MSG paint;
    if (PostedOrQuitWaiting() || internal::TakeDuePaint(nullptr, &paint, false)) return true;
    uint64_t wait = UntilFirstTimer(microseconds);
    if (wait == 0) return true;
    WindowSystem& system = ActiveWindowSystem();
    if (system.EventsWaiting()) return true;
    // Kept between waits: the loop waits once a frame, with the same few descriptors.
    static std::vector<pollfd> fds;
    fds.assign(1, {Wake().Fd(), POLLIN, 0});
    system.AddWaitDescriptors(&fds, &wait);
    if (IsSystemMoveActive()) wait = std::min(wait, kSystemMoveLookMicroseconds);
    // A source only names its descriptors here; none is added or removed.
    for (const PollSource& s : g_pollSources)
        if (!s.removed && s.wait && s.wait(&fds)) return true;
    Wake().Arm(true);
    // A post between the first look and the arming would not have written.
    if (PostedOrQuitWaiting()) {
        Wake().Arm(false);
        return true;
    }
    const int ready = GetClock().Poll(fds.data(), fds.size(), wait);
    Wake().Arm(false);
    if (ready > 0 && fds[0].revents) Wake().Drain();
    return ready > 0;
}

void RemovePollSource(int id) {
    if (g_gatherDepth > 0) {
        for (PollSource& s : g_pollSources)
            if (s.id == id) s.removed = true;
        return;
    }
    std::erase_if(g_pollSources, [id](const PollSource& s) { return s.id == id; });
}

namespace internal {

void QueueWindowCreated(HWND hwnd) {
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    q.live.insert(reinterpret_cast<uintptr_t>(hwnd));
}

void QueueWindowDestroyed(HWND hwnd) {
    std::erase_if(g_timers, [hwnd](const Timer& t) { return t.hwnd == hwnd; });
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    q.live.erase(reinterpret_cast<uintptr_t>(hwnd));
    std::erase_if(q.messages, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
}

void ClearQueue() {
    g_timers.clear();
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    q.messages.clear();
    q.quit = false;
    q.quitCode = 0;
}

}  // namespace internal
}  // namespace platform::window
