#include "platform/window/ImeComposition.h"

#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"

namespace platform::window {
namespace {

HWND g_composingWindow = nullptr;
ImeCompositionText g_composition;

}  // namespace

bool SetImeCompositionArea(HWND hwnd, const RECT& area) {
    POINT origin;
    if (!ClientToScreen(hwnd, &origin)) return false;
    RECT screen{area.left + origin.x, area.top + origin.y, area.right + origin.x,
                area.bottom + origin.y};
    ActiveWindowSystem().SetImeArea(hwnd, screen);
    return true;
}

void SetImeComposition(HWND hwnd, const std::string& gbk, int caret) {
    g_composingWindow = gbk.empty() ? nullptr : hwnd;
    g_composition = {gbk, gbk.empty() ? 0 : caret};
}

ImeCompositionText GetImeComposition(HWND hwnd) {
    // Handles are never reused, so a window made later cannot see an old one's text.
    if (!hwnd || hwnd != g_composingWindow) return {};
    return g_composition;
}

}  // namespace platform::window
