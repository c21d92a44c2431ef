/*
 * Implements a 32-bit image in memory, with fills, lines and blits in several blend modes, clipped
 * to the image. The blending blits share one path: ClipBlit trims source and destination together,
 * and BlitWith then runs the mode's span routine over what is left. DrawQuad covers an area with
 * repeated tiles, one blit for each. FindOpaqueRuns records the longest fully opaque stretch of
 * each row, which lets plain alpha blits copy those pixels and DrawQuad repeat finished rows. The
 * fills and blits call ForgetOpaqueRuns before writing, since a stale run would copy pixels that
 * need blending.
 */
#include "engine/gfx/Texture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/BlendSpans.h"
#include "engine/gfx/LineWalk.h"

// Arithmetic in 64 bits: rectangles come from callers, and x + w must not
// wrap for extreme values.
bool ClipToImage(int imageWidth, int imageHeight, int& x, int& y, int& w, int& h) {
    // The rectangle is changed only on success; on false the caller's values stay as they were. A
    // width or height of 0 asks for everything up to the image's far edge.
    int64_t left = x, top = y, width = w, height = h;
    if (left < 0) {
        width += left;
        // Refusing 0 here matters: a rectangle that ends exactly at the left edge would otherwise
        // reach the zero-means-rest rule below and cover the whole width.
        if (width <= 0) return false;
        left = 0;
    }
    if (top < 0) {
        height += top;
        if (height <= 0) return false;
        top = 0;
    }
    if (left >= imageWidth || top >= imageHeight) return false;
    if (left + width > imageWidth) width = imageWidth - left;
    if (top + height > imageHeight) height = imageHeight - top;
    // Still 0 only if the caller passed 0: in an image 100 wide, x = 30 and w = 0 give a width of
    // 70.
    if (width == 0) width = imageWidth - left;
    if (height == 0) height = imageHeight - top;
    if (width < 0 || height < 0) return false;
    x = int(left);
    y = int(top);
    w = int(width);
    h = int(height);
    return true;
}

bool Texture::SizeAllowed(int64_t width, int64_t height) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    // Measured with the stride, so padding counts towards the limit; the sides are already
    // bounded, so neither the cast nor the product can overflow.
    return int64_t(StrideFor(int(width))) * 4 * height <= kMaxBlockBytes;
}

Texture::Texture(int width, int height) {
    if (!SizeAllowed(width, height)) throw TextureSizeError("texture size out of range");
    m_width = width;
    m_height = height;
    m_stride = StrideFor(width);
    m_strideBytes = m_stride * 4;
    // The pixels start uninitialised; whoever uses this constructor has to fill them before they
    // are read.
    m_block = std::make_unique_for_overwrite<uint32_t[]>(size_t(m_stride) * size_t(height));
    m_pixels = m_block.get();
}

Texture::Texture(int width, int height, uint32_t colour) : Texture(width, height) {
    Clear(colour);
}

std::unique_ptr<Texture> Texture::ForDecoding(int width, int height) {
    std::unique_ptr<Texture> texture(new Texture(width, height));
    // Clears only the padding to the right of the image. The decoder must write each visible
    // pixel, as nothing else gives it a value.
    for (int y = 0; y < height; ++y)
        std::fill(texture->Row(y) + width, texture->Row(y) + texture->m_stride, 0u);
    return texture;
}

// Wraps memory that belongs to the caller: m_block stays unused, so nothing is freed here and the
// pixels must outlive the texture. The stride counts pixels.
Texture::Texture(int width, int height, uint32_t* pixels, int stride) {
    if (width <= 0 || height <= 0 || stride < width || !pixels)
        throw TextureSizeError("wrapped pixels unusable");
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_strideBytes = stride * 4;
    m_pixels = pixels;
}

Texture::~Texture() = default;

