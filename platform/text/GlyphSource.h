// Glyph bitmaps for the engine's fonts. A glyph source stands for one font as
// created from a LogFont and answers, per character code, the black box of the
// glyph in one of two layouts:
//   GGO_BITMAP       one bit per pixel, most significant bit first, each row
//                    padded to a multiple of 4 bytes;
//   GGO_GRAY8_BITMAP one byte per pixel holding a level 0 to 64, each row
//                    padded to a multiple of 4 bytes.
// Rows run top-down. The origin of the box is given relative to the pen on the
// baseline (y grows upward), and the cell metrics are those of the font.
#pragma once

#include <cstdint>
#include <memory>

namespace text {

inline constexpr uint32_t GGO_BITMAP = 1;
inline constexpr uint32_t GGO_GRAY8_BITMAP = 6;
// Returned by GetGlyphOutline for a code the source cannot answer.
inline constexpr uint32_t GLYPH_ERROR = 0xFFFFFFFF;

// The font as the engine asks for it. A positive height is the cell height
// (ascent + descent), a negative one the character height (em size). The face
// name is GBK text.
struct LogFont {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};

struct TextMetric {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmAveCharWidth = 0;
    int32_t tmMaxCharWidth = 0;
    int32_t tmWeight = 0;
};

struct GlyphMetrics {
    uint32_t gmBlackBoxX = 0;
    uint32_t gmBlackBoxY = 0;
    int32_t gmptGlyphOriginX = 0;
    int32_t gmptGlyphOriginY = 0;
    int16_t gmCellIncX = 0;
    int16_t gmCellIncY = 0;
};

class GlyphSource {
public:
    virtual ~GlyphSource() = default;

    virtual const TextMetric& GetTextMetrics() const = 0;

    // Glyph of `code` (a single byte, or lead × 256 + trail of a GBK
    // character) in `format`. Returns the bytes the bitmap takes; with a
    // buffer of at least that size the bitmap is written into it. A glyph
    // without pixels (a space) gives 0; an unknown format or a failure gives
    // GLYPH_ERROR. The metrics are filled whenever the result is not an error.
    virtual uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics,
                                     uint32_t bufferSize, void* buffer) = 0;
};

// Byte size of one bitmap row of the given width in each format.
uint32_t GlyphRowBytes(uint32_t format, uint32_t width);

// Opens the glyph source for a font whose glyphs will be asked for in
// `format`: by default the installed fonts through fontconfig and FreeType;
// null when no font can be had.
std::unique_ptr<GlyphSource> OpenGlyphSource(const LogFont& font, uint32_t format);

// Tests replace the opener (a synthetic source with fixed metrics); returns
// the previous opener. Null restores the installed fonts.
using GlyphSourceOpener = std::unique_ptr<GlyphSource> (*)(const LogFont& font, uint32_t format);
GlyphSourceOpener SetGlyphSourceOpener(GlyphSourceOpener opener);

}  // namespace text
