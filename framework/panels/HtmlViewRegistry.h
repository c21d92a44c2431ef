// The HTML view registry: browser hosts kept by the window they live in, for
// the panes that know only their native window. The registry owns its hosts
// (removing an entry deletes the host, which closes its control); several
// entries may share a window, and every lookup takes the first of them.
#pragma once

#include "framework/browser/WebBrowserHost.h"
#include "platform/window/WindowTypes.h"

using platform::window::HWND;

WebBrowserHost* FindHtmlView(HWND window);
// Makes a host in `window`; 0 (nothing registered) when it can't be created.
// `out` (may be null) receives the new host.
int HtmlViewCreate(HWND window, WebBrowserEvents* events, WebBrowserHost** out);
// A host is appended; null removes (and deletes) the first host of the
// window, 0 when it has none.
int HtmlViewRegister(HWND window, WebBrowserHost* host);
int HtmlViewDestroy(HWND window);
// UI flags for the document this navigation makes (scroll bars or none),
// the Silent option (on unless script errors are to be shown), then the
// navigation. 0 when the window has no host.
int HtmlViewNavigate(HWND window, const char* url, int scrollBars, int showScriptErrors);
int HtmlViewMove(HWND window, int x, int y, int width, int height);
void HtmlViewStop(HWND window);
