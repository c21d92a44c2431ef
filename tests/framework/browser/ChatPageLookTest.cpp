// The chat transcript as a person sees it, with the installed fonts: saved
// as ChatPageLook.png for a look, and checked for its colours and its end.
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx/Texture.h"
#include "framework/browser/litehtml/LiteHtmlHost.h"
#include "platform/files/TempFolder.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/GifFiles.h"

namespace {

namespace pw = platform::window;

// Writes a short chat into an HTML pane inside a headless frame, then judges the composed picture
// by counting pixels. The page folder has to be set before the lines are written, since the
// emotion is looked up there. Each line is followed by a scroll to the end. After that a grey back
// buffer is presented through the frame's sink, and the framebuffer is read for the colours.
pw::LRESULT FrameProc(pw::HWND h, pw::UINT m, pw::WPARAM w, pw::LPARAM l) {
    return pw::DefWindowProc(h, m, w, l);
}

TEST(ChatPageLookTest, ColouredLinesWithAnEmotionFollowTheEnd) {
    ASSERT_TRUE(pw::headless::Use());
    platform::files::TempFolder folder;
    folder.WriteFile("Emotion/01.gif", testsupport::MakeGif(20, 20, 0xFFCC00, 0));
    SetPageFolder(folder.Path().c_str());
    pw::WNDCLASS wc;
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "ChatLookFrame";
    pw::RegisterClass(wc);
    pw::HWND frame = pw::CreateWindowEx(0, "ChatLookFrame", "", pw::WS_VISIBLE, 0, 0, 260, 200,
                                        nullptr, nullptr);
    {
        // The inner scope destroys the pane before ResetWindows runs below.
        LiteHtmlHost host;
        ASSERT_EQ(host.Create(frame, nullptr), 1);
        // Leaves a one-pixel rim of the 260 x 200 frame on each side.
        host.Move(1, 1, 258, 198);
        host.LoadHtml("");
        // The body is left open so that later writes land inside it.
        host.WriteHtml("<html><body style=\"margin:2px\">", 0);
        const struct {
            const char* text;
            const char* colour;
        } lines[] = {
            {"【系统提示】欢迎来到游戏!", "ff0000"},
            {"玩家甲: 你好 <img src='Emotion\\01.gif' width=20 height=20 />", "000000"},
            {"玩家乙: 这一局打得真好, 再来一局吧, 下一局我一定赢回来!", "07a207"},
            {"自动关闭倒计时,剩余9秒", "ff0000"},
        };
        // Twelve lines overflow the pane, so the scroll to the end has somewhere to go.
        for (int round = 0; round < 3; ++round)
            for (const auto& line : lines) {
                // Comparing pointers is enough here: line refers to an element of the same array.
                // Only the very first line gets no break before it.
                if (round || line.text != lines[0].text) host.WriteHtml("<BR>", 0);
                host.WriteHtml(
                    (std::string("<FONT COLOR=\"#") + line.colour + "\">" + line.text + "</FONT>")
                        .c_str(),
                    0);
                host.ScrollTo(0, -1);
            }
        host.Flush();
        Texture back(260, 200, 0xFF404040);
        pw::GetWindowPresentSink(frame)->Present(
            {back.GetPixels(), back.GetStrideBytes(), 260, 200}, 0, 0, 260, 200, 0, 0);
        pw::headless::SaveWindowPng(frame, "ChatPageLook.png");
        const auto& fb = *pw::headless::GetFramebuffer(frame);
        int red = 0, green = 0, yellow = 0;
        // The rightmost 20 columns are left out because the scroll bar is drawn at that edge.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 240; ++x) {
                uint32_t p = fb.Pixel(x, y);
                int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                red += r > 150 && g < 100 && b < 100;  // glyph edges are blended
                // The emotion's yellow does not count as green: its green, 204, is below its red,
                // 255.
                green += g > r + 40 && g > b + 40;
                yellow += p == 0xFFFFCC00;
            }
        EXPECT_GT(red, 20);
        EXPECT_GT(green, 20);
        EXPECT_GT(yellow, 20 * 18);  // an emotion is on screen
        // Scrolled to the end: the last line (red) is near the bottom.
        int lastRed = 0;
        // Rows run downwards, so the last match is the lowest red row; with no red at all it stays
        // 0 and fails.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 240; ++x)
                if (((fb.Pixel(x, y) >> 16) & 0xFF) > 150 && ((fb.Pixel(x, y) >> 8) & 0xFF) < 100)
                    lastRed = y;
        EXPECT_GT(lastRed, 170);
        EXPECT_GT(host.ScrollY(), 0);
    }
    SetPageFolder(nullptr);
    pw::ResetWindows();
}

}  // namespace
