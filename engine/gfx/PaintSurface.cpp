/*
 * Records draw calls as commands and later replays them into a software image, limited to the area
 * that changed. A frame runs Lock, which empties the queues, then the Queue methods, then Flush,
 * and last PresentDirty, which sends the dirty rectangle to a window and empties it. Commands hold
 * handles to textures, fonts and surfaces, not pointers, and replay looks each handle up again and
 * skips the command when nothing is found. The queues, the image and the dirty rectangle are the
 * state these steps share. An empty rectangle stands for "no clip" in a clip but for "nothing to
 * redraw" in the dirty area.
 */
#include "engine/gfx/PaintSurface.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/core/GbkText.h"
#include "engine/core/HandlePool.h"
#include "engine/gfx/BlendModeBlits.h"
#include "engine/gfx/ImageCodecs.h"
#include "engine/gfx/XFont.h"

namespace {

int Width(const Rect& r) {
    return r.right - r.left;
}
int Height(const Rect& r) {
    return r.bottom - r.top;
}
// Only the top byte counts: 0x00FFFFFF is white in its low bytes but draws nothing.
bool HasAlpha(uint32_t colour) {
    return (colour >> 24) != 0;
}

Rect XYWH(int x, int y, int w, int h) {
    return Rect{x, y, x + w, y + h};
}

}  // namespace

PaintLayer::~PaintLayer() = default;

bool PaintLayer::CreateImage(int width, int height) {
    // Both sides must fit. An 800 × 600 image serves 640 × 480, but a request for 640 × 700 makes
    // a new image that is only 640 wide.
    if (m_image && m_image->GetWidth() >= width && m_image->GetHeight() >= height) return true;
    try {
        // Made before the old image goes, which stays when this fails.
        m_image = std::make_unique<Texture>(width, height, 0);
    } catch (...) {
        // No memory or an impossible size: keep drawing into the old image.
        return false;
    }
    return true;
}

PaintSurface::~PaintSurface() {
    // The pool entry points at the image owned by the base class, which is destroyed after this
    // body, so the entry is removed while the image still exists.
    if (m_ownQuad.texture) GetHandlePools()[POOL_TEXTURE].Remove(m_ownQuad.texture);
}

// Sets the logical size in m_full, which can be smaller than the image when CreateImage kept a
// larger one. A failed image leaves size, handle and dirty area as they were.
bool PaintSurface::Resize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (width == m_full.right && height == m_full.bottom) return true;
    if (!CreateImage(width, height)) return false;
    HandlePool& textures = GetHandlePools()[POOL_TEXTURE];
    if (m_ownQuad.texture) textures.Remove(m_ownQuad.texture);
    // The image is registered again on each change of size, even when the same image was kept, so
    // callers must read GetOwnHandle again after a resize.
    const uint32_t handle = textures.Add(m_image.get());
    // A full pool becomes handle 0, the value that QueueTexture refuses and the destructor skips.
    m_ownQuad.texture = handle == HandlePool::kNoHandle ? 0 : handle;
    m_full = Rect{0, 0, width, height};
    m_dirty = m_full;
    return true;
}

// Starts a new recording. Both queues go back together because text commands hold offsets into the
// text bytes. The dirty area, stretch rectangles and blend mode carry over from the frame before.
bool PaintSurface::Lock() {
    m_clip = Rect{};
    m_commands.Rewind();
    m_textBytes.Rewind();
    return true;
}

// Grows the dirty area, with null meaning the whole surface. It is one bounding rectangle, so
// {0,0,10,10} joined with {90,90,100,100} dirties all of {0,0,100,100}. The clipping to m_full
// keeps it inside the surface, and a rectangle wholly outside changes nothing.
void PaintSurface::Invalidate(const Rect* rect, Rect* previous) {
    if (previous) *previous = m_dirty;
    if (!rect) {
        m_dirty = m_full;
        return;
    }
    Rect clipped;
    if (Rect::Intersect(&clipped, rect, &m_full)) {
        Rect united;
        Rect::Union(&united, &m_dirty, &clipped);
        m_dirty = united;
    }
}

// Affects only commands queued afterwards, since each one stores its own combined clip. Null and
// an empty rectangle both remove the clip.
void PaintSurface::SetClipRect(const Rect* rect, Rect* previous) {
    if (previous) *previous = m_clip;
    m_clip = rect ? *rect : Rect{};
}

