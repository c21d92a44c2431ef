// The real WebBrowserHost: litehtml lays the page out and HtmlContainer draws
// it into a child window of the parent ("LiteHtmlPane"), which the window
// layer lays over the frame. The pane scrolls with the wheel and its
// scroll bar, follows links through BeforeNavigate2, and hands its right
// button to the parent as WM_CONTEXTMENU. An http or https page is shown as
// a framed box holding its address; a click on it opens the address in the
// user's own browser.
#pragma once

#include <litehtml.h>

#include <memory>
#include <string>

#include "engine/gfx/Texture.h"
#include "platform/browser/BrowserHostBase.h"
#include "platform/browser/litehtml/HtmlContainer.h"

namespace platform::browser {

class LiteHtmlHost final : public BrowserHostBase {
public:
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kWheelStep = 48;  // pixels per notch

    LiteHtmlHost();
    ~LiteHtmlHost() override;

    HWND GetPaneWindow() const { return m_pane; }
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }
    const HtmlContainer& Container() const { return m_container; }
    // Lays the whole page out again at the pane's width (what a resize costs).
    void Relayout();
    // Lays out and draws what changed since the last time; the message queue
    // calls it whenever it looks for messages.
    void Flush();

    // The pane's window procedure.
    static platform::window::LRESULT PaneProc(HWND hwnd, platform::window::UINT message,
                                              platform::window::WPARAM wParam,
                                              platform::window::LPARAM lParam);

protected:
    bool OpenControl(HWND parent) override;
    void CloseControl() override;
    void PlaceControl(const RECT& rect) override;
    void DocumentChanged(const std::string* appended) override;
    void ScrollDocument(int x, int y) override;
    bool DocumentScrollSize(int* width, int* height) override;

private:
    platform::window::LRESULT OnPaneMessage(platform::window::UINT message,
                                            platform::window::WPARAM wParam,
                                            platform::window::LPARAM lParam);
    void Build();
    void EnsureLayout();
    void Redraw();
    void ClampScroll();
    int ViewWidth() const;
    void AppendToBody(const std::string& gbk);
    void OnMouseButton(bool down, int x, int y);

    HWND m_pane = nullptr;
    HtmlContainer m_container;
    std::shared_ptr<litehtml::document> m_page;
    litehtml::element::ptr m_body;  // where appended text goes
    std::unique_ptr<Texture> m_canvas;
    int m_width = 0;
    int m_height = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_barShown = false;
    bool m_layoutDue = false;
    bool m_drawDue = false;
    int m_poll = 0;
    std::string m_pendingLink;  // UTF-8, followed once litehtml is done with the click
};

}  // namespace platform::browser
