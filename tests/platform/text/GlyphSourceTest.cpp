#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/GbkText.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"

namespace text {
namespace {

LogFont Font(const char* face, int height, int weight = 400, bool italic = false) {
    LogFont font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = 1;
    std::strncpy(font.lfFaceName, face, sizeof(font.lfFaceName) - 1);
    return font;
}

struct Bitmap {
    uint32_t result = 0;
    GlyphMetrics metrics;
    std::vector<uint8_t> bytes;
};

Bitmap Render(GlyphSource& source, uint32_t code, uint32_t format) {
    Bitmap b;
    uint32_t size = source.GetGlyphOutline(code, format, &b.metrics, 0, nullptr);
    if (size == GLYPH_ERROR || size == 0) {
        b.result = size;
        return b;
    }
    b.bytes.assign(size, 0xCD);
    b.result = source.GetGlyphOutline(code, format, &b.metrics, size, b.bytes.data());
    return b;
}

int Level(const Bitmap& b, uint32_t format, uint32_t x, uint32_t y) {
    const uint8_t* row = b.bytes.data() + y * GlyphRowBytes(format, b.metrics.gmBlackBoxX);
    if (format == GGO_BITMAP) return (row[x / 8] & (0x80 >> (x % 8))) ? 64 : 0;
    return row[x];
}

int InkedPixels(const Bitmap& b, uint32_t format) {
    int inked = 0;
    for (uint32_t y = 0; y < b.metrics.gmBlackBoxY; ++y)
        for (uint32_t x = 0; x < b.metrics.gmBlackBoxX; ++x) inked += Level(b, format, x, y) > 0;
    return inked;
}

int Coverage(const Bitmap& b, uint32_t format) {
    int sum = 0;
    for (uint32_t y = 0; y < b.metrics.gmBlackBoxY; ++y)
        for (uint32_t x = 0; x < b.metrics.gmBlackBoxX; ++x) sum += Level(b, format, x, y);
    return sum;
}

constexpr uint32_t kZhong = 0xD6D0;  // 中 in code page 936

TEST(GbkText, ConvertsBothWaysAndMarksBadBytes) {
    EXPECT_EQ(GbkToUtf8("中文ab"), std::string(reinterpret_cast<const char*>(u8"中文ab")));
    EXPECT_EQ(Utf8ToGbk(reinterpret_cast<const char*>(u8"宋体")), std::string("宋体"));
    EXPECT_EQ(GbkToUtf8(""), "");
    // A lead byte cut off at the end, and a byte that is no GBK character.
    EXPECT_EQ(GbkToUtf8("a\xD6"), "a?");
    EXPECT_EQ(GbkToUtf8("\xFF"
                        "b"),
              "?b");
    EXPECT_EQ(GbkCodeToCodePoint(kZhong), U'中');
    EXPECT_EQ(GbkCodeToCodePoint('A'), U'A');
    EXPECT_EQ(GbkCodeToCodePoint(0xD6), 0u);
    EXPECT_EQ(GbkCodeToCodePoint(0), 0u);
    // A lead byte with a trail that no character of code page 936 has is no
    // character, not the trail's own.
    EXPECT_EQ(GbkCodeToCodePoint(0x8130), 0u);
    EXPECT_EQ(GbkCodeToCodePoint(0xD60A), 0u);
    EXPECT_EQ(GbkCodeToCodePoint(0xFF41), 0u);
}

TEST(SyntheticGlyphSource, FixedMetricsAndSolidBoxesMsbFirst) {
    auto source = OpenSyntheticGlyphSource(Font("x", 12), GGO_BITMAP);
    const TextMetric& tm = source->GetTextMetrics();
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmMaxCharWidth, 12);

    Bitmap wide = Render(*source, kZhong, GGO_BITMAP);
    ASSERT_EQ(wide.result, 4u * 10);  // 10 columns fit one 4-byte row
    EXPECT_EQ(wide.metrics.gmBlackBoxX, 10u);
    EXPECT_EQ(wide.bytes[0], 0xFF);
    EXPECT_EQ(wide.bytes[1], 0xC0);  // columns 8 and 9 in the top bits
    EXPECT_EQ(wide.bytes[2], 0x00);

