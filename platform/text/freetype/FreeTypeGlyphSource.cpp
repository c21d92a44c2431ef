// Glyph source over fontconfig and FreeType.
//
// Matching: the GBK face name is converted to UTF-8 and asked for together
// with the language zh-cn and, after it, the stand-ins chosen for legibility
// at the client's sizes, so that a Chinese face the machine lacks ("宋体",
// "幼圆") falls back to them rather than to a Latin default. The engine lays
// every single-byte character out in a half-em cell and every double-byte one
// in a full-em cell. A font therefore draws from up to two faces:
//   - double-byte characters from the first candidate that covers Chinese;
//     the stand-in for it carries hand-drawn bitmap strikes at the small
//     sizes, whose strokes stay whole where hinted outlines lose some;
//   - single-byte characters from that face when it is dual-spaced (every
//     Latin letter and digit half as wide as 中), else from the first
//     dual-spaced candidate; the stand-in for it has an open zero and an l
//     with a tail, so 0/8 and 1/l stay apart at 12 pixels, and its Latin
//     letters fit the half-em cell a proportional face would spill out of.
//
// Rendering: a face's bitmap strike of the em size is drawn as it is (bold is
// synthesised on the bitmap); otherwise one-bit glyphs are hinted outlines
// rendered for a one-bit target and grey glyphs anti-aliased outlines.
//
// Sizes: a positive height is the cell height, so "宋体" 12 lays out 12 pixels
// a line whatever the faces' own ascent and descent; the em is that height,
// never shrunk to make the odd tall glyph fit, as a smaller em would cost a
// row of every glyph. A negative height is the em, and the cell grows to hold
// the ink of the probe characters. A glyph that still would leave its cell (a
// symbol taller than the rest, a synthesised slant) is scaled down or moved
// into it, so a glyph never draws outside its cell.
//
// Faces: every font drawn from one font file shares one mapping of the file
// and, per face in it, one FreeType face; each font keeps only its own size
// object on the shared face.
//
// Bold and italic are synthesised when the matched face lacks them; italic
// needs outlines, so an italic font never takes a bitmap strike.
#include "platform/text/freetype/FreeTypeGlyphSource.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

constexpr int kSyntheticBoldWeight = 600;

// Installed by the set-up script; asked for after the requested face.
constexpr const char* kStandIns[] = {"WenQuanYi Zen Hei Sharp", "Noto Sans Mono CJK SC"};

// Font files larger than this are not mapped.
constexpr off_t kMaxFontFileBytes = off_t(1) << 30;

