// Point and Rect: small geometry records, and their parsing from the text
// form the data files use ("12, 7", "0,0,800,600").
#pragma once

#include <cstdint>

struct Point {
    int32_t x = 0;
    int32_t y = 0;

    // "x,y" with blanks after the comma allowed; each field read like C atol
    // (leading blanks, digits up to the first non-digit, 0 when none; values
    // beyond 32 bits are clamped). A missing field gives 0; null text leaves
    // the point unchanged.
    void Parse(const char* text);
};

// For the rectangle operations the four are {left, top, right, bottom};
// Parse stores fields in text order, so "x, y, w, h" gives {x, y, w, h} and
// the caller decides what they mean.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    // Four fields as Point::Parse reads two; missing trailing fields give 0.
    void Parse(const char* text);

    // 1, or 0 for a null rect.
    static int Set(Rect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // 1 for a null rect, left >= right or top >= bottom.
    static int IsEmpty(const Rect* rect);
    // 1 and the overlap when a and b are non-empty and overlap (touching
    // edges do not); else out zeroed and 0 (out untouched for null inputs).
    static int Intersect(Rect* out, const Rect* a, const Rect* b);
    // The bounding rectangle of the non-empty ones of a and b; 0 with out
    // zeroed when both are missing or empty; 0 for a null out.
    static int Union(Rect* out, const Rect* a, const Rect* b);

    bool operator==(const Rect&) const = default;
};