bool Texture::ClipRect(int x, int y, int w, int h) const {
    // The parameters are copies, so the clipped rectangle is lost; the answer is only whether some
    // of it lies inside.
    return ClipToImage(m_width, m_height, x, y, w, h);
}

void Texture::FindOpaqueRuns() {
    auto runs = std::make_unique<OpaqueRun[]>(size_t(m_height));
    for (int y = 0; y < m_height; ++y) {
        const uint32_t* row = m_pixels + ptrdiff_t(y) * m_stride;
        OpaqueRun& longest = runs[size_t(y)];
        for (int x = 0; x < m_width;) {
            // Alpha is the top byte, so one unsigned comparison tells whether it is 255, whatever
            // the colour.
            if (row[x] < 0xFF000000u) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < m_width && row[x] >= 0xFF000000u) ++x;
            // Strictly longer, so of two equal runs the left one is kept.
            if (x - begin > longest.end - longest.begin) longest = {begin, x};
        }
    }
    // Intersects the runs of all rows: 2 to 8 and 4 to 10 leave 4 to 8. With no column in common,
    // begin ends up at or past end, which OpaqueColumns reads as none.
    m_allRows = {0, m_width};
    for (int y = 0; y < m_height; ++y) {
        m_allRows.begin = std::max(m_allRows.begin, runs[size_t(y)].begin);
        m_allRows.end = std::min(m_allRows.end, runs[size_t(y)].end);
    }
    m_runs = std::move(runs);
}

// Finds the columns of the rectangle that are opaque in each of its rows. Only the longest run of
// a row is known, so the answer can be narrower than the truth but never wider.
bool Texture::OpaqueColumns(int x, int y, int w, int h, int* left, int* right) const {
    // Subtracting from the image size, after x and y are known not to be negative, avoids an
    // overflow in x + w.
    if (!m_runs || x < 0 || y < 0 || w <= 0 || h <= 0 || w > m_width - x || h > m_height - y)
        return false;
    OpaqueRun band = {x, x + w};
    // For the full height the intersection is already stored, which saves the walk over the rows.
    if (y == 0 && h == m_height) {
        band.begin = std::max(band.begin, m_allRows.begin);
        band.end = std::min(band.end, m_allRows.end);
    } else {
        for (int row = y; row < y + h && band.begin < band.end; ++row) {
            band.begin = std::max(band.begin, m_runs[size_t(row)].begin);
            band.end = std::min(band.end, m_runs[size_t(row)].end);
        }
    }
    if (band.begin >= band.end) return false;
    *left = band.begin;
    *right = band.end;
    return true;
}

bool Texture::LoadPixels(const void* source, int sourceStrideBytes, int width, int height, int bits,
                         bool bottomUp) {
    // The whole image is copied, so the source must describe exactly this
    // image: a smaller one would be read past its end.
    if (!source || !m_pixels) return false;
    ForgetOpaqueRuns();
    // A negative height is accepted for its size only; the row order comes from bottomUp alone.
    int64_t rows = height < 0 ? -int64_t(height) : height;
    if (width != m_width || rows != m_height) return false;
    int bytesPerPixel = bits == 32 ? 4 : bits == 24 ? 3 : 0;
    // Depths other than 24 and 32 are refused, and so is a stride shorter than one row of pixels,
    // which would make the rows overlap.
    if (bytesPerPixel == 0 || sourceStrideBytes < int64_t(width) * bytesPerPixel) return false;
    const uint8_t* first = static_cast<const uint8_t*>(source);
    int step = sourceStrideBytes;
    if (bottomUp) {
        // Starts at the last stored row and steps backwards: with 3 rows of 16 bytes, first moves
        // on by 32 and step is -16.
        first += ptrdiff_t(m_height - 1) * sourceStrideBytes;
        step = -sourceStrideBytes;
    }
    if (bits == 32)
        SpanCopy32(m_pixels, m_strideBytes, 0, 0, first, step, 0, 0, m_width, m_height);
    else
        SpanCopy24(m_pixels, m_strideBytes, 0, 0, first, step, 0, 0, m_width, m_height);
    return true;
}

