// Content binding fills a widget's AniPlayer from named resources through a
// GuiContentLibrary. The resource manager serves it unless another library is
// installed; tests install one to script animations without resource files.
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

// The library in use: the installed one, else the resource manager's.
GuiContentLibrary* GetGuiContentLibrary();
// Installs a library (null goes back to the resource manager's); returns the
// one installed before (null for the resource manager's).
GuiContentLibrary* SetGuiContentLibrary(GuiContentLibrary* library);
