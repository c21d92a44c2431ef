// Texture: a 32-bit image in memory (0xAARRGGBB, bytes B, G, R, A), rows
// top-down, with every pixel operation of the engine on it.
//
// A texture that allocates its own pixels pads each row: stride = width
// rounded up to a multiple of 4, plus 4 (width 10 gives 16). The padding
// belongs to the image block: construction and Clear fill it and the own
// image format stores it. A texture that wraps pixels owned elsewhere takes
// the stride it is given.
//
// Every drawing operation clips its rectangle first and returns false only
// when nothing of it lies in the image. Blend arithmetic is documented in
// BlendSpans.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/core/Rect.h"

// Raised by construction for an unusable size; no memory raises bad_alloc.
class TextureSizeError : public std::length_error {
public:
    using std::length_error::length_error;
};

// Clips (x, y, w, h) to an image of width x height: a width or height of 0
// means up to the right or bottom edge. False when nothing is left.
bool ClipToImage(int imageWidth, int imageHeight, int& x, int& y, int& w, int& h);

class Texture {
public:
    // Caps on a texture's size: every size read from a file or a peer is
    // held to them before anything is allocated.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxBlockBytes = int64_t(256) << 20;

    // The stride in pixels of a texture of that width that owns its pixels.
    static int StrideFor(int width) { return (width + 3) / 4 * 4 + 4; }
    // Whether a texture of that size could be made (positive sides within
    // the caps, block within kMaxBlockBytes).
    static bool SizeAllowed(int64_t width, int64_t height);

    Texture(int width, int height, uint32_t colour);
    // For decoders that write every pixel of the image themselves: only the
    // row padding is cleared (to 0), which saves a pass over the block.
    static std::unique_ptr<Texture> ForDecoding(int width, int height);
    Texture(int width, int height, uint32_t* pixels, int stride);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_stride; }
    int GetStrideBytes() const { return m_strideBytes; }
    // Pixels for writing: the opaque runs are forgotten.
    uint32_t* GetPixels() {
        ForgetOpaqueRuns();
        return m_pixels;
    }
    const uint32_t* GetPixels() const { return m_pixels; }
    uint32_t* Row(int y) {
        ForgetOpaqueRuns();
        return m_pixels + ptrdiff_t(y) * m_stride;
    }
    const uint32_t* Row(int y) const { return m_pixels + ptrdiff_t(y) * m_stride; }
    bool OwnsPixels() const { return m_block != nullptr; }
    // Bytes of the whole block: height rows of the stride.
    size_t BlockBytes() const { return size_t(m_strideBytes) * size_t(m_height); }

    bool ClipRect(int x, int y, int w, int h) const;

    // Opaque runs: each row's longest run of opaque pixels, found once the
    // pixels are in (image decoding does it) and forgotten by any change of
    // the pixels through the texture. An alpha blit at full fade copies the
    // part of a source row inside its run instead of blending it: the same
    // bytes, since a' = 255 copies all four.
    struct OpaqueRun {
        int32_t begin = 0;
        int32_t end = 0;  // begin == end: no opaque pixel
    };
    void FindOpaqueRuns();
    const OpaqueRun* GetOpaqueRuns() const { return m_runs.get(); }
    // The columns [*left, *right) of (x, y, w, h) that are opaque in every
    // row of it; false when the runs are not known, the rectangle leaves the
    // image or no column is.
    bool OpaqueColumns(int x, int y, int w, int h, int* left, int* right) const;

    // Fills the whole image from decoded rows of exactly its size (32 bits
    // keep their alpha byte, 24 bits become opaque); bottom-up rows are
    // turned over while they are copied, never in the source.
    bool LoadPixels(const void* source, int sourceStrideBytes, int width, int height, int bits,
                    bool bottomUp);
    bool SetPixels(int x, int y, int w, int h, uint32_t key, int bits, const void* source,
                   int sourceStrideBytes);
    void Clear(uint32_t colour);
    bool FillRect(int x, int y, int w, int h, uint32_t colour);
    bool BlendRect(int x, int y, int w, int h, uint32_t colour);
    bool DrawLine(int x0, int y0, int x1, int y1, uint32_t colour);
    bool DrawFrame(int x, int y, int w, int h, uint32_t colour);

    bool Blit(int x, int y, const Texture& source, int sx, int sy, int w, int h);
    bool AlphaBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h);
    bool AlphaBlitFaded(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                        int fade);
    bool AddBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h, int fade);
    bool SubtractBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h, int fade);
    bool GreyBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h, int fade);

    bool AlphaTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                   uint32_t colour);
    bool AddTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                 uint32_t colour);
    bool SubtractTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                      uint32_t colour);
    bool GreyTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                  uint32_t colour);

    // Tiled quads: fill (x, y, w, h) with repeats of the source rectangle,
    // cut off at the right and bottom and by the clip rectangle, never
    // scaled. A destination smaller than the sprite shows its top-left part.
    bool DrawQuadAlpha(int x, int y, int w, int h, const Texture& source, int sx, int sy, int sw,
                       int sh, int fade, const Rect* clip);
    bool DrawQuadAdd(int x, int y, int w, int h, const Texture& source, int sx, int sy, int sw,
                     int sh, int fade, const Rect* clip);
    bool DrawQuadSubtract(int x, int y, int w, int h, const Texture& source, int sx, int sy, int sw,
                          int sh, int fade, const Rect* clip);
    bool DrawQuadGrey(int x, int y, int w, int h, const Texture& source, int sx, int sy, int sw,
                      int sh, int fade, const Rect* clip);

    // Writers of the five file formats (ImageCodecs.h); false when the file
    // can't be written.
    bool SaveZgf(const char* name, bool compress) const;
    bool SaveBmp(const char* name) const;
    bool SavePng(const char* name) const;
    bool SaveJpeg(const char* name) const;
    bool SaveTga(const char* name) const;

private:
    // Allocates the block of an owning texture, its contents undefined.
    Texture(int width, int height);
    using ModeBlit = bool (Texture::*)(int, int, const Texture&, int, int, int, int, int);
    bool DrawQuad(ModeBlit blit, int x, int y, int w, int h, const Texture& source, int sx, int sy,
                  int sw, int sh, int fade, const Rect* clip);
    using ExtraSpan = void (*)(uint32_t*, int, int, int, const uint32_t*, int, int, int, int, int,
                               uint32_t);
    static void PlainAlphaSpan(uint32_t* d, int ds, int dx, int dy, const uint32_t* s, int ss,
                               int sx, int sy, int w, int h, uint32_t);
    void AlphaBlitRuns(const OpaqueRun* runs, int x, int y, const Texture& source, int sx, int sy,
                       int w, int h);
    // Clips, then runs the span unless draws is false (fade or tint alpha 0).
    bool BlitWith(ExtraSpan span, uint32_t extra, bool draws, int x, int y, const Texture& source,
                  int sx, int sy, int w, int h);
    // Clips a blit's source and destination rectangles, carrying the part
    // cut off one corner over to the other.
    bool ClipBlit(const Texture& source, int& x, int& y, int& sx, int& sy, int& w, int& h) const;
    void ForgetOpaqueRuns() {
        if (m_runs) m_runs.reset();
    }

    std::unique_ptr<uint32_t[]> m_block;  // set when the texture owns its pixels
    std::unique_ptr<OpaqueRun[]> m_runs;  // one per row while known
    OpaqueRun m_allRows;                  // the columns opaque in every row
    int m_width;
    int m_height;
    int m_stride;
    int m_strideBytes;
    uint32_t* m_pixels;
};
