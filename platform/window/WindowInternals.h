// What the window table (WindowManager.cpp) and the queue (MessageQueue.cpp)
// tell each other. Not for use outside the window layer.
#pragma once

#include <cstdint>

#include "platform/window/PresentSink.h"
#include "platform/window/WindowTypes.h"

namespace platform::window::internal {

// Queue side.
void QueueWindowCreated(HWND hwnd);
// Drops the window's queued messages and timers.
void QueueWindowDestroyed(HWND hwnd);
void ClearQueue();

// Window side.
// A WM_PAINT for the first window (matching `filter`, null = any) with a paint
// due; `remove` clears the due mark.
bool TakeDuePaint(HWND filter, MSG* msg, bool remove);
// Grows with every change of a window's existence, place, size or
// visibility: while it stays, every window is where it was.
uint64_t WindowLayoutChanges();
// Key and button state as a message leaves the queue.
void NoteInput(const MSG& msg);
// Moves a window that a caption drag is carrying; ends the drag at release.
void ContinueSystemMove();

// Child windows (ChildWindows.cpp).
// The sink the painter of a top-level window presents to: the backend's
// sink with the window's children laid over each presented rectangle.
PresentSink* ComposedPresentSink(HWND top);
void ChildWindowCreated(HWND child);
void ChildWindowRaised(HWND child);
// Before the window leaves the table; its parent is still there.
void ChildWindowDestroyed(HWND child);
// A mouse message for a top-level window that belongs to one of its children
// (the child under the point, or the child holding the capture), with the
// point in that child's coordinates.
bool RouteMouseToChild(const MSG& msg, MSG* routed);
// Classes every program has without registering them ("static").
bool FindSystemClass(const char* name, WNDCLASS* wc);

}  // namespace platform::window::internal
