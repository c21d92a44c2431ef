/*
 * Routes OpenGlyphSource through a replaceable function pointer, null meaning the FreeType source,
 * and computes padded bitmap row sizes.
 */
#include "platform/text/GlyphSource.h"

#include "platform/text/freetype/FreeTypeGlyphSource.h"

namespace text {
namespace {
GlyphSourceOpener g_opener = nullptr;
}

uint32_t GlyphRowBytes(uint32_t format, uint32_t width) {
    // Width 33 needs two 32-bit words, so 8 bytes; as grey levels it takes 36.
    if (format == GGO_BITMAP) return (width + 31) / 32 * 4;
    return (width + 3) / 4 * 4;
}

std::unique_ptr<GlyphSource> OpenGlyphSource(const LogFont& font, uint32_t format) {
    return g_opener ? g_opener(font, format) : OpenFreeTypeGlyphSource(font, format);
}

GlyphSourceOpener SetGlyphSourceOpener(GlyphSourceOpener opener) {
    GlyphSourceOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

}  // namespace text
