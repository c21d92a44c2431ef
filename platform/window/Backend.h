// Backend: which window system the program talks to.
//
// CLIENT_WINDOW_BACKEND names it ("headless" or "sdl"); unset (or any other
// value) means SDL when a display is there (DISPLAY or WAYLAND_DISPLAY set)
// and headless otherwise, so a run without a desktop never blocks on a
// window or a message box.
#pragma once

namespace platform::window {

enum class WindowBackend { Headless, Sdl };

WindowBackend ChooseWindowBackend();

}  // namespace platform::window