bool Texture::SetPixels(int x, int y, int w, int h, uint32_t key, int bits, const void* source,
                        int sourceStrideBytes) {
    if (!ClipToImage(m_width, m_height, x, y, w, h)) return false;
    ForgetOpaqueRuns();
    if (!source) {
        // Without a source the key is applied in place, within the rectangle and for 32 bits only;
        // 24 bits is accepted but changes nothing.
        if (bits == 32) SpanKey(m_pixels, m_strideBytes, x, y, w, h, key);
        return bits == 32 || bits == 24;
    }
    // With a source the whole image is keyed; the rectangle only decides
    // whether anything happens.
    if (bits == 32)
        SpanKeyCopy32(m_pixels, m_strideBytes, 0, 0, source, sourceStrideBytes, 0, 0, m_width,
                      m_height, key);
    else if (bits == 24)
        SpanKeyCopy24(m_pixels, m_strideBytes, 0, 0, static_cast<const uint8_t*>(source),
                      sourceStrideBytes, 0, 0, m_width, m_height, key);
    else
        return false;
    return true;
}

void Texture::Clear(uint32_t colour) {
    ForgetOpaqueRuns();
    // Fills the whole stride, so the padding columns take the colour too, also in wrapped memory.
    SpanFill(m_pixels, m_strideBytes, 0, 0, m_stride, m_height, colour);
}

bool Texture::FillRect(int x, int y, int w, int h, uint32_t colour) {
    // Sizes of 0 reach to the edge, so a call with four zeros fills the whole image.
    if (!ClipToImage(m_width, m_height, x, y, w, h)) return false;
    ForgetOpaqueRuns();
    SpanFill(m_pixels, m_strideBytes, x, y, w, h, colour);
    return true;
}

bool Texture::BlendRect(int x, int y, int w, int h, uint32_t colour) {
    if (!ClipToImage(m_width, m_height, x, y, w, h)) return false;
    ForgetOpaqueRuns();
    SpanBlendColour(m_pixels, m_strideBytes, x, y, w, h, colour);
    return true;
}

// Only the part of the line inside the image is walked: a line across
// +-1e9 costs what one across the image does.
bool Texture::DrawLine(int x0, int y0, int x1, int y1, uint32_t colour) {
    WalkLine(x0, y0, x1, y1, m_width, m_height,
             [&](int x, int y) { BlendPixel(Row(y) + x, colour); });
    // True even for a line that misses the image.
    return true;
}

bool Texture::DrawFrame(int x, int y, int w, int h, uint32_t colour) {
    // Clipping comes first, so the frame runs around the visible part: a side that lay outside is
    // drawn along the image's edge.
    if (!ClipToImage(m_width, m_height, x, y, w, h)) return false;
    // The line ends are pixels that get drawn, hence the -1.
    int right = x + w - 1, bottom = y + h - 1;
    DrawLine(x, y, right, y, colour);
    DrawLine(right, y, right, bottom, colour);
    DrawLine(right, bottom, x, bottom, colour);
    DrawLine(x, bottom, x, y, colour);
    return true;
}

// The source is clipped first and the destination then gets the size left
// over. Whatever one clip cuts off a left or top edge moves the other
// rectangle's corner by the same amount, so the pixels drawn are the ones
// asked for (clipping each corner on its own drew a shifted part of the
// source).
bool Texture::ClipBlit(const Texture& source, int& x, int& y, int& sx, int& sy, int& w,
                       int& h) const {
    int sx0 = sx, sy0 = sy;
    // Turns a size of 0 into the rest of the source, so the sizes are positive from here on. With
    // sx = -3, w = 8 and x = 10, the source starts at 0 with 5 columns and x becomes 13.
    if (!ClipToImage(source.m_width, source.m_height, sx, sy, w, h)) return false;
    int64_t left = int64_t(x) + (sx - sx0), top = int64_t(y) + (sy - sy0);
    // Tested before narrowing: left and top can only have grown from x and y, so below the image
    // size they fit an int.
    if (left >= m_width || top >= m_height) return false;
    x = int(left);
    y = int(top);
    int x0 = x, y0 = y;
    if (!ClipToImage(m_width, m_height, x, y, w, h)) return false;
    // The same correction the other way: a destination clipped from x = -4 to 0 skips 4 source
    // columns.
    sx += x - x0;
    sy += y - y0;
    return true;
}

