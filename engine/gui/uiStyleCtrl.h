// uiStyleCtrl: a stretchable skin drawn from 2, 3, 4, 8 or 9 frames of its
// content animation: end caps, caps with a stretched middle, corners,
// corners with edges, or corners, edges and a centre. Any other number of
// frames draws the current frame like a plain widget.
#pragma once

#include "engine/gui/GUI.h"

class uiStyleCtrl : public GUI {
public:
    static const GuiClassInfo classInfo;

    const GuiClassInfo* GetClassInfo() const override;
    // 2 and 3 frames run down instead of across. The previous orientation.
    int SetVertical(int on);
    int OnDraw(int x, int y, int width, int height) override;

private:
    int m_vertical = 0;
};

// Class records of two widget kinds that have a name but no class.
extern const GuiClassInfo uiFlashCtrlClassInfo;
extern const GuiClassInfo uiSliderBarClassInfo;
