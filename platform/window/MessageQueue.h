// The message queue: posting, peeking and dispatching, the quit message and
// window timers.
//
// One queue serves the program. PostMessage may be called from any thread
// (the media thread posts its notifications); everything else runs on the
// main thread. PeekMessage returns posted messages in order; when none is
// waiting it first gathers what has happened since the last look (the window
// system's events, the polled sources below, due timers), and only then
// reports WM_QUIT, due timers (WM_TIMER) and due paints (WM_PAINT), in that
// order, like the system the program was written for.
#pragma once

#include <poll.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/window/WindowTypes.h"

namespace platform::window {

// False when the window does not exist (null is allowed: a thread message).
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Asks the pump to end: PeekMessage returns WM_QUIT with `exitCode` once no
// posted message is waiting ahead of it.
void PostQuitMessage(int exitCode);

// `hwnd` null takes messages of every window (and WM_QUIT), otherwise only
// that window's; `first` and `last` limit the message range (0, 0 = all).
bool PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Calls the procedure of msg->hwnd; 0 for a thread message or a window that
// is gone.
LRESULT DispatchMessage(const MSG* msg);

// Window timers: WM_TIMER with wParam = id every `elapse` milliseconds of the
// clock. Setting an existing id restarts it. At most one WM_TIMER of a timer
// is produced per look at the queue, so a late timer does not flood it.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t elapse);
bool KillTimer(HWND hwnd, uintptr_t id);

// Polled sources: work that must run on the main thread between messages
// (the network link services its sockets and posts its reports here). Each
// source is called whenever a PeekMessage finds no posted message waiting,
// which happens at least once in every pass of every pump. A source that
// waits on descriptors names them through `wait` (added to `fds`), so that
// WaitMessage ends as one becomes ready; `wait` returns true when the source
// has work due without waiting. Returns an id for RemovePollSource.
using PollWait = std::function<bool(std::vector<pollfd>* fds)>;
int AddPollSource(std::function<void()> poll, PollWait wait = nullptr);
void RemovePollSource(int id);

// Waits until a look at the queue would find something, or `microseconds`
// of the clock have passed: a posted message (from any thread), the quit
// message, a due timer or paint, an event of the window system, or a polled
// source's descriptor that became ready. Returns at once when something is
// already waiting; true when the wait ended early. Main thread only.
bool WaitMessage(uint64_t microseconds);

}  // namespace platform::window