bool Texture::Blit(int x, int y, const Texture& source, int sx, int sy, int w, int h) {
    if (!ClipBlit(source, x, y, sx, sy, w, h)) return false;
    ForgetOpaqueRuns();
    SpanCopy32(m_pixels, m_strideBytes, x, y, source.m_pixels, source.m_strideBytes, sx, sy, w, h);
    return true;
}

bool Texture::BlitWith(ExtraSpan span, uint32_t extra, bool draws, int x, int y,
                       const Texture& source, int sx, int sy, int w, int h) {
    if (!ClipBlit(source, x, y, sx, sy, w, h)) return false;
    // A blit that would change nothing still reports success once its rectangle is known to hit
    // the image; false means that it misses.
    if (!draws) return true;
    // When a texture is drawn onto itself the runs are not used: the next line discards them, and
    // memcpy must not be given overlapping rows.
    const OpaqueRun* runs = &source == this ? nullptr : source.GetOpaqueRuns();
    ForgetOpaqueRuns();
    // Only plain alpha leaves opaque source pixels unchanged in the result; the other spans fade,
    // tint or combine them, so they cannot be replaced by a copy.
    if (runs && span == PlainAlphaSpan) {
        AlphaBlitRuns(runs, x, y, source, sx, sy, w, h);
        return true;
    }
    span(m_pixels, m_strideBytes, x, y, source.m_pixels, source.m_strideBytes, sx, sy, w, h,
             extra);
    return true;
}

// Gives SpanAlpha the signature of the other spans, ignoring the extra value, and serves as the
// address BlitWith compares to recognise a plain alpha blit.
void Texture::PlainAlphaSpan(uint32_t* d, int ds, int dx, int dy, const uint32_t* s, int ss,
                             int sx, int sy, int w, int h, uint32_t) {
    SpanAlpha(d, ds, dx, dy, s, ss, sx, sy, w, h);
}

// Each row: blended up to the source row's opaque run, copied inside it,
// blended after it.
void Texture::AlphaBlitRuns(const OpaqueRun* runs, int x, int y, const Texture& source, int sx,
                            int sy, int w, int h) {
    for (int row = 0; row < h; ++row) {
        const OpaqueRun run = runs[sy + row];
        // Moves the run into the blit's own columns. A run from 10 to 50 with sx = 20 and w = 40
        // becomes 0 to 30, so 30 pixels are copied and 10 blended. Clamping end to begin makes a
        // run outside the rectangle empty.
        const int begin = std::clamp(run.begin - sx, 0, w);
        const int end = std::clamp(run.end - sx, begin, w);
        uint32_t* d = m_pixels + ptrdiff_t(y + row) * m_stride + x;
        const uint32_t* s = source.m_pixels + ptrdiff_t(sy + row) * source.m_stride + sx;
        if (begin == end) {
            // The pointers already stand at the row's first pixel and only one row is drawn, so
            // strides and offsets can be 0.
            SpanAlpha(d, 0, 0, 0, s, 0, 0, 0, w, 1);
            continue;
        }
        if (begin > 0) SpanAlpha(d, 0, 0, 0, s, 0, 0, 0, begin, 1);
        std::memcpy(d + begin, s + begin, size_t(end - begin) * 4);
        if (end < w) SpanAlpha(d + end, 0, 0, 0, s + end, 0, 0, 0, w - end, 1);
    }
}

