/*
 * Arithmetic on rectangles whose right and bottom edges lie outside the area, so two rectangles
 * that only touch share no pixel and intersect to nothing.
 */
#include "engine/gui/GuiTypes.h"

#include <algorithm>

bool GuiRectIsEmpty(const GuiRect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool GuiRectIntersect(GuiRect* out, const GuiRect& a, const GuiRect& b) {
    if (GuiRectIsEmpty(a) || GuiRectIsEmpty(b) || a.left >= b.right || b.left >= a.right ||
        a.top >= b.bottom || b.top >= a.bottom) {
        *out = GuiRect{};
        return false;
    }
    *out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    return true;
}

GuiRect GuiRectUnion(const GuiRect& a, const GuiRect& b) {
    // An empty operand is dropped rather than merged, since its corner would stretch the result:
    // {0,0,0,0} with {50,50,60,60} gives the second, not {0,0,60,60}.
    if (GuiRectIsEmpty(a)) return GuiRectIsEmpty(b) ? GuiRect{} : b;
    if (GuiRectIsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool GuiRectContains(const GuiRect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
