/*
 * Turns mouse input on the title bar into window actions. Double clicks, creation and the maker of
 * the kind all go through SetMaximized, which keeps m_bMaximized, the two buttons and the window's
 * place in step.
 */
#include "framework/panels/CfgTitleBar.h"

#include "framework/base/FrameAccess.h"
#include "framework/panels/LayoutKeywords.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

const GuiClassInfo CfgTitleBar::classInfo = {"CfgTitleBar", sizeof(CfgTitleBar),
                                             &CfgGui::classInfo};

CfgTitleBar::~CfgTitleBar() = default;

const GuiClassInfo* CfgTitleBar::GetClassInfo() const {
    return &classInfo;
}

int CfgTitleBar::OnCreate(int, int) {
    SetMaximized(0);
    return 1;
}

void CfgTitleBar::OnLButton(int, int, int state) {
    if (state == UIBTN_DOWN)
        StartWindowDrag();
    else if (state == UIBTN_DBLCLK)
        SetMaximized(!m_bMaximized);
}

int CfgTitleBar::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    const LayoutKeyword& close = KW_TITLE_BAR_BTN_CLOSE;
    // The null test matters: without a close button FindChild gives null, which would equal a null
    // sender.
    if (code == UIN_BUTTON_CLICK && sender &&
        sender == FindChild(kKeywordSearch, close.type, close.id, close.keyword, "")) {
        CloseWindow();
        return 0;
    }
    return CfgGui::OnNotify(sender, code, wParam, lParam);
}

int CfgTitleBar::SetMaximized(int on) {
    // Reduced to 0 or 1, so that 5 and 1 count as the same state in the comparison below.
    on = on ? 1 : 0;
    const LayoutKeyword& restore = KW_TITLE_BAR_BTN_RESTORE;
    const LayoutKeyword& maximize = KW_TITLE_BAR_BTN_MAXIMIZE;
    if (GUI* button = FindChild(kKeywordSearch, restore.type, restore.id, restore.keyword, ""))
        button->Show(on);
    if (GUI* button = FindChild(kKeywordSearch, maximize.type, maximize.id, maximize.keyword, ""))
        button->Show(!on);
    // The buttons are set before this return, so a call with the present state refreshes them
    // without moving the window.
    if (on == m_bMaximized) return 1;
    m_bMaximized = on;
    pw::RECT work{};
    pw::GetWorkArea(&work);
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;
    if (on) {
        SetWindowPos(work.left, work.top, workWidth, workHeight, 1);
        return 1;
    }
    // Centred in the work area itself, which need not start at the screen's
    // corner (a task bar on the left or at the top).
    const GuiSize size = GetWindowStartSize();
    // For a work area from x = 40 to 1960 and a start width of 1000, the left edge is 40 + (1920 -
    // 1000) / 2 = 500. An empty start size leaves the window where it is.
    if (size.cx > 0 && size.cy > 0)
        SetWindowPos(work.left + (workWidth - size.cx) / 2, work.top + (workHeight - size.cy) / 2,
                     size.cx, size.cy, 1);
    return 1;
}
