// What every host does the same way, whatever draws the page: the control's
// life, the document model (open while written to, started afresh by a write
// after it was closed), navigation with its events and "app:" addresses, the
// far-end scroll, options, UI flags and history. A backend supplies the
// control and the page.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/browser/WebBrowserHost.h"
#include "platform/window/WindowTypes.h"

using platform::window::RECT;

enum class PageKind {
    Blank,   // about:blank, or a page made of written HTML
    Local,   // an HTML file under the program folder
    Remote,  // an http or https page: shown as its address, opened in the user's browser
};

struct BrowserDocument {
    std::string url;  // GBK
    PageKind kind = PageKind::Blank;
    std::string html;      // GBK: the page, then what it still shows of later writes
    size_t pageBytes = 0;  // of html: the page as first written
    bool open = false;
    uint32_t uiFlags = 0;  // the host's flags when the navigation began
};

// "app:N" addresses become "about:blank" and post WM_APP with N to the
// parent window; false for any other address.
bool TranslateAppAddress(const char* url, HWND parent);
// What kind of page an address gives (after TranslateAppAddress).
PageKind PageKindOf(const char* url);

class BrowserHostBase : public WebBrowserHost {
public:
    ~BrowserHostBase() override = default;

    int Create(HWND parent, WebBrowserEvents* events) override;
    int Close() override;
    int Move(int x, int y, int width, int height) override;
    int Navigate(const char* url) override;
    int LoadHtml(const char* html) override;
    int WriteHtml(const char* html, int close) override;
    int Clear() override;
    int ScrollTo(int x, int y) override;
    int GetScrollSize(int* width, int* height) override;
    int SetOption(int kind, int on) override;
    int GetOption(int kind, int* on) override;
    uint32_t SetUiFlags(uint32_t flags) override;
    uint32_t GetUiFlags() override { return m_uiFlags; }
    HWND GetParentWindow() override { return m_parent; }
    void GoBack() override;
    void GoForward() override;
    void GoHome() override;
    void GoSearch() override;
    void Refresh() override;
    void Stop() override;

    bool HasDocument() const { return m_hasDocument; }
    const BrowserDocument& Document() const { return m_document; }

    // A link the user followed inside the page: a navigation of the top frame.
    void FollowLink(const std::string& url);
    // The right button inside the page: WM_CONTEXTMENU to the parent with the
    // cursor's screen position; the page shows no menu of its own.
    void ShowContextMenu(int screenX, int screenY);
    // BeforeNavigate2 as the control raises it; only the top frame's reach
    // the callback and can be cancelled. True when cancelled.
    bool RaiseBeforeNavigate(const char* url, bool topFrame);

protected:
    // The backend's control: made in the parent window, placed, released.
    virtual bool OpenControl(HWND parent) = 0;
    virtual void CloseControl() = 0;
    virtual void PlaceControl(const RECT& rect) = 0;
    // The document was replaced (navigation, Clear) or written to; `appended`
    // is what the write added to a page that already held text.
    virtual void DocumentChanged(const std::string* appended) = 0;
    virtual void ScrollDocument(int x, int y) = 0;
    // Scrollable width and height of the page; false without a page.
    virtual bool DocumentScrollSize(int* width, int* height) = 0;
    // The backend dropped the oldest `bytes` of what was appended to the page:
    // the document's text keeps only what the page shows.
    void ForgetOldestWrites(size_t bytes);

private:
    void BeginDocument(const std::string& url);
    // The whole navigation: translation, BeforeNavigate2, the new page and the
    // completion events. `record` adds it to the history.
    int RunNavigation(const char* url, bool record);

    HWND m_parent = nullptr;
    WebBrowserEvents* m_events = nullptr;
    uint32_t m_uiFlags = 0;
    std::array<int, 8> m_options{};
    bool m_hasDocument = false;
    BrowserDocument m_document;
    std::vector<std::string> m_history;
    size_t m_historyAt = 0;
};
