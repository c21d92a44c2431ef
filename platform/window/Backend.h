// Backend: which window system the program talks to.
//
// CLIENT_WINDOW_BACKEND names it ("headless" or "sdl"); unset (or any other
// value) means SDL when a display is there (DISPLAY or WAYLAND_DISPLAY set)
// and headless otherwise, so a run without a desktop never blocks on a
// window or a message box. A program that a person starts to look at (the
// client) asks WindowBackendNamed() and DisplayAvailable() first, so that it
// says there is no display instead of running invisibly.
#pragma once

namespace platform::window {

enum class WindowBackend { Headless, Sdl };

WindowBackend ChooseWindowBackend();

// CLIENT_WINDOW_BACKEND names a known backend.
bool WindowBackendNamed();
// A desktop to show windows on: DISPLAY or WAYLAND_DISPLAY set.
bool DisplayAvailable();

}  // namespace platform::window
