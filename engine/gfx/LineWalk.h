// LineWalk: the points of a line as the painter's Bresenham walk visits them,
// both ends included, limited to an image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace linewalk {

// Products of coordinates and doubled lengths reach 2^66: 128 bits.
__extension__ typedef __int128 Wide;

inline Wide FloorDiv(Wide a, Wide b) {  // b > 0
    Wide q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline Wide CeilDiv(Wide a, Wide b) {  // b > 0
    return -FloorDiv(-a, b);
}

}  // namespace linewalk

// Calls plot(x, y) for each point of the line from (x0, y0) to (x1, y1) that
// lies in [0, width) x [0, height), in order from (x0, y0). The walk starts at
// the first such point and stops after the last, so its cost is bounded by the
// image, not by the line: a line across the whole coordinate range costs no
// more than one across the image. The points are those of the walk over every
// point of the line.
//
// Along the major axis (x when |dx| > |dy|, else y) step i of the whole walk
// lies at major0 + i, minor0 + k(i) (with the signs of the line), where
// k(i) = floor((i * 2|dminor| + |dmajor|) / (2|dmajor|)): the error term of
// the walk stays in [2|dminor| - 2|dmajor|, 2|dminor|) after every step, which
// fixes the number of minor steps taken so far.
template <class Plot>
void WalkLine(int x0, int y0, int x1, int y1, int width, int height, Plot&& plot) {
    using linewalk::CeilDiv;
    using linewalk::FloorDiv;
    using linewalk::Wide;
    if (width <= 0 || height <= 0) return;
    const int64_t adx = std::llabs(int64_t(x1) - x0), ady = std::llabs(int64_t(y1) - y0);
    const bool xMajor = adx > ady;
    const int64_t a0 = xMajor ? x0 : y0, b0 = xMajor ? y0 : x0;
    const int sa = (xMajor ? x1 >= x0 : y1 >= y0) ? 1 : -1;
    const int sb = (xMajor ? y1 >= y0 : x1 >= x0) ? 1 : -1;
    const int64_t sizeA = xMajor ? width : height, sizeB = xMajor ? height : width;
    const int64_t n = xMajor ? adx : ady;  // steps along the major axis
    const Wide da = 2 * Wide(n), db = 2 * Wide(xMajor ? ady : adx), half = n;
    auto emit = [&](int64_t a, int64_t b) {
        if (xMajor)
            plot(int(a), int(b));
        else
            plot(int(b), int(a));
    };
    if (n == 0) {
        if (a0 >= 0 && a0 < sizeA && b0 >= 0 && b0 < sizeB) emit(a0, b0);
        return;
    }
    // Steps whose major coordinate lies in the image.
    Wide first = 0, last = n;
    if (sa > 0) {
        first = std::max(first, Wide(-a0));
        last = std::min(last, Wide(sizeA - 1 - a0));
    } else {
        first = std::max(first, Wide(a0 - sizeA + 1));
        last = std::min(last, Wide(a0));
    }
    // Minor steps k that keep the minor coordinate in the image, then the
    // steps i whose k(i) lies in [kLow, kHigh] (k(i) never decreases).
    const Wide kLow = sb > 0 ? Wide(-b0) : Wide(b0 - sizeB + 1);
    const Wide kHigh = sb > 0 ? Wide(sizeB - 1 - b0) : Wide(b0);
    if (db == 0) {
        if (kLow > 0 || kHigh < 0) return;  // k(i) is always 0
    } else {
        first = std::max(first, CeilDiv(kLow * da - half, db));
        last = std::min(last, FloorDiv((kHigh + 1) * da - half - 1, db));
    }
    if (first > last) return;
    // The whole walk's state at step `first`, then its ordinary steps.
    const Wide k = FloorDiv(first * db + half, da);
    int64_t e = int64_t(db - half + first * db - k * da);
    int64_t a = a0 + sa * int64_t(first), b = b0 + sb * int64_t(k);
    const int64_t da64 = int64_t(da), db64 = int64_t(db);
    for (int64_t i = int64_t(first);; ++i) {
        emit(a, b);
        if (i == int64_t(last)) break;
        if (e >= 0) {
            b += sb;
            e -= da64;
        }
        a += sa;
        e += db64;
    }
}
