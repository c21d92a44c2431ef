/*
 * Keeps a browser in a native window laid over the widget. Creation makes the window first and
 * registers a browser host under its handle, and that handle is how the later move, navigate and
 * stop calls find the host. Dragging goes through the same placing code as sizing.
 */
#include "framework/panels/HtmlView.h"

#include "framework/panels/HtmlViewRegistry.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

HtmlView::~HtmlView() {
    if (!m_hWindow) return;
    // The browser stops and leaves the registry before its window goes, so no
    // entry is left behind for a window that no longer exists.
    HtmlViewStop(m_hWindow);
    HtmlViewDestroy(m_hWindow);
    pw::DestroyWindow(m_hWindow);
}

int HtmlView::OnCreate(int width, int height) {
    m_hWindow = pw::CreateWindowEx(
        0, "static", "AD",
        pw::WS_CHILD | pw::WS_VISIBLE | pw::WS_CLIPSIBLINGS | pw::WS_CLIPCHILDREN, 0, 0, 100, 100,
        GetHwnd(), nullptr);
    if (m_hWindow) HtmlViewCreate(m_hWindow, nullptr, nullptr);
    return 1;
}

void HtmlView::OnSize(int width, int height) {
    GUI::OnSize(width, height);
    if (!m_hWindow) return;
    // The window goes by the widget's absolute position, the browser by 0, 0 inside that window; a
    // 300 by 200 widget gives both 298 by 198.
    pw::SetWindowPos(m_hWindow, pw::HWND_TOP, GetAbsX() + 1, GetAbsY() + 1, width - 2, height - 2,
                     0);
    HtmlViewMove(m_hWindow, 0, 0, width - 2, height - 2);
}

void HtmlView::OnDragged() {
    GUI::OnDragged();
    OnSize(GetWidth(), GetHeight());
}

void HtmlView::OnShow(int visible) {
    GUI::OnShow(visible);
    if (m_hWindow) pw::ShowWindow(m_hWindow, visible ? pw::SW_SHOW : pw::SW_HIDE);
}

void HtmlView::ShowNative(bool show) {
    if (!m_hWindow) return;
    // Hiding is unconditional, but showing needs the widget itself visible, so a pane hidden on
    // its own account stays hidden.
    if (!show)
        pw::ShowWindow(m_hWindow, pw::SW_HIDE);
    else if (IsVisible())
        pw::ShowWindow(m_hWindow, pw::SW_SHOW);
}

int HtmlView::Navigate(const char* url) {
    if (!url || !*url) return 0;
    HtmlViewNavigate(m_hWindow, url, 0, 0);
    SetSize(0, 0);
    return 1;
}
