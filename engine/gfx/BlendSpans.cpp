// The scalar reference kernels, the row walkers of every span and the choice
// of the kernel table.
//
// Rounding of the reference (the SIMD tables reproduce it bit for bit), with
// a the source alpha, k the fade and ">> 8" a division by 256 rounded down:
//   effective alpha a' = (a * k + k) >> 8, so a' = a for k = 255;
//   a = 0 never touches the destination, in any mode;
//   alpha: a' = 255 copies all four bytes, else each colour channel becomes
//          (s * a' + d * (255 - a')) >> 8 and the destination keeps its alpha;
//   add / subtract: d +/- ((s * a') >> 8), saturated, destination alpha kept;
//   grey: the source colour becomes g = ((r + g + b) * 85) >> 8 first;
//   tints: the source colour is replaced by the tint's, k is the tint's alpha.
// Dividing by 256 instead of 255 is what the original trades for speed: a
// blend never reaches the source colour exactly unless a' = 255.
#include "engine/gfx/BlendSpans.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace {

// Runs rectangle operations on 32-bit pixels. A span turns coordinates and byte strides into row
// pointers, then either handles each row itself (copies, keys, fills) or hands it to a row kernel
// from the active table. The scalar kernels share one pattern: skip a clear source pixel, work out
// the effective alpha, then mix, add or subtract through the per-pixel helpers. The only state
// that changes between calls is the table override, which a blend span reads before its row loop.
// Nothing here checks coordinates against a buffer's size, so callers must pass rectangles already
// clipped to both images.
constexpr uint32_t kAlphaMask = 0xFF000000u;

// Same as (a + 1) * k / 256 rounded down: a = 255 at k = 128 gives 32768 >> 8 = 128. A small alpha
// can fade to 0, as a = 1 at k = 100 does (200 >> 8). The result is 255 only when both inputs are
// 255.
uint32_t EffectiveAlpha(uint32_t a, uint32_t k) {
    return (a * k + k) >> 8;
}

// Colour channels mixed at a', destination alpha kept; no shortcut.
uint32_t MixChannels(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t out = d & kAlphaMask;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // The weights add up to 255, so the sum is at most 65025 and the shifted result fits its
        // byte without a clamp. For s = 200, d = 100, a = 128: (25600 + 12700) >> 8 = 149.
        out |= ((sc * a + dc * (255 - a)) >> 8) << shift;
    }
    return out;
}

// The copy also replaces the destination's alpha, unlike the mix. Since a' = 255 needs a source
// alpha of 255, the copied pixel is opaque.
uint32_t Over(uint32_t s, uint32_t d, uint32_t a) {
    return a == 255 ? s : MixChannels(s, d, a);
}

// The source is scaled and rounded down before the addition: s = 200 at a = 128 gives 100, and
// with d = 180 the sum 280 is held at 255.
uint32_t AddScaled(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t out = d & kAlphaMask;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sum = ((d >> shift) & 0xFF) + ((((s >> shift) & 0xFF) * a) >> 8);
        // Without the clamp, a sum above 255 would carry into the next channel's bits.
        out |= (sum > 255 ? 255 : sum) << shift;
    }
    return out;
}

uint32_t SubtractScaled(uint32_t s, uint32_t d, uint32_t a) {
    uint32_t out = d & kAlphaMask;
    for (int shift = 0; shift < 24; shift += 8) {
        // Signed arithmetic lets the difference go below zero, where the next line can catch it:
        // 60 - 100 gives -40 and is stored as 0.
        int diff = int((d >> shift) & 0xFF) - int((((s >> shift) & 0xFF) * a) >> 8);
        out |= uint32_t(diff < 0 ? 0 : diff) << shift;
    }
    return out;
}

// 85 / 256 stands in for a third, so white gives 765 * 85 >> 8 = 254, not 255. As g fits in a
// byte, the multiplication by 0x010101 copies it into all three channels without carries.
uint32_t Greyed(uint32_t s) {
    uint32_t g = ((((s >> 16) & 0xFF) + ((s >> 8) & 0xFF) + (s & 0xFF)) * 85) >> 8;
    return (s & kAlphaMask) | g * 0x010101u;
}

// The source's alpha stays as the shape of the silhouette; the tint's own alpha is dropped here
// and reaches the blend as k.
uint32_t Tinted(uint32_t s, uint32_t colour) {
    return (s & kAlphaMask) | (colour & 0xFFFFFFu);
}

