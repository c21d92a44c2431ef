// Message-only windows and window user data on the headless backend: such a
// window has no native window, cannot be shown, outlives other windows, and
// takes messages posted from other threads.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/window/MessageQueue.h"
#include "platform/window/MessageWindow.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

using namespace platform::window;

namespace {

std::vector<std::pair<UINT, WPARAM>> g_received;
// Overwritten with each recorded message, so it holds what the last one saw.
LPARAM g_userDataSeen = 0;

LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages below WM_APP are left out, so those the window system sends by itself do not upset
    // the count.
    if (message >= WM_APP) {
        g_received.push_back({message, wParam});
        g_userDataSeen = GetWindowLongPtr(hwnd, GWLP_USERDATA);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

class MessageWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(headless::Use());
        WNDCLASS wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "Receiver";
        ASSERT_NE(RegisterClass(wc), 0);
        // The list is global and would otherwise carry over from the test before.
        g_received.clear();
    }
    void TearDown() override { ResetWindows(); }
    void Pump() {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    }
};

TEST_F(MessageWindow, HasNoNativeWindowCannotBeShownAndOutlivesOtherWindows) {
    HWND top = CreateWindowEx(0, "Receiver", "top", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr);
    // The HWND_MESSAGE parent makes the window message-only, whatever WS_VISIBLE and WS_CHILD ask
    // for.
    HWND hidden = CreateWindowEx(0, "Receiver", "hidden", WS_VISIBLE | WS_CHILD, 0, 0, 10, 10,
                                 HWND_MESSAGE, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(headless::GetNativeState(hidden).exists);
    EXPECT_FALSE(IsWindowVisible(hidden));
    ShowWindow(hidden, SW_SHOW);
    // The second way to show a window: SWP_SHOWWINDOW must have no more effect than SW_SHOW.
    SetWindowPos(hidden, HWND_TOP, 5, 5, 20, 20, SWP_SHOWWINDOW);
    EXPECT_FALSE(IsWindowVisible(hidden));
    // The parent reads as null, not as HWND_MESSAGE.
    EXPECT_EQ(GetParent(hidden), nullptr);
    EXPECT_EQ(GetWindowPresentSink(hidden), nullptr);
    EXPECT_EQ(GetWindowText(hidden), "hidden");

    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_TRUE(IsWindow(hidden));
    ASSERT_TRUE(DestroyWindow(hidden));
    EXPECT_FALSE(IsWindow(hidden));
}

TEST_F(MessageWindow, UserDataIsKeptPerWindowAndOnlyUnderItsIndex) {
    HWND a = CreateWindowEx(0, "Receiver", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    HWND b = CreateWindowEx(0, "Receiver", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
    int object = 0;
    // An address as the value checks that a full pointer survives the round trip through LPARAM.
    const LPARAM value = reinterpret_cast<LPARAM>(&object);
    EXPECT_EQ(GetWindowLongPtr(a, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtr(a, GWLP_USERDATA, value), 0);
    EXPECT_EQ(SetWindowLongPtr(b, GWLP_USERDATA, 7), 0);
    EXPECT_EQ(GetWindowLongPtr(a, GWLP_USERDATA), value);
    EXPECT_EQ(GetWindowLongPtr(b, GWLP_USERDATA), 7);
    // A set returns the value it replaces, hence 0 on the first write and the address here.
    EXPECT_EQ(SetWindowLongPtr(a, GWLP_USERDATA, 0), value);
    EXPECT_EQ(SetWindowLongPtr(a, -4, 1), 0);
    // The write under -4 returned 0 and stored nothing, so the read gives 0 rather than 1.
    EXPECT_EQ(GetWindowLongPtr(a, -4), 0);
    DestroyWindow(b);
    // A destroyed window reads as 0, not as the 7 it held.
    EXPECT_EQ(GetWindowLongPtr(b, GWLP_USERDATA), 0);
    EXPECT_EQ(SetWindowLongPtr(b, GWLP_USERDATA, 1), 0);
}

TEST_F(MessageWindow, TakesPostsFromOtherThreadsInTheirOrder) {
    HWND hidden = CreateWindowEx(0, "Receiver", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
    SetWindowLongPtr(hidden, GWLP_USERDATA, 42);
    std::thread poster([hidden] {
        for (WPARAM i = 0; i < 200; ++i) PostMessage(hidden, WM_APP + 1, i, 0);
    });
    // Joining first puts all 200 posts ahead of the next one, so the WM_APP + 2 message must come
    // out last.
    poster.join();
    PostMessage(hidden, WM_APP + 2, 0, 0);
    Pump();
    // An ASSERT, because the loop below indexes the first 200 entries.
    ASSERT_EQ(g_received.size(), 201u);
    for (WPARAM i = 0; i < 200; ++i) EXPECT_EQ(g_received[i], std::make_pair(WM_APP + 1, i));
    EXPECT_EQ(g_received.back().first, WM_APP + 2u);
    EXPECT_EQ(g_userDataSeen, 42);
    DestroyWindow(hidden);
    // A post to a destroyed window is refused.
    EXPECT_FALSE(PostMessage(hidden, WM_APP, 0, 0));
}

}  // namespace
