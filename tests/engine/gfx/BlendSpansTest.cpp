/*
 * Checks pixel-blending kernels in scalar, SSE2 and AVX2 tables, and the span functions that walk
 * rows through whichever table is active. Pixels worked out by hand pin down the rules; the SIMD
 * tables must then match the scalar one byte for byte over many alphas, fades, widths and
 * alignments. A kernel takes destination, source, count and one extra value and writes the
 * destination in place, so the comparisons run on two copies of the same row. The active table is
 * global, so tests that set it restore the automatic choice with a null pointer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/gfx/BlendSpans.h"

namespace {

// Every kernel table this machine can run: the reference first.
std::vector<const BlendKernelTable*> Tables() {
    // The order runs from narrow to wide, because a later test takes the last entry as the widest.
    // A SIMD table that this machine can't run comes back null and is left out.
    std::vector<const BlendKernelTable*> tables = {&ScalarBlendKernels()};
    if (const BlendKernelTable* t = Sse2BlendKernels()) tables.push_back(t);
    if (const BlendKernelTable* t = Avx2BlendKernels()) tables.push_back(t);
    return tables;
}

const char* KernelName(int id) {
    // Indexed by kernel id, so the names must follow the order of that enum. A name left out would
    // leave a null pointer at the end.
    static const char* const names[KERNEL_COUNT] = {"alpha",    "alpha-faded",  "add",
                                                    "subtract", "grey",         "alpha-tint",
                                                    "add-tint", "subtract-tint"};
    return names[id];
}

std::string Hex(uint32_t v) {
    // Eight digits and the NUL fit. Comparing pixels as hex text makes a failure show alpha, red,
    // green and blue as pairs of digits.
    char text[16];
    std::snprintf(text, sizeof text, "%08X", v);
    return text;
}

// One pixel blended by one kernel. Products are cut off after a division by 256: for half red over
// opaque blue, alpha 0x80 gives red 255 * 128 >> 8 = 127 = 7F and blue 255 * (255 - 128) >> 8 =
// 126 = 7E. The same cut is why an alpha that fades to 0 still darkens white: 255 * 255 >> 8 = 254
// = FE.
struct HandCase {
    const char* what;
    BlendKernelId kernel;
    // For the plain kernels extra is a fade, with 255 for none; for the tint kernels it is a
    // colour whose top byte is the fade.
    uint32_t source, destination, extra, expected;
};

// Pixels worked out by hand from the blend rules.
const HandCase kHandCases[] = {
    {"half red over opaque blue", KERNEL_ALPHA, 0x80FF0000, 0xFF0000FF, 255, 0xFF7F007E},
    {"opaque copies all four bytes", KERNEL_ALPHA, 0xFF102030, 0x00000000, 255, 0xFF102030},
    {"partial keeps destination alpha", KERNEL_ALPHA, 0x80FFFFFF, 0x40000000, 255, 0x407F7F7F},
    {"fade 128 turns alpha 255 into 128", KERNEL_ALPHA_FADED, 0xFFFF0000, 0xFF0000FF, 128,
     0xFF7F007E},
    {"fade 255 is the unfaded blend", KERNEL_ALPHA_FADED, 0xFF102030, 0x00000000, 255, 0xFF102030},
    {"a' = 0 with a = 1 still darkens", KERNEL_ALPHA_FADED, 0x01000000, 0xFFFFFFFF, 100,
     0xFFFEFEFE},
    {"fade 0 with a > 0 still darkens", KERNEL_ALPHA_FADED, 0xFF000000, 0xFFFFFFFF, 0, 0xFFFEFEFE},
    {"only the fade's low byte counts", KERNEL_ALPHA_FADED, 0xFFFF0000, 0xFF0000FF, 0x180,
     0xFF7F007E},
    {"add saturates", KERNEL_ADD, 0xFF808080, 0xFFC0C0C0, 255, 0xFFFFFFFF},
    {"add keeps destination alpha", KERNEL_ADD, 0xFFFFFFFF, 0x10F0F0F0, 255, 0x10FFFFFF},
    {"add at half alpha", KERNEL_ADD, 0x80404040, 0x00101010, 255, 0x00303030},
    {"add with a' = 0 adds nothing", KERNEL_ADD, 0x01FFFFFF, 0xFF101010, 100, 0xFF101010},
    {"subtract", KERNEL_SUBTRACT, 0xFF808080, 0xFFC0C0C0, 255, 0xFF414141},
    {"subtract saturates at 0", KERNEL_SUBTRACT, 0xFFFFFFFF, 0x80102030, 255, 0x80000000},
    {"subtract with a' = 0 takes nothing", KERNEL_SUBTRACT, 0x01FFFFFF, 0xFF101010, 100,
     0xFF101010},
    {"grey of opaque red", KERNEL_GREY, 0xFFFF0000, 0xFF123456, 255, 0xFF545454},
    {"opaque grey takes the source alpha", KERNEL_GREY, 0xFF00FF00, 0x10123456, 255, 0xFF545454},
    {"faded grey keeps destination alpha", KERNEL_GREY, 0xFF0000FF, 0x10000000, 128, 0x102A2A2A},
    {"grey at half alpha", KERNEL_GREY, 0x80306090, 0xFF000000, 255, 0xFF2F2F2F},
    {"grey with a' = 0 darkens", KERNEL_GREY, 0x01FFFFFF, 0xFFFFFFFF, 100, 0xFFFEFEFE},
    {"opaque tint copies the tint", KERNEL_ALPHA_TINT, 0xFF123456, 0x00000000, 0xFF00FF00,
     0xFF00FF00},
    {"tint alpha is the fade", KERNEL_ALPHA_TINT, 0xFF123456, 0xFF000000, 0x8000FF00, 0xFF007F00},
    {"tint with a' = 0 darkens", KERNEL_ALPHA_TINT, 0x01123456, 0xFFFFFFFF, 0x01000000, 0xFFFEFEFE},
    {"add tint with a' = 0 adds nothing", KERNEL_ADD_TINT, 0x01123456, 0xFF101010, 0x01FFFFFF,
     0xFF101010},
    {"subtract tint with a' = 0 takes nothing", KERNEL_SUBTRACT_TINT, 0x01123456, 0xFF101010,
     0x01FFFFFF, 0xFF101010},
    {"add tint", KERNEL_ADD_TINT, 0x80FFFFFF, 0xFF101010, 0xFF202020, 0xFF202020},
    {"subtract tint", KERNEL_SUBTRACT_TINT, 0x80FFFFFF, 0xFF303030, 0xFF202020, 0xFF202020},
};

// A row long enough for every table's vector loop and its tail.
constexpr int kRow = 19;

TEST(BlendSpans, HandComputedPixelsInEveryTable) {
    for (const BlendKernelTable* table : Tables()) {
        for (const HandCase& c : kHandCases) {
            // One pixel value fills the row, so all 19 results must agree. 19 pixels are two AVX2
            // registers of 8, or four SSE2 registers of 4, with 3 left over for the tail.
            std::vector<uint32_t> s(kRow, c.source), d(kRow, c.destination);
            table->kernels[c.kernel](d.data(), s.data(), kRow, c.extra);
            for (int i = 0; i < kRow; ++i)
                ASSERT_EQ(Hex(d[i]), Hex(c.expected))
                    << table->name << " " << c.what << " at " << i;
        }
    }
}

TEST(BlendSpans, TransparentSourceNeverTouchesTheDestinationInAnyMode) {
    // Each extra goes to every kernel, whichever way it is read: 0xFF00FF00 is an opaque green
    // tint, but a fade of 0 where only the low byte counts.
    const uint32_t extras[] = {255, 128, 1, 0xFF00FF00, 0x80FFFFFF};
    // An alpha of 0 in the source itself must leave the pixel alone, unlike an alpha of 1 that
    // fades to 0, which still darkens in the hand cases. The colour under the zero alpha must not
    // leak in.
    const uint32_t sources[] = {0x00FFFFFF, 0x00000000, 0x00808080};
    for (const BlendKernelTable* table : Tables()) {
        for (int id = 0; id < KERNEL_COUNT; ++id) {
            for (uint32_t extra : extras) {
                for (uint32_t source : sources) {
                    std::vector<uint32_t> s(kRow, source), d(kRow, 0x80123456);
                    table->kernels[id](d.data(), s.data(), kRow, extra);
                    for (int i = 0; i < kRow; ++i)
                        ASSERT_EQ(Hex(d[i]), "80123456")
                            << table->name << " " << KernelName(id) << " extra " << Hex(extra);
                }
            }
        }
    }
}

// A deterministic spread of pixels: every alpha, colour channels from the
// corner values and a random mix.
std::vector<uint32_t> SamplePixels(std::mt19937& random, int count) {
    const uint8_t corners[] = {0, 1, 2, 127, 128, 129, 254, 255};
    std::vector<uint32_t> pixels(count);
    for (int i = 0; i < count; ++i) {
        // Alpha counts from 0 to 255 and starts again, while the colours change kind every 256
        // pixels. A count of 1024 gives each alpha four times, twice with corner colours and twice
        // with random ones; a count of 32 gives alphas 0 to 31 with corner colours only.
        uint32_t a = uint32_t(i) & 0xFF;
        uint32_t colour = random() & 0xFFFFFF;
        if ((i >> 8) % 2 == 0)
            colour = corners[random() % 8] | corners[random() % 8] << 8 |
                     uint32_t(corners[random() % 8]) << 16;
        pixels[i] = a << 24 | colour;
    }
    return pixels;
}

// Every alpha against every fade (the tint's alpha for tints), with corner
// and random colours, in every SIMD table against the reference.
TEST(BlendSpans, SimdTablesMatchTheReferenceOverAlphaAndFade) {
    const BlendKernelTable& reference = ScalarBlendKernels();
    std::mt19937 random(2024);
    const int count = 256 * 4;
    for (const BlendKernelTable* table : Tables()) {
        if (table == &reference) continue;
        for (int id = 0; id < KERNEL_COUNT; ++id) {
            std::vector<uint32_t> s = SamplePixels(random, count);
            std::vector<uint32_t> d = SamplePixels(random, count);
            // Both rows come with alpha rising in step, so without the shuffle pixel i would
            // always meet a destination of the same alpha.
            std::shuffle(d.begin(), d.end(), random);
            for (uint32_t k = 0; k < 256; ++k) {
                // Relies on the enum keeping the tint kernels last. For those k goes into the top
                // byte over a random colour; for the others it is the fade itself.
                bool tint = id >= KERNEL_ALPHA_TINT;
                uint32_t extra = tint ? k << 24 | (random() & 0xFFFFFF) : k;
                std::vector<uint32_t> expected = d, actual = d;
                reference.kernels[id](expected.data(), s.data(), count, extra);
                table->kernels[id](actual.data(), s.data(), count, extra);
                for (int i = 0; i < count; ++i)
                    ASSERT_EQ(Hex(actual[i]), Hex(expected[i]))
                        << table->name << " " << KernelName(id) << " extra " << Hex(extra) << " s "
                        << Hex(s[i]) << " d " << Hex(d[i]);
            }
        }
    }
}

// Widths 0 to 17 from every start offset: the vector loop, its tail and the
// pixels around the row.
TEST(BlendSpans, SimdTablesMatchTheReferenceAtEveryWidthAndStart) {
    const BlendKernelTable& reference = ScalarBlendKernels();
    std::mt19937 random(7);
    const uint32_t extras[] = {255, 128, 0xFF30A0F0, 0x7F30A0F0};
    const uint32_t guard = 0x5A5A5A5A;
    // The reference stays in this loop: comparing it with itself proves nothing, but the guard
    // checks at the end then cover it too.
    for (const BlendKernelTable* table : Tables()) {
        for (int id = 0; id < KERNEL_COUNT; ++id) {
            for (uint32_t extra : extras) {
                for (int width = 0; width <= 17; ++width) {
                    for (int start = 0; start < 8; ++start) {
                        // Gives the source another alignment than the destination: starts 1, 2 and
                        // 3 go with 3, 6 and 1. The furthest read ends at 7 + 17 = 24, inside the
                        // 32 pixels.
                        int sourceStart = (start * 3) % 8;
                        std::vector<uint32_t> s = SamplePixels(random, 32);
                        std::vector<uint32_t> d = SamplePixels(random, 32);
                        for (int i = 0; i < start; ++i) d[i] = guard;
                        for (int i = start + width; i < 32; ++i) d[i] = guard;
                        std::vector<uint32_t> expected = d, actual = d;
                        reference.kernels[id](expected.data() + start, s.data() + sourceStart,
                                              width, extra);
                        table->kernels[id](actual.data() + start, s.data() + sourceStart, width,
                                           extra);
                        ASSERT_EQ(actual, expected) << table->name << " " << KernelName(id)
                                                    << " width " << width << " start " << start;
                        // Had the reference overrun in the same way, the two rows would still be
                        // equal, so the guards are also checked by value.
                        for (int i = 0; i < start; ++i) ASSERT_EQ(actual[i], guard);
                        for (int i = start + width; i < 32; ++i) ASSERT_EQ(actual[i], guard);
                    }
                }
            }
        }
    }
}

// A source of 8-pixel groups, each all clear, all opaque, all partial or a
// mix of the three, the groups starting `phase` pixels into the row: rows
// that skip, copy and blend whole registers in turn, at every alignment of
// the groups to the registers.
std::vector<uint32_t> GroupedPixels(std::mt19937& random, int count, int phase) {
    std::vector<uint32_t> pixels(count);
    int kind = 0;
    for (int i = 0; i < count; ++i) {
        // The kind is drawn at the first pixel of a group. With phase 3 the first boundary is at i
        // = 5, as 5 + 3 = 8, so i == 0 needs a draw of its own for the short group in front.
        if (i == 0 || (i + phase) % 8 == 0) kind = int(random() % 4);
        int pixelKind = kind == 3 ? int(random() % 3) : kind;
        // The partial alphas run from 1 to 254, so such a pixel is neither clear nor opaque and
        // forces a real blend.
        uint32_t alpha = pixelKind == 0 ? 0 : pixelKind == 1 ? 255 : 1 + random() % 254;
        pixels[i] = alpha << 24 | (random() & 0xFFFFFF);
    }
    return pixels;
}

TEST(BlendSpans, SimdTablesMatchTheReferenceOverClearOpaqueAndPartialGroups) {
    const BlendKernelTable& reference = ScalarBlendKernels();
    std::mt19937 random(31);
    const uint32_t extras[] = {255, 128, 0xFF30A0F0, 0x7F30A0F0};
    const uint32_t guard = 0x5A5A5A5A;
    constexpr int kLongest = 150, kGuards = 8;
    for (const BlendKernelTable* table : Tables()) {
        if (table == &reference) continue;
        for (int id = 0; id < KERNEL_COUNT; ++id) {
            for (uint32_t extra : extras) {
                for (int phase = 0; phase < 8; ++phase) {
                    for (int width = 0; width <= kLongest; ++width) {
                        // At width 0 the source vector is empty, so a kernel may not read a pixel
                        // before it has checked the count.
                        std::vector<uint32_t> s = GroupedPixels(random, width, phase);
                        std::vector<uint32_t> d = SamplePixels(random, width + 2 * kGuards);
                        std::fill_n(d.begin(), kGuards, guard);
                        std::fill_n(d.end() - kGuards, kGuards, guard);
                        std::vector<uint32_t> expected = d, actual = d;
                        reference.kernels[id](expected.data() + kGuards, s.data(), width, extra);
                        table->kernels[id](actual.data() + kGuards, s.data(), width, extra);
                        ASSERT_EQ(actual, expected)
                            << table->name << " " << KernelName(id) << " extra " << Hex(extra)
                            << " width " << width << " phase " << phase;
                    }
                }
            }
        }
    }
}

// Solid-colour blends through every table give BlendPixel's bytes at every
// width (vector body and partial tail) and leave the pixels around alone.
TEST(BlendSpans, ColourBlendsMatchBlendPixelInEveryTable) {
    std::mt19937 random(11);
    // Alpha 0 and 255 take the unchanged and replaced cases of BlendPixel; 1, 0x80 and 0xFE are
    // mixed.
    const uint32_t colours[] = {0x00FFFFFF, 0x01000000, 0x80FF0000, 0xFE123456, 0xFF89ABCD};
    const uint32_t guard = 0x5A5A5A5A;
    for (const BlendKernelTable* table : Tables()) {
        SetActiveBlendKernels(table);
        for (uint32_t colour : colours) {
            for (int width : {0, 1, 3, 7, 8, 9, 17, 63, 64, 65, 150}) {
                std::vector<uint32_t> d = SamplePixels(random, 2 * 160);
                for (int row = 0; row < 2; ++row) {
                    // The blend starts at pixel 1 of each row, so pixel 0 is a guard, and so are
                    // the pixels from 1 + width to 159.
                    d[row * 160] = guard;
                    for (int i = 1 + width; i < 160; ++i) d[row * 160 + i] = guard;
                }
                std::vector<uint32_t> expected = d, actual = d;
                for (int row = 0; row < 2; ++row)
                    for (int i = 0; i < width; ++i) BlendPixel(&expected[row * 160 + 1 + i], colour);
                SpanBlendColour(actual.data(), 160 * 4, 1, 0, width, 2, colour);
                ASSERT_EQ(actual, expected)
                    << table->name << " colour " << Hex(colour) << " width " << width;
            }
        }
    }
    // The next test expects to find the automatic choice in force.
    SetActiveBlendKernels(nullptr);
}

TEST(BlendSpans, WidestTableIsChosenAndTestsCanOverrideIt) {
    const BlendKernelTable* widest = Tables().back();
    EXPECT_STREQ(ActiveBlendKernels().name, widest->name);
    SetActiveBlendKernels(&ScalarBlendKernels());
    EXPECT_STREQ(ActiveBlendKernels().name, "scalar");
    // The spans go through the active table.
    uint32_t d = 0xFF0000FF, s = 0x80FF0000;
    SpanAlpha(&d, 4, 0, 0, &s, 4, 0, 0, 1, 1);
    EXPECT_EQ(Hex(d), "FF7F007E");
    SetActiveBlendKernels(nullptr);
    EXPECT_STREQ(ActiveBlendKernels().name, widest->name);
}

// The row walkers step by the strides and offsets they are given.
TEST(BlendSpans, SpansWalkRowsByStrideAndOffset) {
    for (const BlendKernelTable* table : Tables()) {
        SetActiveBlendKernels(table);
        const int stride = 12;
        // The source is clear outside the block filled below, so a wrong offset or stride leaves
        // black where a colour is expected.
        std::vector<uint32_t> d(stride * 4, 0xFF000000), s(stride * 4, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 9; ++x)
                s[(y + 1) * stride + x + 2] = 0xFF000000 | 0x404040u * uint32_t(y + 1);
        // Strides are in bytes. The call reads 9 by 2 pixels from column 2, row 1 and adds them at
        // column 1, row 2; the differing offsets expose a mix-up of x and y or of source and
        // destination.
        SpanAdd(d.data(), stride * 4, 1, 2, s.data(), stride * 4, 2, 1, 9, 2, 255);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < stride; ++x) {
                bool inside = y >= 2 && x >= 1 && x < 10;
                // Even at alpha 255 the cut takes one step: 0x40 gives 64 * 255 >> 8 = 63 = 3F,
                // and 0x80 gives 7F.
                uint32_t want = !inside ? 0xFF000000 : y == 2 ? 0xFF3F3F3F : 0xFF7F7F7F;
                ASSERT_EQ(Hex(d[y * stride + x]), Hex(want)) << table->name << " " << x << "," << y;
            }
    }
    SetActiveBlendKernels(nullptr);
}

TEST(BlendSpans, BlendPixelRules) {
    struct {
        uint32_t pixel, colour, expected;
    } const cases[] = {
        {0x80123456, 0x00FFFFFF, 0x80123456},  // alpha 0: unchanged
        {0x00123456, 0xFFABCDEF, 0xFFABCDEF},  // alpha 255: replaced, alpha too
        {0x400000FF, 0x80FF0000, 0x407F007E},  // mixed, destination alpha kept
    };
    for (const auto& c : cases) {
        uint32_t p = c.pixel;
        BlendPixel(&p, c.colour);
        EXPECT_EQ(Hex(p), Hex(c.expected)) << Hex(c.colour);
    }
}

TEST(BlendSpans, CopiesAndKeys) {
    // The bytes come as blue, green, red, so 10 20 30 becomes FF302010, and the second pixel has
    // the key colour used below.
    const uint8_t bgr[] = {0x10, 0x20, 0x30, 0xFF, 0x00, 0xFF};
    uint32_t d[2] = {};
    SpanCopy24(d, 8, 0, 0, bgr, 6, 0, 0, 2, 1);
    EXPECT_EQ(Hex(d[0]), "FF302010");
    EXPECT_EQ(Hex(d[1]), "FFFF00FF");
    // A pixel of the key colour keeps its colour but gets alpha 0; the other one gets alpha 255.
    SpanKeyCopy24(d, 8, 0, 0, bgr, 6, 0, 0, 2, 1, 0x00FF00FF);
    EXPECT_EQ(Hex(d[0]), "FF302010");
    EXPECT_EQ(Hex(d[1]), "00FF00FF");
    const uint32_t argb[] = {0x12FF00FF, 0x34102030};
    // The alpha bytes differ, 12 in the pixel and FF in the key, yet the pixel matches: only the
    // colour is compared.
    SpanKeyCopy32(d, 8, 0, 0, argb, 8, 0, 0, 2, 1, 0xFFFF00FF);
    EXPECT_EQ(Hex(d[0]), "00FF00FF");
    EXPECT_EQ(Hex(d[1]), "34102030");  // the source's own alpha stays
    // Works in place and sets the alpha of both pixels. d[1] matches and becomes clear; d[0]
    // doesn't and goes from 00FF00FF to opaque FFFF00FF, where SpanKeyCopy32 would have kept its
    // alpha.
    SpanKey(d, 8, 0, 0, 2, 1, 0x00102030);
    EXPECT_EQ(Hex(d[0]), "FFFF00FF");
    EXPECT_EQ(Hex(d[1]), "00102030");
}

}  // namespace
