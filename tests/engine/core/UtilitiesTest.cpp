/*
 * Checks small helpers that work on their own: character counting in GBK text, a zero-filled
 * buffer that grows in steps, text parsing for points and rectangles, rectangle arithmetic and a
 * random generator. The tests feed literal input and compare exact results, above all at the
 * edges, such as a null pointer, an empty text or a number out of range. Only the generator keeps
 * state between calls, its seed, so its test sets that first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/GbkText.h"
#include "engine/core/GrowBuffer.h"
#include "engine/core/Random.h"
#include "engine/core/Rect.h"

namespace {

TEST(GbkTextTest, CountsDoubleByteCharactersAsOne) {
    const char* text = "中文ab";  // GBK: 4 + 2 bytes
    // Stops the test if the literals were not compiled as GBK; in UTF-8 this text would take 8
    // bytes.
    ASSERT_EQ(std::strlen(text), 6u);
    EXPECT_EQ(GbkCharCount(text), 4);
    // A count of 0 asks for the whole text, and a count past the end is cut to it. Three
    // characters are 2 + 2 + 1 = 5 bytes.
    EXPECT_EQ(GbkByteLength(text, 0), 6u);
    EXPECT_EQ(GbkByteLength(text, 1), 2u);
    EXPECT_EQ(GbkByteLength(text, 3), 5u);
    EXPECT_EQ(GbkByteLength(text, 99), 6u);
    EXPECT_EQ(GbkCharSize(text), 2);
    EXPECT_EQ(GbkCharSize(text + 4), 1);
    EXPECT_EQ(GbkCharSize(text + 6), 1);
    EXPECT_EQ(GbkNextChar(text), text + 2);
    EXPECT_EQ(GbkNextChar(text + 5), text + 6);
    // The NUL has size 1 but is not stepped over, so a walk with GbkNextChar stays at the end.
    EXPECT_EQ(GbkNextChar(text + 6), text + 6);
}

TEST(GbkTextTest, LeadByteBeforeTheNulIsOneCharacter) {
    const char text[] = {'a', '\x81', '\0'};
    EXPECT_EQ(GbkCharCount(text), 2);
    // The lead byte counts alone, so the NUL after it isn't swallowed as its trail byte.
    EXPECT_EQ(GbkCharSize(text + 1), 1);
    EXPECT_EQ(GbkByteLength(text, 0), 2u);
    EXPECT_EQ(GbkNextChar(text + 1), text + 2);
    // 0x80 and 0xFF are not lead bytes; 0x5C after a lead is a trail.
    EXPECT_EQ(GbkCharCount("\x80\x41\xFF\x41"), 4);
    EXPECT_EQ(GbkCharCount("\x95\x5C\x5C"), 2);
}

TEST(GrowBufferTest, GrowsInWholeStepsZeroFilled) {
    GrowBuffer buffer;
    EXPECT_THROW(buffer.At(0), tolk::memory::memory_exception);
    uint8_t* first = buffer.Reserve(0);
    ASSERT_NE(first, nullptr);
    // A request for 0 counts as 1024, and the capacity is the first multiple of 1024 above that,
    // not equal to it: 2048.
    EXPECT_EQ(buffer.Capacity(), 2048u);
    EXPECT_EQ(buffer.Requested(), 1024u);
    for (uint32_t i = 0; i < 2048; ++i) ASSERT_EQ(buffer.Data()[i], 0) << i;
    std::memset(buffer.Data(), 0xAB, 1024);
    buffer.SetUsed(1024);

    uint8_t* next = buffer.Reserve(1023);  // fits the room left: no growth
    EXPECT_EQ(buffer.Capacity(), 2048u);
    EXPECT_EQ(next, buffer.Data() + 1024);
    // 1024 used + 1024 asked is exactly 2048, and the capacity must lie above the sum, so it
    // becomes 3072.
    buffer.Reserve(1024);  // reaches the room left: grows
    EXPECT_EQ(buffer.Capacity(), 3072u);
    EXPECT_EQ(buffer.Data()[1023], 0xAB);
    EXPECT_EQ(buffer.Data()[3071], 0);
    buffer.Reserve(5000);
    EXPECT_EQ(buffer.Capacity(), 6144u);  // first step above 1024 used + 5000
}

TEST(GrowBufferTest, IndexIsCheckedAgainstTheCapacity) {
    GrowBuffer buffer;
    // A request for 10 gives one step of 1024, so 1023 is the last valid index.
    buffer.Reserve(10);
    EXPECT_NO_THROW(buffer.At(1023));
    try {
        buffer.At(1024);
        FAIL() << "no exception";
    } catch (const tolk::memory::memory_exception& e) {
        // Code 2 reports an index past the end; code 4, below, a buffer that has reserved nothing
        // yet.
        EXPECT_EQ(e.Code(), 2u);
    }
    try {
        GrowBuffer().At(0);
        FAIL() << "no exception";
    } catch (const tolk::memory::memory_exception& e) {
        EXPECT_EQ(e.Code(), 4u);
    }
}

TEST(ParseTest, PointsAndRectsReadFieldsInTextOrder) {
    struct Case {
        const char* text;
        int32_t x, y;
    } points[] = {
        {"12,7", 12, 7}, {"12, 7", 12, 7},
        {"12", 12, 0},   {" -3 ,  4", -3, 4},
        {"ab,9", 0, 9},  {"12abc,7x", 12, 7},
        {"", 0, 0},      {"99999999999,-99999999999", INT32_MAX, INT32_MIN},
    };
    for (const Case& c : points) {
        // Starting at 5,5 shows that a 0 was really written: missing or unreadable fields become
        // 0, and numbers that are too large stop at the int32 limits.
        Point p{5, 5};
        p.Parse(c.text);
        EXPECT_EQ(p.x, c.x) << c.text;
        EXPECT_EQ(p.y, c.y) << c.text;
    }
    Point kept{5, 6};
    kept.Parse(nullptr);
    EXPECT_EQ(kept.x, 5);
    EXPECT_EQ(kept.y, 6);

    Rect r{9, 9, 9, 9};
    r.Parse("1, 2");
    EXPECT_EQ(r, (Rect{1, 2, 0, 0}));
    r.Parse("0,0,800, 600");
    EXPECT_EQ(r, (Rect{0, 0, 800, 600}));
    r.Parse(nullptr);
    EXPECT_EQ(r, (Rect{0, 0, 800, 600}));
    // The 200 digits stop at INT32_MAX, and the fields after them are still found.
    std::string longField = std::string(200, '1') + ",2,3,4";
    r.Parse(longField.c_str());
    EXPECT_EQ(r, (Rect{INT32_MAX, 2, 3, 4}));
}

TEST(RectTest, Operations) {
    Rect out{7, 7, 7, 7};
    EXPECT_EQ(Rect::Set(nullptr, 1, 2, 3, 4), 0);
    EXPECT_EQ(Rect::Set(&out, 1, 2, 3, 4), 1);
    EXPECT_EQ(out, (Rect{1, 2, 3, 4}));

    EXPECT_EQ(Rect::IsEmpty(nullptr), 1);
    Rect flat{0, 0, 5, 0};
    Rect box{1, 1, 5, 5};
    EXPECT_EQ(Rect::IsEmpty(&flat), 1);
    EXPECT_EQ(Rect::IsEmpty(&box), 0);

    Rect a{0, 0, 10, 10}, b{5, 5, 15, 15}, touching{10, 0, 20, 10};
    EXPECT_EQ(Rect::Intersect(&out, &a, &b), 1);
    EXPECT_EQ(out, (Rect{5, 5, 10, 10}));
    // The two share only the edge x = 10, so the overlap has no width and the output is cleared. A
    // null input, below, leaves the output alone.
    EXPECT_EQ(Rect::Intersect(&out, &a, &touching), 0);
    EXPECT_EQ(out, Rect{});
    out = {7, 7, 7, 7};
    EXPECT_EQ(Rect::Intersect(&out, &a, nullptr), 0);
    EXPECT_EQ(out, (Rect{7, 7, 7, 7}));

    // An empty rectangle adds nothing, so the corner of flat at 0,0 doesn't widen the result.
    EXPECT_EQ(Rect::Union(&out, &flat, &box), 1);
    EXPECT_EQ(out, box);
    EXPECT_EQ(Rect::Union(&out, &a, &b), 1);
    EXPECT_EQ(out, (Rect{0, 0, 15, 15}));
    EXPECT_EQ(Rect::Union(&out, &a, &flat), 1);
    EXPECT_EQ(out, a);
    EXPECT_EQ(Rect::Union(&out, nullptr, &flat), 0);
    EXPECT_EQ(out, Rect{});
    EXPECT_EQ(Rect::Union(nullptr, &a, &b), 0);
}

TEST(RandomTest, FollowsTheSeedAndReachesBothEnds) {
    SetRandomSeed(0);
    // A range of no width still moves the seed on.
    EXPECT_FLOAT_EQ(RandomFloat(3, 3), 3.0f);
    EXPECT_EQ(GetRandomSeed(), 2531011u);
    SetRandomSeed(0);
    // seed 2531011 -> r = 38
    EXPECT_FLOAT_EQ(RandomFloat(0, 65535), 38.0f);

    bool low = false, high = false;
    SetRandomSeed(12345);
    // The limit makes a generator that misses one end fail the test instead of looping forever.
    for (int i = 0; i < 4000000 && !(low && high); ++i) {
        float value = RandomFloat(0, 1);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        low |= value == 0.0f;
        high |= value == 1.0f;
    }
    EXPECT_TRUE(low);
    EXPECT_TRUE(high);
}

}  // namespace