bool Texture::AlphaBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h) {
    return BlitWith(PlainAlphaSpan, 255, true, x, y, source, sx, sy, w, h);
}

bool Texture::AlphaBlitFaded(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                             int fade) {
    // Only the low byte counts: 256 acts as 0 and draws nothing.
    uint32_t k = uint32_t(fade) & 0xFF;
    // Full strength goes through AlphaBlit, since only that span can use the opaque runs.
    if (k == 255) return AlphaBlit(x, y, source, sx, sy, w, h);
    return BlitWith(SpanAlphaFaded, k, k != 0, x, y, source, sx, sy, w, h);
}

bool Texture::AddBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h, int fade) {
    // Unlike the alpha and grey modes, this one runs its span for a fade of 0 too.
    return BlitWith(SpanAdd, uint32_t(fade) & 0xFF, true, x, y, source, sx, sy, w, h);
}

bool Texture::SubtractBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                           int fade) {
    return BlitWith(SpanSubtract, uint32_t(fade) & 0xFF, true, x, y, source, sx, sy, w, h);
}

bool Texture::GreyBlit(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                       int fade) {
    uint32_t k = uint32_t(fade) & 0xFF;
    return BlitWith(SpanGrey, k, k != 0, x, y, source, sx, sy, w, h);
}

// A tint's alpha is the fade: 0 draws nothing.
bool Texture::AlphaTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                        uint32_t colour) {
    // The whole colour travels as the extra value, with its fade in the top byte.
    return BlitWith(SpanAlphaTint, colour, colour >> 24 != 0, x, y, source, sx, sy, w, h);
}

bool Texture::AddTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                      uint32_t colour) {
    return BlitWith(SpanAddTint, colour, colour >> 24 != 0, x, y, source, sx, sy, w, h);
}

bool Texture::SubtractTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                           uint32_t colour) {
    return BlitWith(SpanSubtractTint, colour, colour >> 24 != 0, x, y, source, sx, sy, w, h);
}

// Text and silhouettes are not greyed: a grey tint is drawn as an alpha tint.
bool Texture::GreyTint(int x, int y, const Texture& source, int sx, int sy, int w, int h,
                       uint32_t colour) {
    return AlphaTint(x, y, source, sx, sy, w, h, colour);
}

namespace {
// Keeps the far corners of areas and tiles within an int when a position plus a size passes the
// limit.
int32_t Clamp32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}
}  // namespace

