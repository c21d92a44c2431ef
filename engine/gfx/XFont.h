// XFont: a glyph font for GBK text. Each character's bitmap is asked of the
// glyph source once and kept as a small texture (black, coverage in alpha);
// drawing is then tinted blending of those textures.
//
// Layout is deliberately simple: every character advances by one of two
// widths of the font (tmAveCharWidth for codes up to 0x80, tmMaxCharWidth
// above), lines break at CR and at LF and, with a width limit, before the
// character that would not fit. Flag TEXT_ONE_LINE with a width limit keeps
// the first line only and ends it with "..." when it is too long.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/gfx/Texture.h"
#include "platform/text/GlyphSource.h"

using text::LogFont;
using text::TextMetric;

// Style flags of XFont::Create and CreateXFont.
inline constexpr uint32_t XFONT_LIGHT = 0x1;
inline constexpr uint32_t XFONT_BOLD = 0x2;
inline constexpr uint32_t XFONT_HEAVY = 0x4;
inline constexpr uint32_t XFONT_ITALIC = 0x8;
inline constexpr uint32_t XFONT_UNDERLINE = 0x10;
inline constexpr uint32_t XFONT_GREY = 0x10000000;

// Text flags of DrawText and MeasureText.
inline constexpr uint32_t TEXT_ONE_LINE = 0x10;

// A glyph's black box as a texture, placed relative to the pen and the top of
// the line.
class Glyph : public Texture {
public:
    Glyph(int width, int height) : Texture(width, height, 0) {}

    int boxWidth = 0;
    int boxHeight = 0;
    int left = 0;  // from the pen position
    int top = 0;   // below the top of the line
    int advanceX = 0;
    int advanceY = 0;
};

struct TextExtent {
    int32_t width = 0;
    int32_t height = 0;
};

class XFont {
public:
    static constexpr uint32_t GLYPH_SLOTS = 0xFFFF;  // codes 0 to 0xFFFE

    XFont();
    ~XFont();
    XFont(const XFont&) = delete;
    XFont& operator=(const XFont&) = delete;

    // Null logfont: "宋体" 12, weight 400. Non-zero flags set the weight
    // (XFONT_HEAVY 900, else XFONT_BOLD 700, else XFONT_LIGHT 300), italic and
    // underline; XFONT_GREY asks for 65-level glyphs instead of one bit.
    bool Create(const LogFont* logfont, uint32_t flags);

    int GetHeight() const { return m_metrics.tmHeight; }
    const LogFont* GetLogFont() const { return &m_logfont; }
    const TextMetric& GetTextMetrics() const { return m_metrics; }
    uint32_t GetGlyphFormat() const { return m_glyphFormat; }

    // <= 0: no limit; a positive limit below tmMaxCharWidth becomes that.
    int SetWidthLimit(int limit);
    int GetWidthLimit() const { return m_widthLimit; }
    uint32_t SetTextColour(uint32_t colour);
    uint32_t SetBackColour(uint32_t colour);

    void LoadGlyph(uint32_t code);
    // The cached glyph (made on first use); null for codes past the table.
    const Glyph* GetGlyph(uint32_t code);
    // Pages of the glyph table made so far.
    int GlyphPagesHeld() const;

    // Draws into target in the blend mode's tint (grey draws as alpha: text
    // is never greyed); every pixel written lies inside clip.
    void DrawText(Texture* target, int x, int y, uint32_t flags, const char* text, const Rect& clip,
                  int blendMode);
    TextExtent MeasureText(uint32_t flags, const char* text, int maxChars);
    int EllipsisReserve(const char* text) const;
    bool GetTextX(const char* text, int index, bool include, int* x) const;
    bool HitTest(const char* text, int x, int* index, int* pastHalf) const;

private:
    struct LayoutEnd {
        int width = 0;   // widest pen at the end of a line
        int breaks = 0;  // line breaks taken
    };
    template <class Place>
    LayoutEnd Layout(uint32_t flags, const char* text, int maxChars, Place&& place);
    template <class Visit>
    int WalkLine(const char* text, Visit&& visit) const;
    int Advance(uint32_t code) const {
        return code > 0x80 ? m_metrics.tmMaxCharWidth : m_metrics.tmAveCharWidth;
    }
    TextExtent LayOutExtent(uint32_t flags, const char* text, int maxChars);
    std::unique_ptr<Glyph> MakeGlyph(uint32_t code);
    std::unique_ptr<Glyph> MakeBlankGlyph() const;

    // Glyphs by code in pages of 256 codes, a page made when one of its codes
    // is first drawn: a table of every slot cost half a megabyte per font.
    static constexpr uint32_t kPageCodes = 256;
    using GlyphPage = std::array<std::unique_ptr<Glyph>, kPageCodes>;
    const Glyph* CachedGlyph(uint32_t code) const {
        const GlyphPage* page = m_pages[code / kPageCodes].get();
        return page ? (*page)[code % kPageCodes].get() : nullptr;
    }

    std::array<std::unique_ptr<GlyphPage>, (GLYPH_SLOTS + kPageCodes - 1) / kPageCodes> m_pages;

    // Extents of short texts measured lately, by a hash of the text and the
    // layout's inputs: the widgets queue the same texts every frame, and
    // laying them out again was most of a frame where nothing changed.
    struct MeasuredText {
        uint64_t hash = 0;
        uint32_t flags = 0;
        int widthLimit = 0;
        int maxChars = 0;
        TextExtent extent;
        std::string text;
    };
    // Two ways of 128 sets: a table's worth of texts (a few dozen) then lives
    // side by side, where one way of 64 slots let colliding texts evict each
    // other every frame.
    static constexpr size_t kMeasuredSets = 128;
    static constexpr size_t kMeasuredBytes = 128;  // longer texts are laid out each time
    std::vector<MeasuredText> m_measured;  // ways 2s and 2s + 1 of set s
    std::vector<uint8_t> m_measuredNext;   // per set, the way to replace next
    TextMetric m_metrics;
    LogFont m_logfont;
    uint32_t m_glyphFormat = text::GGO_BITMAP;
    int m_widthLimit = 0;
    uint32_t m_textColour = 0xFF000000;
    uint32_t m_backColour = 0;
    std::unique_ptr<text::GlyphSource> m_source;
    std::mutex m_lock;
    std::vector<uint8_t> m_scratch;
};
