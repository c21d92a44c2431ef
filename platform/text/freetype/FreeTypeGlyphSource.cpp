// Glyph source over fontconfig and FreeType.
//
// Matching: the GBK face name is converted to UTF-8 and asked for together
// with the language zh-cn, so that a Chinese face the machine lacks ("宋体",
// "幼圆") falls back to an installed font that covers Chinese rather than to a
// Latin default. The engine lays every single-byte character out in a half-em
// cell and every double-byte one in a full-em cell, as the faces the layouts
// were made for are drawn; a proportional face would spill its wide Latin
// letters into their neighbours. So among the candidates that cover Chinese
// the first dual-spaced one (every Latin letter and digit half as wide as 中)
// is taken, and only when there is none the best match. One-bit fonts prefer
// a face with an embedded bitmap strike of the requested size: among the
// faces of the matched font file with the same spacing the first with such a
// strike wins.
//
// Sizes: a positive height is the cell height, so "宋体" 12 lays out 12 pixels
// a line whatever the substitute face's own ascent and descent; the em is the
// largest (not above the height) at which the ink of Latin letters with their
// descenders and of full-width characters fits the cell. A negative height is
// the em, and the cell grows to hold that ink. A glyph that still would leave
// its cell (a symbol taller than the rest, a synthesised slant) is scaled down
// or moved into it, so a glyph never draws outside its cell.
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

// One face of a font file, opened on a FreeType library of its own.
struct OpenedFace {
    FtLibraryPtr library;
    FtFacePtr face;  // declared after the library: destroyed first
    bool Open(const FaceFile& file) {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) return false;
        library.reset(l);
        FT_Face f = nullptr;
        if (FT_New_Face(l, file.path.c_str(), file.index, &f) != 0) return false;
        face.reset(f);
        return true;
    }
};

bool HasStrike(const FaceFile& file, int pixels) {
    OpenedFace opened;
    if (!opened.Open(file)) return false;
    const FT_Face face = opened.face.get();
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (face->available_sizes[i].y_ppem >> 6 == pixels) return true;
    }
    return false;
}

// Every Latin letter and digit half as wide as 中, in design units.
bool IsDualSpaced(const FaceFile& file) {
    OpenedFace opened;
    if (!opened.Open(file)) return false;
    const FT_Face face = opened.face.get();
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return false;
    auto advance = [face](char32_t c) -> long {
        const FT_UInt index = FT_Get_Char_Index(face, c);
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return -1;
        return face->glyph->advance.x;
    };
    const long wide = advance(0x4E2D);
    if (wide <= 0) return false;
    for (char32_t c : U"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") {
        if (c != 0 && std::abs(2 * advance(c) - wide) > wide / 32) return false;
    }
    return true;
}

bool CoversChinese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    return FcPatternGetLangSet(font, FC_LANG, 0, &langs) == FcResultMatch && langs &&
           FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) == FcLangEqual;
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
    if (!ReadFaceFile(sorted->fonts[0], out)) return false;
    bool dual = false;
    for (int i = 0; i < sorted->nfont && !dual; ++i) {
        FaceFile candidate;
        if (!CoversChinese(sorted->fonts[i]) || !ReadFaceFile(sorted->fonts[i], &candidate)) {
            continue;
        }
        dual = IsDualSpaced(candidate);
        if (dual) *out = candidate;
    }
    if (oneBit && !font.lfItalic && !HasStrike(*out, pixels)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FaceFile sibling;
            if (!ReadFaceFile(sorted->fonts[i], &sibling) || sibling.path != out->path ||
                sibling.index == out->index || !HasStrike(sibling, pixels) ||
                IsDualSpaced(sibling) != dual) {
                continue;
            }
            *out = sibling;
            break;
        }
    }
    return true;
}