bool Texture::DrawQuad(ModeBlit blit, int x, int y, int w, int h, const Texture& source, int sx,
                       int sy, int sw, int sh, int fade, const Rect* clip) {
    Rect area = {x, y, Clamp32(int64_t(x) + w), Clamp32(int64_t(y) + h)};
    if (clip && !Rect::Intersect(&area, &area, clip)) return false;
    // The tile sizes below are divisors, so an empty area or sprite has to leave here. Zero sizes
    // do not mean the rest of the image in this method.
    if (Rect::IsEmpty(&area) || sw <= 0 || sh <= 0) return false;
    // Comes after the checks: an invisible quad is a success, a misplaced one is not.
    if ((fade & 0xFF) == 0) return true;
    // Tiles of the sprite's size, or one tile of the destination's when it
    // is the smaller; only the tiles that meet the area are visited.
    int64_t tileWidth = std::min(w, sw), tileHeight = std::min(h, sh);
    // An opaque tile drawn at full strength is a copy whatever lies beneath:
    // once the first band of tiles is in, each later row of the area is the
    // row one tile above it, copied across the whole area at once (a few
    // wide copies in place of one short copy per tile and row).
    const Rect image = {0, 0, m_width, m_height};
    Rect shown;
    int left = 0, right = 0;
    // The shortcut needs more than one band of tiles in view and a tile whose columns are all
    // opaque in all its rows; one see-through pixel sends the call to the loop below.
    if (blit == &Texture::AlphaBlitFaded && (fade & 0xFF) == 255 && &source != this &&
        Rect::Intersect(&shown, &area, &image) && shown.bottom - shown.top > tileHeight &&
        source.OpaqueColumns(sx, sy, int(tileWidth), int(tileHeight), &left, &right) &&
        left == sx && right == sx + tileWidth) {
        // The band is exactly one tile high, so the nested call fails the height test above and
        // takes the loop, ending the recursion. It gets the original position and size, which
        // keeps the pattern in step when the clip starts inside a tile.
        const int bandBottom = int(shown.top + tileHeight);
        const Rect band = {shown.left, shown.top, shown.right, bandBottom};
        DrawQuad(blit, x, y, w, h, source, sx, sy, sw, sh, fade, &band);
        ForgetOpaqueRuns();
        const size_t bytes = size_t(shown.right - shown.left) * 4;
        // Runs downwards so that the row read is already final: with tiles 30 high and a top of 0,
        // row 30 copies row 0 and row 60 copies row 30.
        for (int row = bandBottom; row < shown.bottom; ++row)
            std::memcpy(m_pixels + ptrdiff_t(row) * m_stride + shown.left,
                        m_pixels + ptrdiff_t(row - tileHeight) * m_stride + shown.left, bytes);
        return true;
    }
    // Starts at the first tile that meets the area. With x = 0, tiles 16 wide and a clip from 40,
    // that is column 2, starting at 32; its piece begins 8 columns into the sprite.
    for (int64_t row = (area.top - y) / tileHeight; y + row * tileHeight < area.bottom; ++row) {
        for (int64_t column = (area.left - x) / tileWidth; x + column * tileWidth < area.right;
             ++column) {
            Rect tile = {Clamp32(x + column * tileWidth), Clamp32(y + row * tileHeight),
                         Clamp32(x + (column + 1) * tileWidth),
                         Clamp32(y + (row + 1) * tileHeight)};
            Rect piece;
            // An empty piece must not go on to the blit, which would take a size of 0 as the rest
            // of the image.
            if (!Rect::Intersect(&piece, &tile, &area)) continue;
            (this->*blit)(piece.left, piece.top, source, sx + (piece.left - tile.left),
                          sy + (piece.top - tile.top), piece.right - piece.left,
                          piece.bottom - piece.top, fade);
        }
    }
    // The results of the single blits are not looked at, so an area wholly outside the image also
    // gives true.
    return true;
}

bool Texture::DrawQuadAlpha(int x, int y, int w, int h, const Texture& source, int sx, int sy,
                            int sw, int sh, int fade, const Rect* clip) {
    // The one mode for which DrawQuad may copy finished rows; the others depend on what lies
    // beneath or change the colours.
    return DrawQuad(&Texture::AlphaBlitFaded, x, y, w, h, source, sx, sy, sw, sh, fade, clip);
}

bool Texture::DrawQuadAdd(int x, int y, int w, int h, const Texture& source, int sx, int sy, int sw,
                          int sh, int fade, const Rect* clip) {
    // DrawQuad returns early for a fade of 0, so here AddBlit is not reached with it.
    return DrawQuad(&Texture::AddBlit, x, y, w, h, source, sx, sy, sw, sh, fade, clip);
}

bool Texture::DrawQuadSubtract(int x, int y, int w, int h, const Texture& source, int sx, int sy,
                               int sw, int sh, int fade, const Rect* clip) {
    return DrawQuad(&Texture::SubtractBlit, x, y, w, h, source, sx, sy, sw, sh, fade, clip);
}

bool Texture::DrawQuadGrey(int x, int y, int w, int h, const Texture& source, int sx, int sy,
                           int sw, int sh, int fade, const Rect* clip) {
    // Each tile is greyed from the source anew, even when the sprite is opaque.
    return DrawQuad(&Texture::GreyBlit, x, y, w, h, source, sx, sy, sw, sh, fade, clip);
}
