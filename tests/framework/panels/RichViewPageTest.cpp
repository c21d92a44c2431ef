// RichView with the real pane, in a running frame loop: the chat page from
// its file, coloured lines with emotions, the view following the end, and a
// line from another player that names a remote image or holds a script,
// which loads and runs nothing. The frame is saved as RichViewPage.png.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Environment.h"
#include "engine/core/HandlePool.h"
#include "engine/gui/GuiKernel.h"
#include "framework/browser/litehtml/LiteHtmlHost.h"
#include "framework/panels/RichView.h"
#include "platform/files/TempFolder.h"
#include "platform/shell/Shell.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageBox.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/GifFiles.h"

namespace {

namespace pw = platform::window;

TEST(RichViewPageTest, ChatLinesShowInTheFrameAndOutsideContentLoadsNothing) {
    static const bool pools = InitHandlePools();
    ASSERT_TRUE(pools);
    ASSERT_TRUE(pw::headless::Use());
    SelectBrowserBackend(BrowserBackend::LiteHtml);
    platform::shell::UseRecordingShell(true);
    platform::files::TempFolder folder;
    folder.WriteFile("ChatView.html",
                     "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
                     "charset=gbk\"></head><body bgcolor=\"#FFFFFF\" text=\"#000000\" "
                     "style=\"font-size:12px;margin:2px\">");
    folder.WriteFile("Emotion/03.gif", testsupport::MakeGif(20, 20, 0xFFCC00, 0));
    const std::string work = GetWorkFolder();
    SetWorkFolder(folder.Path().c_str());
    SetPageFolder(nullptr);  // the program folder

    pw::ManualClock clock(1000);
    pw::ScopedClock useClock(clock);
    auto* root = new GuiKernel(nullptr);
    pw::HWND main = root->CreateWindow("main", 320, 240, 0, nullptr);
    ASSERT_NE(main, nullptr);
    pw::ShowWindow(main, pw::SW_SHOW);
    auto* view = new RichView();
    view->Create("chat", 300, 220, nullptr, 0);
    ASSERT_EQ(root->AppendChild(view, 10, 10), 1);
    view->SetPos(10, 10);
    view->SetSize(300, 220);
    auto* host = dynamic_cast<LiteHtmlHost*>(view->GetHost());
    ASSERT_NE(host, nullptr);

    const std::string emotion =
        "<img src='" + folder.Path() + "Emotion\\03.gif' width=20 height=20 />";
    for (int i = 0; i < 12; ++i) {
        if (i) view->AppendLineBreak();
        if (i == 5) {
            view->AppendText(
                "玩家乙: <img src='http://example.com/track.gif'><script>"
                "document.write('<b>XXXXXXXX</b>')</script><img src='/etc/hostname'>",
                0xFF000000);
        } else {
            std::string line = "玩家" + std::to_string(i) + ": 你好" + (i % 3 == 0 ? emotion : "");
            view->AppendText(line.c_str(), i % 2 ? 0xFF07A207 : 0xFFFF0000);
        }
        view->ScrollToEnd();
    }
    int id = pw::AddPollSource([&] {
        if (clock.Milliseconds() >= 1300) pw::PostQuitMessage(0);
    });
    ASSERT_EQ(root->Run(0, 0xFF336699, 30, 1), 1);
    pw::RemovePollSource(id);
    pw::headless::SaveWindowPng(main, "RichViewPage.png");

    const auto& fb = *pw::headless::GetFramebuffer(main);
    EXPECT_EQ(fb.Pixel(5, 5), 0xFF336699u);      // the frame around the view
    EXPECT_EQ(fb.Pixel(10, 10), 0xFF336699u);    // the 1-pixel inset
    EXPECT_EQ(fb.Pixel(11, 11), 0xFFFFFFFFu);    // the page
    EXPECT_EQ(fb.Pixel(308, 228), 0xFFF0F0F0u);  // the scroll bar's track, bottom right
    EXPECT_GT(host->ScrollY(), 0);               // scrolled to the end
    // Only the local emotion image was read; nothing else was asked for.
    ASSERT_EQ(host->Container().LoadedFiles().size(), 1u);
    EXPECT_NE(host->Container().LoadedFiles()[0].find("03.gif"), std::string::npos);
    EXPECT_TRUE(platform::shell::TakeRecordedOpens().empty());
    EXPECT_TRUE(pw::TakeRecordedMessageBoxes().empty());
    EXPECT_EQ(host->Document().url, "about:blank");

    root->Destroy();
    SetWorkFolder(work.c_str());
    platform::shell::UseRecordingShell(false);
    pw::ResetWindows();
}

}  // namespace
