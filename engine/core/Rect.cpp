/*
 * Reads points and rectangles from comma-separated text and does the basic rectangle arithmetic.
 * Both Parse methods share ParseFields, which reads each number through ReadNumber; Intersect and
 * Union rest on IsEmpty, which counts a null rectangle as empty.
 */
#include "engine/core/Rect.h"

#include <algorithm>
#include <climits>

namespace {

// C atol over one field, saturating instead of overflowing.
int32_t ReadNumber(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    // The cap at each step keeps any number of digits within 64 bits yet beyond 32, so the final
    // clamp still sees the overflow: "99999999999" stops at 4294967296 and ends as 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p)
        value = std::min<int64_t>(value * 10 + (*p - '0'), INT64_C(1) << 32);
    if (negative) value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Fields are separated by commas; digits never contain a GBK lead byte, so
// a plain byte scan for ',' is safe here.
void ParseFields(const char* text, int32_t* fields, int count) {
    const char* p = text;
    for (int i = 0; i < count; ++i) {
        // A null p means the text ran out of commas: "12, 7" read as four fields gives 12, 7, 0,
        // 0. An empty field is 0 as well, so "5,,9" gives 5, 0, 9.
        if (!p) {
            fields[i] = 0;
            continue;
        }
        fields[i] = ReadNumber(p);
        const char* comma = p;
        while (*comma && *comma != ',') ++comma;
        if (*comma != ',') {
            p = nullptr;
            continue;
        }
        p = comma + 1;
        while (*p == ' ') ++p;
    }
}

}  // namespace

void Point::Parse(const char* text) {
    if (!text) return;
    int32_t fields[2];
    ParseFields(text, fields, 2);
    x = fields[0];
    y = fields[1];
}

void Rect::Parse(const char* text) {
    if (!text) return;
    int32_t fields[4];
    ParseFields(text, fields, 4);
    left = fields[0];
    top = fields[1];
    right = fields[2];
    bottom = fields[3];
}

int Rect::Set(Rect* rect, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!rect) return 0;
    *rect = {left, top, right, bottom};
    return 1;
}

int Rect::IsEmpty(const Rect* rect) {
    return !rect || rect->left >= rect->right || rect->top >= rect->bottom ? 1 : 0;
}

// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. The result is built complete before it is
// assigned, so out may be a or b.
int Rect::Intersect(Rect* out, const Rect* a, const Rect* b) {
    if (!out || !a || !b) return 0;
    if (IsEmpty(a) || IsEmpty(b) || a->left >= b->right || b->left >= a->right ||
        a->top >= b->bottom || b->top >= a->bottom) {
        *out = {};
        return 0;
    }
    *out = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
            std::min(a->bottom, b->bottom)};
    return 1;
}

int Rect::Union(Rect* out, const Rect* a, const Rect* b) {
    if (!out) return 0;
    // IsEmpty accepts null, so past these two lines a and b are read only when they exist.
    bool haveA = !IsEmpty(a);
    bool haveB = !IsEmpty(b);
    if (!haveA) {
        if (!haveB) {
            *out = {};
            return 0;
        }
        *out = *b;
        return 1;
    }
    if (!haveB) {
        *out = *a;
        return 1;
    }
    *out = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
            std::max(a->bottom, b->bottom)};
    return 1;
}