void ScalarAlpha(uint32_t* d, const uint32_t* s, int n, uint32_t) {
    for (int i = 0; i < n; ++i) {
        if (uint32_t a = s[i] >> 24) d[i] = Over(s[i], d[i], a);
    }
}

void ScalarAlphaFaded(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
    uint32_t k = fade & 0xFF;
    for (int i = 0; i < n; ++i) {
        // The test looks at the source alpha, not the faded one. A pixel whose a' rounds to 0 is
        // still mixed, which lowers the destination slightly: 200 * 255 >> 8 = 199. The vector
        // kernels also test the unfaded alpha, so moving this test would break their match.
        if (uint32_t a = s[i] >> 24) d[i] = Over(s[i], d[i], EffectiveAlpha(a, k));
    }
}

void ScalarAdd(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
    uint32_t k = fade & 0xFF;
    for (int i = 0; i < n; ++i) {
        // Here a' = 0 adds nothing, so the test only saves work and does not affect the result.
        if (uint32_t a = s[i] >> 24) d[i] = AddScaled(s[i], d[i], EffectiveAlpha(a, k));
    }
}

void ScalarSubtract(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
    uint32_t k = fade & 0xFF;
    for (int i = 0; i < n; ++i) {
        if (uint32_t a = s[i] >> 24) d[i] = SubtractScaled(s[i], d[i], EffectiveAlpha(a, k));
    }
}

void ScalarGrey(uint32_t* d, const uint32_t* s, int n, uint32_t fade) {
    uint32_t k = fade & 0xFF;
    for (int i = 0; i < n; ++i) {
        // Greying comes before the mix, so the a' = 255 copy writes the grey pixel and not the
        // coloured one.
        if (uint32_t a = s[i] >> 24) d[i] = Over(Greyed(s[i]), d[i], EffectiveAlpha(a, k));
    }
}

void ScalarAlphaTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
    uint32_t k = colour >> 24;
    for (int i = 0; i < n; ++i) {
        if (uint32_t a = s[i] >> 24) d[i] = Over(Tinted(s[i], colour), d[i], EffectiveAlpha(a, k));
    }
}

void ScalarAddTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
    uint32_t k = colour >> 24;
    for (int i = 0; i < n; ++i) {
        if (uint32_t a = s[i] >> 24)
            d[i] = AddScaled(Tinted(s[i], colour), d[i], EffectiveAlpha(a, k));
    }
}

void ScalarSubtractTint(uint32_t* d, const uint32_t* s, int n, uint32_t colour) {
    uint32_t k = colour >> 24;
    for (int i = 0; i < n; ++i) {
        if (uint32_t a = s[i] >> 24)
            d[i] = SubtractScaled(Tinted(s[i], colour), d[i], EffectiveAlpha(a, k));
    }
}

// The entries are positional and must follow the order of BlendKernelId, because BlendRows indexes
// the table by that id.
const BlendKernelTable kScalar = {
    "scalar",
    {ScalarAlpha, ScalarAlphaFaded, ScalarAdd, ScalarSubtract, ScalarGrey, ScalarAlphaTint,
     ScalarAddTint, ScalarSubtractTint},
};

// Null means the automatic choice applies.
const BlendKernelTable* g_override = nullptr;

// Tries the widest set first and ends with the scalar table, so there is always a table to return.
const BlendKernelTable& WidestSupported() {
    if (const BlendKernelTable* t = Avx2BlendKernels()) return *t;
    if (const BlendKernelTable* t = Sse2BlendKernels()) return *t;
    return kScalar;
}

// Works in bytes because strides are given in bytes and source pixels may be 3 bytes wide. With a
// stride of 400, x = 3, y = 2 and 4-byte pixels, the offset is 812. Constness follows the Pixel
// type.
template <class Pixel>
Pixel* PixelAt(Pixel* base, int strideBytes, int x, int y, int bytesPerPixel) {
    using Byte = std::conditional_t<std::is_const_v<Pixel>, const uint8_t, uint8_t>;
    // Widening before each multiplication keeps large offsets from overflowing int and keeps the
    // sign of a negative stride.
    return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(base) + ptrdiff_t(y) * strideBytes +
                                    ptrdiff_t(x) * bytesPerPixel);
}

