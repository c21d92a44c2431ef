// The drawing and content services the widget tree takes from the layers
// around it, each behind a small interface of its own:
//   GuiPainter         - the window's render device: clip, dirty area, texture draws
//                        (engine/gfx Painter);
//   GuiContentPlayer   - a widget's content player (engine/res AniPlayer);
//   GuiContentLibrary  - fills content players from named resources (engine/res
//                        ResourceManager).
// Operation names and arguments are those of the services they stand for, so a
// service implements its interface with one-line forwards.
#pragma once

#include <cstdint>

#include "engine/gui/GuiTypes.h"

// The sprite record of a texture draw: a texture handle, a source rectangle and a fade.
struct GuiQuad {
    uint32_t texture = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t alpha = 0;
};

class GuiPainter {
public:
    virtual ~GuiPainter() = default;
    // The current target's clip; an empty rectangle means no clip.
    virtual void GetClipRect(Rect* out) = 0;
    // Null clears the clip.
    virtual void SetClipRect(const Rect* rect, Rect* previous) = 0;
    // Width or height 0 clears the clip.
    virtual void SetClipXYWH(int x, int y, int width, int height) = 0;
    // Adds a rectangle to the dirty area; null makes everything dirty.
    virtual void Invalidate(const Rect* rect, Rect* previous) = 0;
    // Modes 1 to 4; returns the previous mode, 0 when refused.
    virtual int SetBlendMode(int mode) = 0;
    // w = h = 0 draws the quad at its own size.
    virtual bool DrawTexture(const Rect* clip, int x, int y, int width, int height, uint32_t tint,
                             uint32_t background, const GuiQuad* quad) = 0;
};

// One frame of a content player: the quad first, the rest of the record after it.
struct GuiContentFrame {
    int method = 0;
    int delay = 0;
    GuiQuad quad;
    int offsetX = 0;
    int offsetY = 0;
    uintptr_t sound = 0;
};

class GuiContentPlayer {
public:
    virtual ~GuiContentPlayer() = default;
    virtual int GetFrameCount() const = 0;
    virtual GuiContentFrame* GetFrame(int index) = 0;
    // Null when the current index is out of range.
    virtual GuiContentFrame* GetCurrentFrame() = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual int GetClip() const = 0;
    virtual bool IsChanged() const = 0;
    virtual void ClearChanged() = 0;
    // Steps still to play; 0 = stopped, -1 = endless.
    virtual int GetLoops() const = 0;
    virtual int Update(bool mute) = 0;
    virtual int GoToFrame(int index, bool mute, bool markChanged) = 0;
    virtual int Play(int loops, int step, bool mute) = 0;
    virtual int Stop() = 0;
    virtual void SetAlpha(int value, int op, int index) = 0;
};

class GuiContentLibrary {
public:
    virtual ~GuiContentLibrary() = default;
    // A new, empty player; null when none can be made.
    virtual GuiContentPlayer* NewPlayer() = 0;
    virtual bool HasAnimation(const char* name) = 0;
    virtual bool HasTexture(const char* name) = 0;
    virtual int CreateAnimationPlayer(GuiContentPlayer* player, const char* name, int firstFrame,
                                      int frameCount) = 0;
    virtual int CreateImagePlayer(GuiContentPlayer* player, const char* name, int x, int y, int w,
                                  int h, int offsetX, int offsetY, int alpha, int method) = 0;
};

// The process-wide library that content binding uses; null = no content can be bound.
GuiContentLibrary* GetGuiContentLibrary();
GuiContentLibrary* SetGuiContentLibrary(GuiContentLibrary* library);
