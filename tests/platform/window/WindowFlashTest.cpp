// The attention request and the foreground window on the headless backend.
#include <gtest/gtest.h>

#include "platform/window/Messages.h"
#include "platform/window/WindowFlash.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

using namespace platform::window;

namespace {

LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Each test starts with a hidden top-level window and one child in it, and TearDown resets the
// windows before the next test.
class WindowFlash : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(headless::Use());
        WNDCLASS wc;
        wc.lpfnWndProc = Plain;
        wc.lpszClassName = "Plain";
        ASSERT_NE(RegisterClass(wc), 0);
        top = CreateWindowEx(0, "Plain", "top", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr);
        child = CreateWindowEx(0, "Plain", "", WS_CHILD, 0, 0, 50, 50, top, nullptr);
        ASSERT_TRUE(top && child);
    }
    void TearDown() override { ResetWindows(); }
    HWND top = nullptr;
    HWND child = nullptr;
};

TEST_F(WindowFlash, FlashingAChildFlashesItsTopLevelWindow) {
    EXPECT_TRUE(FlashWindow(child));
    EXPECT_TRUE(FlashWindow(top));
    // The child's request is counted on its top-level window, so the two calls add up to 2 there
    // and leave the child at 0.
    EXPECT_EQ(2, headless::GetNativeState(top).flashes);
    EXPECT_EQ(0, headless::GetNativeState(child).flashes);
    DestroyWindow(top);
    // The handle of a destroyed window is refused just like a null one.
    EXPECT_FALSE(FlashWindow(top));
    EXPECT_FALSE(FlashWindow(nullptr));
}

TEST_F(WindowFlash, TheForegroundWindowIsTheTopLevelWindowOfTheFocus) {
    // Existing windows are not enough: without a focus there is no foreground window.
    EXPECT_EQ(nullptr, GetForegroundWindow());
    SetFocus(child);
    EXPECT_EQ(top, GetForegroundWindow());
    // Reported for the top-level window although the focus was set on its child.
    NativeFocus(top, false);  // the desktop turned to another program
    EXPECT_EQ(nullptr, GetForegroundWindow());
}

}  // namespace