struct FaceFile {
    std::string path;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    std::string Key() const { return path + '#' + std::to_string(index); }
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

// The process's FreeType library; faces keep it alive.
struct Library {
    FT_Library ft = nullptr;
    Library() {
        if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    }
    ~Library() {
        if (ft) FT_Done_FreeType(ft);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

// A font file mapped read-only, once for all its faces.
struct MappedFile {
    const FT_Byte* data = nullptr;
    size_t size = 0;
    ~MappedFile() {
        if (data) munmap(const_cast<FT_Byte*>(data), size);
    }
    bool Map(const std::string& path) {
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st {};
        void* mapped = MAP_FAILED;
        if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= kMaxFontFileBytes) {
            mapped = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        }
        close(fd);
        if (mapped == MAP_FAILED) return false;
        data = static_cast<const FT_Byte*>(mapped);
        size = size_t(st.st_size);
        return true;
    }
};

// One face of a font file, shared by every font drawn from it. Fonts set
// their own size object active before they load a glyph.
struct SharedFace {
    std::shared_ptr<Library> library;
    std::shared_ptr<MappedFile> file;
    FT_Face face = nullptr;  // done before the file is unmapped and the library freed
    ~SharedFace() {
        if (face) FT_Done_Face(face);
    }
};

// What matching needs to know of a face, found once per face.
struct FaceFacts {
    bool opened = false;
    bool dualSpaced = false;
    std::vector<int> strikes;  // pixel sizes of the embedded bitmap strikes
    bool HasStrike(int pixels) const {
        return std::find(strikes.begin(), strikes.end(), pixels) != strikes.end();
    }
};

// Every Latin letter and digit half as wide as 中, in design units.
bool IsDualSpaced(FT_Face face) {
    if (!FT_IS_SCALABLE(face)) return false;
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

// The open files and faces, held weakly: a face lives while a font uses it.
class FaceRegistry {
public:
    static FaceRegistry& Instance() {
        static FaceRegistry registry;
        return registry;
    }

    std::shared_ptr<SharedFace> Open(const FaceFile& file) {
        const std::string key = file.Key();
        if (auto face = m_faces[key].lock()) return face;
        auto library = m_library.lock();
        if (!library) {
            library = std::make_shared<Library>();
            if (!library->ft) return nullptr;
            m_library = library;
        }
        auto mapped = m_files[file.path].lock();
        if (!mapped) {
            mapped = std::make_shared<MappedFile>();
            if (!mapped->Map(file.path)) return nullptr;
            m_files[file.path] = mapped;
        }
        auto shared = std::make_shared<SharedFace>();
        shared->library = library;
        shared->file = mapped;
        if (FT_New_Memory_Face(library->ft, mapped->data, FT_Long(mapped->size), file.index,
                               &shared->face) != 0) {
            shared->face = nullptr;
            return nullptr;
        }
        FT_Select_Charmap(shared->face, FT_ENCODING_UNICODE);
        m_faces[key] = shared;
        return shared;
    }

    const FaceFacts& Facts(const FaceFile& file) {
        auto [it, added] = m_facts.try_emplace(file.Key());
        if (!added) return it->second;
        FaceFacts& facts = it->second;
        auto shared = Open(file);
        if (!shared) return facts;
        const FT_Face face = shared->face;
        facts.opened = true;
        facts.dualSpaced = IsDualSpaced(face);
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            facts.strikes.push_back(int(face->available_sizes[i].y_ppem >> 6));
        }
        return facts;
    }

private:
    std::weak_ptr<Library> m_library;
    std::map<std::string, std::weak_ptr<MappedFile>> m_files;
    std::map<std::string, std::weak_ptr<SharedFace>> m_faces;
    std::map<std::string, FaceFacts> m_facts;
};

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

struct MatchedFaces {
    FaceFile wide;    // double-byte characters
    FaceFile narrow;  // single-byte characters
};

// Picks the font files for a request; false when fontconfig finds nothing.
bool MatchFaces(const LogFont& font, int pixels, MatchedFaces* out) {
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
    for (const char* standIn : kStandIns) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(standIn));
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
    FaceRegistry& registry = FaceRegistry::Instance();
    bool haveWide = false;
    for (int i = 0; i < sorted->nfont && !haveWide; ++i) {
        haveWide = CoversChinese(sorted->fonts[i]) && ReadFaceFile(sorted->fonts[i], &out->wide) &&
                   registry.Facts(out->wide).opened;
    }
    if (!haveWide && !ReadFaceFile(sorted->fonts[0], &out->wide)) return false;
    out->narrow = out->wide;
    if (registry.Facts(out->wide).dualSpaced) return true;
    for (int i = 0; i < sorted->nfont; ++i) {
        FaceFile candidate;
        if (ReadFaceFile(sorted->fonts[i], &candidate) && registry.Facts(candidate).dualSpaced) {
            out->narrow = candidate;
            break;
        }
    }
    return true;
}

// Characters whose ink sets the cell: Latin letters with their descenders,
// digits and signs, and full-width characters, which reach higher.
constexpr char32_t kNarrowProbes[] =
    U"!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    U"[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";
constexpr char32_t kWideProbes[] = U"中国龍【】";

// A shared face with this font's size on it and how this font draws from it.
class SizedFace {
public:
    SizedFace() = default;
    SizedFace(const SizedFace&) = delete;
    SizedFace& operator=(const SizedFace&) = delete;
    ~SizedFace() {
        if (m_size) FT_Done_Size(m_size);
    }

    bool Open(const FaceFile& file, const LogFont& font, int em) {
        if (m_size) FT_Done_Size(m_size);
        m_size = nullptr;
        m_shared = FaceRegistry::Instance().Open(file);
        if (!m_shared) return false;
        FT_Face face = m_shared->face;
        if (FT_New_Size(face, &m_size) != 0) {
            m_size = nullptr;
            return false;
        }
        FT_Activate_Size(m_size);
        int strike = -1;
        for (int i = 0; i < face->num_fixed_sizes; ++i) {
            if (face->available_sizes[i].y_ppem >> 6 == em) strike = i;
        }
        if (FT_IS_SCALABLE(face)) {
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)) != 0) return false;
        } else if (face->num_fixed_sizes == 0 || FT_Select_Size(face, std::max(strike, 0)) != 0) {
            return false;
        }
        const bool italic = font.lfItalic != 0;
        m_useStrike = strike >= 0 && !italic;
        m_emboldened = font.lfWeight >= kSyntheticBoldWeight && file.weight < FC_WEIGHT_DEMIBOLD;
        m_obliqued = italic && file.slant == FC_SLANT_ROMAN;
        return true;
    }

    FT_Face Face() const { return m_shared->face; }
    FT_GlyphSlot Slot() const { return m_shared->face->glyph; }
    FT_UInt Index(char32_t codePoint) const { return FT_Get_Char_Index(Face(), codePoint); }

    // Loads and renders the glyph into the face's slot, its outline scaled by
    // `scale` (a strike glyph only at 1).
    bool Render(FT_UInt index, bool oneBit, double scale) {
        FT_Face face = Face();
        FT_Activate_Size(m_size);
        FT_Int32 flags = oneBit ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
        if (!m_useStrike || scale < 1.0) flags |= FT_LOAD_NO_BITMAP;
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
               FT_Render_Glyph(slot, oneBit ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
    }

private:
    std::shared_ptr<SharedFace> m_shared;
    FT_Size m_size = nullptr;  // done before the shared face is let go
    bool m_useStrike = false;
    bool m_emboldened = false;
    bool m_obliqued = false;
};

