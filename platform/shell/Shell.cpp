#include "platform/shell/Shell.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>

extern char** environ;

namespace platform::shell {
namespace {

LogSink g_logSink = nullptr;
bool g_recording = false;
std::vector<std::string> g_recorded;

std::vector<pid_t> g_started;

// xdg-open may wait for the browser it starts, so the table never waits for
// it: each call collects the ones that have ended since.
void ReapEnded() {
    std::erase_if(g_started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool SpawnXdgOpen(const char* url) {
    ReapEnded();
    const char* argv[] = {"xdg-open", url, nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return false;
    g_started.push_back(pid);
    return true;
}

// The address is quoted as given; a line longer than the buffer is cut.
void Report(const char* format, const char* url) {
    if (!g_logSink) return;
    char line[1024];
    std::snprintf(line, sizeof line, format, url);
    g_logSink(line);
}

}  // namespace

void SetLogSink(LogSink sink) {
    g_logSink = sink;
}

bool IsOpenableAddress(const char* url) {
    if (!url) return false;
    size_t prefix = strncasecmp(url, "http://", 7) == 0    ? 7
                    : strncasecmp(url, "https://", 8) == 0 ? 8
                                                           : 0;
    if (prefix == 0 || url[prefix] == '\0') return false;
    // An address is one token of printable ASCII: xdg-open is given exactly
    // that, and nothing in it can be read as an option or a second argument.
    for (const char* p = url; *p; ++p)
        if (static_cast<unsigned char>(*p) <= 0x20 || static_cast<unsigned char>(*p) >= 0x7F)
            return false;
    return true;
}

bool OpenAddress(const char* url) {
    if (!IsOpenableAddress(url)) {
        Report("Refused to open '%s': only http and https addresses are opened.", url ? url : "");
        return false;
    }
    if (g_recording) {
        g_recorded.emplace_back(url);
        return true;
    }
    if (!SpawnXdgOpen(url)) {
        Report("Can't open '%s' in the browser.", url);
        return false;
    }
    return true;
}

void UseRecordingShell(bool on) {
    g_recording = on;
    g_recorded.clear();
}

std::vector<std::string> TakeRecordedOpens() {
    std::vector<std::string> out;
    out.swap(g_recorded);
    return out;
}

}  // namespace platform::shell
