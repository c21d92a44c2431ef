// The test backend of WebBrowserHost: no page is drawn; every control call
// is written to a log ("open", "place 0,0,400,300", "page about:blank",
// "write <text>", "scroll 0,480", "close") and the document model is the
// shared one, so tests see what a pane asked for and can play the user
// (follow a link, press the right button) or the control (a sub-frame's
// BeforeNavigate2).
#pragma once

#include <string>
#include <vector>

#include "framework/browser/BrowserHostBase.h"

class RecordingBrowserHost final : public BrowserHostBase {
public:
    RecordingBrowserHost();
    ~RecordingBrowserHost() override;

    // The log since the last call, lines joined by " | ".
    std::string TakeLog();
    void SetScrollSize(int width, int height) {
        m_scrollWidth = width;
        m_scrollHeight = height;
    }
    int ScrollX() const { return m_scrollX; }
    int ScrollY() const { return m_scrollY; }
    const RECT& Placement() const { return m_placement; }

    // Every recording host alive, oldest first.
    static const std::vector<RecordingBrowserHost*>& Live();

protected:
    bool OpenControl(HWND parent) override;
    void CloseControl() override;
    void PlaceControl(const RECT& rect) override;
    void DocumentChanged(const std::string* appended) override;
    void ScrollDocument(int x, int y) override;
    bool DocumentScrollSize(int* width, int* height) override;

private:
    std::vector<std::string> m_log;
    RECT m_placement;
    int m_scrollWidth = 0;
    int m_scrollHeight = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
};
