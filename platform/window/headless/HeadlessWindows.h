// The headless window system: windows that live in memory only. Every unit
// test and every whole-client test runs on it, so it records what a desktop
// would have shown (shows, placements, cursors, the input-method area) and
// lets a test play the user: the cursor, the buttons, the window under the
// cursor, the screen and the work area, and input messages that arrive as
// the window system's events do.
#pragma once

#include <string>
#include <vector>

#include "platform/window/WindowSystem.h"
#include "platform/window/WindowTypes.h"
#include "platform/window/headless/HeadlessPresentSink.h"

namespace platform::window::headless {

// Switches the window layer to the headless backend (destroying every
// window) and puts the simulated desktop back as it starts (buttons, window
// under the cursor, screen, work area, clipboard, minimising; the cursor stays where it
// is), as a test fixture does first.
bool Use();

// Queued as events, delivered at the next look at the queue.
void InjectMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A mouse message at client point (x, y) of `hwnd`: the cursor moves there
// first and the buttons take the state that `keys` (MK_ flags) gives.
void InjectMouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0);

void SetCursorPos(POINT screen);
void SetLeftButtonDown(bool down);
// Makes WindowFromPoint answer `hwnd` everywhere (null: no window of ours);
// ClearWindowUnderCursor goes back to the front-most visible window there.
void SetWindowUnderCursor(HWND hwnd);
void ClearWindowUnderCursor();
// A desktop that declines to minimise, as one without a window manager does.
void SetMinimizeRefused(bool refused);
void SetScreenRect(const RECT& rect);
void SetWorkArea(const RECT& rect);

// What the program did to the outside world.
struct NativeState {
    bool exists = false;
    NativeShow show = NativeShow::Hidden;
    RECT rect;
    std::string caption;
    RECT imeArea;  // screen coordinates, as last placed
    bool topmost = false;
    int flashes = 0;  // attention requests (FlashWindow)
    HICON icon = nullptr;
};
NativeState GetNativeState(HWND hwnd);
// The window's framebuffer and the rectangles presented to it since it was
// made or last resized (a resize starts a new, black framebuffer); null for
// no window.
const HeadlessPresentSink* GetFramebuffer(HWND hwnd);
// The window's framebuffer as a PNG file.
bool SaveWindowPng(HWND hwnd, const std::string& path);
int ShownCursorShape();  // IDC_ARROW, IDC_HAND or 0
bool IsMouseCaptured();

}  // namespace platform::window::headless