class FreeTypeGlyphSource final : public GlyphSource {
public:
    bool Open(const LogFont& font, uint32_t format) {
        const int em = font.lfHeight == 0 ? 12 : std::abs(font.lfHeight);
        MatchedFaces files;
        if (!MatchFaces(font, em, &files)) return false;
        if (!m_wide.Open(files.wide, font, em)) return false;
        if (!m_narrow.Open(files.narrow, font, em) && !m_narrow.Open(files.wide, font, em)) {
            return false;
        }
        m_oneBit = format == GGO_BITMAP;

        // Ascent and descent of the wide face's design, as fractions of the em.
        const FT_Face face = m_wide.Face();
        double ascent = 0.8, descent = 0.2;
        if (FT_IS_SCALABLE(face) && face->units_per_EM > 0 && face->ascender > face->descender) {
            ascent = double(face->ascender) / face->units_per_EM;
            descent = double(-face->descender) / face->units_per_EM;
        }
        Ink ink;
        ProbeInk(m_narrow, kNarrowProbes, &ink);
        ProbeInk(m_wide, kWideProbes, &ink);
        TextMetric& tm = m_metrics;
        if (font.lfHeight < 0) {
            tm.tmHeight = int(std::lround(em * (ascent + descent)));
            tm.tmAscent = int(std::lround(tm.tmHeight * ascent / (ascent + descent)));
            tm.tmDescent = std::max(tm.tmHeight - tm.tmAscent, ink.below);
            tm.tmAscent = std::max(tm.tmAscent, ink.above);
            tm.tmHeight = tm.tmAscent + tm.tmDescent;
        } else {
            tm.tmHeight = em;
            const int designed = int(std::lround(em * ascent / (ascent + descent)));
            tm.tmAscent = std::clamp(designed, std::min(ink.above, em),
                                     std::max(em - ink.below, std::min(ink.above, em)));
            tm.tmDescent = tm.tmHeight - tm.tmAscent;
        }
        tm.tmWeight = font.lfWeight;
        const int narrow = Advance(m_narrow, 'x');
        const int wide = Advance(m_wide, 0x4E2D);  // 中
        tm.tmAveCharWidth = std::max(narrow, (em + 1) / 2);
        tm.tmMaxCharWidth = std::max({wide, tm.tmAveCharWidth, em});
        return true;
    }

    const TextMetric& GetTextMetrics() const override { return m_metrics; }

    uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics,
                             uint32_t bufferSize, void* buffer) override {
        if (format != GGO_BITMAP && format != GGO_GRAY8_BITMAP) return GLYPH_ERROR;
        char32_t codePoint = GbkCodeToCodePoint(code);
        if (codePoint == 0) return GLYPH_ERROR;
        const bool wideCell = code > 0x80;
        // A character the face of its width class lacks is taken from the other.
        SizedFace* face = wideCell ? &m_wide : &m_narrow;
        FT_UInt index = face->Index(codePoint);
        if (index == 0) {
            face = wideCell ? &m_narrow : &m_wide;
            index = face->Index(codePoint);
        }
        if (index == 0) return GLYPH_ERROR;
        const bool oneBit = format == GGO_BITMAP;
        if (!face->Render(index, oneBit, 1.0)) return GLYPH_ERROR;
        const int cellWidth = wideCell ? m_metrics.tmMaxCharWidth : m_metrics.tmAveCharWidth;
        FitToCell(*face, index, oneBit, cellWidth);

        FT_GlyphSlot slot = face->Slot();
        const FT_Bitmap& bitmap = slot->bitmap;
        // The part of the bitmap inside the cell, and where it stands.
        const Placement at = Place(slot, cellWidth);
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
        // One-bit glyphs were rendered one-bit (or are a strike's own bits, an
        // emboldened strike holding only full levels), so any ink is a pixel.
        for (int row = 0; row < at.rows; ++row) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(row + at.firstRow) * bitmap.pitch;
            uint8_t* dst = out + uint32_t(row) * rowBytes;
            for (int col = 0; col < at.columns; ++col) {
                const int level = Level(bitmap, src, uint32_t(col + at.firstColumn));
                if (oneBit) {
                    if (level > 0) dst[col / 8] |= uint8_t(0x80 >> (col % 8));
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

    // A glyph too wide or too tall for its cell is drawn again smaller.
    void FitToCell(SizedFace& face, FT_UInt index, bool oneBit, int cellWidth) {
        if (!FT_IS_SCALABLE(face.Face())) return;
        double scale = 1.0;
        for (int attempt = 0; attempt < 4; ++attempt) {
            const FT_Bitmap& bitmap = face.Slot()->bitmap;
            const int width = int(bitmap.width), rows = int(bitmap.rows);
            if (width <= cellWidth && rows <= m_metrics.tmHeight) return;
            scale *=
                std::min(width > cellWidth ? double(cellWidth) / (width + 1) : 1.0,
                         rows > m_metrics.tmHeight ? double(m_metrics.tmHeight) / (rows + 1) : 1.0);
            if (!face.Render(index, oneBit, scale)) {
                face.Render(index, oneBit, 1.0);
                return;
            }
        }
    }

    // Puts the rendered bitmap inside its cell: one that would stand out at a
    // side is centred (or moved up or down just enough), and what still lies
    // outside is cut off.
    Placement Place(const FT_GlyphSlot slot, int cellWidth) const {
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
    // baseline at the em.
    void ProbeInk(SizedFace& face, const char32_t* probes, Ink* ink) {
        for (const char32_t* c = probes; *c; ++c) {
            const FT_UInt index = face.Index(*c);
            if (index == 0 || !face.Render(index, m_oneBit, 1.0)) continue;
            const FT_GlyphSlot slot = face.Slot();
            if (slot->bitmap.rows == 0 || !HasInk(slot->bitmap)) continue;
            ink->above = std::max(ink->above, slot->bitmap_top);
            ink->below = std::max(ink->below, int(slot->bitmap.rows) - slot->bitmap_top);
        }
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

    static bool HasInk(const FT_Bitmap& bitmap) {
        for (uint32_t row = 0; row < bitmap.rows; ++row) {
            const uint8_t* src = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
            for (uint32_t col = 0; col < bitmap.width; ++col) {
                if (Level(bitmap, src, col) > 0) return true;
            }
        }
        return false;
    }

    int Advance(SizedFace& face, char32_t codePoint) {
        const FT_UInt index = face.Index(codePoint);
        if (index == 0 || !face.Render(index, m_oneBit, 1.0)) return 0;
        return int((face.Slot()->advance.x + 32) >> 6);
    }

    SizedFace m_wide;
    SizedFace m_narrow;
    TextMetric m_metrics;
    bool m_oneBit = true;
};

}  // namespace

std::unique_ptr<GlyphSource> OpenFreeTypeGlyphSource(const LogFont& font, uint32_t format) {
    auto source = std::make_unique<FreeTypeGlyphSource>();
    if (!source->Open(font, format)) return nullptr;
    return source;
}

}  // namespace text
