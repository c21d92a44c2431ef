// Getting the user's attention for a window that is not in front: which of
// our windows is in the foreground, and the request to flash one.
#pragma once

#include "platform/window/WindowTypes.h"

namespace platform::window {

// The top-level window holding the keyboard focus; null while none of the
// program's windows is active.
HWND GetForegroundWindow();
// Asks the desktop to flash the top-level window of `hwnd` until the user
// turns to it; false for no window or a desktop that cannot.
bool FlashWindow(HWND hwnd);

}  // namespace platform::window
