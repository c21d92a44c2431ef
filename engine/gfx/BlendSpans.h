// Pixel spans: the inner loops of every texture operation.
//
// Pixels are 32-bit 0xAARRGGBB values (bytes B, G, R, A in memory). Every
// span takes (destination pixels, destination stride bytes, destination x, y,
// source pixels, source stride bytes, source x, y, width, height) plus one
// extra word, touches exactly width x height pixels and never clips.
//
// The blend spans walk rows through a table of row kernels. The scalar table
// is the reference and defines the rounding; the SSE2 and AVX2 tables must
// give the same bytes for every input. One table is chosen on first use by
// what the CPU offers; tests and benchmarks may pick another.
#pragma once

#include <cstdint>

// Blend modes carried by the painter's targets.
enum BlendMode : int {
    BLEND_ALPHA = 1,
    BLEND_ADD = 2,
    BLEND_SUBTRACT = 3,
    BLEND_GREY = 4,
};

// Row kernel: blends n source pixels onto n destination pixels. The extra
// word is the fade (its low byte) or the tint colour; the alpha kernel
// ignores it.
using BlendRowKernel = void (*)(uint32_t* d, const uint32_t* s, int n, uint32_t extra);

enum BlendKernelId : int {
    KERNEL_ALPHA,          // mode 1, fade 255
    KERNEL_ALPHA_FADED,    // mode 1, fade = extra
    KERNEL_ADD,            // mode 2, fade = extra
    KERNEL_SUBTRACT,       // mode 3, fade = extra
    KERNEL_GREY,           // mode 4, fade = extra
    KERNEL_ALPHA_TINT,     // mode 1 (and 4) with the tint colour = extra
    KERNEL_ADD_TINT,       // mode 2 with the tint colour = extra
    KERNEL_SUBTRACT_TINT,  // mode 3 with the tint colour = extra
    KERNEL_COUNT,
};

struct BlendKernelTable {
    const char* name;
    BlendRowKernel kernels[KERNEL_COUNT];
};

// The scalar reference, always available.
const BlendKernelTable& ScalarBlendKernels();
// SSE2 (the amd64 baseline) and AVX2; null when the CPU lacks the set.
const BlendKernelTable* Sse2BlendKernels();
const BlendKernelTable* Avx2BlendKernels();
// The table every blend span uses: the widest the CPU supports unless
// overridden. Passing null restores the automatic choice.
const BlendKernelTable& ActiveBlendKernels();
void SetActiveBlendKernels(const BlendKernelTable* table);

// Plain copies and colour keys.
// Source rows of the copies and keys may be unaligned file bytes; a negative
// source stride walks the rows bottom-up.
void SpanCopy32(uint32_t* dst, int dstStrideBytes, int dx, int dy, const void* src,
                int srcStrideBytes, int sx, int sy, int w, int h);
// Source pixels are 3 bytes B, G, R; the destination gets them opaque.
void SpanCopy24(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint8_t* src,
                int srcStrideBytes, int sx, int sy, int w, int h);
// In place: pixels whose colour equals the key's become transparent (colour
// kept), all others opaque.
void SpanKey(uint32_t* dst, int dstStrideBytes, int dx, int dy, int w, int h, uint32_t key);
void SpanKeyCopy32(uint32_t* dst, int dstStrideBytes, int dx, int dy, const void* src,
                   int srcStrideBytes, int sx, int sy, int w, int h, uint32_t key);
void SpanKeyCopy24(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint8_t* src,
                   int srcStrideBytes, int sx, int sy, int w, int h, uint32_t key);

// Blend spans, each over the active kernel table.
void SpanAlpha(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
               int srcStrideBytes, int sx, int sy, int w, int h);
void SpanAlphaFaded(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                    int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade);
void SpanAdd(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
             int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade);
void SpanSubtract(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                  int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade);
void SpanGrey(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
              int srcStrideBytes, int sx, int sy, int w, int h, uint32_t fade);
void SpanAlphaTint(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                   int srcStrideBytes, int sx, int sy, int w, int h, uint32_t colour);
void SpanAddTint(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                 int srcStrideBytes, int sx, int sy, int w, int h, uint32_t colour);
void SpanSubtractTint(uint32_t* dst, int dstStrideBytes, int dx, int dy, const uint32_t* src,
                      int srcStrideBytes, int sx, int sy, int w, int h, uint32_t colour);

// Blends one colour onto one pixel (fills, lines and frames in every mode).
void BlendPixel(uint32_t* pixel, uint32_t colour);

// One colour over a rectangle: SpanFill writes it; SpanBlendColour gives
// every pixel what BlendPixel would, through the active table (an opaque
// colour is written, a transparent one changes nothing).
void SpanFill(uint32_t* dst, int dstStrideBytes, int dx, int dy, int w, int h, uint32_t colour);
void SpanBlendColour(uint32_t* dst, int dstStrideBytes, int dx, int dy, int w, int h,
                     uint32_t colour);
