/*
 * Tests Texture down to single pixels: sizes and row stride, clipping, loading and colour keys,
 * fills, lines, frames, the blend modes and tiled quads. Numbered sprites show where each drawn
 * pixel came from, and small textures make the blend results easy to work out by hand. Opaque runs
 * are a cache of each row's longest opaque stretch, made by FindOpaqueRuns and dropped on write
 * access; several tests check that drawing with them gives the same pixels as drawing without.
 * Drawing calls return false when the rectangle misses the image, but true when a fade or tint of
 * zero leaves nothing to draw.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/Texture.h"

namespace {

// Colours are compared as eight hex digits so that a failure prints readable channels. The
// 16-character buffer has room for the digits and the terminator.
std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// Pixel (x, y) becomes 0xFF000000 | y << 8 | x: every pixel tells where it
// came from.
void Number(Texture& t) {
    // The loops stop at the width, so row padding keeps its fill. The writable Row drops known
    // opaque runs, so FindOpaqueRuns has to come after this.
    for (int y = 0; y < t.GetHeight(); ++y)
        for (int x = 0; x < t.GetWidth(); ++x)
            t.Row(y)[x] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x);
}

// Collects (x, y) pairs of pixels that equal the colour exactly, alpha included. The const
// reference selects the read access that keeps opaque runs.
std::set<std::pair<int, int>> PixelsOf(const Texture& t, uint32_t colour) {
    std::set<std::pair<int, int>> found;
    for (int y = 0; y < t.GetHeight(); ++y)
        for (int x = 0; x < t.GetWidth(); ++x)
            if (t.Row(y)[x] == colour) found.insert({x, y});
    return found;
}

TEST(Texture, StrideRuleAndPaddingFilled) {
    // The stride is the width rounded up to a multiple of 4, plus 4 more. For example 5 becomes 8
    // + 4 = 12, and even the exact multiple 8 becomes 12.
    const std::pair<int, int> strides[] = {{1, 8}, {4, 8}, {5, 12}, {8, 12}, {10, 16}, {800, 804}};
    for (auto [width, stride] : strides) EXPECT_EQ(Texture(width, 1, 0).GetStride(), stride);
    Texture t(10, 3, 0x12345678);
    EXPECT_EQ(t.GetWidth(), 10);
    EXPECT_EQ(t.GetHeight(), 3);
    EXPECT_EQ(t.GetStrideBytes(), 64);
    // Width 10 has stride 16, so the block is 16 x 3 = 48 pixels of 4 bytes. Both the constructor
    // and Clear write the padding too.
    ASSERT_EQ(t.BlockBytes(), 16u * 3 * 4);
    for (int i = 0; i < 48; ++i) ASSERT_EQ(t.GetPixels()[i], 0x12345678u) << i;
    t.Clear(7);
    for (int i = 0; i < 48; ++i) ASSERT_EQ(t.GetPixels()[i], 7u) << i;
}

TEST(Texture, DecoderTexturesHaveZeroPadding) {
    auto t = Texture::ForDecoding(10, 3);
    ASSERT_EQ(t->GetStride(), 16);
    // Columns 10 to 15 are the padding of a 10-pixel row with stride 16.
    for (int y = 0; y < 3; ++y)
        for (int x = 10; x < 16; ++x) ASSERT_EQ(t->Row(y)[x], 0u) << x << "," << y;
    EXPECT_THROW(Texture::ForDecoding(0, 3), TextureSizeError);
}

TEST(Texture, UnusableSizesAreRefused) {
    const std::pair<int, int> sizes[] = {
        {0, 1},
        {1, 0},
        {-1, 5},
        {5, -1},
        {Texture::kMaxSide + 1, 1},
        {1, Texture::kMaxSide + 1},
        {Texture::kMaxSide, Texture::kMaxSide}};  // within the sides, past the byte cap
    for (auto [w, h] : sizes) {
        EXPECT_FALSE(Texture::SizeAllowed(w, h)) << w << "x" << h;
        EXPECT_THROW(Texture(w, h, 0), TextureSizeError) << w << "x" << h;
    }
    // With its padding this image takes 4100 x 4096 x 4 = 67,174,400 bytes and is still within the
    // cap.
    EXPECT_TRUE(Texture::SizeAllowed(4096, 4096));
    uint32_t pixels[4];
    EXPECT_THROW(Texture(0, 1, pixels, 4), TextureSizeError);
    EXPECT_THROW(Texture(5, 1, pixels, 4), TextureSizeError);  // stride shorter than a row
    // Wrapping uses the caller's stride as it is, without the padding rule, and leaves ownership
    // with the caller, so the array has to outlive the texture.
    Texture wrapped(2, 2, pixels, 2);
    EXPECT_FALSE(wrapped.OwnsPixels());
    EXPECT_EQ(wrapped.GetStride(), 2);
    EXPECT_EQ(wrapped.GetPixels(), pixels);
}

TEST(Texture, ClipToImage) {
    // A width or height of 0 reaches to the image's edge: from y 5 that is 600 - 5 = 595 rows. A
    // cut on the left also shortens the width, so x -10 with width 30 leaves 20. Negative sizes
    // are refused, and the rows with huge values would overflow if x + w were added up in an int.
    struct {
        int x, y, w, h;
        bool inside;
        int cx = 0, cy = 0, cw = 0, ch = 0;
    } const cases[] = {
        {-10, 5, 30, 0, true, 0, 5, 20, 595},
        {790, 0, 50, 10, true, 790, 0, 10, 10},
        {800, 0, 5, 5, false},
        {-30, 0, 20, 5, false},
        {0, 0, 0, 0, true, 0, 0, 800, 600},
        {10, 10, -5, 5, false},
        {0, 599, 5, 2147483647, true, 0, 599, 5, 1},
        {2147483600, 0, 2147483647, 1, false},
        {-2147483647 - 1, 0, -5, 5, false},
    };
    for (const auto& c : cases) {
        // ClipToImage changes its arguments in place, so each case works on copies. They are
        // compared only when it reports an overlap.
        int x = c.x, y = c.y, w = c.w, h = c.h;
        bool inside = ClipToImage(800, 600, x, y, w, h);
        ASSERT_EQ(inside, c.inside) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        if (!inside) continue;
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
    }
}

// Clipping one rectangle moves the other by what was cut off, so the
// pixels drawn are always the ones asked for.
TEST(Texture, BlitCarriesTheClipOffsetAcross) {
    Texture source(8, 8, 0);
    Number(source);
    // In the first case the source loses 2 columns and 1 row. The destination start moves from (2,
    // 3) to (4, 4) and 3 x 3 pixels remain.
    struct {
        const char* what;
        int x, y, sx, sy, w, h;
    } const cases[] = {
        {"source cut on the left and top", 2, 3, -2, -1, 5, 4},
        {"destination cut on the left and top", -3, -2, 1, 1, 6, 6},
        {"both cut", -1, 4, -2, 0, 8, 8},
        {"cut on the right and bottom", 6, 7, 5, 5, 9, 9},
    };
    for (const auto& c : cases) {
        Texture dest(8, 8, 0);
        ASSERT_TRUE(dest.Blit(c.x, c.y, source, c.sx, c.sy, c.w, c.h)) << c.what;
        int drawn = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t p = dest.Row(y)[x];
                int sx = c.sx + (x - c.x), sy = c.sy + (y - c.y);
                // Decides pixel by pixel whether both rectangles cover the spot, without clipping
                // arithmetic of its own. The source is read only when this holds, so its indices
                // stay in range.
                bool wanted = x - c.x < c.w && y - c.y < c.h && x >= c.x && y >= c.y && sx >= 0 &&
                              sy >= 0 && sx < 8 && sy < 8;
                // Numbered pixels have alpha FF, so none can be mistaken for the untouched 0 of
                // the destination.
                uint32_t expected = wanted ? source.Row(sy)[sx] : 0;
                ASSERT_EQ(Hex(p), Hex(expected)) << c.what << " at " << x << "," << y;
                drawn += wanted;
            }
        // Guards against a case in which nothing overlaps and the comparison proves nothing.
        EXPECT_GT(drawn, 0) << c.what;
    }
    Texture dest(8, 8, 0);
    EXPECT_FALSE(dest.Blit(0, 0, source, 8, 0, 2, 2));  // source missed
    EXPECT_FALSE(dest.Blit(9, 0, source, 0, 0, 2, 2));  // destination missed
    // Columns -9 and -8 lie wholly left of the source, so nothing is left after clipping.
    EXPECT_FALSE(dest.Blit(6, 0, source, -9, 0, 2, 2));
}

TEST(Texture, LoadPixelsRequiresTheImageSizeAndFlipsWhileCopying) {
    // Two rows of 3 pixels, 32 bits, a row stride with padding.
    std::vector<uint32_t> rows = {0x00000001, 0x00000002, 0x00000003, 0xDEAD,
                                  0x80000004, 0x80000005, 0x80000006, 0xBEEF};
    const std::vector<uint32_t> original = rows;
    Texture t(3, 2, 0);
    EXPECT_FALSE(t.LoadPixels(nullptr, 16, 3, 2, 32, false));
    EXPECT_FALSE(t.LoadPixels(rows.data(), 16, 2, 2, 32, false));  // narrower source
    EXPECT_FALSE(t.LoadPixels(rows.data(), 16, 3, 1, 32, false));  // shorter source
    EXPECT_FALSE(t.LoadPixels(rows.data(), 8, 3, 2, 32, false));   // stride below a row
    EXPECT_FALSE(t.LoadPixels(rows.data(), 16, 3, 2, 16, false));
    // The stride is in bytes: 3 pixels and 1 of padding make 16. With the flip flag the second
    // source row becomes row 0.
    ASSERT_TRUE(t.LoadPixels(rows.data(), 16, 3, 2, 32, true));
    EXPECT_EQ(rows, original);  // the caller's bytes stay as they were
    EXPECT_EQ(Hex(t.Row(0)[0]), "80000004");
    EXPECT_EQ(Hex(t.Row(1)[2]), "00000003");  // alpha 0 stays transparent
    // A negative height is accepted for its size alone. The flag is false, so the first source row
    // stays on top.
    ASSERT_TRUE(t.LoadPixels(rows.data(), 16, 3, -2, 32, false));
    EXPECT_EQ(Hex(t.Row(0)[0]), "00000001");

    // Bytes run blue, green, red, so 1, 2, 3 reads as 0x030201, and alpha becomes FF because the
    // source has none. Each row is 9 bytes of pixels and 3 of padding.
    const uint8_t bgr[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,  // row 0 and padding
                           9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0};
    ASSERT_TRUE(t.LoadPixels(bgr, 12, 3, 2, 24, false));
    EXPECT_EQ(Hex(t.Row(0)[0]), "FF030201");
    EXPECT_EQ(Hex(t.Row(1)[2]), "FF010203");
}

TEST(Texture, SetPixelsColourKeys) {
    Texture t(4, 2, 0x40FF00FF);
    t.Row(0)[1] = 0x00123456;
    t.Row(1)[3] = 0x00FF00FF;
    // Without a source the texture's own pixels are keyed, and the all-zero rectangle means the
    // whole image. The key's alpha is ignored: 0x40FF00FF matches 0xFFFF00FF.
    ASSERT_TRUE(t.SetPixels(0, 0, 0, 0, 0xFFFF00FF, 32, nullptr, 0));
    EXPECT_EQ(Hex(t.Row(0)[0]), "00FF00FF");  // magenta becomes transparent
    EXPECT_EQ(Hex(t.Row(0)[1]), "FF123456");  // anything else opaque
    EXPECT_EQ(Hex(t.Row(1)[3]), "00FF00FF");
    // At 24 bits without a source the call succeeds but keys nothing: pixel (1, 0) matches
    // 0x123456 and still keeps alpha FF.
    EXPECT_TRUE(t.SetPixels(0, 0, 2, 2, 0x123456, 24, nullptr, 0));  // nothing to do
    EXPECT_EQ(Hex(t.Row(0)[1]), "FF123456");
    EXPECT_FALSE(t.SetPixels(0, 0, 2, 2, 0, 16, nullptr, 0));
    EXPECT_FALSE(t.SetPixels(4, 0, 2, 2, 0, 32, nullptr, 0));  // missed: untouched
    EXPECT_EQ(Hex(t.Row(0)[1]), "FF123456");

    // With a source the whole image is keyed, whatever rectangle touched it.
    const uint32_t source[8] = {0xFFFF00FF, 0x11111111, 0x22222222, 0x33FF00FF,
                                0x44444444, 0x55555555, 0x66666666, 0x77777777};
    ASSERT_TRUE(t.SetPixels(3, 1, 1, 1, 0xFF00FF, 32, source, 16));
    EXPECT_EQ(Hex(t.Row(0)[0]), "00FF00FF");
    EXPECT_EQ(Hex(t.Row(0)[3]), "00FF00FF");
    // This pixel does not match the key and keeps the source's alpha 44. Keying in place, as
    // above, made such pixels opaque.
    EXPECT_EQ(Hex(t.Row(1)[0]), "44444444");
}

TEST(Texture, FillAndBlendRectangles) {
    Texture t(4, 4, 0x80000000);
    // The rectangle starts one pixel outside on two sides, so 2 x 2 of its 3 x 3 pixels remain.
    // Filling stores the colour with its alpha and does not blend.
    ASSERT_TRUE(t.FillRect(-1, -1, 3, 3, 0x12345678));
    EXPECT_EQ(PixelsOf(t, 0x12345678),
              (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_FALSE(t.FillRect(4, 0, 1, 1, 0));
    ASSERT_TRUE(t.BlendRect(2, 2, 2, 2, 0x80FF0000));
    // Red is 255 x 128 / 256 = 127 = 7F, rounded down, and the destination keeps its own alpha of
    // 80.
    EXPECT_EQ(Hex(t.Row(3)[3]), "807F0000");
    ASSERT_TRUE(t.BlendRect(2, 2, 2, 2, 0x00FFFFFF));
    EXPECT_EQ(Hex(t.Row(3)[3]), "807F0000");
}

// A source with a row of every kind: wholly opaque, opaque in the middle
// with translucent ends, two opaque runs (the longer one kept), none opaque.
std::unique_ptr<Texture> MixedSource() {
    auto t = std::make_unique<Texture>(21, 4, 0xFF336699);
    for (int x = 0; x < 21; ++x) {
        // Most colours carry their x, so a copy shifted by a column shows up as a wrong colour.
        t->Row(1)[x] = x < 3 || x > 17 ? 0x80FF0000u | uint32_t(x) : 0xFF00FF00u | uint32_t(x);
        t->Row(2)[x] = x == 5 || x == 6 ? 0x40FFFFFFu : 0xFF0000FFu | uint32_t(x) << 8;
        t->Row(3)[x] = x % 3 == 0 ? 0u : 0x7F102030u | uint32_t(x);
    }
    return t;
}

TEST(Texture, OpaqueRunsAreEachRowsLongestRun) {
    std::unique_ptr<Texture> t = MixedSource();
    EXPECT_EQ(t->GetOpaqueRuns(), nullptr);
    t->FindOpaqueRuns();
    const Texture::OpaqueRun* runs = t->GetOpaqueRuns();
    ASSERT_NE(runs, nullptr);
    // Runs are half open. Row 2 has opaque runs 0 to 5 and 7 to 21, and the longer one wins with
    // 14 pixels against 5. A row without opaque pixels gets an empty run.
    const std::pair<int, int> expected[] = {{0, 21}, {3, 18}, {7, 21}, {0, 0}};
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(runs[y].begin, expected[y].first) << y;
        EXPECT_EQ(runs[y].end, expected[y].second) << y;
    }
}

// Blits from a source with known runs give the bytes of the blend without
// them, from every clipped start; and any write to the source forgets them,
// so a run made translucent afterwards is blended, not copied.
TEST(Texture, AlphaBlitsCopyOpaqueRunsToTheSameBytes) {
    struct Case {
        int x, y, sx, sy, w, h;
    } cases[] = {
        {0, 0, 0, 0, 21, 4}, {2, 1, 1, 0, 15, 4}, {0, 0, 4, 1, 10, 3},
        {5, 2, 18, 0, 3, 4}, {-3, -1, 0, 0, 21, 4}, {20, 0, 0, 0, 21, 4},
    };
    std::unique_ptr<Texture> plain = MixedSource();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x * 100 + c.sx);
        std::unique_ptr<Texture> withRuns = MixedSource();
        withRuns->FindOpaqueRuns();
        // A translucent grey destination lets the comparison cover the resulting alpha as well as
        // the colour.
        Texture expected(24, 6, 0xC0808080), actual(24, 6, 0xC0808080);
        expected.AlphaBlit(c.x, c.y, *plain, c.sx, c.sy, c.w, c.h);
        actual.AlphaBlit(c.x, c.y, *withRuns, c.sx, c.sy, c.w, c.h);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 24; ++x) ASSERT_EQ(Hex(actual.Row(y)[x]), Hex(expected.Row(y)[x]));
    }
    // Each write makes part of the opaque row 0 translucent. A stale run would copy those pixels
    // unblended.
    const std::vector<std::pair<const char*, void (*)(Texture&)>> writes = {
        {"FillRect", [](Texture& t) { t.FillRect(0, 0, 21, 1, 0x80FFFFFF); }},
        {"BlendRect", [](Texture& t) { t.BlendRect(0, 0, 21, 1, 0x10000000); }},
        {"Row", [](Texture& t) { t.Row(0)[4] = 0x20000000; }},
        {"Blit", [](Texture& t) { t.Blit(0, 0, Texture(21, 1, 0x30FFFFFF), 0, 0, 21, 1); }},
    };
    for (const auto& [what, write] : writes) {
        SCOPED_TRACE(what);
        std::unique_ptr<Texture> source = MixedSource();
        source->FindOpaqueRuns();
        write(*source);
        EXPECT_EQ(source->GetOpaqueRuns(), nullptr);
        Texture expected(21, 1, 0xFF000000), actual(21, 1, 0xFF000000);
        // The reference gets the same write but never had any runs, so it shows the plain blend.
        std::unique_ptr<Texture> reference = MixedSource();
        write(*reference);
        expected.AlphaBlit(0, 0, *reference, 0, 0, 21, 1);
        actual.AlphaBlit(0, 0, *source, 0, 0, 21, 1);
        for (int x = 0; x < 21; ++x) ASSERT_EQ(Hex(actual.Row(0)[x]), Hex(expected.Row(0)[x]));
    }
}

TEST(Texture, LinesPlotBothEndPoints) {
    Texture t(5, 5, 0);
    ASSERT_TRUE(t.DrawLine(0, 0, 3, 1, 0xFFFFFFFF));
    // The line rises by a third of a pixel per column: 1/3 rounds to row 0 and 2/3 to row 1.
    EXPECT_EQ(PixelsOf(t, 0xFFFFFFFF),
              (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    t.Clear(0);
    ASSERT_TRUE(t.DrawLine(2, 2, 2, 2, 0xFFFFFFFF));
    EXPECT_EQ(PixelsOf(t, 0xFFFFFFFF), (std::set<std::pair<int, int>>{{2, 2}}));
    t.Clear(0);
    // Going up 6 rows the line moves 2 columns, so x is 1, 1.33, 1.67, 2 and 2.33 for rows 4 to 0,
    // rounded to the nearest. The points above row 0 are skipped.
    ASSERT_TRUE(t.DrawLine(1, 4, 3, -2, 0xFFFFFFFF));  // y-major, partly outside
    EXPECT_EQ(PixelsOf(t, 0xFFFFFFFF),
              (std::set<std::pair<int, int>>{{1, 4}, {1, 3}, {2, 2}, {2, 1}, {2, 0}}));
}

TEST(Texture, FramesFollowTheClippedRectangleAndBlendCornersTwice) {
    Texture t(6, 6, 0xFF000000);
    // Clipping leaves the 3 x 3 square from (3, 3) to (5, 5), and the frame follows its edges, so
    // only the centre (4, 4) stays black.
    ASSERT_TRUE(t.DrawFrame(3, 3, 10, 10, 0x80FFFFFF));  // sticks out: drawn on the border
    EXPECT_EQ(Hex(t.Row(3)[4]), "FF7F7F7F");
    // Both edges that meet here blend the pixel. The first pass gives 7F = 127, the second (255 x
    // 128 + 127 x 127) / 256 = 190 = BE.
    EXPECT_EQ(Hex(t.Row(5)[5]), "FFBEBEBE");  // a corner, blended twice
    EXPECT_EQ(Hex(t.Row(4)[4]), "FF000000");
    EXPECT_FALSE(t.DrawFrame(6, 0, 2, 2, 0xFFFFFFFF));
}

TEST(Texture, ModeBlitsFadesAndTints) {
    Texture source(2, 1, 0xFFFF0000);
    Texture dest(2, 1, 0xFF0000FF);
    EXPECT_TRUE(dest.AlphaBlitFaded(0, 0, source, 0, 0, 2, 1, 0));
    // Only the low byte of the fade counts, so 0x100 acts as 0.
    EXPECT_TRUE(dest.GreyBlit(0, 0, source, 0, 0, 2, 1, 0x100));  // low byte 0
    EXPECT_TRUE(dest.AlphaTint(0, 0, source, 0, 0, 2, 1, 0x00FFFFFF));
    EXPECT_EQ(Hex(dest.Row(0)[0]), "FF0000FF");  // fade 0 and tint alpha 0 draw nothing
    EXPECT_FALSE(dest.AlphaBlitFaded(2, 0, source, 0, 0, 2, 1, 128));

    ASSERT_TRUE(dest.AlphaBlitFaded(0, 0, source, 0, 0, 1, 1, 128));
    // Red is 255 x 128 / 256 = 127 and blue 255 x 127 / 256 = 126, both rounded down: the
    // destination's weight is 255 less the fade.
    EXPECT_EQ(Hex(dest.Row(0)[0]), "FF7F007E");
    ASSERT_TRUE(dest.GreyBlit(1, 0, source, 0, 0, 1, 1, 255));
    // Pure red turns into a grey of 84 = 0x54, about a third of 255.
    EXPECT_EQ(Hex(dest.Row(0)[1]), "FF545454");

    Texture a(1, 1, 0xFF000000), b(1, 1, 0xFF000000);
    ASSERT_TRUE(a.GreyTint(0, 0, source, 0, 0, 1, 1, 0x8000FF00));
    ASSERT_TRUE(b.AlphaTint(0, 0, source, 0, 0, 1, 1, 0x8000FF00));
    // A tint replaces the sprite's colour, so the red source leaves no trace and there is nothing
    // to turn grey.
    EXPECT_EQ(Hex(a.Row(0)[0]), "FF007F00");  // grey tints are not greyed
    EXPECT_EQ(a.Row(0)[0], b.Row(0)[0]);

    Texture grey(1, 1, 0xFF808080);
    Texture c(1, 1, 0xFFC0C0C0);
    ASSERT_TRUE(c.AddBlit(0, 0, grey, 0, 0, 1, 1, 255));
    // C0 + 7F passes 255 and is held at FF. The subtraction below gives C0 - 7F = 41, as 128 x 255
    // / 256 rounds down to 7F.
    EXPECT_EQ(Hex(c.Row(0)[0]), "FFFFFFFF");
    Texture e(1, 1, 0xFFC0C0C0);
    ASSERT_TRUE(e.SubtractBlit(0, 0, grey, 0, 0, 1, 1, 255));
    EXPECT_EQ(Hex(e.Row(0)[0]), "FF414141");
    ASSERT_TRUE(e.AddTint(0, 0, grey, 0, 0, 1, 1, 0xFF204060));
    // The tint's 20, 40 and 60 are scaled by 255/256 to 1F, 3F and 5F and added to 41. Subtracting
    // the same tint brings the old colour back.
    EXPECT_EQ(Hex(e.Row(0)[0]), "FF6080A0");
    ASSERT_TRUE(e.SubtractTint(0, 0, grey, 0, 0, 1, 1, 0xFF204060));
    EXPECT_EQ(Hex(e.Row(0)[0]), "FF414141");
}

// With the sprite's opaque runs known (as for every decoded image), rows
// after the first band of tiles are copied from the band: the same pixels.
TEST(Texture, TiledQuadsRepeatTheSpriteAndCutItOff) {
    // Clip rectangles give edges, while the quad is a position and a size. A width of 25 over
    // 10-pixel tiles makes copies of 10, 10 and 5.
    struct {
        const char* what;
        int x, y, w, h;
        bool clipped;
        Rect clip;
    } const cases[] = {
        {"three copies, the last 5 wide", 2, 1, 25, 10, false, {}},
        {"two rows, the second cut", 0, 0, 20, 15, false, {}},
        {"smaller than the sprite: top-left part", 3, 3, 4, 6, false, {}},
        {"clipped", 1, 2, 28, 18, true, {5, 4, 17, 13}},
        {"clipped to start inside a band", 2, 1, 25, 23, true, {0, 7, 31, 24}},
        {"past every edge of the image", -7, -5, 50, 40, false, {}},
        {"clipped past the image's bottom", -3, 2, 40, 40, true, {1, 0, 30, 60}},
        {"one tile high", 0, 4, 32, 10, false, {}},
    };
    for (bool runsKnown : {false, true}) {
        Texture sprite(12, 12, 0);
        Number(sprite);
        if (runsKnown) sprite.FindOpaqueRuns();
        // Read through a const view: a writable row forgets the runs.
        const Texture& pixels = sprite;
        // The sprite is the 10 x 10 square at (1, 1) of the numbered texture.
        for (const auto& c : cases) {
            Texture dest(32, 24, 0);
            const Rect* clip = c.clipped ? &c.clip : nullptr;
            ASSERT_TRUE(dest.DrawQuadAlpha(c.x, c.y, c.w, c.h, sprite, 1, 1, 10, 10, 255, clip))
                << c.what;
            // Confirms that neither drawing from the sprite nor reading it has changed whether its
            // runs are known, so each pass tests the case it names.
            ASSERT_EQ(runsKnown, sprite.GetOpaqueRuns() != nullptr);
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x) {
                    bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                    if (clip)
                        inside = inside && x >= clip->left && x < clip->right &&
                                 y >= clip->top && y < clip->bottom;
                    // Tiles count from the quad's corner, not from the clip. With y 1 and a clip
                    // top of 7, the first visible row is sprite row 1 + 6 = 7. The inside test
                    // keeps both remainders from going negative.
                    uint32_t expected =
                        inside ? pixels.Row(1 + (y - c.y) % 10)[1 + (x - c.x) % 10] : 0;
                    ASSERT_EQ(Hex(dest.Row(y)[x]), Hex(expected))
                        << c.what << (runsKnown ? ", runs known" : "") << " at " << x << ","
                        << y;
                }
        }
    }
    // A tile with a pixel that is not opaque is blended, not copied, in
    // every row of tiles.
    Texture sprite(12, 12, 0);
    Number(sprite);
    // Texture pixel (4, 3) is (3, 2) within the tile that starts at (1, 1). It repeats every 10
    // rows, hence the rows 2, 12 and 22 checked below. It is written before the runs are found, as
    // they would not survive the change.
    sprite.GetPixels()[3 * sprite.GetStride() + 4] = 0x80FFFFFFu;
    sprite.FindOpaqueRuns();
    Texture dest(32, 24, 0xFF000000);
    ASSERT_TRUE(dest.DrawQuadAlpha(0, 0, 32, 24, sprite, 1, 1, 10, 10, 255, nullptr));
    // A single-pixel blend of the same sprite pixel over the same black serves as the expected
    // value.
    Texture one(1, 1, 0xFF000000);
    ASSERT_TRUE(one.AlphaBlit(0, 0, sprite, 4, 3, 1, 1));
    for (int y : {2, 12, 22}) EXPECT_EQ(Hex(dest.Row(y)[3]), Hex(one.Row(0)[0])) << y;
}

TEST(Texture, TiledQuadsRejectNothingDrawable) {
    Texture sprite(12, 12, 0);
    Number(sprite);
    Texture dest(32, 24, 0xFF000000);
    Rect apart = {30, 30, 40, 40};
    EXPECT_FALSE(dest.DrawQuadAdd(0, 0, 10, 10, sprite, 0, 0, 10, 10, 255, &apart));
    // For quads a size of 0 means nothing to draw, in the destination here and in the tile on the
    // next line, unlike the rectangles of ClipToImage.
    EXPECT_FALSE(dest.DrawQuadGrey(0, 0, 0, 10, sprite, 0, 0, 10, 10, 255, nullptr));
    EXPECT_FALSE(dest.DrawQuadGrey(0, 0, 10, 10, sprite, 0, 0, 0, 10, 255, nullptr));
    EXPECT_TRUE(dest.DrawQuadSubtract(0, 0, 10, 10, sprite, 0, 0, 10, 10, 0, nullptr));
    EXPECT_EQ(PixelsOf(dest, 0xFF000000).size(), 32u * 24);  // fade 0 drew nothing
    ASSERT_TRUE(dest.DrawQuadAdd(0, 0, 64, 64, sprite, 1, 1, 2, 2, 255, nullptr));
    // A destination larger than the image: the tiles past its edge are clipped.
    EXPECT_EQ(Hex(dest.Row(23)[31]), "FF000101");  // from sprite pixel (2, 2)
    EXPECT_EQ(Hex(dest.Row(22)[31]), "FF000001");  // from (2, 1)
}

// Each tiled quad draws with its own mode and the fade it is given: opaque
// red at fade 128 (a' = 128) over 0xFF404040, worked out by hand.
TEST(Texture, EveryQuadModeBlendsWithItsFade) {
    using Quad =
        bool (Texture::*)(int, int, int, int, const Texture&, int, int, int, int, int, const Rect*);
    struct {
        const char* what;
        Quad quad;
        int fade;
        uint32_t expected;
    } const cases[] = {
        {"alpha", &Texture::DrawQuadAlpha, 128, 0xFF9F1F1F},
        {"alpha unfaded", &Texture::DrawQuadAlpha, 255, 0xFFFF0000},
        {"add", &Texture::DrawQuadAdd, 128, 0xFFBF4040},
        {"subtract", &Texture::DrawQuadSubtract, 128, 0xFF004040},
        {"grey", &Texture::DrawQuadGrey, 128, 0xFF494949},
    };
    Texture sprite(2, 2, 0xFFFF0000);
    for (const auto& c : cases) {
        Texture dest(5, 3, 0xFF404040);
        ASSERT_TRUE((dest.*c.quad)(0, 0, 5, 2, sprite, 0, 0, 2, 2, c.fade, nullptr)) << c.what;
        // The 5 x 2 quad covers 10 pixels with two full tiles and a cut one, and they must all
        // have the same colour.
        EXPECT_EQ(PixelsOf(dest, c.expected).size(), 10u) << c.what;
        EXPECT_EQ(PixelsOf(dest, 0xFF404040).size(), 5u) << c.what;  // the row below
    }
}

}  // namespace
