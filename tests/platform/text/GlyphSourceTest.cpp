#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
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

// The glyph placed in its cell (its advance wide, the font's height tall) as
// levels 0 to 64; what lies outside the cell is dropped.
struct Cell {
    int width = 0, height = 0;
    std::vector<int> levels;
    int At(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : levels[size_t(y * width + x)];
    }
};

Cell PlaceInCell(GlyphSource& source, uint32_t code, uint32_t format) {
    const TextMetric& tm = source.GetTextMetrics();
    Cell cell;
    cell.width = code > 0x80 ? tm.tmMaxCharWidth : tm.tmAveCharWidth;
    cell.height = tm.tmHeight;
    cell.levels.assign(size_t(cell.width * cell.height), 0);
    const Bitmap b = Render(source, code, format);
    if (b.result == GLYPH_ERROR || b.result == 0) return cell;
    const int top = tm.tmAscent - b.metrics.gmptGlyphOriginY;
    for (uint32_t y = 0; y < b.metrics.gmBlackBoxY; ++y) {
        for (uint32_t x = 0; x < b.metrics.gmBlackBoxX; ++x) {
            const int cx = b.metrics.gmptGlyphOriginX + int(x), cy = top + int(y);
            if (cx >= 0 && cy >= 0 && cx < cell.width && cy < cell.height) {
                cell.levels[size_t(cy * cell.width + cx)] = Level(b, format, x, y);
            }
        }
    }
    return cell;
}

// How far two glyphs differ, in pixels' worth of full coverage.
double Difference(const Cell& a, const Cell& b) {
    int sum = 0;
    for (int y = 0; y < std::max(a.height, b.height); ++y)
        for (int x = 0; x < std::max(a.width, b.width); ++x) sum += std::abs(a.At(x, y) - b.At(x, y));
    return sum / 64.0;
}

// Whether the middle third of the glyph's rows are each two strokes with
// nothing between them: an open zero, which a dotted or slashed one, or an 8,
// is not.
bool HasOpenCounter(const Cell& cell) {
    int top = cell.height, bottom = -1;
    for (int y = 0; y < cell.height; ++y)
        for (int x = 0; x < cell.width; ++x)
            if (cell.At(x, y) >= 32) top = std::min(top, y), bottom = std::max(bottom, y);
    if (bottom - top < 4) return false;
    const int third = (bottom - top + 1) / 3;
    for (int y = top + third; y <= bottom - third; ++y) {
        int runs = 0;
        for (int x = 0; x < cell.width; ++x)
            runs += cell.At(x, y) >= 32 && (x == 0 || cell.At(x - 1, y) < 32);
        if (runs != 2) return false;
    }
    return true;
}

// The sizes and flags the client draws its text with.
struct Size {
    const char* face;
    int height;
    int weight;
    uint32_t format;
};
constexpr Size kClientSizes[] = {
    {"宋体", 12, 400, GGO_BITMAP},       {"宋体", 12, 400, GGO_GRAY8_BITMAP},
    {"宋体", 12, 700, GGO_BITMAP},       {"宋体", 14, 700, GGO_BITMAP},
    {"幼圆", 14, 700, GGO_BITMAP},       {"宋体", 16, 700, GGO_BITMAP},
    {"宋体", 16, 300, GGO_BITMAP},       {"宋体", 16, 700, GGO_GRAY8_BITMAP},
    {"宋体", 24, 700, GGO_GRAY8_BITMAP}, {"", 12, 400, GGO_BITMAP},
};

std::string Describe(const Size& s) {
    return std::string(s.face[0] ? "named" : "default") + " " + std::to_string(s.height) + " w" +
           std::to_string(s.weight) + (s.format == GGO_BITMAP ? " one-bit" : " grey");
}

// Characters a reader must tell apart: every digit from every other, and
// the Latin pairs that run together at small sizes ("runner" as "rurrer").
TEST(InstalledFontShapes, DigitsAndLookalikeLettersDifferAtEveryClientSize) {
    std::vector<std::pair<char, char>> pairs = {{'1', 'l'}, {'l', 'I'}, {'1', 'I'},
                                                {'n', 'r'}, {'O', '8'}, {'S', '5'}};
    for (char a = '0'; a <= '9'; ++a)
        for (char b = char(a + 1); b <= '9'; ++b) pairs.emplace_back(a, b);
    for (const Size& size : kClientSizes) {
        SCOPED_TRACE(Describe(size));
        auto source = OpenGlyphSource(Font(size.face, size.height, size.weight), size.format);
        ASSERT_NE(source, nullptr);
        // Three pixels apart at 12, growing with the glyphs' area.
        const double margin = 3.0 * size.height * size.height / 144.0;
        EXPECT_TRUE(HasOpenCounter(PlaceInCell(*source, '0', size.format)))
            << "0 could be taken for 8";
        for (auto [a, b] : pairs) {
            EXPECT_GE(Difference(PlaceInCell(*source, uint8_t(a), size.format),
                                 PlaceInCell(*source, uint8_t(b), size.format)),
                      margin)
                << a << " and " << b;
        }
    }
}

