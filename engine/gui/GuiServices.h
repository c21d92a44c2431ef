// Content binding fills a widget's AniPlayer from named resources through a
// GuiContentLibrary: the resource manager's lookups and player fills, under
// their names, so the manager implements it with one-line forwards.
#pragma once

#include "engine/res/AniPlayer.h"

class GuiContentLibrary {
public:
    virtual ~GuiContentLibrary() = default;
    virtual bool HasAnimation(const char* name) = 0;
    virtual bool HasTexture(const char* name) = 0;
    virtual int CreateAnimationPlayer(AniPlayer* player, const char* name, int firstFrame,
                                      int frameCount) = 0;
    virtual int CreateImagePlayer(AniPlayer* player, const char* name, int x, int y, int w, int h,
                                  int offsetX, int offsetY, int alpha, int method) = 0;
};

// The process-wide library that content binding uses; null = no content can be bound.
GuiContentLibrary* GetGuiContentLibrary();
GuiContentLibrary* SetGuiContentLibrary(GuiContentLibrary* library);
