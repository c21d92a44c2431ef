// A widget that owns a native child window (the HTML panes): the layout
// panel shows and hides that window through ShowNative along with the
// widget, since the window lies over the frame and would stay there.
#pragma once

#include "engine/gui/GUI.h"

class NativePane : public GUI {
public:
    virtual void ShowNative(bool show) = 0;
};