int PaintSurface::SetStretchSource(const Rect* rect, Rect* previous) {
    if (previous) *previous = m_stretchSource;
    // The old rectangle is dirtied before it is replaced, so that the area it occupied is drawn
    // again. UpdateStretch then dirties the new one.
    Invalidate(&m_stretchSource, nullptr);
    m_stretchSource = rect ? *rect : Rect{};
    return UpdateStretch();
}

int PaintSurface::SetStretchDest(const Rect* rect, Rect* previous) {
    if (previous) *previous = m_stretchDest;
    Invalidate(&m_stretchDest, nullptr);
    m_stretchDest = rect ? *rect : Rect{};
    return UpdateStretch();
}

// A stretch needs both rectangles, and the result is 1 when a copy is now pending, otherwise 0.
// With either one empty the pending copy is cancelled, and that branch also makes a hidden surface
// visible and dirties all of it.
int PaintSurface::UpdateStretch() {
    if (!Rect::IsEmpty(&m_stretchSource) && !Rect::IsEmpty(&m_stretchDest)) {
        m_stretchPending = 1;
        Invalidate(&m_stretchSource, nullptr);
        Invalidate(&m_stretchDest, nullptr);
    } else {
        m_stretchPending = 0;
        m_state = STATE_VISIBLE;
        m_dirty = m_full;
    }
    return m_stretchPending;
}

// Showing takes effect at once and redraws everything. Hiding takes two steps: the surface still
// flushes and presents one more time, and PresentDirty then moves it to STATE_HIDDEN. The result
// is the argument, not the earlier state.
int PaintSurface::SetVisible(int visible) {
    if (visible) {
        m_state = STATE_VISIBLE;
        m_dirty = m_full;
    } else {
        m_state = STATE_HIDE_PENDING;
    }
    return visible;
}

// Returns the mode that was set before, or 0 when the new one is refused. The two can't be
// confused, because modes start at 1. Commands already queued keep the mode they were recorded
// with.
int PaintSurface::SetBlendMode(int mode) {
    if (mode <= 0 || mode > BLEND_GREY) return 0;
    return std::exchange(m_blendMode, mode);
}

bool PaintSurface::Save(const char* name, uint32_t code) const {
    return m_image && name && SaveTexture(*m_image, name, int(code));
}

// Queues this surface's image as a plain texture in the target. The pixels are read when the
// target is flushed, so this surface has to be flushed before that for its new content to show.
// The result is true for any target, even when QueueTexture refused the quad.
bool PaintSurface::DrawOnto(PaintSurface* target, int x, int y, int sx, int sy, int w, int h) {
    if (!target) return false;
    m_ownQuad.x = sx;
    m_ownQuad.y = sy;
    m_ownQuad.width = w;
    m_ownQuad.height = h;
    m_ownQuad.alpha = 255;
    target->QueueTexture(nullptr, x, y, 0, 0, 0, 0, &m_ownQuad, false);
    return true;
}

// The caller's clip, when given and not empty, is used alone without a
// surface clip and intersected with it otherwise; false when the two miss
// each other (nothing to queue). Without a caller's clip the surface clip
// stands, possibly empty (no clip).
inline bool PaintSurface::CommandClip(const Rect* clip, Rect* out) const {
    if (!clip || Rect::IsEmpty(clip)) {
        *out = m_clip;
        return true;
    }
    if (Rect::IsEmpty(&m_clip)) {
        *out = *clip;
        return true;
    }
    // A caller's clip {50,50,200,200} under a surface clip {0,0,100,100} gives {50,50,100,100}.
    return Rect::Intersect(out, clip, &m_clip) != 0;
}

// Reserves a command and writes all of it but the flags, the fade and the
// source, which it zeroes; the caller fills those it needs and commits.
inline DrawCommand* PaintSurface::NewCommand(DrawCommandKind kind, const Rect& clip,
                                             uint32_t handle, int32_t p0, int32_t p1, int32_t p2,
                                             int32_t p3, int32_t p4, int32_t p5) {
    DrawCommand* command = m_commands.Reserve(1);
    if (!command) return nullptr;
    command->kind = kind;
    command->flags = 0;
    command->blendMode = uint8_t(m_blendMode);
    command->alpha = 0;
    command->handle = handle;
    command->clip = clip;
    command->p[0] = p0;
    command->p[1] = p1;
    command->p[2] = p2;
    command->p[3] = p3;
    command->p[4] = p4;
    command->p[5] = p5;
    command->more[0] = command->more[1] = command->more[2] = command->more[3] = 0;
    return command;
}

