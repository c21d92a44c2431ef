// Glyph source over fontconfig and FreeType.
//
// Matching: the GBK face name is converted to UTF-8 and asked for together
// with the language zh-cn, so that a Chinese face the machine lacks ("宋体",
// "幼圆") falls back to an installed font that covers Chinese rather than to a
// Latin default. One-bit fonts prefer a face with an embedded bitmap strike
// of the requested size: among the faces of the matched font file (a TTC holds
// siblings such as a "Sharp" bitmap face) the first with such a strike wins.
//
// Sizes: a positive height is the cell height, so "宋体" 12 lays out 12 pixels
// a line whatever the substitute face's own ascent and descent.
//
// Bold and italic are synthesised when the matched face lacks them; italic
// needs outlines, so an italic font never takes the bitmap strike.
#include "platform/text/freetype/FreeTypeGlyphSource.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/text/GbkText.h"

namespace text {
namespace {

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FcFontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcFontSetPtr = std::unique_ptr<FcFontSet, FcFontSetDeleter>;

struct FtLibraryDeleter {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct FtFaceDeleter {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using FtLibraryPtr = std::unique_ptr<FT_LibraryRec_, FtLibraryDeleter>;
using FtFacePtr = std::unique_ptr<FT_FaceRec_, FtFaceDeleter>;

constexpr int kSyntheticBoldWeight = 600;

struct FaceFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

bool ReadFaceFile(FcPattern* font, FaceFile* out) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return false;
    out->path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(font, FC_INDEX, 0, &out->index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &out->weight);
    FcPatternGetInteger(font, FC_SLANT, 0, &out->slant);
    return true;
}

bool HasStrike(FcPattern* font, int pixels) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FtLibraryPtr libraryGuard(library);
    FT_Face face = nullptr;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) return false;
    FtFacePtr faceGuard(face);
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (face->available_sizes[i].y_ppem >> 6 == pixels) return true;
    }
    return false;
}

// fontconfig's configuration lives from the first match to process exit.
class FontconfigSession {
public:
    FontconfigSession() : m_ready(FcInit()) {}
    ~FontconfigSession() {
        if (m_ready) FcFini();
    }
    FontconfigSession(const FontconfigSession&) = delete;
    FontconfigSession& operator=(const FontconfigSession&) = delete;
    bool Ready() const { return m_ready; }

private:
    bool m_ready;
};

