#include "framework/browser/BrowserHostBase.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"

namespace pw = platform::window;

bool TranslateAppAddress(const char* url, HWND parent) {
    if (!url || std::strlen(url) < 4 || strncasecmp(url, "app:", 4) != 0) return false;
    const char* p = url + 4;
    while (*p == ' ' || *p == '\t') ++p;
    uint32_t number = 0;  // wraps as the 32-bit arithmetic it was written for
    for (; *p >= '0' && *p <= '9'; ++p) number = number * 10u + uint32_t(*p - '0');
    pw::PostMessage(parent, pw::WM_APP, number, 0);
    return true;
}

PageKind PageKindOf(const char* url) {
    if (!url || !*url || strncasecmp(url, "about:", 6) == 0) return PageKind::Blank;
    if (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0)
        return PageKind::Remote;
    if (strncasecmp(url, "file:", 5) == 0) return PageKind::Local;
    // Any other scheme (mailto:, javascript:, ...) shows nothing; one letter
    // before the colon is a drive, not a scheme.
    const char* p = url;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '+' || *p == '-' || *p == '.') ++p;
    if (*p == ':' && p - url > 1) return PageKind::Blank;
    return PageKind::Local;
}

int BrowserHostBase::Create(HWND parent, WebBrowserEvents* events) {
    if (m_parent || !pw::IsWindow(parent)) return 0;
    if (!OpenControl(parent)) return 0;
    m_parent = parent;
    m_events = events;
    RECT client;
    pw::GetClientRect(parent, &client);
    PlaceControl(client);
    return 1;
}

int BrowserHostBase::Close() {
    m_events = nullptr;
    if (m_parent) CloseControl();
    m_parent = nullptr;
    m_hasDocument = false;
    m_document = {};
    m_history.clear();
    m_historyAt = 0;
    return 1;
}

int BrowserHostBase::Move(int x, int y, int width, int height) {
    if (m_parent) PlaceControl({x, y, x + width, y + height});
    return 1;
}

int BrowserHostBase::Navigate(const char* url) {
    if (!url) return 0;
    if (!m_parent) return BROWSER_E_FAIL;
    RunNavigation(url, true);
    return 0;
}

// The page is complete when the navigation returns, so nothing waits here
// and no message of the parent (or any other) window runs inside.
int BrowserHostBase::LoadHtml(const char* html) {
    if (!m_parent) return 0;
    if (m_hasDocument) m_document.open = false;
    RunNavigation("about:blank", true);
    // An event handler may have closed the control or destroyed its window.
    if (!m_parent || !pw::IsWindow(m_parent)) return 0;
    return WriteHtml(html, 1);
}

int BrowserHostBase::WriteHtml(const char* html, int close) {
    if (!html || !m_parent || !m_hasDocument) return 0;
    const bool fresh = !m_document.open;
    if (fresh) {
        // A write to a closed document opens a new, empty one first.
        m_document.kind = PageKind::Blank;
        m_document.html.clear();
        m_document.open = true;
    }
    std::string added = html;
    m_document.html += added;
    if (fresh) m_document.pageBytes = m_document.html.size();
    if (close) m_document.open = false;
    DocumentChanged(fresh ? nullptr : &added);
    return 1;
}

int BrowserHostBase::Clear() {
    if (!m_parent || !m_hasDocument) return 1;
    m_document.kind = PageKind::Blank;
    m_document.html.clear();
    m_document.pageBytes = 0;
    m_document.open = true;
    DocumentChanged(nullptr);
    return 1;
}

void BrowserHostBase::ForgetOldestWrites(size_t bytes) {
    std::string& html = m_document.html;
    const size_t from = std::min(m_document.pageBytes, html.size());
    html.erase(from, std::min(bytes, html.size() - from));
}

int BrowserHostBase::ScrollTo(int x, int y) {
    if (!m_parent || !m_hasDocument) return 0;
    if (x < 0 || y < 0) {
        int width = 0, height = 0;
        DocumentScrollSize(&width, &height);
        if (x < 0) x = width;
        if (y < 0) y = height;
    }
    ScrollDocument(x, y);
    return 1;
}