// Whether (x, y, w, h) meets the image at all; the usual rectangle, one that
// starts inside the image, is answered without the general clip.
inline bool PaintSurface::OnImage(int x, int y, int w, int h) const {
    // The test is against the image, not m_full. On a surface that shrank but kept its image, a
    // command beyond the logical edge still passes, although the dirty area never reaches it.
    if (!m_image) return false;
    if (x >= 0 && y >= 0 && w > 0 && h > 0 && x < m_image->GetWidth() && y < m_image->GetHeight())
        return true;
    // Reached by rectangles that start outside but may still reach in, such as x = -5 with w = 10.
    return m_image->ClipRect(x, y, w, h);
}

bool PaintSurface::QueueTexture(const Rect* clip, int x, int y, int w, int h, uint32_t tint,
                                uint32_t background, const Quad* quad, bool tinted) {
    if (!quad || quad->texture == 0 || quad->alpha == 0 || quad->x < 0 || quad->y < 0 ||
        quad->width <= 0 || quad->height <= 0) {
        return false;
    }
    Rect commandClip;
    if (!CommandClip(clip, &commandClip)) return true;
    // Tiling needs both sizes; with either at 0 the quad is drawn once at its own size.
    // DrawnBounds, OpaqueArea and ReplayTexture repeat this test and must agree with it.
    const bool tiled = w != 0 && h != 0;
    if (!OnImage(x, y, tiled ? w : quad->width, tiled ? h : quad->height)) return false;
    tinted = tinted || tint != 0;
    uint32_t packed = 0;
    if (tinted) {
        // Joins the tint's alpha with the quad's. Adding 1 lets a full tint keep the quad's alpha
        // exactly: 256 × 128 >> 8 is 128, while a tint alpha of 128 gives 129 × 128 >> 8, which is
        // 64.
        const uint32_t alpha = (((tint >> 24) + 1) * quad->alpha) >> 8;
        packed = (tint & 0xFFFFFF) | alpha << 24;
    }
    DrawCommand* command = NewCommand(DRAW_TEXTURE, commandClip, quad->texture, x, y,
                                      int32_t(packed), w, h, int32_t(background));
    if (!command) return false;
    // The flag, not the tint value, tells replay to draw a silhouette. A tint that faded to 0
    // would otherwise be taken for a plain draw.
    command->flags = tinted ? DRAW_TINTED : 0;
    command->alpha = quad->alpha;
    // The source rectangle is copied, so the caller may change its quad straight after the call,
    // as DrawOnto does with m_ownQuad.
    command->more[0] = quad->x;
    command->more[1] = quad->y;
    command->more[2] = quad->width;
    command->more[3] = quad->height;
    m_commands.Commit();
    return true;
}

