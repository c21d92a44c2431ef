// One whole run: the loading window shows while the resources build, the
// main frame logs in, and a click on the title bar's close button leaves
// (the leave frame reaches the server) and ends the run.
#include "FrameworkRunKit.h"

namespace {

using frameworkrun::FrameworkRunTest;
namespace pw = platform::window;

TEST_F(FrameworkRunTest, StartsLogsInAndClosesByTheTitleBar) {
    module.windowPng = platform::files::ExecutableFolder() + "FrameworkRun.png";
    // A work area lower than the window: 800 x 600 becomes 800 x 560.
    pw::RECT work;
    pw::GetWorkArea(&work);
    pw::headless::SetWorkArea({0, 0, 1024, 560});
    std::string frameSize;
    module.beforeClose = [&](MainFrame* frame) {
        frameSize = std::to_string(frame->GetWidth()) + "x" + std::to_string(frame->GetHeight());
        return true;
    };
    EXPECT_EQ(0, Run({"--port", "0", "--seat", "7:12:runner"}));
    pw::headless::SetWorkArea(work);
    EXPECT_EQ("800x560", frameSize);
    EXPECT_TRUE(module.loadWindowShown);
    EXPECT_NE(nullptr, module.table);
    EXPECT_TRUE(module.run.online);
    EXPECT_TRUE(module.run.clicked);
    EXPECT_FALSE(server->WaitLine("client 1 login 7:12:runner result 0").empty());
    EXPECT_FALSE(server->WaitLine("client 1 recv 11101").empty());
}

}  // namespace
