// Release after a start-up that failed, or never happened: every part that
// never started is skipped without harm, and the log still ends properly.
// After the release no window runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/app/BaseApp.h"
#include "engine/app/BaseWnd.h"
#include "engine/gui/GuiKernel.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/LogLines.h"

namespace {

class FailingApp : public BaseApp {
public:
    int OnInitGlobalResources() override { return 0; }
    void OnRelease() override { ++released; }
    int released = 0;
};

TEST(ShellsFailure, ReleaseCopesWithWhatNeverStarted) {
    ASSERT_TRUE(platform::window::headless::Use());
    FailingApp untouched;
    EXPECT_EQ(untouched.Release(nullptr), 1);  // nothing was ever started
    EXPECT_EQ(untouched.released, 1);

    FailingApp app;
    EngineInitInfo info;
    info.m_szLogName = "ShellsFailureTest";
    EXPECT_EQ(app.Initialize(nullptr, &info, "banner"), 0);
    EXPECT_EQ(app.Release("Released after a failure."), 1);
    EXPECT_EQ(GetLog(), nullptr);
    std::vector<std::string> messages;
    for (const std::string& line :
         testsupport::SplitLogLines(testsupport::ReadLogFile("ShellsFailureTest~0.log")))
        messages.push_back(testsupport::LogMessage(line));
    EXPECT_EQ(messages, (std::vector<std::string>{"banner", "Version: 2.9.420",
                                                  "Can't initialize global resources!",
                                                  "Released after a failure."}));
    std::remove(testsupport::LogFilePath("ShellsFailureTest~0.log").c_str());

    // After the release the resource manager is gone for good: a window can
    // still be made, but it can't run.
    text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
    ASSERT_EQ(CreateLog("ShellsFailureAfter", 0, false), 1);
    BaseWnd wnd;
    ASSERT_NE(wnd.Create("late", 100, 80, 353, nullptr), nullptr);
    EXPECT_EQ(wnd.Run(0, 0, 30, 1), 0);
    EXPECT_EQ(wnd.Destroy(), 1);
    ReleaseLog();
    messages.clear();
    for (const std::string& line :
         testsupport::SplitLogLines(testsupport::ReadLogFile("ShellsFailureAfter~0.log")))
        messages.push_back(testsupport::LogMessage(line));
    EXPECT_EQ(messages, std::vector<std::string>{"Can't access resource manager!"});
    std::remove(testsupport::LogFilePath("ShellsFailureAfter~0.log").c_str());
}

}  // namespace