bool PaintSurface::QueueText(const Rect* clip, int x, int y, int widthLimit, uint32_t flags,
                             uint32_t colour, uint32_t background, uint32_t font, const char* text,
                             int maxChars) {
    // Colour 0 refuses the whole call, so the background isn't painted either.
    if (colour == 0 || !text || !*text) return false;
    Rect commandClip;
    if (!CommandClip(clip, &commandClip)) return true;
    XFont* xfont = static_cast<XFont*>(GetHandlePools()[POOL_XFONT].Get(font));
    if (!xfont) return false;
    // A whole text that starts inside the image is queued whatever its
    // extent, so it is measured when the command is drawn, and only then: a
    // frame with nothing dirty measures nothing. A cut text is measured here,
    // from the whole text, whose characters after the cut count too.
    const bool measureLater = maxChars <= 0 && m_image && x >= 0 && y >= 0 &&
                              x < m_image->GetWidth() && y < m_image->GetHeight();
    TextExtent extent;
    if (!measureLater) {
        // The width limit is state of the font, which other callers use through the same handle,
        // so the earlier limit is put back after measuring.
        const int previousLimit = xfont->SetWidthLimit(widthLimit);
        extent = xfont->MeasureText(flags, text, maxChars);
        xfont->SetWidthLimit(previousLimit);
        if (!OnImage(x, y, extent.width, extent.height)) return false;
    }

    // maxChars counts characters and the queue counts bytes. GBK takes one or two bytes for a
    // character, so three characters can need up to six bytes.
    const size_t length = GbkByteLength(text, maxChars > 0 ? size_t(maxChars) : 0);
    // The terminating zero must still fit in 32 bits: a length of UINT32_MAX plus 1 would wrap to
    // 0 and reserve nothing.
    if (length >= UINT32_MAX) return false;
    char* bytes = m_textBytes.Reserve(uint32_t(length) + 1);
    if (!bytes) return false;
    // For text, p[3] and p[4] are the right and bottom edges, not a size. When measuring is put
    // off they carry no meaning, and the missing DRAW_MEASURED flag makes replay work them out.
    DrawCommand* command = NewCommand(DRAW_TEXT, commandClip, font, x, y, int32_t(colour),
                                      x + extent.width, y + extent.height, int32_t(background));
    if (!command) {
        // The bytes reserved above are given up again, so that a failed command leaves no text
        // behind in the queue.
        m_textBytes.Drop();
        return false;
    }
    std::memcpy(bytes, text, length);
    bytes[length] = '\0';
    command->flags = measureLater ? 0 : DRAW_MEASURED;
    // Used() is still the start of this text only because the bytes aren't committed yet; after
    // the commit it would point past them. An offset also stays right if the queue's storage
    // moves.
    command->more[0] = int32_t(m_textBytes.Used());
    command->more[1] = int32_t(uint32_t(length) + 1);
    command->more[2] = widthLimit;
    command->more[3] = int32_t(flags);
    m_commands.Commit();
    m_textBytes.Commit();
    return true;
}

bool PaintSurface::QueueSurface(const Rect* clip, int x, int y, int w, int h, uint32_t overlay,
                                uint32_t background, uint32_t surface) {
    Rect commandClip;
    if (!CommandClip(clip, &commandClip)) return true;
    // With w or h at 0 the position isn't tested. Whether the handle leads to a surface is found
    // out only at replay.
    if (w != 0 && h != 0 && !OnImage(x, y, w, h)) return false;
    return Queue(NewCommand(DRAW_SURFACE, commandClip, surface, x, y, int32_t(overlay), w, h,
                            int32_t(background)));
}

// Only the clip is checked here. Transparent colours and positions off the image are queued too,
// and replay sorts them out.
bool PaintSurface::QueueRect(const Rect* clip, int x, int y, int w, int h, uint32_t outline,
                             uint32_t fill) {
    Rect commandClip;
    if (!CommandClip(clip, &commandClip)) return true;
    return Queue(
        NewCommand(DRAW_RECT, commandClip, 0, x, y, int32_t(outline), w, h, int32_t(fill)));
}

// Here p[3] and p[4] hold the end point. The clip only decides whether the line is drawn at all;
// it doesn't cut the line.
bool PaintSurface::QueueLine(const Rect* clip, int x0, int y0, int x1, int y1, uint32_t colour) {
    Rect commandClip;
    if (!CommandClip(clip, &commandClip)) return true;
    return Queue(
        NewCommand(DRAW_LINE, commandClip, 0, x0, y0, int32_t(colour), x1, y1, int32_t(colour)));
}

namespace {

// Takes from region what the opaque rectangle covers when the rest is still
// one rectangle: all of it, or a band across its whole width or height.
void CutCovered(Rect& region, const Rect& opaque) {
    if (Rect::IsEmpty(&region)) return;
    // The cover must span the region fully in one direction. With region {0,0,100,50}, a cover
    // {60,0,120,50} leaves {0,0,60,50}, but {20,0,40,50} would leave two pieces, so the region
    // stays whole.
    const bool fullHeight = opaque.top <= region.top && opaque.bottom >= region.bottom;
    const bool fullWidth = opaque.left <= region.left && opaque.right >= region.right;
    if (fullHeight) {
        // The second test in each pair excludes a cover that lies entirely beside the region;
        // without it the edge would move outwards and the region would grow.
        if (opaque.left <= region.left && opaque.right > region.left)
            region.left = opaque.right;
        else if (opaque.right >= region.right && opaque.left < region.right)
            region.right = opaque.left;
    } else if (fullWidth) {
        if (opaque.top <= region.top && opaque.bottom > region.top)
            region.top = opaque.bottom;
        else if (opaque.bottom >= region.bottom && opaque.top < region.bottom)
            region.bottom = opaque.top;
    }
    // A full cover pushes one edge to or past the opposite one, and that is turned into the plain
    // empty rectangle.
    if (region.left >= region.right || region.top >= region.bottom) region = Rect{};
}

}  // namespace