// A stroke a small glyph loses shows as ink of the large rendering, scaled
// down to the small size, with no ink of the small glyph beside it.
TEST(InstalledFontShapes, SmallChineseGlyphsKeepTheirStrokes) {
    const char* characters[] = {"昵", "称", "性", "别", "积", "分", "马", "洛",
                                "维", "张", "三", "胜", "龍", "输", "赢"};
    for (const Size& size : kClientSizes) {
        if (size.height > 16) continue;
        SCOPED_TRACE(Describe(size));
        auto small = OpenGlyphSource(Font(size.face, size.height, size.weight), size.format);
        auto large = OpenGlyphSource(Font(size.face, size.height * 4, size.weight),
                                     GGO_GRAY8_BITMAP);
        ASSERT_TRUE(small && large);
        for (const char* character : characters) {
            const uint32_t code = uint8_t(character[0]) * 256u + uint8_t(character[1]);
            const Cell glyph = PlaceInCell(*small, code, size.format);
            const Cell big = PlaceInCell(*large, code, GGO_GRAY8_BITMAP);
            // The large glyph scaled down, each small pixel a 4x4 block; strong
            // where the block is at least half covered. The two sizes may set
            // their glyphs a row or a column apart, so the reference is moved
            // to where it matches best.
            auto covered = [&big](int x, int y) {
                int sum = 0;
                for (int dy = 0; dy < 4; ++dy)
                    for (int dx = 0; dx < 4; ++dx) sum += big.At(4 * x + dx, 4 * y + dy);
                return sum >= 16 * 64 / 2;
            };
            int strong = 0, missed = -1;
            for (int oy = -2; oy <= 2; ++oy) {
                for (int ox = -2; ox <= 2; ++ox) {
                    int count = 0, far = 0;
                    for (int y = -2; y < glyph.height + 2; ++y) {
                        for (int x = -2; x < glyph.width + 2; ++x) {
                            if (!covered(x, y)) continue;
                            ++count;
                            bool near = false;
                            for (int dy = -1; dy <= 1; ++dy)
                                for (int dx = -1; dx <= 1; ++dx)
                                    near |= glyph.At(x + ox + dx, y + oy + dy) >= 32;
                            far += !near;
                        }
                    }
                    if (missed < 0 || far < missed) {
                        missed = far;
                        strong = count;
                    }
                }
            }
            ASSERT_GT(strong, 10) << character;
            EXPECT_LE(missed * 20, strong) << character << ": " << missed << " of " << strong
                                           << " pixels of its strokes have no ink near them";
        }
    }
}

// The installed faces that cover Chinese with an embedded bitmap strike of
// `pixels`; each is opened on the caller's library.
std::vector<FT_Face> StrikeFaces(FT_Library library, int pixels) {
    std::vector<FT_Face> faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) continue;
        bool selected = false;
        for (int s = 0; s < face->num_fixed_sizes && !selected; ++s) {
            selected = face->available_sizes[s].y_ppem >> 6 == pixels && FT_Select_Size(face, s) == 0;
        }
        if (selected) {
            faces.push_back(face);
        } else {
            FT_Done_Face(face);
        }
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return faces;
}

// Where the installed fonts carry a hand-drawn strike of the size, a one-bit
// Chinese glyph is that strike's own bitmap, not an outline rendered again.
TEST(InstalledFontStrikes, OneBitChineseGlyphsAreTheStrikesOwnBitmap) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::vector<FT_Face> faces = StrikeFaces(library, 12);
    EXPECT_FALSE(faces.empty()) << "the set-up script installs a Chinese face with a 12-pixel strike";
    auto source = OpenGlyphSource(Font("宋体", 12), GGO_BITMAP);
    ASSERT_NE(source, nullptr);
    for (const char* character : {"中", "昵", "称", "维", "张", "胜"}) {
        SCOPED_TRACE(character);
        const uint32_t code = uint8_t(character[0]) * 256u + uint8_t(character[1]);
        const Bitmap b = Render(*source, code, GGO_BITMAP);
        const char32_t codePoint = GbkCodeToCodePoint(code);
        bool same = false;
        for (FT_Face face : faces) {
            if (FT_Load_Char(face, codePoint, FT_LOAD_DEFAULT) != 0) continue;
            const FT_GlyphSlot slot = face->glyph;
            if (slot->format != FT_GLYPH_FORMAT_BITMAP ||
                slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO ||
                b.metrics.gmBlackBoxX != slot->bitmap.width ||
                b.metrics.gmBlackBoxY != slot->bitmap.rows) {
                continue;
            }
            same = true;
            for (uint32_t y = 0; y < slot->bitmap.rows; ++y) {
                const uint8_t* row = slot->bitmap.buffer + ptrdiff_t(y) * slot->bitmap.pitch;
                for (uint32_t x = 0; x < slot->bitmap.width; ++x) {
                    const int expected = (row[x / 8] & (0x80 >> (x % 8))) ? 64 : 0;
                    same &= Level(b, GGO_BITMAP, x, y) == expected;
                }
            }
            if (same) break;
        }
        EXPECT_TRUE(same) << "not the bitmap of any installed 12-pixel strike";
    }
    for (FT_Face face : faces) FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The mappings of a file in this process, counted from /proc/self/maps.
int Mappings(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    int count = 0;
    while (std::getline(maps, line)) {
        count += line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
    }
    return count;
}

std::string MatchedFile(const char* family) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    std::string path;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    return path;
}

// The client makes a score of fonts from one or two font files; each file is
// mapped once however many fonts draw from it, and let go with the last one.
TEST(InstalledFontFiles, FontsFromOneFileShareOneMapping) {
    std::vector<std::unique_ptr<GlyphSource>> fonts;
    for (const Size& size : kClientSizes) {
        fonts.push_back(OpenGlyphSource(Font(size.face, size.height, size.weight), size.format));
        ASSERT_NE(fonts.back(), nullptr);
        // Every font has drawn from its faces before the count.
        ASSERT_GT(Render(*fonts.back(), kZhong, size.format).result, 0u);
        ASSERT_GT(Render(*fonts.back(), '8', size.format).result, 0u);
    }
    const std::string file = MatchedFile("WenQuanYi Zen Hei Sharp");
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(Mappings(file), 1);
    fonts.clear();
    EXPECT_EQ(Mappings(file), 0);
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
