// uiPaintCtrl: a picture painted on a PaintCanvas. The usual cycle is
// FillCanvas(key, alpha), drawing on GetDC(), CommitCanvas(key, alpha): what
// the drawing left in the key colour becomes transparent. The canvas follows
// the widget's size.
#pragma once

#include <memory>

#include "engine/gui/GUI.h"
#include "engine/gui/PaintCanvas.h"

class uiPaintCtrl : public GUI {
public:
    static const GuiClassInfo classInfo;

    const GuiClassInfo* GetClassInfo() const override;

    int OnCreate(int width, int height) override;
    void OnSize(int width, int height) override;
    int OnDraw(int x, int y, int width, int height) override;

    // The canvas to draw on; null before creation or after a failed resize.
    PaintCanvas* GetDC() const { return m_pCanvas.get(); }
    // Fills the canvas with the colour and shows it with this alpha.
    int FillCanvas(uint32_t colour, int alpha);
    // Shows what was drawn, with the key colour transparent, with this alpha.
    int CommitCanvas(uint32_t key, int alpha);
    const Quad& GetPicture() const { return m_picture; }

private:
    void ShowWholeCanvas(int alpha);

    std::unique_ptr<PaintCanvas> m_pCanvas;
    Quad m_picture;
};