// What the command paints opaque for certain: a texture drawn plainly at full
// alpha (the columns opaque in every row of its quad, or the whole tiled area
// of a wholly opaque quad), or a rectangle's opaque fill.
bool PaintSurface::OpaqueArea(const DrawCommand& command, Rect* out) const {
    const int32_t* p = command.p;
    if (command.kind == DRAW_RECT) {
        // The blend mode isn't looked at, because ReplayRect fills without it. The outline is left
        // out, so a rectangle with only an outline hides nothing.
        if (uint32_t(p[5]) >> 24 != 255 || p[3] <= 0 || p[4] <= 0) return false;
        *out = XYWH(p[0], p[1], p[3], p[4]);
        return true;
    }
    // Silhouettes and the other blend modes may let what lies below show through, so they can't
    // hide earlier commands.
    if (command.kind != DRAW_TEXTURE || (command.flags & DRAW_TINTED) ||
        BlendModeIndex(command.blendMode) != 0)
        return false;
    if (command.alpha != 255) return false;
    const auto* source =
        static_cast<const Texture*>(GetHandlePools()[POOL_TEXTURE].Get(command.handle));
    const int32_t* quad = command.more;  // x, y, width, height
    int left = 0, right = 0;
    // The surface's own image changes during the replay, so columns that are opaque now needn't be
    // when the command runs.
    if (!source || source == m_image.get() ||
        !source->OpaqueColumns(quad[0], quad[1], quad[2], quad[3], &left, &right))
        return false;
    // left and right are columns of the texture. With a quad at 10 whose columns 14 to 30 are
    // opaque, drawn at x = 100, the area covered runs from 104 to 120.
    const int x = p[0], y = p[1], w = p[3], h = p[4];
    if (w != 0 && h != 0) {
        // One transparent column would repeat in every tile, so a tiled area counts only when the
        // whole quad is opaque.
        if (w < 0 || h < 0 || left != quad[0] || right != quad[0] + quad[2]) return false;
        *out = XYWH(x, y, w, h);
        return true;
    }
    *out = Rect{x + (left - quad[0]), y, x + (right - quad[0]), y + quad[3]};
    return true;
}

// The rectangle a texture, a measured text or a rectangle's fill is drawn
// in; false for the rest, which draw outside the region anyway.
bool PaintSurface::DrawnBounds(const DrawCommand& command, Rect* out) {
    const int32_t* p = command.p;
    switch (command.kind) {
        case DRAW_TEXTURE: {
            const bool tiled = p[3] != 0 && p[4] != 0;
            *out = tiled ? XYWH(p[0], p[1], p[3], p[4])
                         : XYWH(p[0], p[1], command.more[2], command.more[3]);
            return true;
        }
        case DRAW_TEXT:
            // Text whose measuring was put off has no known size here. Its region stays the dirty
            // area within its clip, less the covers.
            if (!(command.flags & DRAW_MEASURED)) return false;
            *out = Rect{p[0], p[1], p[3], p[4]};
            return true;
        case DRAW_RECT:
            *out = XYWH(p[0], p[1], p[3], p[4]);
            return true;
        default:
            return false;
    }
}

// Walks the commands from the last: each one's region loses what the last
// few opaque commands after it cover, so a card under the next one draws
// only its visible edge.
void PaintSurface::FindDrawnRegions() {
    const uint32_t count = m_commands.Used();
    m_regions.resize(count);
    constexpr int kOccluders = 8;
    Rect occluders[kOccluders];
    // The covers form a ring: next is the slot to write and held the number in use. Once full, the
    // cover drawn latest is overwritten first. Losing one costs extra drawing but never changes
    // the picture.
    int held = 0, next = 0;
    const DrawCommand* commands = m_commands.Data();
    // Going backwards means the covers held at this point all belong to later commands, the only
    // ones that can hide this one.
    for (uint32_t i = count; i-- > 0;) {
        const DrawCommand& command = commands[i];
        Rect region = m_dirty;
        if (!Rect::IsEmpty(&command.clip) && !Rect::Intersect(&region, &command.clip, &m_dirty))
            region = Rect{};
        // Narrowed to where the command draws, when that is known, so that a
        // cover of the command's own rectangle cuts it.
        Rect bounds;
        if (!Rect::IsEmpty(&region) && DrawnBounds(command, &bounds))
            Rect::Intersect(&region, &region, &bounds);
        // Kept from before the cuts, because this command can serve as a cover over its whole
        // area: any part it skips is painted opaque by a later command anyway.
        const Rect drawn = region;
        for (int k = 0; k < held; ++k) CutCovered(region, occluders[k]);
        m_regions[i] = region;
        if (Rect::IsEmpty(&drawn)) continue;
        Rect opaque;
        // The cover is limited to drawn, since the command paints nothing outside its clip and the
        // dirty area.
        if (OpaqueArea(command, &opaque) && Rect::Intersect(&opaque, &opaque, &drawn)) {
            occluders[next] = opaque;
            next = (next + 1) % kOccluders;
            held = std::min(held + 1, kOccluders);
        }
    }
}

