// The frame loop and child windows: each frame lays the children over what
// the widgets drew and redraws the area a child leaves.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/ChildWindows.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace {

namespace pw = platform::window;

// Runs the real frame loop on a headless window under a manual clock and reads single pixels back
// from its framebuffer. The two colours tell the sources apart: kClear is what the loop paints
// where nothing lies, kChild fills the child window. The test takes one child through showing,
// moving and destroying, running the loop after each change because the pixels are checked on the
// frames it produces.
constexpr uint32_t kClear = 0xFF203040;
constexpr uint32_t kChild = 0xFFFF00FF;

pw::LRESULT ChildProc(pw::HWND h, pw::UINT m, pw::WPARAM w, pw::LPARAM l) {
    return pw::DefWindowProc(h, m, w, l);
}

class ChildWindowFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A static local, so the pools are set up once per process and later tests reuse the
        // stored result.
        static const bool pools = InitHandlePools();
        ASSERT_TRUE(pools);
        ASSERT_TRUE(pw::headless::Use());
        // The previous opener is kept so that TearDown can put it back for tests that follow in
        // the same process.
        m_opener = text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);
        root = new GuiKernel(nullptr);
        hwnd = root->CreateWindow("root", 200, 150, 0, nullptr);
        ASSERT_NE(hwnd, nullptr);
        pw::ShowWindow(hwnd, pw::SW_SHOW);
        pw::WNDCLASS wc;
        wc.lpfnWndProc = ChildProc;
        wc.lpszClassName = "FrameChild";
        pw::RegisterClass(wc);
    }
    void TearDown() override {
        GuiKernel::DestroyAll();
        text::SetGlyphSourceOpener(m_opener);
        pw::ResetWindows();
    }
    // Drives the loop without real waiting: each poll moves the clock by 1 ms, and once the end is
    // reached a quit message makes Run return. From 1000, RunFor(200) ends at 1200.
    void RunFor(uint64_t ms) {
        uint64_t end = clock.Milliseconds() + ms;
        int id = pw::AddPollSource([&] {
            clock.Advance(1);
            if (clock.Milliseconds() >= end) pw::PostQuitMessage(0);
        });
        EXPECT_EQ(root->Run(0, kClear, 30, 0), 1);
        // The callback refers to the local variable end, so it must be removed before this method
        // returns.
        pw::RemovePollSource(id);
    }
    const pw::HeadlessPresentSink& Screen() { return *pw::headless::GetFramebuffer(hwnd); }

    pw::ManualClock clock{1000};
    // Must stay below clock: members are built in declaration order and destroyed in reverse, and
    // this one is built from clock.
    pw::ScopedClock useClock{clock};
    text::GlyphSourceOpener m_opener = nullptr;
    GuiKernel* root = nullptr;
    pw::HWND hwnd = nullptr;
};

TEST_F(ChildWindowFrameTest, EachFrameLaysTheChildrenOverTheWidgets) {
    pw::HWND child = pw::CreateWindowEx(0, "FrameChild", "", pw::WS_CHILD | pw::WS_VISIBLE, 20, 30,
                                        40, 20, hwnd, nullptr);
    std::vector<uint32_t> pixels(40 * 20, kChild);
    // A row is 40 pixels of 4 bytes, hence the 160.
    ASSERT_TRUE(pw::SetChildWindowPixels(child, {pixels.data(), 160, 40, 20}));
    RunFor(200);
    EXPECT_EQ(Screen().Pixel(25, 35), kChild);
    // The child covers x 20 to 59, so 19 and 60 are the first columns outside it on either side.
    EXPECT_EQ(Screen().Pixel(19, 35), kClear);
    EXPECT_EQ(Screen().Pixel(60, 35), kClear);

    // Moved, the frame shows again where it was and the child where it went.
    pw::SetWindowPos(child, nullptr, 100, 100, 40, 20, pw::SWP_NOZORDER);
    RunFor(200);
    EXPECT_EQ(Screen().Pixel(25, 35), kClear);
    EXPECT_EQ(Screen().Pixel(105, 105), kChild);
    // The cursor over the child is not over the widgets.
    pw::RECT frame;
    pw::GetWindowRect(hwnd, &frame);
    // The child now covers (100, 100) to (139, 119), which takes in 110, 110 but not the 10, 10
    // used next. CheckHover has to run after each move before the result is read.
    pw::headless::SetCursorPos({frame.left + 110, frame.top + 110});
    root->CheckHover();
    EXPECT_EQ(root->IsCursorOutside(), 1);
    pw::headless::SetCursorPos({frame.left + 10, frame.top + 10});
    root->CheckHover();
    EXPECT_EQ(root->IsCursorOutside(), 0);
    pw::DestroyWindow(child);
    // Destroying the child is not enough by itself for the check below: the loop must run again to
    // paint over the area it left.
    RunFor(200);
    EXPECT_EQ(Screen().Pixel(105, 105), kClear);
}

}  // namespace
