// The content services the widget tree takes from engine/res, each behind a
// small interface of its own:
//   GuiContentPlayer   - a widget's content player (engine/res AniPlayer);
//   GuiContentLibrary  - fills content players from named resources (engine/res
//                        ResourceManager).
// Operation names and arguments are those of the services they stand for, so a
// service implements its interface with one-line forwards.
#pragma once

#include <cstdint>

#include "engine/gfx/Quad.h"
#include "engine/gui/GuiTypes.h"

// One frame of a content player: the quad first, the rest of the record after it.
struct GuiContentFrame {
    int method = 0;
    int delay = 0;
    Quad quad;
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
