/*
 * Derives box glyphs by arithmetic from the metrics the constructor fixes. A caller can ask for an
 * outline without a buffer to learn its byte size, then ask again with one that large to have it
 * drawn. Only drawn glyphs raise the counter, which all sources in the process share.
 */
#include "platform/text/synthetic/SyntheticGlyphSource.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace text {
namespace {

std::atomic<uint64_t> g_renders{0};

class SyntheticGlyphSource final : public GlyphSource {
public:
    SyntheticGlyphSource(int height, int averageWidth) {
        m_metrics.tmHeight = height;
        // Taking off the truncated sixth keeps ascent plus descent equal to the height: 20 gives
        // 17 and 3.
        m_metrics.tmAscent = height - height / 6;
        m_metrics.tmDescent = height / 6;
        m_metrics.tmAveCharWidth = averageWidth > 0 ? averageWidth : height / 2;
        m_metrics.tmMaxCharWidth = height;
    }

    const TextMetric& GetTextMetrics() const override { return m_metrics; }

    uint32_t GetGlyphOutline(uint32_t code, uint32_t format, GlyphMetrics* metrics,
                             uint32_t bufferSize, void* buffer) override {
        if (format != GGO_BITMAP && format != GGO_GRAY8_BITMAP) return GLYPH_ERROR;
        const int cell = code > 0x80 ? m_metrics.tmMaxCharWidth : m_metrics.tmAveCharWidth;
        GlyphMetrics gm;
        gm.gmCellIncX = static_cast<int16_t>(cell);
        // Blank glyphs still report their advance, with a 1 x 1 box and no bytes. Cells under 3
        // pixels join them because subtracting 2 below would leave nothing or wrap when made
        // unsigned.
        if (code == 0 || code == 0x20 || cell < 3 || m_metrics.tmHeight < 3) {
            gm.gmBlackBoxX = 1;
            gm.gmBlackBoxY = 1;
            if (metrics) *metrics = gm;
            return 0;
        }
        gm.gmBlackBoxX = uint32_t(cell - 2);
        gm.gmBlackBoxY = uint32_t(m_metrics.tmHeight - 2);
        gm.gmptGlyphOriginX = 1;
        gm.gmptGlyphOriginY = m_metrics.tmAscent - 1;
        if (metrics) *metrics = gm;
        const uint32_t rowBytes = GlyphRowBytes(format, gm.gmBlackBoxX);
        const uint32_t size = rowBytes * gm.gmBlackBoxY;
        // A buffer that is too small stays untouched, and the return value is the same as for a
        // drawn glyph.
        if (!buffer || bufferSize < size) return size;
        auto* out = static_cast<uint8_t*>(buffer);
        std::memset(out, 0, size);
        for (uint32_t row = 0; row < gm.gmBlackBoxY; ++row) {
            uint8_t* dst = out + row * rowBytes;
            for (uint32_t col = 0; col < gm.gmBlackBoxX; ++col) {
                if (format == GGO_BITMAP) {
                    // The leftmost pixel is the high bit: column 10 sets 0x20 in byte 1.
                    dst[col / 8] |= uint8_t(0x80 >> (col % 8));
                } else {
                    dst[col] = col + 1 == gm.gmBlackBoxX ? 32 : 64;
                }
            }
        }
        ++g_renders;
        return size;
    }

private:
    TextMetric m_metrics;
};

}  // namespace

std::unique_ptr<GlyphSource> OpenSyntheticGlyphSource(const LogFont& font, uint32_t format) {
    // The sign is dropped, so -16 and 16 give the same glyphs.
    const int height = font.lfHeight == 0 ? 12 : std::abs(font.lfHeight);
    return std::make_unique<SyntheticGlyphSource>(height, font.lfWidth);
}

uint64_t SyntheticGlyphRenders() {
    return g_renders.load();
}

}  // namespace text
