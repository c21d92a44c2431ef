// Child windows over their frame: composition into the presented frame,
// the areas they make the frame redraw, z-order, the mouse going to them
// first, and "static" windows that only hold others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/ChildWindows.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace {

namespace pw = platform::window;
using pw::HWND;

// Null outside the test body, so Proc records nothing while the fixture creates top or resets the
// windows.
std::vector<std::string>* g_log = nullptr;

// Shared by top and the "ChildTest" children, so the window text at the front of an entry tells
// who got the message. An entry reads "name message x,y" with the number in decimal: 513 is
// WM_LBUTTONDOWN, 522 WM_MOUSEWHEEL and 528 WM_PARENTNOTIFY.
pw::LRESULT Proc(HWND h, pw::UINT m, pw::WPARAM w, pw::LPARAM l) {
    if (g_log && (m == pw::WM_LBUTTONDOWN || m == pw::WM_PARENTNOTIFY || m == pw::WM_MOUSEWHEEL))
        g_log->push_back(pw::GetWindowText(h) + " " + std::to_string(m) + " " +
                         std::to_string(pw::GET_X_LPARAM(l)) + "," +
                         std::to_string(pw::GET_Y_LPARAM(l)));
    return pw::DefWindowProc(h, m, w, l);
}

class ChildWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pw::headless::Use());
        pw::WNDCLASS wc;
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = "ChildTest";
        pw::RegisterClass(wc);
        top = pw::CreateWindowEx(0, "ChildTest", "top", pw::WS_VISIBLE, 100, 100, 100, 80, nullptr,
                                 nullptr);
        g_log = &log;
    }
    void TearDown() override {
        // The log is a member and dies with the fixture, so the pointer to it is dropped before
        // the teardown sends its messages.
        g_log = nullptr;
        pw::ResetWindows();
    }
    HWND Child(const char* name, HWND parent, int x, int y, int w, int h,
               const char* cls = "ChildTest") {
        return pw::CreateWindowEx(0, cls, name, pw::WS_CHILD | pw::WS_VISIBLE, x, y, w, h, parent,
                                  nullptr);
    }
    // w and h are the picture's size, which may differ from the child's. The buffer is freed on
    // return, yet later presents must still show the colour.
    void Fill(HWND child, int w, int h, uint32_t colour) {
        std::vector<uint32_t> pixels(size_t(w) * h, colour);
        ASSERT_TRUE(pw::SetChildWindowPixels(child, {pixels.data(), w * 4, w, h}));
    }
    // Presents an opaque black frame of 400 bytes a row over the whole client area, so a pixel of
    // another colour came from a child.
    const pw::HeadlessPresentSink& Present() {
        std::vector<uint32_t> back(100 * 80, 0xFF000000);
        pw::GetWindowPresentSink(top)->Present({back.data(), 400, 100, 80}, 0, 0, 100, 80, 0, 0);
        return *pw::headless::GetFramebuffer(top);
    }
    // Taking the dirt also empties it, so a call reports only what changed since the one before.
    // Right and bottom are exclusive.
    std::string Dirt() {
        pw::RECT r;
        if (!pw::TakeChildWindowDirt(top, &r)) return "none";
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom);
    }
    void Pump() {
        pw::MSG msg;
        while (pw::PeekMessage(&msg, nullptr, 0, 0, pw::PM_REMOVE)) pw::DispatchMessage(&msg);
    }

    HWND top = nullptr;
    std::vector<std::string> log;
};