uint32_t* DstRow(uint32_t* dst, int strideBytes, int x, int y, int row) {
    return PixelAt(dst, strideBytes, x, y + row, 4);
}

const uint32_t* SrcRow(const uint32_t* src, int strideBytes, int x, int y, int row) {
    return PixelAt(src, strideBytes, x, y + row, 4);
}

const uint8_t* SrcRow24(const uint8_t* src, int strideBytes, int x, int y, int row) {
    return PixelAt(src, strideBytes, x, y + row, 3);
}

// Assembles the value byte by byte, so p needs no alignment: bytes 10, 20, 30 (hex) give
// 0x00302010. The top byte is 0, which lets callers compare with a masked key or OR in the alpha
// directly.
uint32_t Rgb24(const uint8_t* p) {
    return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

void BlendRows(BlendKernelId id, uint32_t* dst, int dstStrideBytes, int dx, int dy,
               const uint32_t* src, int srcStrideBytes, int sx, int sy, int w, int h,
               uint32_t extra) {
    // Looked up once, so every row of a span goes through the same kernel even if the override
    // changes later.
    BlendRowKernel kernel = ActiveBlendKernels().kernels[id];
    for (int row = 0; row < h; ++row)
        kernel(DstRow(dst, dstStrideBytes, dx, dy, row), SrcRow(src, srcStrideBytes, sx, sy, row),
               w, extra);
}

}  // namespace

const BlendKernelTable& ScalarBlendKernels() {
    return kScalar;
}

const BlendKernelTable& ActiveBlendKernels() {
    // Initialised on the first call only, even if an override is set by then, so the CPU choice is
    // made once and is ready when the override is cleared.
    static const BlendKernelTable& automatic = WidestSupported();
    return g_override ? *g_override : automatic;
}

// Keeps the pointer, not a copy, so the table must outlive its use as the override.
void SetActiveBlendKernels(const BlendKernelTable* table) {
    g_override = table;
}

void SpanCopy32(uint32_t* dst, int dstStrideBytes, int dx, int dy, const void* src,
                int srcStrideBytes, int sx, int sy, int w, int h) {
    // A negative width would turn into a huge byte count in the size_t conversion below.
    if (w <= 0) return;
    // memmove: a texture may be copied onto itself.
    for (int row = 0; row < h; ++row)
        std::memmove(DstRow(dst, dstStrideBytes, dx, dy, row),
                     PixelAt(static_cast<const uint8_t*>(src), srcStrideBytes, sx, sy + row, 4),
                     size_t(w) * 4);
}

void SpanCopy24(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint8_t* src,
                int srcStrideBytes, int sx, int sy, int w, int h) {
    for (int row = 0; row < h; ++row) {
        uint32_t* d = DstRow(dst, dstStrideBytes, dx, dy, row);
        const uint8_t* s = SrcRow24(src, srcStrideBytes, sx, sy, row);
        for (int i = 0; i < w; ++i) d[i] = kAlphaMask | Rgb24(s + 3 * i);
    }
}

void SpanKey(uint32_t* dst, int dstStrideBytes, int dx, int dy, int w, int h, uint32_t key) {
    // Drops the key's top byte so that only colours are compared; otherwise a key with alpha bits
    // set would match nothing.
    key &= 0xFFFFFFu;
    for (int row = 0; row < h; ++row) {
        uint32_t* d = DstRow(dst, dstStrideBytes, dx, dy, row);
        for (int i = 0; i < w; ++i) {
            uint32_t colour = d[i] & 0xFFFFFFu;
            // The pixel's earlier alpha is ignored both ways: a transparent pixel of another
            // colour becomes opaque again.
            d[i] = colour == key ? colour : colour | kAlphaMask;
        }
    }
}

void SpanKeyCopy32(uint32_t* dst, int dstStrideBytes, int dx, int dy, const void* src,
                   int srcStrideBytes, int sx, int sy, int w, int h, uint32_t key) {
    key &= 0xFFFFFFu;
    for (int row = 0; row < h; ++row) {
        uint32_t* d = DstRow(dst, dstStrideBytes, dx, dy, row);
        const uint8_t* s =
            PixelAt(static_cast<const uint8_t*>(src), srcStrideBytes, sx, sy + row, 4);
        for (int i = 0; i < w; ++i) {
            uint32_t pixel;
            // Copies the bytes out because the source row may not be aligned for a 32-bit read.
            std::memcpy(&pixel, s + 4 * i, 4);
            uint32_t colour = pixel & 0xFFFFFFu;
            // Pixels that miss the key keep their own alpha, whereas SpanKey and SpanKeyCopy24
            // make them opaque.
            d[i] = colour == key ? colour : pixel;
        }
    }
}