int BrowserHostBase::GetScrollSize(int* width, int* height) {
    if (!m_parent || !m_hasDocument || !width || !height) return 0;
    return DocumentScrollSize(width, height) ? 1 : 0;
}

int BrowserHostBase::SetOption(int kind, int on) {
    if (!m_parent || kind < 0 || kind >= static_cast<int>(m_options.size())) return 0;
    m_options[size_t(kind)] = on ? 1 : 0;
    return 1;
}

int BrowserHostBase::GetOption(int kind, int* on) {
    if (!m_parent || !on || kind < 0 || kind >= static_cast<int>(m_options.size())) return 0;
    *on = m_options[size_t(kind)];
    return 1;
}

uint32_t BrowserHostBase::SetUiFlags(uint32_t flags) {
    uint32_t previous = m_uiFlags;
    m_uiFlags = flags;
    return previous;
}

void BrowserHostBase::GoBack() {
    if (m_parent && m_historyAt > 0 && m_historyAt < m_history.size() &&
        RunNavigation(m_history[m_historyAt - 1].c_str(), false))
        --m_historyAt;
}

void BrowserHostBase::GoForward() {
    if (m_parent && m_historyAt + 1 < m_history.size() &&
        RunNavigation(m_history[m_historyAt + 1].c_str(), false))
        ++m_historyAt;
}

// No home or search page is configured: both lead to an empty page.
void BrowserHostBase::GoHome() {
    if (m_parent) RunNavigation("about:blank", true);
}

void BrowserHostBase::GoSearch() {
    GoHome();
}

void BrowserHostBase::Refresh() {
    if (!m_parent || !m_hasDocument) return;
    if (m_document.kind == PageKind::Blank)
        DocumentChanged(nullptr);  // written text is all there is: it is laid out again
    else
        RunNavigation(m_document.url.c_str(), false);
}

// Every navigation has completed before its call returned: nothing is loading.
void BrowserHostBase::Stop() {}

void BrowserHostBase::FollowLink(const std::string& url) {
    if (!m_parent) return;
    // An "app:" link only posts its number: the page it was on stays, so a
    // link in a chat line cannot wipe the transcript.
    if (TranslateAppAddress(url.c_str(), m_parent)) return;
    RunNavigation(url.c_str(), true);
}

void BrowserHostBase::ShowContextMenu(int screenX, int screenY) {
    if (m_parent)
        pw::PostMessage(m_parent, pw::WM_CONTEXTMENU, static_cast<pw::WPARAM>(screenX), screenY);
}

bool BrowserHostBase::RaiseBeforeNavigate(const char* url, bool topFrame) {
    if (!m_events || !topFrame) return false;
    int cancel = 0;
    m_events->OnBeforeNavigate2(url, 0, nullptr, nullptr, 0, nullptr, &cancel);
    return cancel != 0;
}

void BrowserHostBase::BeginDocument(const std::string& url) {
    m_document = {};
    m_document.url = url;
    m_document.kind = PageKindOf(url.c_str());
    m_document.uiFlags = m_uiFlags;
    m_hasDocument = true;
    DocumentChanged(nullptr);
}

int BrowserHostBase::RunNavigation(const char* url, bool record) {
    std::string target = TranslateAppAddress(url, m_parent) ? "about:blank" : url;
    if (RaiseBeforeNavigate(target.c_str(), true) || !m_parent) return 0;
    if (m_events) m_events->OnDownloadBegin();
    BeginDocument(target);
    if (record) {
        if (!m_history.empty()) m_history.resize(m_historyAt + 1);
        m_history.push_back(target);
        m_historyAt = m_history.size() - 1;
    }
    // Each callback may close the control; the events pointer goes with it.
    if (m_events) m_events->OnProgressChange(100, 100);
    if (m_events) m_events->OnDownloadComplete();
    // Once as the navigation completes and once as the document does.
    if (m_events) m_events->OnNavigateComplete(target.c_str());
    if (m_events) m_events->OnNavigateComplete(target.c_str());
    return 1;
}