    Bitmap grey = Render(*source, 'a', GGO_GRAY8_BITMAP);
    ASSERT_EQ(grey.result, 4u * 10);
    EXPECT_EQ(Level(grey, GGO_GRAY8_BITMAP, 0, 0), 64);
    EXPECT_EQ(Level(grey, GGO_GRAY8_BITMAP, 3, 0), 32);
    EXPECT_EQ(Render(*source, ' ', GGO_BITMAP).result, 0u);
}

// The installed CJK font stands in for the faces of the other system.
class InstalledFont : public ::testing::TestWithParam<const char*> {};

TEST_P(InstalledFont, RendersGbkGlyphsInBothFormats) {
    for (uint32_t format : {GGO_BITMAP, GGO_GRAY8_BITMAP}) {
        SCOPED_TRACE(format);
        auto source = OpenGlyphSource(Font(GetParam(), 12), format);
        ASSERT_NE(source, nullptr);
        const TextMetric& tm = source->GetTextMetrics();
        EXPECT_EQ(tm.tmHeight, 12);
        EXPECT_GT(tm.tmAscent, 6);
        EXPECT_GE(tm.tmMaxCharWidth, 11);
        EXPECT_GE(tm.tmAveCharWidth, 4);
        EXPECT_LE(tm.tmAveCharWidth, tm.tmMaxCharWidth);

        Bitmap b = Render(*source, kZhong, format);
        ASSERT_NE(b.result, GLYPH_ERROR);
        ASSERT_GT(b.result, 0u);
        EXPECT_EQ(b.result, GlyphRowBytes(format, b.metrics.gmBlackBoxX) * b.metrics.gmBlackBoxY);
        EXPECT_LE(b.metrics.gmBlackBoxX, 14u);
        EXPECT_LE(b.metrics.gmBlackBoxY, 14u);
        EXPECT_GT(b.metrics.gmptGlyphOriginY, 0);
        EXPECT_GT(InkedPixels(b, format), 10);
        if (format == GGO_GRAY8_BITMAP) {
            for (uint8_t byte : b.bytes) EXPECT_LE(byte, 64);
        }
        EXPECT_EQ(Render(*source, ' ', format).result, 0u);
        EXPECT_EQ(source->GetGlyphOutline(kZhong, 3, nullptr, 0, nullptr), GLYPH_ERROR);
        // No character: not the glyph of its trail byte '0'.
        EXPECT_EQ(source->GetGlyphOutline(0x8130, format, nullptr, 0, nullptr), GLYPH_ERROR);
    }
}

// Every Latin letter and digit half as wide as 中, in design units: the
// spacing the engine's layout gives every face.
bool IsDualSpaced(FT_Face face) {
    auto advance = [face](char32_t c) -> long {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return -1;
        return face->glyph->advance.x;
    };
    const long wide = advance(U'中');
    if (!FT_IS_SCALABLE(face) || wide <= 0) return false;
    for (char32_t c : U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") {
        if (c != 0 && std::abs(2 * advance(c) - wide) > wide / 32) return false;
    }
    return true;
}

// The embedded bitmap strike of 12 pixels of a dual-spaced face in the font
// file that fontconfig picks for the face name; false when that file has none.
struct StrikeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~StrikeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

bool OpenStrikeFace(const char* utf8Family, int pixels, StrikeFace* out) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(utf8Family));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        path = reinterpret_cast<const char*>(file);
    }
    if (match) FcPatternDestroy(match);
    if (path.empty() || FT_Init_FreeType(&out->library) != 0) return false;
    for (FT_Long index = 0;; ++index) {
        if (FT_New_Face(out->library, path.c_str(), index, &out->face) != 0) return false;
        if (IsDualSpaced(out->face)) {
            for (int i = 0; i < out->face->num_fixed_sizes; ++i) {
                if (out->face->available_sizes[i].y_ppem >> 6 == pixels &&
                    FT_Select_Size(out->face, i) == 0) {
                    return true;
                }
            }
        }
        const FT_Long faces = out->face->num_faces;
        FT_Done_Face(out->face);
        out->face = nullptr;
        if (index + 1 >= faces) return false;
    }
}

