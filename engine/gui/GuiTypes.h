// Plain value types of the widget tree: sizes, cursor handles and the
// pointer-sized message words. Points and rectangles are the engine's own
// Point and Rect ({left, top, right, bottom}, right and bottom exclusive).
#pragma once

#include <cstdint>

#include "engine/core/Rect.h"

struct GuiSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const GuiSize&, const GuiSize&) = default;
};

inline bool RectContains(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A cursor of the window system; 0 = none.
using GuiCursor = uintptr_t;

// Message words are pointer-sized, as the window system passes them.
using GuiWParam = uintptr_t;
using GuiLParam = intptr_t;
using GuiLResult = intptr_t;

// MAKELONG(x, y): x in the low 16 bits, y in the high 16 bits.
inline GuiLParam GuiMakeLong(int low, int high) {
    return static_cast<GuiLParam>(static_cast<uint32_t>(static_cast<uint16_t>(low)) |
                                  (static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16));
}
inline int GuiSignedLowWord(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF));
}
inline int GuiSignedHighWord(intptr_t v) {
    return static_cast<int16_t>(static_cast<uint16_t>((v >> 16) & 0xFFFF));
}
