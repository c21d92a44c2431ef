// Plain value types of the widget tree: points, sizes, rectangles, cursor
// handles and the pointer-sized message words. They carry the same fields as
// the window-system types they stand for, so the layers below can hand theirs
// over field for field.
#pragma once

#include <cstdint>

struct GuiPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const GuiPoint&, const GuiPoint&) = default;
};

struct GuiSize {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const GuiSize&, const GuiSize&) = default;
};

// {left, top, right, bottom}; right and bottom are exclusive.
struct GuiRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const GuiRect&, const GuiRect&) = default;
};

bool GuiRectIsEmpty(const GuiRect& r);
// The overlap of a and b; {0, 0, 0, 0} and false when they do not overlap.
bool GuiRectIntersect(GuiRect* out, const GuiRect& a, const GuiRect& b);
// The bounding rectangle of a and b; an empty side adds nothing.
GuiRect GuiRectUnion(const GuiRect& a, const GuiRect& b);
bool GuiRectContains(const GuiRect& r, int x, int y);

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
