/*
 * Creates hosts from a table of factories indexed by the selected backend, and holds that
 * selection and the page folder for the whole program.
 */
#include "framework/browser/WebBrowserHost.h"

#include <iterator>

#include "engine/core/Environment.h"
#include "framework/browser/litehtml/LiteHtmlHost.h"
#include "framework/browser/recording/RecordingBrowserHost.h"

namespace {

struct BrowserBackendEntry {
    const char* name;
    WebBrowserHost* (*create)();
};

// In the order of BrowserBackend.
const BrowserBackendEntry kBackends[] = {
    {"litehtml", []() -> WebBrowserHost* { return new LiteHtmlHost(); }},
    {"recording", []() -> WebBrowserHost* { return new RecordingBrowserHost(); }},
};
// Only the number of rows is checked (1 + 1 = 2), so their order must be kept by hand.
static_assert(std::size(kBackends) == size_t(BrowserBackend::Recording) + 1);

BrowserBackend g_backend = BrowserBackend::LiteHtml;
std::string g_pageFolder;

}  // namespace

// The host is made with new and belongs to the caller; a later change of backend does not affect
// it.
WebBrowserHost* CreateWebBrowserHost() {
    return kBackends[size_t(g_backend)].create();
}

BrowserBackend SelectBrowserBackend(BrowserBackend backend) {
    BrowserBackend previous = g_backend;
    g_backend = backend;
    return previous;
}

// Null or empty brings back the working folder, which PageFolder asks for anew on each call.
void SetPageFolder(const char* folder) {
    g_pageFolder = folder ? folder : "";
}

std::string PageFolder() {
    if (!g_pageFolder.empty()) return g_pageFolder;
    const char* work = GetWorkFolder();
    return work ? work : "";
}
