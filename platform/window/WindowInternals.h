// What the window table (WindowManager.cpp) and the queue (MessageQueue.cpp)
// tell each other. Not for use outside the window layer.
#pragma once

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
// Key and button state as a message leaves the queue.
void NoteInput(const MSG& msg);
// Moves a window that a caption drag is carrying; ends the drag at release.
void ContinueSystemMove();

}  // namespace platform::window::internal