// Picks the font file for a request; false when fontconfig finds nothing.
bool MatchFace(const LogFont& font, bool oneBit, int pixels, FaceFile* out) {
    static FontconfigSession session;
    if (!session.Ready()) return false;
    std::string family = GbkToUtf8(
        std::string_view(font.lfFaceName, strnlen(font.lfFaceName, sizeof(font.lfFaceName))));
    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    if (!family.empty()) {
        FcPatternAddString(pattern.get(), FC_FAMILY,
                           reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, pixels);
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        font.lfWeight >= kSyntheticBoldWeight ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, font.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcFontSetPtr sorted(FcFontSort(nullptr, pattern.get(), FcFalse, nullptr, &result));
    if (!sorted || sorted->nfont == 0) return false;
    FcPattern* best = sorted->fonts[0];
    if (!ReadFaceFile(best, out)) return false;
    if (oneBit && !font.lfItalic && !HasStrike(best, pixels)) {
        for (int i = 1; i < sorted->nfont; ++i) {
            FaceFile sibling;
            if (!ReadFaceFile(sorted->fonts[i], &sibling) || sibling.path != out->path) continue;
            if (HasStrike(sorted->fonts[i], pixels)) {
                *out = sibling;
                break;
            }
        }
    }
    return true;
}

class FreeTypeGlyphSource final : public GlyphSource {
public:
    bool Open(const LogFont& font, uint32_t format) {
        const bool italic = font.lfItalic != 0;
        const int requested = font.lfHeight == 0 ? 12 : std::abs(font.lfHeight);
        FaceFile file;
        if (!MatchFace(font, format == GGO_BITMAP, requested, &file)) return false;
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return false;
        m_library.reset(library);
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return false;
        m_face.reset(face);
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);

        // Ascent and descent of the design, as fractions of the em.
        double ascent = 0.8, descent = 0.2;
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->ascender > face->descender) {
            ascent = double(face->ascender) / face->units_per_EM;
            descent = double(-face->descender) / face->units_per_EM;
        }
        int strike = -1;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            if (face->available_sizes[i].y_ppem >> 6 == requested) strike = i;
        }
        // The faces the program names have a cell as tall as their em, and its
        // layouts are made for that size, so the cell height is the em size of
        // whatever face stands in for them.
        const int em = requested;
        if (FT_IS_SCALABLE(face)) {
            if (FT_Set_Pixel_Sizes(face, 0, em) != 0) return false;
        } else {
            if (face->num_fixed_sizes == 0 || FT_Select_Size(face, std::max(strike, 0)) != 0) {
                return false;
            }
        }
        m_hasStrike = strike >= 0 && !italic;

        m_metrics.tmHeight =
            font.lfHeight > 0 ? requested : int(std::lround(em * (ascent + descent)));
        m_metrics.tmAscent = std::min(
            m_metrics.tmHeight, int(std::lround(m_metrics.tmHeight * ascent / (ascent + descent))));
        m_metrics.tmDescent = m_metrics.tmHeight - m_metrics.tmAscent;
        m_metrics.tmWeight = font.lfWeight;
        m_emboldened = font.lfWeight >= kSyntheticBoldWeight && file.weight < FC_WEIGHT_DEMIBOLD;
        m_obliqued = italic && file.slant == FC_SLANT_ROMAN;

        const int narrow = Advance('x');
        const int wide = Advance(0x4E2D);  // 中
        // A full-width character stands inside the line, as in the faces the
        // layouts were made for.
        const int wideTop = face->glyph->bitmap_top;
        if (wide > 0 && wideTop > m_metrics.tmAscent) {
            m_metrics.tmAscent = std::min(wideTop, m_metrics.tmHeight);
            m_metrics.tmDescent = m_metrics.tmHeight - m_metrics.tmAscent;
        }
        m_metrics.tmAveCharWidth = narrow > 0 ? narrow : (em + 1) / 2;
        m_metrics.tmMaxCharWidth = std::max({wide, m_metrics.tmAveCharWidth, em});
        return true;
    }

    const TextMetric& GetTextMetrics() const override { return m_metrics; }

    uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics,
                             uint32_t bufferSize, void* buffer) override {
        if (format != GGO_BITMAP && format != GGO_GRAY8_BITMAP) return GLYPH_ERROR;
        char32_t codePoint = GbkCodeToCodePoint(code);
        if (codePoint == 0) return GLYPH_ERROR;
        FT_Face face = m_face.get();
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0) return GLYPH_ERROR;
        const bool oneBit = format == GGO_BITMAP;
        FT_Int32 flags = oneBit ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        if (!oneBit || !m_hasStrike) flags |= FT_LOAD_NO_BITMAP;
        if (FT_Load_Glyph(face, index, flags) != 0) return GLYPH_ERROR;
        FT_GlyphSlot slot = face->glyph;
        if (m_obliqued && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
        if (m_emboldened) FT_GlyphSlot_Embolden(slot);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(slot, oneBit ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) {
            return GLYPH_ERROR;
        }
        const FT_Bitmap& bitmap = slot->bitmap;
        GlyphMetrics gm;
        gm.gmBlackBoxX = bitmap.width;
        gm.gmBlackBoxY = bitmap.rows;
        gm.gmptGlyphOriginX = slot->bitmap_left;
        gm.gmptGlyphOriginY = slot->bitmap_top;
        gm.gmCellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        gm.gmCellIncY = 0;
        if (metrics) *metrics = gm;
        // Bitmap strikes carry blank boxes for spaces; like an outline without
        // contours they have no pixels to draw.
        if (bitmap.width == 0 || bitmap.rows == 0 || !HasInk(bitmap)) return 0;
        const uint32_t rowBytes = GlyphRowBytes(format, bitmap.width);
        const uint32_t size = rowBytes * bitmap.rows;
        if (!buffer || bufferSize < size) return size;
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, size);
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            uint8_t* dst = out + row * rowBytes;
            for (uint32_t col = 0; col < bitmap.width; ++col) {
                const int level = Level(bitmap, src, col);
                if (oneBit) {
                    if (level >= 32) dst[col / 8] |= uint8_t(0x80 >> (col % 8));
                } else {
                    dst[col] = uint8_t(level);
                }
            }
        }
        return size;
    }

private:
    // Coverage of one source pixel as a level 0 to 64.
    static int Level(const FT_Bitmap& bitmap, const uint8_t* row, uint32_t col) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            return (row[col / 8] & (0x80 >> (col % 8))) ? 64 : 0;
        }
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays > 1) {
            return (row[col] * 64 + (bitmap.num_grays - 1) / 2) / (bitmap.num_grays - 1);
        }
        return 0;
    }

    static bool HasInk(const FT_Bitmap& bitmap) {
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            for (uint32_t col = 0; col < bitmap.width; ++col) {
                if (Level(bitmap, src, col) > 0) return true;
            }
        }
        return false;
    }

    int Advance(char32_t codePoint) {
        FT_Face face = m_face.get();
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0) return 0;
        FT_Int32 flags = m_hasStrike ? FT_LOAD_DEFAULT : FT_LOAD_NO_BITMAP;
        if (FT_Load_Glyph(face, index, flags) != 0) return 0;
        if (m_emboldened) FT_GlyphSlot_Embolden(face->glyph);
        if (face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
        }
        return int((face->glyph->advance.x + 32) >> 6);
    }

    FtLibraryPtr m_library;
    FtFacePtr m_face;  // declared after the library: destroyed first
    TextMetric m_metrics;
    bool m_hasStrike = false;
    bool m_emboldened = false;
    bool m_obliqued = false;
};

}  // namespace

std::unique_ptr<GlyphSource> OpenFreeTypeGlyphSource(const LogFont& font, uint32_t format) {
    auto source = std::make_unique<FreeTypeGlyphSource>();
    if (!source->Open(font, format)) return nullptr;
    return source;
}

}  // namespace text
