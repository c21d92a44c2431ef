#include "platform/window/ImeComposition.h"

#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace platform::window {

bool SetImeCompositionArea(HWND hwnd, const RECT& area) {
    POINT origin;
    if (!ClientToScreen(hwnd, &origin)) return false;
    RECT screen{area.left + origin.x, area.top + origin.y, area.right + origin.x,
                area.bottom + origin.y};
    ActiveWindowSystem().SetImeArea(hwnd, screen);
    return true;
}

}  // namespace platform::window
