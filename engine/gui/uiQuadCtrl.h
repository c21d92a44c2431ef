// uiQuadCtrl: one rectangle of one image, at its own size or stretched over
// the widget (GUIS_STRETCH).
#pragma once

#include "engine/gui/GUI.h"

class uiQuadCtrl : public GUI {
public:
    static const GuiClassInfo classInfo;

    const GuiClassInfo* GetClassInfo() const override;
    // Null or a quad without texture clears the picture; a quad with a
    // negative corner or an empty size is refused (0). The widget takes the
    // quad's size.
    int SetQuad(const Quad* quad);
    int SetQuadValues(uint32_t texture, int x, int y, int width, int height, int alpha);
    // Null when no texture is set.
    const Quad* GetQuad() const { return m_quad.texture ? &m_quad : nullptr; }
    int OnDraw(int x, int y, int width, int height) override;

private:
    Quad m_quad;
};

// Draws a picture quad at (x, y): over the whole widget size with
// GUIS_STRETCH, at the quad's own size otherwise, reporting `area` as drawn.
// The paint and quad widgets share it.
int DrawWidgetPicture(GUI* widget, const Quad& quad, const Rect& area, int x, int y, int width,
                      int height);
