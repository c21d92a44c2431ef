// WebBrowserHost: the one seam between the client and the HTML engine. A
// host lives in a parent window, shows one document at a time, takes HTML
// written into it (appended while the document is open), scrolls, and hands
// a few browser events to a WebBrowserEvents object.
//
// Text in and out is GBK. Navigations complete before the call returns, so
// nothing waits for a page and no message loop runs inside a host call.
//
// Backends (CreateWebBrowserHost): "litehtml" lays the document out and
// draws it into a child window of its own; "recording", for tests, keeps
// what it was asked to do and fires events on request.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WindowTypes.h"

using platform::window::HWND;

// Callbacks of a host, all empty here. The host calls OnBeforeNavigate2,
// OnProgressChange, OnDownloadBegin, OnDownloadComplete and OnNavigateComplete;
// the other operations keep their places for classes written against the
// whole set. Text arguments are valid only during the call.
class WebBrowserEvents {
public:
    virtual ~WebBrowserEvents() = default;
    // A non-zero *cancel stops the navigation.
    virtual void OnBeforeNavigate2(const char* url, uint32_t flags, const char* targetFrame,
                                   const void* postData, uint32_t postDataLength,
                                   const char* headers, int* cancel) {}
    virtual void OnNewWindow2() {}
    virtual void OnProgressChange(int progress, int progressMax) {}
    virtual void OnCommandStateChange(int command, int enable) {}
    virtual void OnDownloadBegin() {}
    virtual void OnDownloadComplete() {}
    virtual void OnTitleChange(const char* title) {}
    virtual void OnPropertyChange(const char* property) {}
    virtual void OnNavigateComplete(const char* url) {}
    virtual void OnDocumentComplete(const char* url) {}
    virtual void OnStatusTextChange(const char* text) {}
    virtual void OnQuit() {}
    virtual void OnVisible(int visible) {}
    virtual void OnToolBar(int toolBar) {}
    virtual void OnMenuBar(int menuBar) {}
    virtual void OnStatusBar(int statusBar) {}
    virtual void OnFullScreen(int fullScreen) {}
    virtual void OnTheaterMode(int theaterMode) {}
};

// Option kinds of SetOption and GetOption.
enum BrowserOption : int {
    BROWSER_OFFLINE = 0,
    BROWSER_SILENT = 1,
    BROWSER_MENUBAR = 2,
    BROWSER_TOOLBAR = 3,
    BROWSER_STATUSBAR = 4,
    BROWSER_ADDRESSBAR = 5,
    BROWSER_FULLSCREEN = 6,
    BROWSER_RESIZABLE = 7,
};

// UI flags (SetUiFlags); they take effect for the next document.
inline constexpr uint32_t DOCHOSTUIFLAG_NO3DBORDER = 0x4;
inline constexpr uint32_t DOCHOSTUIFLAG_SCROLL_NO = 0x8;
inline constexpr uint32_t DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE = 0x10;

// Navigate's result when there is no control to navigate.
inline constexpr int BROWSER_E_FAIL = -2147467259;  // 0x80004005

class WebBrowserHost {
public:
    // Closes the control first.
    virtual ~WebBrowserHost() = default;
    // 1 once the control lives in `parent`, filling its client area; 0 when
    // `parent` is not a window or a control exists already.
    virtual int Create(HWND parent, WebBrowserEvents* events) = 0;
    virtual int Close() = 0;
    // A rectangle of the parent's client area.
    virtual int Move(int x, int y, int width, int height) = 0;
    // 0 when the navigation was accepted (also when an event cancelled it).
    virtual int Navigate(const char* url) = 0;
    // A fresh page showing `html`, closed.
    virtual int LoadHtml(const char* html) = 0;
    // Appends to the current document, which stays open unless `close`; a
    // write after the document was closed starts it afresh. 0 without one.
    virtual int WriteHtml(const char* html, int close) = 0;
    virtual int Clear() = 0;
    // A negative coordinate means the far end.
    virtual int ScrollTo(int x, int y) = 0;
    virtual int GetScrollSize(int* width, int* height) = 0;
    virtual int SetOption(int kind, int on) = 0;
    virtual int GetOption(int kind, int* on) = 0;
    // Returns the previous flags.
    virtual uint32_t SetUiFlags(uint32_t flags) = 0;
    virtual uint32_t GetUiFlags() = 0;
    virtual HWND GetParentWindow() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void GoHome() = 0;
    virtual void GoSearch() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
};

enum class BrowserBackend { LiteHtml, Recording };

// The folder whose files pages may show (images, local pages); the engine's
// working folder (the program folder) until set.
void SetPageFolder(const char* folder);
std::string PageFolder();

// A new, inert host of the selected backend (litehtml unless a test chose).
WebBrowserHost* CreateWebBrowserHost();
BrowserBackend SelectBrowserBackend(BrowserBackend backend);