bool PaintSurface::Flush() {
    // Emptying the dirty area keeps PresentDirty from sending anything for a hidden surface.
    if (m_state == STATE_HIDDEN) {
        m_dirty = Rect{};
        return true;
    }
    if (!m_image) return true;
    // Colour 0 means that no clear is pending. This runs before the check for an empty queue, so a
    // clear without any draw calls still reaches the window. The whole surface becomes dirty
    // because the clear wipes it all.
    if (m_pendingClear != 0) {
        m_dirty = m_full;
        m_image->Clear(m_pendingClear);
        m_pendingClear = 0;
    }
    // The dirty area is left as it is, here and after the replay, since PresentDirty still needs
    // it.
    if (Rect::IsEmpty(&m_dirty) || m_commands.Used() == 0) return true;
    FindDrawnRegions();
    const DrawCommand* commands = m_commands.Data();
    for (uint32_t i = 0; i < m_commands.Used(); ++i) {
        const DrawCommand& command = commands[i];
        Rect region = m_dirty;
        // This test covers every kind of command, including lines and surfaces, which otherwise
        // take no notice of the region.
        if (!Rect::IsEmpty(&command.clip) && !Rect::Intersect(&region, &command.clip, &m_dirty)) {
            continue;
        }
        // Lines, surfaces and outlines draw outside the region anyway; the
        // rest only inside what later opaque commands leave of it.
        region = m_regions[i];
        const int32_t* p = command.p;
        switch (command.kind) {
            case DRAW_TEXTURE:
                ReplayTexture(command, region);
                break;
            case DRAW_TEXT:
                ReplayText(command, region);
                break;
            case DRAW_SURFACE:
                ReplaySurface(command);
                break;
            case DRAW_RECT:
                ReplayRect(command, region);
                break;
            case DRAW_LINE:
                // Lines are limited to the image only, not to the region.
                if (HasAlpha(uint32_t(p[2])))
                    m_image->DrawLine(p[0], p[1], p[3], p[4], uint32_t(p[2]));
                break;
        }
    }
    return true;
}

void PaintSurface::ReplayTexture(const DrawCommand& command, const Rect& region) {
    const Texture* source =
        static_cast<const Texture*>(GetHandlePools()[POOL_TEXTURE].Get(command.handle));
    if (!source) return;
    const int32_t* p = command.p;
    const int32_t* from = command.more;
    const Quad quad{command.handle, from[0], from[1], from[2], from[3], command.alpha};
    const int x = p[0], y = p[1], w = p[3], h = p[4];
    const uint32_t tint = uint32_t(p[2]);
    const uint32_t background = uint32_t(p[5]);
    Texture& image = *m_image;
    const bool tiled = w != 0 && h != 0;
    Rect area;
    const Rect drawn = tiled ? XYWH(x, y, w, h) : XYWH(x, y, quad.width, quad.height);
    if (!Rect::Intersect(&area, &drawn, &region)) return;
    // The background goes under the texture and only into the visible part, so transparent pixels
    // of the texture show it.
    if (HasAlpha(background)) {
        image.BlendRect(area.left, area.top, Width(area), Height(area), background);
    }
    const int mode = command.blendMode;
    // The full tiled rectangle is passed along with the area, so the pattern stays anchored at x
    // and y whichever part is dirty.
    if (tiled) {
        // Tiles are never tinted.
        TileInMode(image, mode, x, y, w, h, *source, quad.x, quad.y, quad.width, quad.height,
                   quad.alpha, area);
        return;
    }
    // Moves the source start by as much as the region cut off. A quad at x = 32 drawn at 100 with
    // area.left 110 starts reading at column 42.
    const int sx = quad.x + area.left - x;
    const int sy = quad.y + area.top - y;
    const int aw = Width(area), ah = Height(area);
    // QueueTexture already worked the quad's alpha into the tint, so quad.alpha isn't passed
    // again.
    if (command.flags & DRAW_TINTED) {
        if (HasAlpha(tint))
            TintInMode(image, mode, area.left, area.top, *source, sx, sy, aw, ah, tint);
        return;
    }
    BlitInMode(image, mode, area.left, area.top, *source, sx, sy, aw, ah, quad.alpha);
}