// Characters whose ink sets the cell: Latin letters with their descenders,
// digits and signs, and full-width characters, which reach higher.
constexpr char32_t kCellProbes[] =
    U"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    U"[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~中国龍【】";

class FreeTypeGlyphSource final : public GlyphSource {
public:
    bool Open(const LogFont& font, uint32_t format) {
        const bool italic = font.lfItalic != 0;
        const int requested = font.lfHeight == 0 ? 12 : std::abs(font.lfHeight);
        FaceFile file;
        if (!MatchFace(font, format == GGO_BITMAP, requested, &file)) return false;
        if (!m_opened.Open(file)) return false;
        FT_Face face = m_opened.face.get();
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        m_oneBit = format == GGO_BITMAP;
        m_italic = italic;
        m_emboldened = font.lfWeight >= kSyntheticBoldWeight && file.weight < FC_WEIGHT_DEMIBOLD;
        m_obliqued = italic && file.slant == FC_SLANT_ROMAN;

        // Ascent and descent of the design, as fractions of the em.
        double ascent = 0.8, descent = 0.2;
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->ascender > face->descender) {
            ascent = double(face->ascender) / face->units_per_EM;
            descent = double(-face->descender) / face->units_per_EM;
        }
        // The faces the program names have a cell as tall as their em, and its
        // layouts are made for that size; a stand-in whose ink reaches further
        // is made smaller until the cell holds it. A few pixels at most: below
        // that the single glyph is fitted instead.
        int em = requested;
        Ink ink;
        for (;;) {
            if (!SetEm(em)) return false;
            ink = ProbeInk();
            if (font.lfHeight < 0 || ink.above + ink.below <= requested || !FT_IS_SCALABLE(face) ||
                em * 4 <= requested * 3) {
                break;
            }
            --em;
        }
        TextMetric& tm = m_metrics;
        if (font.lfHeight < 0) {
            tm.tmHeight = int(std::lround(em * (ascent + descent)));
            tm.tmAscent = int(std::lround(tm.tmHeight * ascent / (ascent + descent)));
            tm.tmDescent = std::max(tm.tmHeight - tm.tmAscent, ink.below);
            tm.tmAscent = std::max(tm.tmAscent, ink.above);
            tm.tmHeight = tm.tmAscent + tm.tmDescent;
        } else {
            tm.tmHeight = requested;
            const int designed = int(std::lround(requested * ascent / (ascent + descent)));
            tm.tmAscent =
                std::clamp(designed, std::min(ink.above, requested),
                           std::max(requested - ink.below, std::min(ink.above, requested)));
            tm.tmDescent = tm.tmHeight - tm.tmAscent;
        }
        tm.tmWeight = font.lfWeight;
        const int narrow = Advance('x');
        const int wide = Advance(0x4E2D);  // 中
        // The cells keep the widths of the size asked for when the em shrank.
        tm.tmAveCharWidth = std::max(narrow, (requested + 1) / 2);
        tm.tmMaxCharWidth = std::max({wide, tm.tmAveCharWidth, requested});
        return true;
    }

    const TextMetric& GetTextMetrics() const override { return m_metrics; }

    uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics,
                             uint32_t bufferSize, void* buffer) override {
        if (format != GGO_BITMAP && format != GGO_GRAY8_BITMAP) return GLYPH_ERROR;
        char32_t codePoint = GbkCodeToCodePoint(code);
        if (codePoint == 0) return GLYPH_ERROR;
        const FT_UInt index = FT_Get_Char_Index(m_opened.face.get(), codePoint);
        if (index == 0) return GLYPH_ERROR;
        const bool oneBit = format == GGO_BITMAP;
        if (!Render(index, oneBit, 1.0)) return GLYPH_ERROR;
        const int cellWidth = code > 0x80 ? m_metrics.tmMaxCharWidth : m_metrics.tmAveCharWidth;
        FitToCell(index, oneBit, cellWidth);

        FT_GlyphSlot slot = m_opened.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // The part of the bitmap inside the cell, and where it stands.
        const Placement at = Place(cellWidth);
        GlyphMetrics gm;
        gm.gmBlackBoxX = uint32_t(at.columns);
        gm.gmBlackBoxY = uint32_t(at.rows);
        gm.gmptGlyphOriginX = at.left;
        gm.gmptGlyphOriginY = at.top;
        gm.gmCellIncX = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        gm.gmCellIncY = 0;
        if (metrics) *metrics = gm;
        // Bitmap strikes carry blank boxes for spaces; like an outline without
        // contours they have no pixels to draw.
        if (at.columns <= 0 || at.rows <= 0 || !HasInk(bitmap)) return 0;
        const uint32_t rowBytes = GlyphRowBytes(format, uint32_t(at.columns));
        const uint32_t size = rowBytes * uint32_t(at.rows);
        if (!buffer || bufferSize < size) return size;
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, size);
        // Outlines are rendered in grey and cut at half coverage; a stroke
        // thinner than that everywhere ('_' and '|' at small sizes) is cut at
        // half its own strongest level instead, so it never vanishes.
        const int threshold = std::min(32, (MaxLevel(bitmap) + 1) / 2);
        for (int row = 0; row < at.rows; ++row) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(row + at.firstRow) * bitmap.pitch;
            uint8_t* dst = out + uint32_t(row) * rowBytes;
            for (int col = 0; col < at.columns; ++col) {
                const int level = Level(bitmap, src, uint32_t(col + at.firstColumn));
                if (oneBit) {
                    if (level >= threshold) dst[col / 8] |= uint8_t(0x80 >> (col % 8));
                } else {
                    dst[col] = uint8_t(level);
                }
            }
        }
        return size;
    }

