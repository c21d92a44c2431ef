/*
 * Climbs parent links so that a focused or flashing child is answered for by its top-level window,
 * the one handed to the desktop.
 */
#include "platform/window/WindowFlash.h"

#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace platform::window {

namespace {

HWND TopLevel(HWND hwnd) {
    while (HWND parent = GetParent(hwnd)) hwnd = parent;
    return hwnd;
}

}  // namespace

HWND GetForegroundWindow() {
    HWND focus = GetFocus();
    return focus ? TopLevel(focus) : nullptr;
}

bool FlashWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return false;
    return ActiveWindowSystem().FlashNative(TopLevel(hwnd));
}

}  // namespace platform::window