void PaintSurface::ReplayText(const DrawCommand& command, const Rect& region) {
    if (Rect::IsEmpty(&region)) return;
    XFont* font = static_cast<XFont*>(GetHandlePools()[POOL_XFONT].Get(command.handle));
    if (!font) return;
    const int32_t* p = command.p;
    const char* text = m_textBytes.Data() + uint32_t(command.more[0]);
    const uint32_t textFlags = uint32_t(command.more[3]);
    // Set before measuring and drawing, because both depend on it. From here on each way out must
    // restore the old limit.
    const int limit = font->SetWidthLimit(command.more[2]);
    Rect drawn{p[0], p[1], p[3], p[4]};
    if (!(command.flags & DRAW_MEASURED)) {
        // A limit of 0 characters measures all of the stored text, which is already cut to its
        // final length.
        const TextExtent extent = font->MeasureText(textFlags, text, 0);
        drawn.right = p[0] + extent.width;
        drawn.bottom = p[1] + extent.height;
    }
    Rect area;
    if (!Rect::Intersect(&area, &drawn, &region)) {
        font->SetWidthLimit(limit);
        return;
    }
    const uint32_t colour = font->SetTextColour(uint32_t(p[2]));
    const uint32_t back = font->SetBackColour(uint32_t(p[5]));
    // The text is laid out from its full start position and only clipped to area, so a partial
    // redraw puts the characters in the same places.
    font->DrawText(m_image.get(), p[0], p[1], textFlags, text, area, command.blendMode);
    font->SetWidthLimit(limit);
    font->SetTextColour(colour);
    font->SetBackColour(back);
}

void PaintSurface::ReplaySurface(const DrawCommand& command) {
    auto* item = static_cast<SurfaceItem*>(GetHandlePools()[POOL_SURFACE].Get(command.handle));
    if (!item) return;
    const int32_t* p = command.p;
    const int x = p[0], y = p[1];
    const uint32_t overlay = uint32_t(p[2]);
    const uint32_t background = uint32_t(p[5]);
    const int itemWidth = item->GetWidth(), itemHeight = item->GetHeight();
    // Background and overlay cover the item's own size, while p[3] and p[4] go only to Draw. The
    // order matters: the background lies beneath the item and the overlay tints it afterwards.
    if (HasAlpha(background)) m_image->BlendRect(x, y, itemWidth, itemHeight, background);
    item->Draw(*m_image, x, y, p[3], p[4]);
    if (HasAlpha(overlay)) m_image->BlendRect(x, y, itemWidth, itemHeight, overlay);
}

void PaintSurface::ReplayRect(const DrawCommand& command, const Rect& region) {
    const int32_t* p = command.p;
    const uint32_t outline = uint32_t(p[2]);
    const uint32_t fill = uint32_t(p[5]);
    // The fill comes before the outline so that the frame stays visible on top.
    if (HasAlpha(fill)) {
        Rect area;
        const Rect drawn = XYWH(p[0], p[1], p[3], p[4]);
        if (Rect::Intersect(&area, &drawn, &region)) {
            m_image->BlendRect(area.left, area.top, Width(area), Height(area), fill);
        }
    }
    // The outline is limited to the image only, not to the region.
    if (HasAlpha(outline)) m_image->DrawFrame(p[0], p[1], p[3], p[4], outline);
}

