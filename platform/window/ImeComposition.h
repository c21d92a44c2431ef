// Where the input method shows its composition window: the edit control puts
// it at its caret so that candidates appear next to the text being typed.
#pragma once

#include "platform/window/WindowTypes.h"

namespace platform::window {

// `area` is in the window's client coordinates (the caret's x, the control's
// top and the line height). False when `hwnd` is not a window.
bool SetImeCompositionArea(HWND hwnd, const RECT& area);

}  // namespace platform::window
