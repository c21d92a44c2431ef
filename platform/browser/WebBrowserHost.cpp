/*
 * Chooses which browser host gets built and where pages are looked up. Both settings are plain
 * globals without a lock.
 */
#include "platform/browser/WebBrowserHost.h"

#include "engine/core/Environment.h"
#include "platform/browser/litehtml/LiteHtmlHost.h"
#include "platform/browser/recording/RecordingBrowserHost.h"

namespace platform::browser {
namespace {

BrowserBackend g_backend = BrowserBackend::LiteHtml;
std::string g_pageFolder;

}  // namespace

WebBrowserHost* CreateWebBrowserHost() {
    if (g_backend == BrowserBackend::Recording) return new RecordingBrowserHost();
    return new LiteHtmlHost();
}

// Affects hosts created afterwards, not existing ones. The previous value is returned so a caller
// can put it back.
BrowserBackend SelectBrowserBackend(BrowserBackend backend) {
    BrowserBackend previous = g_backend;
    g_backend = backend;
    return previous;
}

void SetPageFolder(const char* folder) {
    g_pageFolder = folder ? folder : "";
}

// An empty setting counts as unset and falls back to the work folder.
std::string PageFolder() {
    if (!g_pageFolder.empty()) return g_pageFolder;
    const char* work = GetWorkFolder();
    return work ? work : "";
}

}  // namespace platform::browser
