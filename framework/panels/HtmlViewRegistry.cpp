#include "framework/panels/HtmlViewRegistry.h"

#include <memory>
#include <vector>

namespace {

// Hosts close their controls as they are deleted, which needs the window
// layer, so the list is never torn down with the static objects: it lives
// as long as the process.
std::vector<std::unique_ptr<WebBrowserHost>>& Registry() {
    static auto* registry = new std::vector<std::unique_ptr<WebBrowserHost>>();
    return *registry;
}

constexpr uint32_t kFlagsWithScrollBars =
    DOCHOSTUIFLAG_NO3DBORDER | DOCHOSTUIFLAG_DISABLE_SCRIPT_INACTIVE;
constexpr uint32_t kFlagsWithoutScrollBars = kFlagsWithScrollBars | DOCHOSTUIFLAG_SCROLL_NO;

}  // namespace

WebBrowserHost* FindHtmlView(HWND window) {
    for (const auto& host : Registry())
        if (host->GetParentWindow() == window) return host.get();
    return nullptr;
}

int HtmlViewCreate(HWND window, WebBrowserEvents* events, WebBrowserHost** out) {
    std::unique_ptr<WebBrowserHost> host(CreateWebBrowserHost());
    if (!host->Create(window, events)) return 0;
    if (out) *out = host.get();
    return HtmlViewRegister(window, host.release());
}

int HtmlViewRegister(HWND window, WebBrowserHost* host) {
    auto& registry = Registry();
    if (host) {
        registry.emplace_back(host);
        return 1;
    }
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if ((*it)->GetParentWindow() != window) continue;
        // Out of the list before it goes, so a lookup made while its control
        // closes does not find it.
        std::unique_ptr<WebBrowserHost> removed = std::move(*it);
        registry.erase(it);
        return 1;
    }
    return 0;
}

int HtmlViewDestroy(HWND window) {
    return HtmlViewRegister(window, nullptr);
}

int HtmlViewNavigate(HWND window, const char* url, int scrollBars, int showScriptErrors) {
    WebBrowserHost* host = FindHtmlView(window);
    if (!host) return 0;
    host->SetUiFlags(scrollBars ? kFlagsWithScrollBars : kFlagsWithoutScrollBars);
    host->SetOption(BROWSER_SILENT, showScriptErrors ? 0 : 1);
    host->Navigate(url);
    return 1;
}

int HtmlViewMove(HWND window, int x, int y, int width, int height) {
    WebBrowserHost* host = FindHtmlView(window);
    if (!host) return 0;
    host->Move(x, y, width, height);
    return 1;
}

void HtmlViewStop(HWND window) {
    if (WebBrowserHost* host = FindHtmlView(window)) host->Stop();
}