void SpanKeyCopy24(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint8_t* src,
                   int srcStrideBytes, int sx, int sy, int w, int h, uint32_t key) {
    key &= 0xFFFFFFu;
    for (int row = 0; row < h; ++row) {
        uint32_t* d = DstRow(dst, dstStrideBytes, dx, dy, row);
        const uint8_t* s = SrcRow24(src, srcStrideBytes, sx, sy, row);
        for (int i = 0; i < w; ++i) {
            uint32_t colour = Rgb24(s + 3 * i);
            d[i] = colour == key ? colour : colour | kAlphaMask;
        }
    }
}

void SpanAlpha(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
               int srcStrideBytes, int sx, int sy, int w, int h) {
    // The final 255 only fills the extra parameter, which the alpha kernel ignores.
    BlendRows(KERNEL_ALPHA, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h, 255);
}

void SpanAlphaFaded(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                    int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade) {
    BlendRows(KERNEL_ALPHA_FADED, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h,
              fade);
}

void SpanAdd(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
             int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade) {
    BlendRows(KERNEL_ADD, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h, fade);
}

void SpanSubtract(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                  int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade) {
    BlendRows(KERNEL_SUBTRACT, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h,
              fade);
}

void SpanGrey(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
              int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade) {
    BlendRows(KERNEL_GREY, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h, fade);
}

void SpanAlphaTint(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                   int srcStrideBytes, int sx, int sy, int w, int h, uint32_t colour) {
    // One word carries both parts of the tint: the low 24 bits replace the source colour and the
    // top byte acts as the fade.
    BlendRows(KERNEL_ALPHA_TINT, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h,
              colour);
}

void SpanAddTint(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                 int srcStrideBytes, int sx, int sy, int w, int h, uint32_t colour) {
    BlendRows(KERNEL_ADD_TINT, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h,
              colour);
}

void SpanSubtractTint(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                      int srcStrideBytes, int sx, int sy, int w, int h, uint32_t colour) {
    BlendRows(KERNEL_SUBTRACT_TINT, dst, dstStrideBytes, dx, dy, src, srcStrideBytes, sx, sy, w, h,
              colour);
}

void BlendPixel(uint32_t* pixel, uint32_t colour) {
    uint32_t a = colour >> 24;
    // Needed for the result, not only for speed: mixing at a = 0 would turn a channel of 200 into
    // 199.
    if (a == 0) return;
    *pixel = Over(colour, *pixel, a);
}

void SpanFill(uint32_t* dst, int dstStrideBytes, int dx, int dy, int w, int h, uint32_t colour) {
    if (w <= 0) return;
    for (int row = 0; row < h; ++row) std::fill_n(DstRow(dst, dstStrideBytes, dx, dy, row), w, colour);
}

// The alpha kernel over a row of the colour: a blend of a source pixel equal
// to the colour is BlendPixel's rule exactly.
void SpanBlendColour(uint32_t* dst, int dstStrideBytes, int dx, int dy, int w, int h,
                     uint32_t colour) {
    const uint32_t a = colour >> 24;
    if (a == 0 || w <= 0) return;
    // Matches the a = 255 copy of the kernel, without the need to read the destination.
    if (a == 255) return SpanFill(dst, dstStrideBytes, dx, dy, w, h, colour);
    constexpr int kChunk = 64;
    uint32_t source[kChunk];
    // One short row of the colour serves as source for the whole rectangle, so no buffer of width
    // w is needed.
    std::fill_n(source, kChunk, colour);
    BlendRowKernel kernel = ActiveBlendKernels().kernels[KERNEL_ALPHA];
    for (int row = 0; row < h; ++row) {
        uint32_t* d = DstRow(dst, dstStrideBytes, dx, dy, row);
        // Each pass restarts at the beginning of the source row; a width of 150 is drawn as 64, 64
        // and 22 pixels.
        for (int x = 0; x < w; x += kChunk) kernel(d + x, source, std::min(kChunk, w - x), 255);
    }
}
