// The program's one message queue. Posted messages are guarded by a mutex
// because other threads post; timers and polled sources belong to the main
// thread.
#include "platform/window/MessageQueue.h"

#include <algorithm>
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
};

Posted& Queue() {
    static Posted queue;
    return queue;
}

std::vector<Timer> g_timers;
std::vector<PollSource> g_pollSources;
int g_lastPollId = 0;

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
    // A source may remove itself (or another) while it runs.
    std::vector<PollSource> sources = g_pollSources;
    for (const PollSource& s : sources) s.poll();
}

}  // namespace

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    if (hwnd && !q.live.count(reinterpret_cast<uintptr_t>(hwnd))) return false;
    q.messages.push_back({hwnd, message, wParam, lParam, TickCount()});
    return true;
}

void PostQuitMessage(int exitCode) {
    Posted& q = Queue();
    std::lock_guard guard(q.lock);
    q.quit = true;
    q.quitCode = exitCode;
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

int AddPollSource(std::function<void()> poll) {
    g_pollSources.push_back({++g_lastPollId, std::move(poll)});
    return g_lastPollId;
}

void RemovePollSource(int id) {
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
