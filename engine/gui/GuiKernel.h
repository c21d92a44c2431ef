// GuiKernel: the root widget of one window.
//
// This file holds the part of the root that the widget tree itself needs: the
// window's painter and window services, the input state (roles, hover, tooltip,
// per-button captures, dragging, the last mouse message), hit testing, CheckHover,
// the mouse-message path, forgetting removed widgets, and the window events that
// touch the input state. The window side of the root (creating the window, the
// handle map, StaticWindowProc and the full message table, Run, FrameLoop, the
// render lock, Destroy) is added by the window layer, which binds a root to
// its window with AttachWindow.
#pragma once

#include <cstdint>

#include "engine/gui/GUI.h"
#include "platform/window/Messages.h"

struct GuiMouseMessage {
    unsigned message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint64_t tick = 0;
    Point point;
};

class GuiKernel : public GUI {
public:
    static const GuiClassInfo classInfo;

    GuiKernel();
    ~GuiKernel() override;
    const GuiClassInfo* GetClassInfo() const override;
    LRESULT WindowProc(unsigned message, WPARAM wParam, LPARAM lParam) override;

    // Binds the root to its window and painter (owned by the window side) with
    // the client size; the cursor shown now becomes the window's cursor. The
    // root becomes the root of its subtree and the active widget.
    void AttachWindow(HWND window, Painter* painter, int width, int height);
    HWND GetHwnd() const { return m_hWnd; }
    Painter* GetKernelPainter() const { return m_pPainter; }

    int IsSoundMuted() const { return m_soundMuted; }
    int EnableSound(int on);
    int IsCursorOutside() const { return m_cursorOutside; }
    Point GetMousePos() const { return m_mousePos; }
    const GuiMouseMessage& GetMouseMessage() const { return m_message; }

    // ---- roles ----
    GUI* GetRoleHolder(int role) const;
    GUI* SetActiveWidget(GUI* w);
    GUI* SetHookWidget(GUI* w);
    GUI* SetFocusWidget(GUI* w);
    GUI* SetTooltipHost(GUI* w);
    GUI* SetExclusiveWidget(GUI* w);
    GUI* SetPopup(GUI* w);
    GUI* SetPopupMenu(GUI* w);
    GUI* SetRoleHolder(int role, GUI* w);

    // ---- hover, captures, tooltip ----
    GUI* GetHover() const { return m_pHover; }
    GUI* GetDragged() const { return m_pDragged; }
    GUI* GetLCapture() const { return m_pCapture[0]; }
    GUI* GetRCapture() const { return m_pCapture[1]; }
    GUI* GetMCapture() const { return m_pCapture[2]; }
    GUI* GetTooltipWidget() const { return m_pTooltip; }
    Point GetDragOffset() const { return m_dragOffset; }
    GUI* SetHoverWidget(GUI* w);
    GUI* SetLButtonCapture(GUI* w, int makeActive);
    GUI* SetRButtonCapture(GUI* w, int makeActive);
    GUI* SetMButtonCapture(GUI* w, int makeActive);
    GUI* SetTooltipWidget(GUI* w);

    // Clears every slot held by w or a widget below it.
    void ForgetWidget(GUI* w);
    // Whether w is this root or in its tree. Only such widgets can hold a role,
    // the hover, a capture or the tooltip: a widget that was removed (and may
    // be deleted later, out of the root's sight) is refused.
    bool IsInTree(const GUI* w) const { return w == this || (w && w->IsDescendantOf(this)); }
    HCURSOR GetWindowCursor() const { return m_windowCursor; }
    void CheckHover();
    LRESULT OnMouseMessage(unsigned message, WPARAM wParam, LPARAM lParam);

    // Window events that touch the input state.
    void OnFocusGained();
    void OnFocusLost();
    void OnNonClientLButtonDown();
    void OnChildWindowPress();

private:
    enum Button { kLeft = 0, kRight = 1, kMiddle = 2 };

    GUI* SetButtonCapture(Button button, GUI* w, int makeActive);
    GUI* SwapRole(int role, GUI* w);
    void CancelCapture(Button button);
    void SendButton(Button button, GUI* w, int x, int y, int state);
    void ReleaseAllCaptures();
    void ShowWindowCursor();
    void ClearTooltipWidget();

    HWND m_hWnd = nullptr;
    Painter* m_pPainter = nullptr;
    int m_soundMuted = 0;

    GUI* m_pRole[UI_ROLE_COUNT] = {};
    GUI* m_pTooltip = nullptr;
    GUI* m_pHover = nullptr;
    GUI* m_pDragged = nullptr;
    GUI* m_pCapture[3] = {};
    Point m_dragOffset;
    Point m_mousePos;
    int m_cursorOutside = 0;
    GuiMouseMessage m_message;
    HCURSOR m_windowCursor = 0;
};
