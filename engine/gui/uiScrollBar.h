// uiScrollBar: a scroll bar built from one animation of at least 12 frames.
// Its end buttons (frames 0-3 and 8-11) and its draggable thumb (frames 4-7)
// are uiButton children, and with a 13th frame a stretched track widget lies
// behind them. The children have no owner, so their notifications come to the
// bar, which reports its position to its own owner as UIN_VSCROLL or
// UIN_HSCROLL.
#pragma once

#include "engine/gui/GUI.h"

class uiButton;

// The creation parameters, handed to Create.
struct uiScrollBarParams {
    int vertical = 1;
    const char* animation = nullptr;
};

class uiScrollBar : public GUI {
public:
    static const GuiClassInfo classInfo;

    using GUI::Create;
    using GUI::SetPos;
    const GuiClassInfo* GetClassInfo() const override;

    // Sized from the animation's frame 0: its thickness across, at least
    // `length` along.
    int Create(const char* name, const uiScrollBarParams* params, int length, GUI* owner);
    // `param` is a uiScrollBarParams*, copied here: the caller's record and
    // its animation name need not outlive the call.
    int Create(const char* name, int width, int height, GUI* owner, uintptr_t param) override;

    int SetPos(int position);
    int SetRange(int range, int page, int step);
    int GetRange() const { return m_range; }
    int GetPos() const { return m_position; }
    void NotifyPos();

    int OnCreateEx(int width, int height, GuiContentRecord* content) override;
    int OnSizing(int* width, int* height) override;
    void OnSize(int width, int height) override;
    void OnLButton(int x, int y, int state) override;
    void OnChildDragging(GUI* child, Point* pos) override;
    int OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) override;

private:
    struct Params {
        int vertical = 1;
        char animation[kGuiNameSize] = {};
    };

    void Relayout();
    // Along the bar: y and heights when vertical, x and widths otherwise.
    int Along(const GUI* w) const { return m_vertical ? w->GetHeight() : w->GetWidth(); }
    int AlongPos(const GUI* w) const { return m_vertical ? w->GetY() : w->GetX(); }
    void PlaceAlong(GUI* w, int at);

    Params m_params;
    int m_position = 0;
    int m_step = 1;
    int m_page = 10;
    int m_range = 100;
    int m_vertical = 1;
    GUI* m_pTrack = nullptr;
    uiButton* m_pBack = nullptr;
    uiButton* m_pThumb = nullptr;
    uiButton* m_pForward = nullptr;
    Point m_dragOrigin;
};
