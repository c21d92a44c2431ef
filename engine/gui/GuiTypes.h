// Value types of the widget tree. Points and rectangles are the engine's own
// Point and Rect ({left, top, right, bottom}, right and bottom exclusive);
// handles and message words are the window layer's, under the names the
// widget code is written against.
#pragma once

#include <cstdint>

#include "engine/core/Rect.h"
#include "platform/window/WindowTypes.h"

using HWND = platform::window::HWND;
using HCURSOR = platform::window::HCURSOR;
using UINT = platform::window::UINT;
using WPARAM = platform::window::WPARAM;
using LPARAM = platform::window::LPARAM;
using LRESULT = platform::window::LRESULT;

struct GuiSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const GuiSize&, const GuiSize&) = default;
};

inline bool RectContains(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
