// PaintSurface: a render target of the painter. During a frame every draw
// call is recorded as a command in the surface's queues; Flush replays the
// commands into the image, but only inside the dirty rectangle (the area
// that changed since the last present), and PresentDirty hands that
// rectangle alone to the window's present sink. An unchanged frame therefore
// costs no pixel work beyond the commands' bookkeeping.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/gfx/PaintQueue.h"
#include "engine/gfx/Quad.h"
#include "engine/gfx/Texture.h"
#include "platform/window/PresentSink.h"

using platform::window::PresentSink;

// What a POOL_SURFACE entry must offer to be drawn by a surface command.
class SurfaceItem {
public:
    virtual ~SurfaceItem() = default;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void Draw(Texture& target, int x, int y, int w, int h) = 0;
};

enum DrawCommandKind : uint8_t {
    DRAW_TEXTURE = 0,
    DRAW_TEXT = 1,
    DRAW_SURFACE = 3,
    DRAW_RECT = 4,
    DRAW_LINE = 5,
};

// DrawCommand::flags
inline constexpr uint8_t DRAW_TINTED = 0x1;    // draw the texture as a silhouette in p2
inline constexpr uint8_t DRAW_MEASURED = 0x2;  // text: p3 and p4 hold its right and bottom

// One queued draw with all that its replay needs, in one cache line, so that
// recording a frame writes one record per call and nothing else (the text
// bytes aside). Every field is written when the command is queued.
struct DrawCommand {
    uint8_t kind;
    uint8_t flags;
    uint8_t blendMode;  // the surface's blend mode when the command was queued
    uint8_t alpha;      // DRAW_TEXTURE: the quad's fade
    // DRAW_TEXTURE: the quad's texture handle; DRAW_TEXT: the font handle;
    // DRAW_SURFACE: the POOL_SURFACE handle; otherwise 0.
    uint32_t handle;
    Rect clip;  // the caller's clip combined with the surface clip; empty = none
    int32_t p[6];
    // DRAW_TEXTURE: the quad's source rectangle {x, y, width, height};
    // DRAW_TEXT: {offset in the text bytes, byte count with the terminating
    // zero, width limit, text flags}; otherwise 0.
    int32_t more[4];
};
static_assert(sizeof(DrawCommand) == 64);

// The image of a surface.
class PaintLayer {
public:
    PaintLayer() = default;
    virtual ~PaintLayer();
    PaintLayer(const PaintLayer&) = delete;
    PaintLayer& operator=(const PaintLayer&) = delete;

    // Keeps the current image when it is at least width × height, so a
    // surface that shrinks keeps its larger image. Otherwise a new image of
    // exactly width × height is made first and replaces the old one only
    // when that worked; when it can't be made the result is false and the
    // old image stays.
    bool CreateImage(int width, int height);
    Texture* GetImage() const { return m_image.get(); }

protected:
    std::unique_ptr<Texture> m_image;
};

class PaintSurface : public PaintLayer {
public:
    PaintSurface() = default;
    ~PaintSurface() override;

    bool Resize(int width, int height);
    int GetWidth() const { return m_full.right; }
    int GetHeight() const { return m_full.bottom; }
    uint32_t GetOwnHandle() const { return m_ownQuad.texture; }

    bool Lock();
    bool Flush();
    bool PresentDirty(PresentSink* window);
    bool Present(PresentSink* window, const Rect* destination, const Rect* source);

    void Invalidate(const Rect* rect, Rect* previous);
    void GetDirtyRect(Rect* out) const { *out = m_dirty; }
    void GetClipRect(Rect* out) const { *out = m_clip; }
    void SetClipRect(const Rect* rect, Rect* previous);
    void GetStretchSource(Rect* out) const { *out = m_stretchSource; }
    void GetStretchDest(Rect* out) const { *out = m_stretchDest; }
    int SetStretchSource(const Rect* rect, Rect* previous);
    int SetStretchDest(const Rect* rect, Rect* previous);
    int SetVisible(int visible);
    int SetBlendMode(int mode);
    int GetBlendMode() const { return m_blendMode; }
    void SetPendingClear(uint32_t colour) { m_pendingClear = colour; }
    // The image in the format of the code's low byte (ImageFormat); false
    // without an image or when the file can't be written.
    bool Save(const char* name, uint32_t code) const;
    bool DrawOnto(PaintSurface* target, int x, int y, int sx, int sy, int w, int h);

    // Queueing. Each returns false for unusable arguments, a rectangle wholly
    // outside the image or no memory (nothing queued), and true when the
    // command was queued or when the caller's clip misses the surface clip.
    // A tinted texture draws as a silhouette in the tint colour; a tint of 0
    // draws it plainly, unless `tinted` asks for the silhouette anyway (a
    // colour that faded to transparent black then draws nothing).
    bool QueueTexture(const Rect* clip, int x, int y, int w, int h, uint32_t tint,
                      uint32_t background, const Quad* quad, bool tinted);
    bool QueueText(const Rect* clip, int x, int y, int widthLimit, uint32_t flags, uint32_t colour,
                   uint32_t background, uint32_t font, const char* text, int maxChars);
    bool QueueSurface(const Rect* clip, int x, int y, int w, int h, uint32_t overlay,
                      uint32_t background, uint32_t surface);
    bool QueueRect(const Rect* clip, int x, int y, int w, int h, uint32_t outline, uint32_t fill);
    bool QueueLine(const Rect* clip, int x0, int y0, int x1, int y1, uint32_t colour);

    uint32_t GetCommandCount() const { return m_commands.Used(); }

    // State values.
    static constexpr int STATE_VISIBLE = 0;
    static constexpr int STATE_HIDDEN = 1;
    static constexpr int STATE_HIDE_PENDING = 2;
    int GetState() const { return m_state; }

private:
    bool CommandClip(const Rect* clip, Rect* out) const;
    void FindDrawnRegions();
    bool OpaqueArea(const DrawCommand& command, Rect* out) const;
    static bool DrawnBounds(const DrawCommand& command, Rect* out);
    DrawCommand* NewCommand(DrawCommandKind kind, const Rect& clip, uint32_t handle, int32_t p0,
                            int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5);
    // Commits a command from NewCommand; false when there was none.
    bool Queue(DrawCommand* command) {
        if (!command) return false;
        m_commands.Commit();
        return true;
    }
    bool OnImage(int x, int y, int w, int h) const;
    int UpdateStretch();
    void StretchCopy();
    void PresentRect(PresentSink* window, const Rect& source, int x, int y);
    void ReplayTexture(const DrawCommand& command, const Rect& region);
    void ReplayText(const DrawCommand& command, const Rect& region);
    void ReplaySurface(const DrawCommand& command);
    void ReplayRect(const DrawCommand& command, const Rect& region);

    Rect m_full;
    Rect m_dirty;
    Rect m_clip;
    Rect m_stretchSource;
    Rect m_stretchDest;
    int m_stretchPending = 0;
    int m_state = STATE_VISIBLE;
    int m_blendMode = 1;
    uint32_t m_pendingClear = 0;
    Quad m_ownQuad;
    PaintQueue<DrawCommand> m_commands;
    PaintQueue<char, 1024> m_textBytes;
    // Per command in Flush: the part of the dirty area it draws in, less
    // what later opaque commands cover.
    std::vector<Rect> m_regions;
};
