/*
 * Shows a PaintCanvas through a quad that names the canvas's texture, full size and alpha.
 * Creating the widget makes the canvas but leaves the quad alone; a fill, a commit or a resize
 * rebuilds the quad, and OnDraw draws nothing until the quad has a texture and a nonzero alpha.
 */
#include "engine/gui/uiPaintCtrl.h"

#include "engine/gui/uiQuadCtrl.h"

const GuiClassInfo uiPaintCtrl::classInfo = {"uiPaintCtrl", sizeof(uiPaintCtrl), &GUI::classInfo};

const GuiClassInfo* uiPaintCtrl::GetClassInfo() const {
    return &classInfo;
}

void uiPaintCtrl::ShowWholeCanvas(int alpha) {
    m_picture =
        Quad{m_pCanvas->GetTexture(),    0, 0, m_pCanvas->GetWidth(), m_pCanvas->GetHeight(),
             static_cast<uint8_t>(alpha)};
}

int uiPaintCtrl::OnCreate(int width, int height) {
    auto canvas = std::make_unique<PaintCanvas>();
    // The member is set only after sizing succeeds, so a failed creation leaves no half-made
    // canvas behind.
    if (!canvas->SetSize(width, height)) return 0;
    m_pCanvas = std::move(canvas);
    return 1;
}

void uiPaintCtrl::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    if (!m_pCanvas) {
        m_picture = Quad{};
        return;
    }
    if (m_pCanvas->SetSize(width, height)) {
        // The quad must follow the canvas's new size; the alpha of the last fill or commit is
        // kept.
        ShowWholeCanvas(m_picture.alpha);
    } else {
        m_pCanvas.reset();
        m_picture = Quad{};
        // Nothing is drawn from now on, so no later draw reports the area:
        // the old picture's area is marked here or it would stay on screen.
        Invalidate(nullptr, 1);
    }
}

int uiPaintCtrl::FillCanvas(uint32_t colour, int alpha) {
    if (!m_pCanvas) return 0;
    m_pCanvas->Fill(colour);
    ShowWholeCanvas(alpha);
    Invalidate(nullptr, 1);
    return 1;
}

int uiPaintCtrl::CommitCanvas(uint32_t key, int alpha) {
    if (!m_pCanvas) return 0;
    m_pCanvas->Commit(key);
    ShowWholeCanvas(alpha);
    Invalidate(nullptr, 1);
    return 1;
}

int uiPaintCtrl::OnDraw(int x, int y, int width, int height) {
    if (!m_pCanvas || !m_picture.texture || !m_picture.alpha) return 1;
    return DrawWidgetPicture(this, m_picture, Rect{x, y, x + width, y + height}, x, y, width,
                             height);
}
