/*
 * Turns each control call into a log line and keeps the last placement and scroll position, so a
 * test can compare what was asked for with plain text. Hosts enter a shared list on construction
 * and leave it on destruction.
 */
#include "framework/browser/recording/RecordingBrowserHost.h"

#include <algorithm>
#include <cstdio>

namespace {

std::vector<RecordingBrowserHost*>& LiveHosts() {
    static std::vector<RecordingBrowserHost*> hosts;
    return hosts;
}

}  // namespace

RecordingBrowserHost::RecordingBrowserHost() {
    LiveHosts().push_back(this);
}

RecordingBrowserHost::~RecordingBrowserHost() {
    // Runs while this class's overrides can still be reached; in the base destructor a virtual
    // call would no longer arrive here.
    Close();
    std::erase(LiveHosts(), this);
}

const std::vector<RecordingBrowserHost*>& RecordingBrowserHost::Live() {
    return LiveHosts();
}

std::string RecordingBrowserHost::TakeLog() {
    std::string out;
    for (const std::string& line : m_log) out += (out.empty() ? "" : " | ") + line;
    m_log.clear();
    return out;
}

bool RecordingBrowserHost::OpenControl(HWND parent) {
    m_log.push_back("open");
    return true;
}

void RecordingBrowserHost::CloseControl() {
    m_log.push_back("close");
}

void RecordingBrowserHost::PlaceControl(const RECT& rect) {
    m_placement = rect;
    // Width and height are logged, not the right and bottom edges: left 10, top 20, right 110,
    // bottom 70 gives "place 10,20,100,50".
    char line[96];
    std::snprintf(line, sizeof line, "place %d,%d,%d,%d", rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top);
    m_log.push_back(line);
}

void RecordingBrowserHost::DocumentChanged(const std::string* appended) {
    if (appended)
        m_log.push_back("write " + *appended);
    else if (Document().html.empty())
        m_log.push_back("page " + Document().url);
    else
        m_log.push_back("write " + Document().html);
    // A replaced document starts at the top; appended text keeps the scroll position.
    if (!appended) m_scrollX = m_scrollY = 0;
}

void RecordingBrowserHost::ScrollDocument(int x, int y) {
    m_scrollX = x;
    m_scrollY = y;
    m_log.push_back("scroll " + std::to_string(x) + "," + std::to_string(y));
}

bool RecordingBrowserHost::DocumentScrollSize(int* width, int* height) {
    *width = m_scrollWidth;
    *height = m_scrollHeight;
    return true;
}
