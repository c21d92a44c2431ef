/*
 * Holds a copy of one quad and draws it through a helper that works on any widget. Setting a quad
 * also sets the widget's size, while a later resize changes the drawn size only when the widget
 * stretches.
 */
#include "engine/gui/uiQuadCtrl.h"

const GuiClassInfo uiQuadCtrl::classInfo = {"uiQuadCtrl", sizeof(uiQuadCtrl), &GUI::classInfo};

const GuiClassInfo* uiQuadCtrl::GetClassInfo() const {
    return &classInfo;
}

int uiQuadCtrl::SetQuad(const Quad* quad) {
    if (!quad || !quad->texture) {
        m_quad = Quad{};
        SetSize(0, 0);
    } else {
        // Checked before anything is stored, so a refused quad leaves the old picture and size in
        // place.
        if (quad->x < 0 || quad->y < 0 || quad->width <= 0 || quad->height <= 0) return 0;
        m_quad = *quad;
        SetSize(quad->width, quad->height);
    }
    Invalidate(nullptr, 1);
    return 1;
}

int uiQuadCtrl::SetQuadValues(uint32_t texture, int x, int y, int width, int height, int alpha) {
    Quad quad{texture, x, y, width, height, static_cast<uint8_t>(alpha)};
    return SetQuad(&quad);
}

int uiQuadCtrl::OnDraw(int x, int y, int width, int height) {
    if (!m_quad.texture) return 1;
    const Rect area = IsStretch() ? Rect{x, y, x + width, y + height}
                                  : Rect{x, y, x + m_quad.width, y + m_quad.height};
    return DrawWidgetPicture(this, m_quad, area, x, y, width, height);
}

int DrawWidgetPicture(GUI* widget, const Quad& quad, const Rect& area, int x, int y, int width,
                      int height) {
    Rect visible;
    if (!widget->GetClipRect(&area, &visible, 0)) return 1;
    const bool stretch = widget->IsStretch();
    // A destination size of 0 asks the painter for the quad's natural size.
    widget->GetPainter()->DrawTexture(nullptr, x, y, stretch ? width : 0, stretch ? height : 0, 0,
                                      0, &quad);
    return 1;
}
