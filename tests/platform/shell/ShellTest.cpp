// Only http and https addresses reach the browser; the rest is refused and
// reported to the log sink.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell/Shell.h"

namespace {

namespace ps = platform::shell;

// Passes a table of addresses to the shell layer and checks which are accepted, which opens are
// recorded and what is logged about the rest. The recording mode stands in for a browser, and
// refusals reach this list through the log sink.
std::vector<std::string> g_lines;

TEST(ShellTest, OpensOnlyHttpAndHttpsAddresses) {
    ps::SetLogSink([](const char* line) { g_lines.emplace_back(line); });
    ps::UseRecordingShell(true);
    const struct {
        const char* url;
        // The scheme may be in capitals, but a host is required, and spaces, line breaks and
        // characters outside ASCII are refused.
        bool opened;
    } cases[] = {
        {"http://example.com/a?b=1&c=2", true},
        {"HTTPS://example.com/", true},
        {"http://", false},
        {"ftp://example.com/", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"-e http://example.com/", false},
        {"http://example.com/ --help", false},
        {"http://example.com/\n", false},
        {"http://例子.com/", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ps::IsOpenableAddress(c.url), c.opened) << (c.url ? c.url : "(null)");
        EXPECT_EQ(ps::OpenAddress(c.url), c.opened) << (c.url ? c.url : "(null)");
    }
    EXPECT_EQ(ps::TakeRecordedOpens(),
              (std::vector<std::string>{"http://example.com/a?b=1&c=2", "HTTPS://example.com/"}));
    EXPECT_TRUE(ps::TakeRecordedOpens().empty());
    // Of the 13 cases 2 open and 11 are refused. IsOpenableAddress logs nothing, or there would be
    // 22 lines.
    ASSERT_EQ(g_lines.size(), 11u);
    EXPECT_EQ(g_lines[2],
              "Refused to open 'file:///etc/passwd': only http and https addresses are opened.");
    EXPECT_EQ(g_lines[10], "Refused to open '': only http and https addresses are opened.");
    ps::UseRecordingShell(false);
    ps::SetLogSink(nullptr);
}

}  // namespace
