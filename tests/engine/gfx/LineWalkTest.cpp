// The line walk limited to the image: it visits exactly the points of the
// whole walk that lie in the image, in the same order, and nothing else, so a
// line far larger than the image costs no more than its visible part.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "engine/gfx/LineWalk.h"
#include "engine/gfx/Texture.h"

namespace {

using Points = std::vector<std::pair<int, int>>;

// The walk over every point of the line, kept where it lies in the image.
// Only for lines whose length a test can afford to walk.
Points WholeWalkInside(int x0, int y0, int x1, int y1, int width, int height) {
    Points inside;
    auto keep = [&](int64_t x, int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) inside.push_back({int(x), int(y)});
    };
    const int64_t dx = 2 * std::llabs(int64_t(x1) - x0), dy = 2 * std::llabs(int64_t(y1) - y0);
    const int sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    int64_t x = x0, y = y0;
    if (dx > dy) {
        for (int64_t e = dy - dx / 2;; x += sx, e += dy) {
            keep(x, y);
            if (x == x1) break;
            if (e >= 0) y += sy, e -= dx;
        }
    } else {
        for (int64_t e = dx - dy / 2;; y += sy, e += dx) {
            keep(x, y);
            if (y == y1) break;
            if (e >= 0) x += sx, e -= dy;
        }
    }
    return inside;
}

// What the walk hands to its visitor; at most `limit` points are kept, so a
// walk that visits far too much still ends the test with an answer.
struct Visits {
    Points points;
    uint64_t count = 0;
    uint64_t outside = 0;
};
Visits Walk(int x0, int y0, int x1, int y1, int width, int height, size_t limit = 1 << 16) {
    Visits v;
    WalkLine(x0, y0, x1, y1, width, height, [&](int x, int y) {
        ++v.count;
        if (x < 0 || y < 0 || x >= width || y >= height) ++v.outside;
        if (v.points.size() < limit) v.points.push_back({x, y});
    });
    return v;
}

struct Line {
    int x0, y0, x1, y1;
};

TEST(LineWalk, VisitsThePointsOfTheWholeWalkInsideTheImage) {
    constexpr int kW = 9, kH = 7;
    const Line lines[] = {
        {1, 1, 6, 3},
        {6, 3, 1, 1},
        {2, 0, 4, 6},
        {4, 6, 2, 0},  // inside
        {-5, 2, 12, 4},
        {12, 4, -5, 2},
        {3, -9, 5, 15},
        {5, 15, 3, -9},  // across
        {-3, -3, 20, 20},
        {20, -4, -4, 20},
        {-100, 3, 100, 3},
        {4, -100, 4, 100},  // long
        {-30, -1, 30, 11},
        {-1, 30, 11, -30},
        {-50, 8, 50, -2},
        {9, 0, 0, 9},  // shallow
        {-20, -20, -1, -1},
        {10, 0, 30, 6},
        {0, 7, 8, 40},
        {-9, 10, 10, -10},  // misses
        {0, 0, 8, 0},
        {8, 6, 0, 6},
        {0, 6, 0, 0},
        {8, 0, 8, 6},  // edges
        {3, 3, 3, 3},
        {-1, 3, -1, 3},
        {9, 7, 9, 7},
        {-2000, -1000, 2000, 1000},
        {5, -3000, 3, 3000},
        {-3000, 5, 3000, 1},
        {1000, 999, -1000, -1001},
    };
    for (const Line& l : lines) {
        Visits v = Walk(l.x0, l.y0, l.x1, l.y1, kW, kH);
        EXPECT_EQ(0u, v.outside) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
        EXPECT_EQ(WholeWalkInside(l.x0, l.y0, l.x1, l.y1, kW, kH), v.points)
            << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    }
    std::mt19937 random(13);
    for (int span : {60, 6000}) {
        std::uniform_int_distribution<int> coordinate(-span / 2, span / 2);
        for (int i = 0; i < 3000; ++i) {
            const Line l = {coordinate(random), coordinate(random), coordinate(random),
                            coordinate(random)};
            Visits v = Walk(l.x0, l.y0, l.x1, l.y1, 16, 12);
            ASSERT_EQ(0u, v.outside) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
            ASSERT_EQ(WholeWalkInside(l.x0, l.y0, l.x1, l.y1, 16, 12), v.points)
                << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
        }
    }
}

// Lines across the whole coordinate range: only their visible part is walked.
TEST(LineWalk, AHugeLineVisitsOnlyItsVisiblePart) {
    constexpr int kW = 9, kH = 7;
    auto row = [](int y) {
        Points p;
        for (int x = 0; x < kW; ++x) p.push_back({x, y});
        return p;
    };
    Points diagonal;
    for (int i = 0; i < kH; ++i) diagonal.push_back({i, i});
    struct Case {
        Line line;
        Points expected;
    };
    const Case cases[] = {
        {{-1000000000, 3, 1000000000, 3}, row(3)},
        {{INT_MIN, 6, INT_MAX, 6}, row(6)},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, diagonal},
        {{1000000000, -1000000000, -1000000000, 1000000000}, {{0, 0}}},
        {{INT_MAX, INT_MIN, INT_MAX, INT_MAX}, {}},
        {{INT_MIN, INT_MAX, INT_MAX, INT_MIN}, {}},
        // Slope exactly one half: the same points as the short line of that slope.
        {{-2000000000, -1000000000, 2000000000, 1000000000},
         WholeWalkInside(-2000, -1000, 2000, 1000, kW, kH)},
        {{2000000000, 1000000000, -2000000000, -1000000000},
         WholeWalkInside(2000, 1000, -2000, -1000, kW, kH)},
    };
    for (const Case& c : cases) {
        const Line& l = c.line;
        Visits v = Walk(l.x0, l.y0, l.x1, l.y1, kW, kH, 64);
        EXPECT_EQ(0u, v.outside) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
        EXPECT_EQ(c.expected.size(), v.count)
            << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
        EXPECT_EQ(c.expected, v.points) << l.x0 << "," << l.y0 << " to " << l.x1 << "," << l.y1;
    }
}

TEST(LineWalk, TextureLinesDrawTheVisiblePart) {
    Texture t(9, 7, 0);
    ASSERT_TRUE(t.DrawLine(-1000000000, 2, 1000000000, 2, 0xFFFFFFFF));
    ASSERT_TRUE(t.DrawLine(4, INT_MIN, 4, INT_MAX, 0xFF00FF00));
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            const uint32_t expected = x == 4 ? 0xFF00FF00 : y == 2 ? 0xFFFFFFFF : 0;
            EXPECT_EQ(expected, t.Row(y)[x]) << x << "," << y;
        }
    }
}

}  // namespace
