/*
 * Hosts a web view in a native child window that has to be kept in step with a drawn panel. The
 * engine moves, sizes and shows the panel only, so the handlers here repeat each change on the
 * native window. The native window is optional: when it could not be made, the panel still works
 * and the handlers skip it.
 */
#include "game/HtmlViewPanel.h"

#include <new>

#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiButton.h"
#include "framework/panels/HtmlViewRegistry.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

namespace {
constexpr int kInset = 16;
}

HtmlViewPanel::~HtmlViewPanel() {
    // A child window is destroyed together with its parent, so the handle may already be dead
    // here.
    if (!m_hNative || !pw::IsWindow(m_hNative)) return;
    // The view stops and leaves the registry before its window goes.
    HtmlViewStop(m_hNative);
    HtmlViewDestroy(m_hNative);
    pw::DestroyWindow(m_hNative);
}

int HtmlViewPanel::OnCreate(int width, int height) {
    // Made without WS_VISIBLE, so it stays hidden until OnShow; the 100 x 100 size holds only
    // until OnSize.
    m_hNative = pw::CreateWindowEx(0, "STATIC", " ",
                                   pw::WS_CHILD | pw::WS_CLIPSIBLINGS | pw::WS_CLIPCHILDREN, 0, 0,
                                   100, 100, GetHwnd(), nullptr);
    if (m_hNative) HtmlViewCreate(m_hNative, nullptr, nullptr);
    m_pClose = new (std::nothrow) uiButton;
    if (!m_pClose) return 0;
    if (!m_pClose->Create("HTML关闭按钮", "game.buttonclose", this) ||
        !AppendChild(m_pClose, 380, 0)) {
        delete m_pClose;
        m_pClose = nullptr;
        return 0;
    }
    m_pClose->Show(1);
    m_pClose->SetCursor(pw::LoadCursor(pw::IDC_HAND));
    return 1;
}

int HtmlViewPanel::Navigate(const char* content) {
    if (!content || !*content) return 0;
    if (m_hNative) HtmlViewNavigate(m_hNative, content, 0, 0);
    OnSize(GetWidth(), GetHeight());
    return 1;
}

void HtmlViewPanel::OnSize(int width, int height) {
    uiStyleCtrl::OnSize(width, height);
    if (!m_hNative) return;
    // A 432 x 332 panel at (100, 50) puts the window at (116, 66), sized 400 x 300.
    pw::SetWindowPos(m_hNative, nullptr, GetAbsX() + kInset, GetAbsY() + kInset, width - 2 * kInset,
                     height - 2 * kInset, pw::SWP_NOZORDER | pw::SWP_NOACTIVATE);
    // The view is placed relative to its own window, hence 0, 0.
    HtmlViewMove(m_hNative, 0, 0, width - 2 * kInset, height - 2 * kInset);
}

void HtmlViewPanel::OnMove(int x, int y) {
    uiStyleCtrl::OnMove(x, y);
    ShowNative(1);
}

void HtmlViewPanel::ShowNative(int) {
    if (!m_hNative) return;
    // SWP_NOSIZE makes the two zero sizes ignored.
    pw::SetWindowPos(m_hNative, nullptr, GetAbsX() + kInset, GetAbsY() + kInset, 0, 0,
                     pw::SWP_NOSIZE | pw::SWP_NOZORDER | pw::SWP_NOACTIVATE);
}

void HtmlViewPanel::OnShow(int visible) {
    uiStyleCtrl::OnShow(visible);
    if (m_hNative) pw::ShowWindow(m_hNative, visible ? pw::SW_SHOW : pw::SW_HIDE);
}

int HtmlViewPanel::OnNotify(GUI* sender, int code, WPARAM wParam, LPARAM lParam) {
    // Closing only hides the panel, so it can be shown again.
    if (code == UIN_BUTTON_CLICK && sender == m_pClose) Show(0);
    return 0;
}
