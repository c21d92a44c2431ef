// Painter: the render device of one window. It owns the window's back buffer
// (a PaintSurface) and a default font ("宋体" 12), keeps the current render
// target and font, and takes every drawing call of the widgets. Draw calls
// are queued on the current target; the drawing happens in EndScene, inside
// the dirty rectangle only, which is then presented to the window.
//
// Per frame: BeginScene(0), optionally Clear(colour), the widgets' draw
// calls, EndScene(1). Between scenes the target is the back buffer.
#pragma once

#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/gfx/Quad.h"
#include "platform/window/PresentSink.h"

using platform::window::PresentSink;

class ParticleEmitter;
struct ParticleInfo;

class Painter {
public:
    virtual ~Painter() = default;

    virtual void Clear(uint32_t colour) = 0;
    virtual bool BeginScene(uint32_t scene) = 0;
    virtual bool EndScene(int present) = 0;
    virtual bool Present(PresentSink* window, const Rect* destination, const Rect* source) = 0;
    virtual bool DrawScene(uint32_t scene, int x, int y, int sx, int sy, int w, int h) = 0;
    // The back buffer under name, or as the next "Shot%03d.%s" of the
    // program's folder; the format is the code's low byte (ImageFormat).
    virtual bool SaveScreenshot(const char* name, uint32_t code) = 0;
    virtual bool CreateBackBuffer(int width, int height) = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void InvalidateAll() = 0;
    virtual void GetDirtyRect(Rect* out) = 0;
    virtual void InvalidateXYWH(int x, int y, int w, int h) = 0;
    virtual void Invalidate(const Rect* rect, Rect* previous) = 0;
    virtual void GetClipRect(Rect* out) = 0;
    virtual void SetClipXYWH(int x, int y, int w, int h) = 0;
    virtual void SetClipRect(const Rect* rect, Rect* previous) = 0;
    virtual void GetStretchSource(Rect* out) = 0;
    virtual void SetStretchSourceXYWH(int x, int y, int w, int h) = 0;
    virtual int SetStretchSource(const Rect* rect, Rect* previous) = 0;
    virtual void GetStretchDest(Rect* out) = 0;
    virtual void SetStretchDestXYWH(int x, int y, int w, int h) = 0;
    virtual int SetStretchDest(const Rect* rect, Rect* previous) = 0;
    virtual int SetVisible(int visible) = 0;
    virtual int SetBlendMode(int mode) = 0;
    virtual int GetBlendMode() = 0;
    // w = h = 0 draws the quad at its own size (with a non-zero tint, its
    // silhouette in the tint colour); with w and h it repeats the quad.
    virtual bool DrawTexture(const Rect* clip, int x, int y, int w, int h, uint32_t tint,
                             uint32_t background, const Quad* quad) = 0;
    // The silhouette in the tint colour whatever the tint, so a colour that
    // fades to transparent black draws nothing rather than the plain quad.
    virtual bool DrawTintedTexture(const Rect* clip, int x, int y, uint32_t tint,
                                   const Quad* quad) = 0;
    virtual bool DrawText(const Rect* clip, int x, int y, int widthLimit, uint32_t flags,
                          uint32_t colour, uint32_t background, const char* text, int maxChars) = 0;
    virtual bool DrawSurface(const Rect* clip, int x, int y, int w, int h, uint32_t overlay,
                             uint32_t background, uint32_t surface) = 0;
    virtual bool DrawRect(const Rect* clip, int x, int y, int w, int h, uint32_t outline,
                          uint32_t fill) = 0;
    virtual bool DrawLine(const Rect* clip, int x0, int y0, int x1, int y1, uint32_t colour) = 0;
    virtual uint32_t SetFont(uint32_t font) = 0;
    virtual uint32_t GetDefaultFont() = 0;
    virtual uint32_t GetFont() = 0;
    virtual ParticleEmitter* CreateParticleEmitter(const void* info, uint32_t length,
                                                   const Quad* sprite, int hotSpotX,
                                                   int hotSpotY) = 0;
    virtual bool Init(PresentSink* window, int width, int height) = 0;
    virtual bool Release() = 0;
};

// A new painter for the window; null when it can't start (no window, a zero
// size, no default font).
Painter* CreatePainter(PresentSink* window, int width, int height);
// Releases and deletes the painter and clears the pointer.
void ReleasePainter(Painter** painter);
