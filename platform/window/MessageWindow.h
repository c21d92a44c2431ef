// Message-only windows and per-window user data.
//
// A window created with HWND_MESSAGE as its parent has no native window and
// no place on the screen: it is never shown, never painted and never hit by
// the mouse, and it is not destroyed with any other window. It only takes
// sent and posted messages, which makes it the receiver for services that
// report through the queue from other threads (PostMessage is thread-safe).
//
// Every window carries one pointer-sized user value (GWLP_USERDATA), 0 when
// created; its procedure usually keeps the object that handles it there.
#pragma once

#include <cstdint>

#include "platform/window/WindowTypes.h"

namespace platform::window {

inline const HWND HWND_MESSAGE = reinterpret_cast<HWND>(static_cast<intptr_t>(-3));

constexpr int GWLP_USERDATA = -21;

// Stores the value and returns the previous one; 0 for no window or an index
// other than GWLP_USERDATA.
LPARAM SetWindowLongPtr(HWND hwnd, int index, LPARAM value);
LPARAM GetWindowLongPtr(HWND hwnd, int index);

}  // namespace platform::window