// Inside the surface's own image: the stretch source rectangle scaled onto
// the stretch destination rectangle (nearest pixel). A source reaching past
// the image is shortened to it and the destination shrinks by the same
// factors.
void PaintSurface::StretchCopy() {
    if (!m_image) return;
    const Texture& image = *m_image;
    Rect source = m_stretchSource;
    const Rect& dest = m_stretchDest;
    // Neither divisor is zero, because UpdateStretch marks a copy pending only when both
    // rectangles have an area. The factors come from the unshortened source: 200 columns onto 400
    // give 2, and if the image has only 100 of them, 200 are written.
    const double fx = double(Width(dest)) / Width(source);
    const double fy = double(Height(dest)) / Height(source);
    source.right = std::min(source.right, image.GetWidth());
    source.bottom = std::min(source.bottom, image.GetHeight());
    source.left = std::max(source.left, 0);
    source.top = std::max(source.top, 0);
    const int sw = Width(source), sh = Height(source);
    if (sw <= 0 || sh <= 0) return;
    const int dw = int(sw * fx), dh = int(sh * fy);
    if (dw <= 0 || dh <= 0) return;
    // The two rectangles may overlap: read from a copy of the source.
    std::vector<uint32_t> copy(size_t(sw) * sh);
    for (int row = 0; row < sh; ++row) {
        std::memcpy(&copy[size_t(row) * sw], image.Row(source.top + row) + source.left,
                    size_t(sw) * 4);
    }
    for (int row = 0; row < dh; ++row) {
        const int y = dest.top + row;
        // Rows and columns off the image are skipped one by one, so the scale stays the same when
        // the destination hangs over an edge.
        if (y < 0 || y >= image.GetHeight()) continue;
        // Rounds down to the nearest source row: with sh = 2 and dh = 4 the rows read are 0, 0, 1,
        // 1. The 64-bit product can't overflow, and since row < dh the result stays below sh.
        const uint32_t* from = &copy[size_t(int64_t(row) * sh / dh) * sw];
        uint32_t* to = m_image->Row(y);
        for (int col = 0; col < dw; ++col) {
            const int x = dest.left + col;
            if (x >= 0 && x < image.GetWidth()) to[x] = from[int64_t(col) * sw / dw];
        }
    }
}

void PaintSurface::PresentRect(PresentSink* window, const Rect& source, int x, int y) {
    int sx = source.left, sy = source.top, sw = Width(source), sh = Height(source);
    if (!window || !m_image || sw <= 0 || sh <= 0) return;
    // Keeps the distance between source and window, so clipping moves both alike. A source
    // starting at -10 for window position 0 is clipped to 0 and lands at 10.
    const int dx = x - sx, dy = y - sy;
    if (!ClipToImage(m_image->GetWidth(), m_image->GetHeight(), sx, sy, sw, sh)) return;
    platform::window::PresentImage picture{m_image->GetPixels(), m_image->GetStrideBytes(),
                                           m_image->GetWidth(), m_image->GetHeight()};
    window->Present(picture, sx + dx, sy + dy, sw, sh, sx, sy);
}

bool PaintSurface::PresentDirty(PresentSink* window) {
    if (!Rect::IsEmpty(&m_dirty)) {
        // Runs after Flush has finished the frame, so the copy takes the new pixels. It happens
        // once for each setting of the stretch rectangles, whose setters also dirty both areas.
        if (m_stretchPending) {
            m_stretchPending = 0;
            StretchCopy();
        }
        PresentRect(window, m_dirty, m_dirty.left, m_dirty.top);
        m_dirty = Rect{};
    }
    // The frame recorded when hiding was asked for has now been presented, so the surface can drop
    // out of later flushes.
    if (m_state == STATE_HIDE_PENDING) m_state = STATE_HIDDEN;
    return true;
}

// Presents any part of the image, whether dirty or not, and leaves the dirty area for the next
// PresentDirty. Without a source the whole surface is taken, and without a destination it goes to
// the same place in the window.
bool PaintSurface::Present(PresentSink* window, const Rect* destination, const Rect* source) {
    if (m_stretchPending) {
        m_stretchPending = 0;
        StretchCopy();
    }
    const Rect& from = source ? *source : m_full;
    const Rect& to = destination ? *destination : from;
    // The copy isn't scaled: it takes the smaller of the two sizes from the top left. A 640 × 480
    // source for a 320 × 480 destination shows its left half.
    Rect copied{from.left, from.top, from.left + std::min(Width(from), Width(to)),
                from.top + std::min(Height(from), Height(to))};
    PresentRect(window, copied, to.left, to.top);
    return true;
}
