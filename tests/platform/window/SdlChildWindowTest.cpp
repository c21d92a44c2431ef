// Child windows on the SDL2 backend under Xvfb: their pixels reach the X
// server over the frame, and SDL's mouse events go to the child under them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/ChildWindows.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"
#include "tests/platform/window/XvfbServer.h"

using namespace platform::window;

namespace {

std::vector<std::string> g_seen;

// Button releases are not recorded, so the ones pushed below leave no trace in g_seen.
LRESULT Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN || message == WM_PARENTNOTIFY)
        g_seen.push_back(GetWindowText(hwnd) + " " + std::to_string(message) + " " +
                         std::to_string(GET_X_LPARAM(lParam)) + "," +
                         std::to_string(GET_Y_LPARAM(lParam)));
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Keeps dispatching for the whole time instead of stopping at an empty queue, because the X server
// answers at its own pace. The short delay keeps the loop from spinning.
void PumpFor(int ms) {
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(ms);
    MSG msg;
    while (SDL_GetTicks64() < end) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        SDL_Delay(2);
    }
}

TEST(SdlChildWindow, ChildPixelsAndMouseGoThroughTheDesktop) {
    XvfbServer server;
    // An unavailable server skips the test; one that is available but not running fails it.
    if (!server.Available()) GTEST_SKIP() << server.Problem();
    ASSERT_TRUE(server.Running()) << server.Problem();
    ASSERT_TRUE(SelectWindowSystem("sdl")) << SDL_GetError();
    WNDCLASS wc;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "SdlChildTest";
    ASSERT_NE(RegisterClass(wc), 0);
    HWND top =
        CreateWindowEx(0, "SdlChildTest", "top", WS_POPUP, 40, 30, 320, 200, nullptr, nullptr);
    ASSERT_NE(top, nullptr);
    ShowWindow(top, SW_SHOW);
    HWND child = CreateWindowEx(0, "SdlChildTest", "child", WS_CHILD | WS_VISIBLE, 100, 50, 60, 40,
                                top, nullptr);
    ASSERT_NE(child, nullptr);
    PumpFor(200);
    std::vector<uint32_t> magenta(60 * 40, 0xFFFF00FF);
    // Rows are 60 * 4 = 240 bytes. The pixels are set before the frame is presented, so that the
    // present has them to compose.
    ASSERT_TRUE(SetChildWindowPixels(child, {magenta.data(), 240, 60, 40}));
    std::vector<uint32_t> frame(320 * 200, 0xFF0000FF);
    ASSERT_TRUE(
        GetWindowPresentSink(top)->Present({frame.data(), 1280, 320, 200}, 0, 0, 320, 200, 0, 0));
    PumpFor(50);
    std::string shot = server.Screenshot(40, 30, 320, 200);
    // Three bytes a pixel; stopping here on a short shot keeps the lambda below inside the string.
    ASSERT_EQ(shot.size(), size_t(320 * 200 * 3)) << server.Problem();
    auto at = [&](int x, int y) {
        // Packs red, green and blue without alpha, so 0xFFFF00FF reads back as 0xFF00FF.
        const auto* p = reinterpret_cast<const unsigned char*>(&shot[(y * 320 + x) * 3]);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(at(110, 60), 0xFF00FFu);
    // The child covers x 100 to 159 and y 50 to 89, so this is its last pixel; 99 and 160 lie just
    // past its sides.
    EXPECT_EQ(at(159, 89), 0xFF00FFu);
    EXPECT_EQ(at(99, 60), 0x0000FFu);
    EXPECT_EQ(at(160, 60), 0x0000FFu);

    SDL_Window* window = nullptr;
    // Pushed events need the SDL id of the window, which is found by trying 1 to 15.
    for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    g_seen.clear();
    // At y 60, x 110 lies over the child and x 10 over the bare frame.
    for (int x : {110, 10}) {
        SDL_Event e{};
        e.button.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = 60;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        SDL_Event up = e;
        up.button.type = SDL_MOUSEBUTTONUP;
        up.button.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&up), 1);
    }
    PumpFor(100);
    // The child sees 110 - 100 and 60 - 50; the press on the bare frame brings no parent notice.
    EXPECT_EQ(g_seen,
              (std::vector<std::string>{"top 528 110,60", "child 513 10,10", "top 513 10,60"}));
    // The windows go before the backend changes. The headless one is put back for tests that run
    // later in this process.
    ResetWindows();
    SelectWindowSystem("headless");
}

}  // namespace
