// Sums of numbers from outside (servers, files) made in 64 bits and brought
// back into int, so that no sum of two ints can overflow.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>

inline int ClampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}