// The layout gives Latin characters half the cell of Chinese ones, so the
// face that stands in for the program's faces must be drawn that way too: a
// proportional face puts "W" and "m" over their neighbours.
TEST_P(InstalledFont, LatinIsHalfAsWideAsChinese) {
    for (uint32_t format : {GGO_BITMAP, GGO_GRAY8_BITMAP}) {
        SCOPED_TRACE(format);
        auto source = OpenGlyphSource(Font(GetParam(), -16), format);
        ASSERT_NE(source, nullptr);
        const int wide = Render(*source, kZhong, format).metrics.gmCellIncX;
        EXPECT_EQ(wide, 16);
        for (char c : std::string("Wmi0-1g")) {
            EXPECT_EQ(2 * Render(*source, uint8_t(c), format).metrics.gmCellIncX, wide) << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ChineseFaces, InstalledFont, ::testing::Values("宋体", "幼圆", ""));

TEST(InstalledFontStrikes, OneBitGlyphsAreTheStrikesOwnBitmap) {
    StrikeFace strike;
    if (!OpenStrikeFace(reinterpret_cast<const char*>(u8"宋体"), 12, &strike))
        GTEST_SKIP() << "no dual-spaced face with a 12-pixel strike installed";
    ASSERT_EQ(FT_Load_Char(strike.face, U'中', FT_LOAD_DEFAULT), 0);
    const FT_GlyphSlot slot = strike.face->glyph;
    ASSERT_EQ(slot->format, FT_GLYPH_FORMAT_BITMAP);
    ASSERT_EQ(slot->bitmap.pixel_mode, FT_PIXEL_MODE_MONO);

    auto source = OpenGlyphSource(Font("宋体", 12), GGO_BITMAP);
    ASSERT_NE(source, nullptr);
    Bitmap b = Render(*source, kZhong, GGO_BITMAP);
    ASSERT_EQ(b.metrics.gmBlackBoxX, slot->bitmap.width);
    ASSERT_EQ(b.metrics.gmBlackBoxY, slot->bitmap.rows);
    EXPECT_EQ(b.metrics.gmptGlyphOriginX, slot->bitmap_left);
    EXPECT_EQ(b.metrics.gmptGlyphOriginY, slot->bitmap_top);
    for (uint32_t y = 0; y < slot->bitmap.rows; ++y) {
        const uint8_t* row = slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch;
        for (uint32_t x = 0; x < slot->bitmap.width; ++x) {
            const int expected = (row[x / 8] & (0x80 >> (x % 8))) ? 64 : 0;
            EXPECT_EQ(Level(b, GGO_BITMAP, x, y), expected) << x << "," << y;
        }
    }
}

TEST(InstalledFontStyles, BoldAndItalicAreSynthesised) {
    auto regular = OpenGlyphSource(Font("宋体", 16), GGO_GRAY8_BITMAP);
    auto bold = OpenGlyphSource(Font("宋体", 16, 700), GGO_GRAY8_BITMAP);
    auto italic = OpenGlyphSource(Font("宋体", 16, 400, true), GGO_GRAY8_BITMAP);
    ASSERT_TRUE(regular && bold && italic);
    Bitmap r = Render(*regular, 'l', GGO_GRAY8_BITMAP);
    Bitmap b = Render(*bold, 'l', GGO_GRAY8_BITMAP);
    EXPECT_GT(Coverage(b, GGO_GRAY8_BITMAP), Coverage(r, GGO_GRAY8_BITMAP) * 5 / 4);
    Bitmap upright = Render(*regular, '|', GGO_GRAY8_BITMAP);
    Bitmap slanted = Render(*italic, '|', GGO_GRAY8_BITMAP);
    EXPECT_GT(slanted.metrics.gmBlackBoxX, upright.metrics.gmBlackBoxX);  // the bar leans
}

}  // namespace
}  // namespace text