private:
    struct Ink {
        int above = 0;  // rows above the baseline
        int below = 0;  // rows below it
    };
    struct Placement {
        int firstColumn = 0, firstRow = 0;  // of the slot's bitmap
        int columns = 0, rows = 0;
        int left = 0, top = 0;  // the origin, as FreeType gives it
    };

    // Selects the em size: the bitmap strike of that size for one-bit upright
    // fonts when the face has one, else the outlines.
    bool SetEm(int em) {
        FT_Face face = m_opened.face.get();
        int strike = -1;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            if (face->available_sizes[i].y_ppem >> 6 == em) strike = i;
        }
        if (FT_IS_SCALABLE(face)) {
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) return false;
        } else if (face->num_fixed_sizes == 0 || FT_Select_Size(face, std::max(strike, 0)) != 0) {
            return false;
        }
        m_hasStrike = strike >= 0 && !m_italic;
        return true;
    }

    // Loads and renders the glyph into the face's slot, its outline scaled by
    // `scale` (a strike glyph only at 1).
    bool Render(FT_UInt index, bool oneBit, double scale) {
        FT_Face face = m_opened.face.get();
        FT_Int32 flags = oneBit ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        if (!oneBit || !m_hasStrike || scale < 1.0) flags |= FT_LOAD_NO_BITMAP;
        FT_Matrix shrink{FT_Fixed(std::lround(scale * 0x10000)), 0, 0,
                         FT_Fixed(std::lround(scale * 0x10000))};
        FT_Set_Transform(face, scale < 1.0 ? &shrink : nullptr, nullptr);
        const bool loaded = FT_Load_Glyph(face, index, flags) == 0;
        FT_Set_Transform(face, nullptr, nullptr);
        if (!loaded) return false;
        FT_GlyphSlot slot = face->glyph;
        if (m_obliqued && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
        if (m_emboldened) FT_GlyphSlot_Embolden(slot);
        return slot->format == FT_GLYPH_FORMAT_BITMAP ||
               FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
    }

    // A glyph too wide or too tall for its cell is drawn again smaller.
    void FitToCell(FT_UInt index, bool oneBit, int cellWidth) {
        if (!FT_IS_SCALABLE(m_opened.face.get())) return;
        double scale = 1.0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            const FT_Bitmap& bitmap = m_opened.face->glyph->bitmap;
            const int width = int(bitmap.width), rows = int(bitmap.rows);
            if (width <= cellWidth && rows <= m_metrics.tmHeight) return;
            scale *=
                std::min(width > cellWidth ? double(cellWidth) / (width + 1) : 1.0,
                         rows > m_metrics.tmHeight ? double(m_metrics.tmHeight) / (rows + 1) : 1.0);
            if (!Render(index, oneBit, scale)) {
                Render(index, oneBit, 1.0);
                return;
            }
        }
    }

    // Puts the rendered bitmap inside its cell: one that would stand out at a
    // side is centred (or moved up or down just enough), and what still lies
    // outside is cut off.
    Placement Place(int cellWidth) const {
        const FT_GlyphSlot slot = m_opened.face->glyph;
        const int width = int(slot->bitmap.width), rows = int(slot->bitmap.rows);
        Placement at;
        at.left = slot->bitmap_left;
        at.top = slot->bitmap_top;
        if (at.left < 0 || at.left + width > cellWidth) at.left = (cellWidth - width) / 2;
        if (at.top > m_metrics.tmAscent) at.top = m_metrics.tmAscent;
        if (rows - at.top > m_metrics.tmDescent) {
            at.top = std::min(m_metrics.tmAscent, rows - m_metrics.tmDescent);
        }
        at.firstColumn = std::max(0, -at.left);
        at.firstRow = std::max(0, at.top - m_metrics.tmAscent);
        at.columns = std::min(width, cellWidth - at.left) - at.firstColumn;
        at.rows = std::min(rows, at.top + m_metrics.tmDescent) - at.firstRow;
        at.left += at.firstColumn;
        at.top -= at.firstRow;
        return at;
    }

    // How far the ink of the probe characters reaches above and below the
    // baseline at the current em.
    Ink ProbeInk() {
        Ink ink;
        for (char32_t c : kCellProbes) {
            const FT_UInt index = c ? FT_Get_Char_Index(m_opened.face.get(), c) : 0;
            if (index == 0 || !Render(index, m_oneBit, 1.0)) continue;
            const FT_GlyphSlot slot = m_opened.face->glyph;
            if (slot->bitmap.rows == 0 || !HasInk(slot->bitmap)) continue;
            ink.above = std::max(ink.above, slot->bitmap_top);
            ink.below = std::max(ink.below, int(slot->bitmap.rows) - slot->bitmap_top);
        }
        return ink;
    }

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

    static int MaxLevel(const FT_Bitmap& bitmap) {
        int most = 0;
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            for (uint32_t col = 0; col < bitmap.width; ++col) {
                most = std::max(most, Level(bitmap, src, col));
            }
        }
        return most;
    }

    static bool HasInk(const FT_Bitmap& bitmap) { return MaxLevel(bitmap) > 0; }

    int Advance(char32_t codePoint) {
        FT_Face face = m_opened.face.get();
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0 || !Render(index, m_oneBit, 1.0)) return 0;
        return int((face->glyph->advance.x + 32) >> 6);
    }

    OpenedFace m_opened;
    TextMetric m_metrics;
    bool m_oneBit = true;
    bool m_italic = false;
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
