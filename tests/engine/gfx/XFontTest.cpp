/*
 * Tests XFont in two groups: exact layout, caching and blending numbers against a synthetic glyph
 * source, and properties of ink and cells against the installed font. The fixture swaps the
 * process's glyph source opener before it creates its font and puts the old one back afterwards,
 * so the plain tests further down run with the real source. Expected sizes are sums of cells, 6
 * pixels for a single-byte character and 12 for a double-byte one. The CJK literals have to reach
 * the compiler's output as GBK, two bytes a character, or widths, indices and glyph codes no
 * longer match.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/XFont.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"

namespace {

// Fonts of the synthetic glyph source: tmHeight 12, tmAveCharWidth 6,
// tmMaxCharWidth 12; each glyph a solid box from (1, 1) inside its cell.
class XFontTest : public ::testing::Test {
protected:
    // The opener is replaced before Create so that the font is built on the synthetic metrics the
    // expected numbers rest on. If the assertion fails, gtest skips the test body but still runs
    // TearDown, so the old opener comes back either way.
    void SetUp() override {
        m_previous = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        ASSERT_TRUE(m_font.Create(nullptr, 0));
    }
    void TearDown() override { text::SetGlyphSourceOpener(m_previous); }

    // Sets the limit on each call because it stays in the font between measurements. A limit of 0
    // means no wrapping, and a maxChars of 0 means no cap on the characters.
    TextExtent Measure(int limit, uint32_t flags, const char* s, int maxChars = 0) {
        m_font.SetWidthLimit(limit);
        return m_font.MeasureText(flags, s, maxChars);
    }

    // The opener found by SetUp, kept so that TearDown can restore it for the tests that follow.
    text::GlyphSourceOpener m_previous = nullptr;
    XFont m_font;
};

TEST_F(XFontTest, DefaultFontIsSongTwelve) {
    EXPECT_STREQ(m_font.GetLogFont()->lfFaceName, "宋体");
    EXPECT_EQ(m_font.GetLogFont()->lfHeight, 12);
    EXPECT_EQ(m_font.GetLogFont()->lfWeight, 400);
    EXPECT_EQ(m_font.GetHeight(), 12);
    EXPECT_EQ(m_font.GetGlyphFormat(), text::GGO_BITMAP);
}

// The flags override the LogFont: it comes in italic and underlined at weight 400, yet flags 0x1
// give weight 300 with both styles cleared. 0x1000000A combines 0x10000000 (grey), 0x8 (italic)
// and 0x2 (weight 700).
TEST_F(XFontTest, StyleFlagsSetWeightItalicUnderlineAndGrey) {
    struct Case {
        uint32_t flags;
        int weight;
        int italic;
        int underline;
        uint32_t format;
    } cases[] = {
        {0x1, 300, 0, 0, text::GGO_BITMAP},
        {0x2, 700, 0, 0, text::GGO_BITMAP},
        {0x6, 900, 0, 0, text::GGO_BITMAP},
        {0x8, 400, 1, 0, text::GGO_BITMAP},
        {0x10, 400, 0, 1, text::GGO_BITMAP},
        {0x10000000, 400, 0, 0, text::GGO_GRAY8_BITMAP},
        {0x1000000A, 700, 1, 0, text::GGO_GRAY8_BITMAP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        LogFont italicUnderlined;
        italicUnderlined.lfHeight = 12;
        italicUnderlined.lfWeight = 400;
        italicUnderlined.lfItalic = 1;
        italicUnderlined.lfUnderline = 1;
        XFont font;
        ASSERT_TRUE(font.Create(&italicUnderlined, c.flags));
        EXPECT_EQ(font.GetLogFont()->lfWeight, c.weight);
        EXPECT_EQ(font.GetLogFont()->lfItalic, c.italic);
        EXPECT_EQ(font.GetLogFont()->lfUnderline, c.underline);
        EXPECT_EQ(font.GetGlyphFormat(), c.format);
    }
}

// A positive limit is raised to tmMaxCharWidth, so 5 becomes 12 and a wide character still fits on
// a line; 30 is kept as it is. A negative limit becomes 0, which is no limit.
TEST_F(XFontTest, WidthLimitIsNeverBelowTheWidestCharacter) {
    EXPECT_EQ(m_font.SetWidthLimit(5), 0);
    EXPECT_EQ(m_font.GetWidthLimit(), 12);
    m_font.SetWidthLimit(-3);
    EXPECT_EQ(m_font.GetWidthLimit(), 0);
    m_font.SetWidthLimit(30);
    EXPECT_EQ(m_font.GetWidthLimit(), 30);
}

// With limit 30, seven letters need 42 pixels: wrapping puts five on the first line and two on the
// second, giving 30 by 24. On one line the dots take 18, which leaves 12 for two letters, or for
// one GBK character. TEXT_ONE_LINE has an effect only with a limit set, so without one "a\nbb"
// still makes two lines. Empty text keeps the height of one line.
TEST_F(XFontTest, LayoutMeasuresAsTheRulesSay) {
    struct Case {
        const char* name;
        int limit;
        uint32_t flags;
        const char* text;
        int maxChars;
        int width;
        int height;
    } cases[] = {
        {"two widths", 0, 0, "ab中", 0, 24, 12},
        {"CR and LF break twice", 0, 0, "a\r\nb", 0, 6, 36},
        {"lone lead byte is wide", 0, 0, "ab\xD6", 0, 24, 12},
        {"wrap before the sixth", 30, 0, "aaaaaaa", 0, 30, 24},
        {"one line with ellipsis", 30, TEXT_ONE_LINE, "aaaaaaa", 0, 30, 12},
        {"one line that fits", 30, TEXT_ONE_LINE, "aaaaa", 0, 30, 12},
        {"one line ends at a break", 30, TEXT_ONE_LINE, "aa\nbbb", 0, 12, 12},
        {"one-line flag without limit", 0, TEXT_ONE_LINE, "a\nbb", 0, 12, 24},
        {"empty", 0, 0, "", 0, 0, 12},
        {"max chars", 0, 0, "abcdef", 3, 18, 12},
        {"max chars count the dots", 30, TEXT_ONE_LINE, "aaaaaaa", 3, 18, 12},
        {"GBK wraps per character", 30, 0, "中文字体", 0, 24, 24},
        {"GBK one line: one character and the dots", 30, TEXT_ONE_LINE, "中文字体测试", 0, 30, 12},
        {"GBK with a trail byte like a backslash", 0, 0, "\x81\x5C\\", 0, 18, 12},
    };
    // The limit, flags and cap vary together, so the trace name is what tells which rule broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextExtent e = Measure(c.limit, c.flags, c.text, c.maxChars);
        EXPECT_EQ(e.width, c.width);
        EXPECT_EQ(e.height, c.height);
    }
}

// The text is a writable array, so dots written into it in place would show in the comparison. The
// reserve is three dots of 6 pixels when the text overflows, and 0 when it fits exactly (five
// letters in 30) or when there is no limit.
TEST_F(XFontTest, EllipsisLeavesTheCallersTextAlone) {
    char text[] = "aaaaaaa";
    m_font.SetWidthLimit(30);
    EXPECT_EQ(m_font.EllipsisReserve(text), 18);
    m_font.MeasureText(TEXT_ONE_LINE, text, 0);
    EXPECT_STREQ(text, "aaaaaaa");
    EXPECT_EQ(m_font.EllipsisReserve("aaaaa"), 0);
    m_font.SetWidthLimit(0);
    EXPECT_EQ(m_font.EllipsisReserve(text), 0);
}

// The limit is held against tmMaxCharWidth, so a narrow cell of 20 can still exceed a limit of 12.
// Each line has to take at least one character even when it does not fit, otherwise the layout
// would never advance; three letters thus make three lines of 12.
TEST_F(XFontTest, CharactersWiderThanTheLimitDoNotWrapForever) {
    LogFont wide;
    wide.lfHeight = 12;
    wide.lfWidth = 20;  // tmAveCharWidth 20 > tmMaxCharWidth 12
    XFont font;
    ASSERT_TRUE(font.Create(&wide, 0));
    font.SetWidthLimit(12);
    TextExtent e = font.MeasureText(0, "aaa", 0);
    EXPECT_EQ(e.width, 20);
    EXPECT_EQ(e.height, 36);  // one character a line
}

// Cells of "abc" start at 0, 6 and 12. x = 8 is 2 pixels into the second cell, before its middle,
// while x = 10 is 4 pixels in and past it. Left of the text the index is -1, and right of it the
// character count, 3; both report pastHalf as 1.
TEST_F(XFontTest, HitTestFindsTheCharacterUnderX) {
    struct Case {
        int x;
        int index;
        int pastHalf;
    } cases[] = {{8, 1, 0}, {10, 1, 1}, {100, 3, 1}, {-1, -1, 1}, {0, 0, 0}, {17, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Starting values that no case expects, so an output left unwritten fails the comparison.
        int index = 99, pastHalf = 99;
        EXPECT_TRUE(m_font.HitTest("abc", c.x, &index, &pastHalf));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(pastHalf, c.pastHalf);
    }
    // The index counts characters, not bytes: in "中a" x = 13 falls in the cell from 12 to 18,
    // which is character 1 although it starts at byte 2. A position beyond a line break is
    // refused.
    int index = 0, pastHalf = 0;
    EXPECT_TRUE(m_font.HitTest("中a", 13, &index, &pastHalf));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(m_font.HitTest("a\nb", 8, &index, &pastHalf));
}

// The include flag asks for the right edge of the character instead of its left one: in "ab中"
// index 2 starts at 12 and ends at 24. An index at or past the end gives the full width for either
// flag, and SampleSheet relies on that to stop its loop.
TEST_F(XFontTest, GetTextXGivesOffsetsAndTheEndPastIt) {
    struct Case {
        int index;
        bool include;
        int x;
    } cases[] = {{0, false, 0},  {0, true, 6},  {2, false, 12}, {2, true, 24},
                 {3, false, 24}, {3, true, 24}, {10, false, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        int x = -7;
        EXPECT_TRUE(m_font.GetTextX("ab中", c.index, c.include, &x));
        EXPECT_EQ(x, c.x);
    }
    // A negative index, a character after a line break and a null output pointer are refused with
    // false.
    int x = 0;
    EXPECT_FALSE(m_font.GetTextX("ab", -1, false, &x));
    EXPECT_FALSE(m_font.GetTextX("a\nb", 2, false, &x));
    EXPECT_FALSE(m_font.GetTextX("ab", 0, false, nullptr));
}

// Measuring fills the glyph table too, so the two calls render only 'a' and 中, and the repeats
// come from the table. The count is a difference because the source's counter is not reset here.
// The box of 'a' is its 6 by 12 cell less one pixel on each side, and coverage sits in the top
// byte of a pixel.
TEST_F(XFontTest, GlyphsAreRenderedOncePerCode) {
    const uint64_t before = text::SyntheticGlyphRenders();
    m_font.MeasureText(0, "aa中a", 0);
    m_font.MeasureText(0, "中a", 0);
    EXPECT_EQ(text::SyntheticGlyphRenders() - before, 2u);
    const Glyph* a = m_font.GetGlyph('a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->boxWidth, 4);
    EXPECT_EQ(a->boxHeight, 10);
    EXPECT_EQ(a->left, 1);
    EXPECT_EQ(a->top, 1);
    EXPECT_EQ(a->GetPixels()[0], 0xFF000000u);
}


// The table holds pages of the codes drawn only; codes on either side of a
// page edge land in their own pages and keep their glyphs.
TEST_F(XFontTest, GlyphTableGrowsByPagesOfTheCodesDrawn) {
    // Creating the font allocates no page; the first glyph asked for does.
    EXPECT_EQ(m_font.GlyphPagesHeld(), 0);
    const uint32_t codes[] = {0x00FF, 0x0100, 0xD6D0, 0xFFFE};
    std::vector<const Glyph*> glyphs;
    for (uint32_t code : codes) {
        SCOPED_TRACE(code);
        glyphs.push_back(m_font.GetGlyph(code));
        EXPECT_NE(glyphs.back(), nullptr);
    }
    EXPECT_EQ(m_font.GlyphPagesHeld(), 4);
    // The same pointers must come back after later pages were added, so callers may hold a Glyph
    // while the table grows. 0xFFFF yields null and leaves the page count as it was.
    for (size_t i = 0; i < glyphs.size(); ++i) EXPECT_EQ(m_font.GetGlyph(codes[i]), glyphs[i]);
    EXPECT_EQ(m_font.GetGlyph(0xFFFF), nullptr);
    EXPECT_EQ(m_font.GlyphPagesHeld(), 4);
}
// Extents are kept between calls: each must still follow the bytes of the
// text (the same buffer changed in place), the width limit and the flags,
// here asked in turns so that every kept answer is tested against a change.
TEST_F(XFontTest, RepeatedMeasuresFollowTheTextLimitAndFlags) {
    // For "abcdef" at limit 24, four letters fit a line, giving 24 by 24. On one line the dots
    // take 18 and leave room for one letter, so the width is 24 again but the height is 12.
    struct Case {
        const char* text;
        int limit;
        uint32_t flags;
        int maxChars;
        int width, height;
    } cases[] = {
        {"abcdef", 0, 0, 0, 36, 12},       {"abcdef", 24, 0, 0, 24, 24},
        {"abcdef", 24, TEXT_ONE_LINE, 0, 24, 12}, {"abcdef", 0, 0, 2, 12, 12},
        {"abc\ndef", 0, 0, 0, 18, 24},    {"中文", 0, 0, 0, 24, 12},
    };
    // One buffer serves all cases, so the address never changes while the bytes do; an extent kept
    // by pointer alone would be returned for the wrong text.
    char buffer[16];
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " limit " + std::to_string(c.limit));
            std::strcpy(buffer, c.text);
            const TextExtent e = Measure(c.limit, c.flags, buffer, c.maxChars);
            EXPECT_EQ(e.width, c.width);
            EXPECT_EQ(e.height, c.height);
        }
        // Cuts the string short in place, so the same address now holds "abc", 3 × 6 = 18 wide.
        std::strcpy(buffer, "abcdef");
        buffer[3] = '\0';
        EXPECT_EQ(Measure(0, 0, buffer).width, 18);
    }
}

// The blank glyph covers its whole 6 by 12 cell from (0, 0) with zero pixels, unlike the inset
// boxes of drawn glyphs.
TEST_F(XFontTest, SpaceIsTheBlankGlyph) {
    const Glyph* space = m_font.GetGlyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->boxWidth, 6);
    EXPECT_EQ(space->boxHeight, 12);
    EXPECT_EQ(space->left, 0);
    EXPECT_EQ(space->top, 0);
    EXPECT_EQ(space->GetPixels()[0], 0u);
}

constexpr uint32_t kWhite = 0xFFFFFFFF;

TEST_F(XFontTest, DrawTextPutsGlyphBoxesInTheirCellsInsideTheClip) {
    Texture target(40, 30, kWhite);
    m_font.SetTextColour(0xFFFF0000);
    m_font.SetBackColour(0xFF0000FF);
    // The right edge is exclusive: column 8 is the last one drawn, which cuts the space's cell (6
    // to 11) in half and leaves out 'b' at 12.
    const Rect clip{0, 0, 9, 30};
    m_font.DrawText(&target, 0, 0, 0, "a b", clip, BLEND_ALPHA);
    EXPECT_EQ(target.Row(0)[0], 0xFF0000FFu);  // background cell
    EXPECT_EQ(target.Row(1)[1], 0xFFFF0000u);  // glyph box from (1, 1)
    EXPECT_EQ(target.Row(10)[4], 0xFFFF0000u);
    EXPECT_EQ(target.Row(11)[1], 0xFF0000FFu);  // below the box, in the cell
    EXPECT_EQ(target.Row(1)[7], 0xFF0000FFu);   // the space has no pixels
    EXPECT_EQ(target.Row(12)[0], kWhite);       // below the line
    EXPECT_EQ(target.Row(1)[9], kWhite);        // the clip ends at 9
}

// For the add case, 0x10 × 255 >> 8 is 0x0F, so 0x10 + 0x0F = 0x1F; for the subtract case, 0x80 -
// 0x0F = 0x71. The limit of 12 cannot hold 6 + 12, so 中 moves to the next line, 12 rows lower and
// back at x = 2.
TEST_F(XFontTest, DrawTextBlendsInEveryModeAndWrapsLines) {
    struct Case {
        int mode;
        uint32_t target;
        uint32_t colour;
        uint32_t expected;
    } cases[] = {
        {BLEND_ALPHA, kWhite, 0xFF102030, 0xFF102030},
        // Tints saturate: s × 255 >> 8 is added or taken away.
        {BLEND_ADD, 0xFF101010, 0xFF102030, 0xFF1F2F3F},
        {BLEND_SUBTRACT, 0xFF808080, 0xFF102030, 0xFF716151},
        {BLEND_GREY, kWhite, 0xFF102030, 0xFF102030},  // text is never greyed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Texture target(40, 30, c.target);
        m_font.SetTextColour(c.colour);
        m_font.SetBackColour(0);
        m_font.SetWidthLimit(12);
        m_font.DrawText(&target, 2, 3, 0, "a中", Rect{0, 0, 40, 30}, c.mode);
        m_font.SetWidthLimit(0);
        EXPECT_EQ(target.Row(4)[3], c.expected);       // a at (2, 3)
        EXPECT_EQ(target.Row(4 + 12)[3], c.expected);  // 中 wrapped to the next line
        EXPECT_EQ(target.Row(4)[9], c.target);         // nothing right of a
    }
}

// A grey level becomes the alpha of the pixel, so partly covered edges blend instead of turning
// solid: level 32 gives 128.
TEST_F(XFontTest, GreyGlyphsKeepTheirLevels) {
    XFont grey;
    ASSERT_TRUE(grey.Create(nullptr, XFONT_GREY));
    const Glyph* a = grey.GetGlyph('a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetPixels()[0] >> 24, 255u);
    EXPECT_EQ(a->GetPixels()[3] >> 24, 128u);  // level 32
}

// The installed CJK font, through the real glyph source.
TEST(XFontInstalled, RendersGbkText) {
    XFont font;
    LogFont song;
    song.lfHeight = 12;
    song.lfWeight = 400;
    std::strcpy(song.lfFaceName, "宋体");
    ASSERT_TRUE(font.Create(&song, 0));
    const TextMetric& tm = font.GetTextMetrics();
    TextExtent e = font.MeasureText(0, "中文ab", 0);
    // The width comes from the two cell widths in the metrics, not from the advances of the
    // glyphs, so this holds for whichever face is installed.
    EXPECT_EQ(e.width, 2 * tm.tmMaxCharWidth + 2 * tm.tmAveCharWidth);
    EXPECT_EQ(e.height, 12);

    Texture target(64, 16, kWhite);
    font.SetTextColour(0xFF000000);
    font.DrawText(&target, 0, 0, 0, "中文ab", Rect{0, 0, 64, 16}, BLEND_ALPHA);
    // Counts the pixels in columns left to right - 1 that are no longer white, over all 16 rows.
    // The thresholds below ask only for some real ink, since the exact shapes depend on the face.
    auto inked = [&](int left, int right) {
        int n = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = left; x < right; ++x) n += target.Row(y)[x] != kWhite;
        return n;
    };
    EXPECT_GT(inked(0, tm.tmMaxCharWidth), 15);                      // 中
    EXPECT_GT(inked(tm.tmMaxCharWidth, 2 * tm.tmMaxCharWidth), 15);  // 文
    EXPECT_GT(inked(2 * tm.tmMaxCharWidth, e.width), 8);
    EXPECT_EQ(inked(e.width + 1, 64), 0);

    int index = 0, pastHalf = 0;
    ASSERT_TRUE(font.HitTest("中文ab", tm.tmMaxCharWidth + 1, &index, &pastHalf));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(pastHalf, 0);
}

// The layouts give every single-byte character the narrow cell and every
// double-byte one the wide cell, tmHeight high; whatever face stands in, each
// glyph's ink has to stay inside its cell or neighbours overlap and the
// painter's cell clip cuts descenders.
struct CellCase {
    int height;
    uint32_t flags;
};

const CellCase kCellCases[] = {
    {12, 0},  {14, XFONT_BOLD},  {16, XFONT_GREY | XFONT_BOLD},  {24, XFONT_GREY | XFONT_BOLD},
    {-12, 0}, {-14, XFONT_BOLD}, {-16, XFONT_GREY | XFONT_BOLD}, {-24, XFONT_GREY | XFONT_BOLD},
};

// ASSERT_TRUE returns from the function it stands in, so this one has to return void and hands the
// font back through the reference.
void CreateSong(XFont& font, const CellCase& c) {
    LogFont song;
    song.lfHeight = c.height;
    song.lfWeight = 400;
    song.lfCharSet = 1;
    std::strcpy(song.lfFaceName, "宋体");
    ASSERT_TRUE(font.Create(&song, c.flags));
}

// Builds the trace label, for example "-16 bold grey".
std::string CaseName(const CellCase& c) {
    return std::to_string(c.height) + ((c.flags & XFONT_BOLD) ? " bold" : "") +
           ((c.flags & XFONT_GREY) ? " grey" : "");
}

TEST(XFontInstalled, EveryGlyphStaysInsideItsCell) {
    std::vector<std::string> texts;
    // Starts at 0x21 because the space is the blank glyph, which the advanceX check below is meant
    // to tell apart from drawn ones.
    for (int code = 0x21; code < 0x7F; ++code) texts.push_back(std::string(1, char(code)));
    for (const char* wide : {"中", "国", "龍", "【", "】", "，", "“", "の", "Ａ"})
        texts.push_back(wide);
    for (const CellCase& c : kCellCases) {
        SCOPED_TRACE(CaseName(c));
        XFont font;
        CreateSong(font, c);
        const TextMetric& tm = font.GetTextMetrics();
        if (c.height > 0) {
            EXPECT_EQ(tm.tmHeight, c.height);  // the cell height asked for
        }
        EXPECT_GE(tm.tmHeight, std::abs(c.height));
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        for (const std::string& t : texts) {
            // The cast keeps GBK bytes above 0x7F from turning negative where char is signed. Lead
            // and trail then join into one code, so 中 (D6 D0) becomes 0xD6D0.
            const auto lead = static_cast<unsigned char>(t[0]);
            const uint32_t code =
                t.size() == 2 ? lead << 8 | static_cast<unsigned char>(t[1]) : lead;
            const int cellWidth = code > 0x80 ? tm.tmMaxCharWidth : tm.tmAveCharWidth;
            const Glyph* g = font.GetGlyph(code);
            ASSERT_NE(g, nullptr) << t;
            EXPECT_NE(g->advanceX, 0) << t;  // drawn from the face, not the blank glyph
            EXPECT_GE(g->left, 0) << t;
            EXPECT_LE(g->left + g->boxWidth, cellWidth) << t;
            EXPECT_GE(g->top, 0) << t;
            EXPECT_LE(g->top + g->boxHeight, tm.tmHeight) << t;
        }
    }
}

// Draws sample lines into the PNG that XFONT_SAMPLE_PNG names, for a person
// to look at, twice the size: each line once character by character on cells
// of alternating colour, clipped to the cell, and once whole, unclipped.
TEST(XFontInstalled, SampleSheet) {
    const char* path = std::getenv("XFONT_SAMPLE_PNG");
    if (!path) GTEST_SKIP() << "XFONT_SAMPLE_PNG not set";
    // The rows need at least 2 + 2 × (2 × (12 + 14 + 16 + 24) + 4 × 5) = 306 pixels, and 350
    // leaves room for the taller cells that negative heights can give.
    Texture sheet(560, 350, kWhite);
    int y = 2;
    for (const CellCase& c : kCellCases) {
        XFont font;
        CreateSong(font, c);
        font.SetTextColour(0xFF000000);
        const int height = font.GetHeight();
        int x = 2;
        for (const char* line : {"Wmg", "gjpqy", "-1234", "W1m2g3", "分数-1234"}) {
            // Walks the line by character index with no length known in advance: past the last
            // character both edges equal the full width, so right == left ends the loop.
            for (int n = 0;; ++n) {
                int left = 0, right = 0;
                font.GetTextX(line, n, false, &left);
                font.GetTextX(line, n, true, &right);
                if (right == left) break;
                Rect cell{x + left, y, x + right, y + height};
                sheet.BlendRect(cell.left, cell.top, right - left, height,
                                n % 2 ? 0xFFB0D0FF : 0xFFFFD0A0);
                // Finds the byte where character n starts by stepping two bytes over each
                // double-byte character. In "分数-1234" character 2 is the '-' at byte 4.
                const char* p = line;
                for (int i = 0; i < n; ++i) p += static_cast<unsigned char>(*p) > 0x80 ? 2 : 1;
                std::string one(p, static_cast<unsigned char>(*p) > 0x80 ? 2 : 1);
                font.DrawText(&sheet, x + left, y, 0, one.c_str(), cell, BLEND_ALPHA);
            }
            // The whole line goes one pixel below the cells, clipped only to the sheet, so ink
            // that the cell clip cut above can be compared with the same glyphs here.
            font.DrawText(&sheet, x, y + height + 1, 0, line, Rect{0, 0, 560, 350}, BLEND_ALPHA);
            x += font.MeasureText(0, line, 0).width + 8;
        }
        // Moves down by both rows, the pixel between them and 4 more as a gap.
        y += 2 * height + 5;
    }
    // Halving the row and column turns each sheet pixel into a 2 by 2 block, so the enlargement
    // stays sharp and single pixels can be judged.
    Texture doubled(2 * sheet.GetWidth(), 2 * sheet.GetHeight(), kWhite);
    for (int row = 0; row < doubled.GetHeight(); ++row)
        for (int col = 0; col < doubled.GetWidth(); ++col)
            doubled.Row(row)[col] = sheet.Row(row / 2)[col / 2];
    EXPECT_TRUE(SaveTexture(doubled, path, IMAGE_PNG));
}

}  // namespace
