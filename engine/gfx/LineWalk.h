// LineWalk: the points of a line as the painter's Bresenham walk visits them,
// both ends included.
#pragma once

#include <cstdint>
#include <cstdlib>

// Calls plot(x, y) for each point of the line from (x0, y0) to (x1, y1), in
// order from (x0, y0).
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, int width, int height, Plot&& plot) {
    auto visit = [&](int x, int y) { plot(x, y); };
    int64_t dx = 2 * std::abs(int64_t(x1) - x0), dy = 2 * std::abs(int64_t(y1) - y0);
    int stepX = x1 >= x0 ? 1 : -1, stepY = y1 >= y0 ? 1 : -1;
    int x = x0, y = y0;
    if (dx > dy) {
        for (int64_t e = dy - dx / 2;; x += stepX, e += dy) {
            visit(x, y);
            if (x == x1) break;
            if (e >= 0) {
                y += stepY;
                e -= dx;
            }
        }
    } else {
        for (int64_t e = dx - dy / 2;; y += stepY, e += dx) {
            visit(x, y);
            if (y == y1) break;
            if (e >= 0) {
                x += stepX;
                e -= dy;
            }
        }
    }
}