TEST_F(ChildWindowsTest, ChildrenAreComposedOverTheFrameInZOrderAndCutToTheirParent) {
    HWND a = Child("a", top, 10, 10, 30, 20);
    HWND b = Child("b", top, 30, 15, 30, 20);
    Fill(a, 30, 20, 0xFFFF0000);
    Fill(b, 40, 40, 0xFF00FF00);  // larger than the window: cut to it
    const auto& fb = Present();
    // Window a covers x 10 to 39 and y 10 to 29, b covers x 30 to 59 and y 15 to 34. So 59,34 is
    // b's last pixel, while 60,20 and 35,35 lie just outside it.
    EXPECT_EQ(fb.Pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(fb.Pixel(15, 15), 0xFFFF0000u);
    EXPECT_EQ(fb.Pixel(35, 20), 0xFF00FF00u);  // b was made later: in front
    EXPECT_EQ(fb.Pixel(59, 34), 0xFF00FF00u);
    EXPECT_EQ(fb.Pixel(60, 20), 0xFF000000u);
    EXPECT_EQ(fb.Pixel(35, 35), 0xFF000000u);
    // The two flags make the zeros for position and size count for nothing; only the z-order
    // changes.
    pw::SetWindowPos(a, pw::HWND_TOP, 0, 0, 0, 0, pw::SWP_NOMOVE | pw::SWP_NOSIZE);
    EXPECT_EQ(Present().Pixel(35, 20), 0xFFFF0000u);
    // A grandchild is cut to its parent's client area.
    HWND inner = Child("inner", b, 20, 0, 30, 30);
    // The grandchild starts at 30 + 20 = 50 across and 15 down and would reach 79,44, but b ends
    // at 59,34.
    Fill(inner, 30, 30, 0xFF0000FFu);
    const auto& again = Present();
    EXPECT_EQ(again.Pixel(55, 20), 0xFF0000FFu);
    EXPECT_EQ(again.Pixel(61, 20), 0xFF000000u);
    EXPECT_EQ(again.Pixel(55, 36), 0xFF000000u);
    pw::ShowWindow(b, pw::SW_HIDE);
    EXPECT_EQ(Present().Pixel(55, 20), 0xFF000000u);
    EXPECT_FALSE(pw::SetChildWindowPixels(top, {nullptr, 0, 1, 1}));
}

TEST_F(ChildWindowsTest, WhatAChildChangesIsTheFramesDirt) {
    HWND a = Child("a", top, 10, 10, 30, 20);
    EXPECT_EQ(Dirt(), "10,10,40,30");
    EXPECT_EQ(Dirt(), "none");
    Fill(a, 30, 20, 0xFFFF0000);
    EXPECT_EQ(Dirt(), "10,10,40,30");
    pw::SetWindowPos(a, nullptr, 50, 40, 30, 20, pw::SWP_NOZORDER);
    // One rectangle spans the old place 10,10,40,30 and the new one 50,40,80,60.
    EXPECT_EQ(Dirt(), "10,10,80,60");
    pw::ShowWindow(a, pw::SW_HIDE);
    EXPECT_EQ(Dirt(), "50,40,80,60");
    pw::ShowWindow(a, pw::SW_SHOW);
    EXPECT_EQ(Dirt(), "50,40,80,60");
    // Collapsed to nothing, then destroyed: the frame shows again where it was.
    pw::SetWindowPos(a, nullptr, 0, 0, 0, 0, pw::SWP_NOZORDER);
    // The empty rectangle at 0,0 is not joined in, or the result would start at 0,0.
    EXPECT_EQ(Dirt(), "50,40,80,60");
    pw::SetWindowPos(a, nullptr, 5, 5, 10, 10, pw::SWP_NOZORDER);
    // Drops the dirt of the resize so that the next check sees the destruction alone.
    Dirt();
    pw::DestroyWindow(a);
    EXPECT_EQ(Dirt(), "5,5,15,15");
    EXPECT_EQ(Dirt(), "none");
}

TEST_F(ChildWindowsTest, TheMouseReachesTheChildBeforeTheFrame) {
    HWND holder = Child("holder", top, 10, 10, 60, 40, "STATIC");
    ASSERT_NE(holder, nullptr);  // the system class needs no registration
    HWND pane = Child("pane", holder, 5, 5, 20, 20);
    EXPECT_EQ(pw::ChildWindowFromPoint(top, {20, 20}), pane);
    EXPECT_EQ(pw::ChildWindowFromPoint(top, {12, 12}), nullptr);  // the static lets it through
    EXPECT_EQ(pw::ChildWindowFromPoint(top, {80, 70}), nullptr);
    pw::headless::InjectMouse(top, pw::WM_LBUTTONDOWN, 20, 20, pw::MK_LBUTTON);
    pw::headless::InjectMouse(top, pw::WM_LBUTTONDOWN, 80, 70, pw::MK_LBUTTON);
    pw::headless::InjectMouse(top, pw::WM_MOUSEWHEEL, 20, 20, pw::WPARAM(120) << 16);
    Pump();
    // The press over pane first tells top, in top's coordinates, then reaches pane as 20 - 15 = 5.
    // The press at 80,70 hits no child. The wheel carries screen coordinates: 100 + 20 = 120.
    EXPECT_EQ(log, (std::vector<std::string>{"top 528 20,20", "pane 513 5,5", "top 513 80,70",
                                             "pane 522 120,120"}));
    // While the frame holds the mouse it keeps it; a child holding it gets
    // every message of the frame.
    log.clear();
    pw::SetCapture(top);
    pw::headless::InjectMouse(top, pw::WM_LBUTTONDOWN, 20, 20, pw::MK_LBUTTON);
    Pump();
    pw::SetCapture(pane);
    pw::headless::InjectMouse(top, pw::WM_LBUTTONDOWN, 90, 70, pw::MK_LBUTTON);
    Pump();
    pw::ReleaseCapture();
    // Under capture no parent notice is logged. The pane starts at 15,15 in top, so 90,70 turns
    // into 75,55 although it lies outside the pane.
    EXPECT_EQ(log, (std::vector<std::string>{"top 513 20,20", "pane 513 75,55"}));
    pw::ShowWindow(holder, pw::SW_HIDE);
    // The pane was not hidden itself; its hidden parent takes it out of the search.
    EXPECT_EQ(pw::ChildWindowFromPoint(top, {20, 20}), nullptr);
}

}  // namespace
