// The SDL2 backend on a real X server: the test starts Xvfb on a free display,
// opens a window, presents pixels and reads them back from the X server,
// and sends input through SDL as events that the backend turns into messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/window/AppIcon.h"
#include "platform/window/Clipboard.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/VirtualKeys.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"
// After gtest: the X11 headers behind it define None and Bool.
#include <SDL_syswm.h>

#include "tests/platform/window/XvfbServer.h"

using namespace platform::window;

namespace {

// One message as the window procedure saw it. The handle is left out because each test here drives
// a single window, and the defaulted comparison lets whole lists be compared at once.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
};

// Global because a window procedure is a free function with no access to the fixture. SetUp
// empties it last and ExpectInput empties it after each comparison, so a test sees only what its
// own events caused.
std::vector<Received> g_input;

// The two ranges lean on the numeric order of the message constants: a number between the ends
// counts as input even if it is not named here. Moves, sizes and paints stay out of the record, so
// their timing cannot disturb a comparison.
bool IsInput(UINT m) {
    return (m >= WM_KEYDOWN && m <= WM_SYSCHAR) || (m >= WM_MOUSEMOVE && m <= WM_MOUSEWHEEL) ||
           m == WM_IME_CHAR || m == WM_CLOSE;
}

// Recorded input is answered with 0 and does not reach DefWindowProc. That is why WM_CLOSE can be
// tested without the default handling acting on the window.
LRESULT InputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsInput(message)) {
        // Key lParams keep only what the test sets: the Alt, repeat and up bits.
        LPARAM kept = (message >= WM_KEYDOWN && message <= WM_SYSCHAR)
                          ? (lParam & (KF_ALTDOWN_BIT | KF_REPEAT_BIT | KF_UP_BIT))
                          : lParam;
        // Only messages in the key range are masked. Mouse messages keep their position, and
        // WM_IME_CHAR keeps its full lParam because it lies outside that range.
        g_input.push_back({message, wParam, kept});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

std::string Describe(const std::vector<Received>& list) {
    std::string out;
    for (const Received& r : list)
        out += "{" + std::to_string(r.message) + " " + std::to_string(r.wParam) + " " +
               std::to_string(r.lParam) + "} ";
    return out;
}

// Pumps for `ms` milliseconds of real time.
void PumpFor(int ms) {
    // The deadline is in real time because the X server answers asynchronously: an empty queue
    // does not mean that nothing more will arrive.
    Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(ms);
    MSG msg;
    while (SDL_GetTicks64() < end) {
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        // A short sleep between two drains keeps the loop from spinning while it waits for the
        // server.
        SDL_Delay(2);
    }
}

// One Xvfb server serves the whole suite, while SetUp creates a new window for each test and finds
// the SDL window behind it.
class SdlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_server = new XvfbServer(); }
    // The windows go and the backend changes while the server still runs. Deleting the server
    // first would leave SDL connected to a display that no longer exists.
    static void TearDownTestSuite() {
        ResetWindows();
        SelectWindowSystem("headless");
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        // A machine without a usable server skips the test, but a server that is available and did
        // not start is a failure.
        if (!s_server->Available()) GTEST_SKIP() << s_server->Problem();
        ASSERT_TRUE(s_server->Running()) << s_server->Problem();
        ASSERT_TRUE(SelectWindowSystem("sdl")) << SDL_GetError();
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = InputProc;
        wc.lpszClassName = "SdlTest";
        ASSERT_NE(RegisterClass(wc), 0);
        m_hwnd =
            CreateWindowEx(0, "SdlTest", "测试窗口", WS_POPUP, 40, 30, 320, 200, nullptr, nullptr);
        ASSERT_NE(m_hwnd, nullptr);
        ShowWindow(m_hwnd, SW_SHOW);
        // Gives the window time to appear on the server. Input caused by its appearance lands in
        // g_input and is thrown away at the end of SetUp.
        PumpFor(200);
        // The SDL window is looked up from outside the backend: first the one under the pointer,
        // then by id. The id need not be 1 once other windows have existed, so the loop tries the
        // ids up to 15.
        m_window = SDL_GetMouseFocus() ? SDL_GetMouseFocus() : SDL_GetWindowFromID(1);
        for (Uint32 id = 1; id < 16 && !m_window; ++id) m_window = SDL_GetWindowFromID(id);
        ASSERT_NE(m_window, nullptr);
        g_input.clear();
    }

    // SDL_PushEvent copies the event and returns 1 when it was queued, 0 when a filter dropped it
    // and a negative value on error. The assertion leaves only this helper, so a failed push does
    // not stop the calling test.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    // The position is relative to the window, as SDL reports it. The click count is what tells a
    // double click: the second press in the mouse test carries 2.
    SDL_Event Button(Uint32 type, Uint8 clicks, int x, int y) {
        SDL_Event e{};
        e.button.type = type;
        e.button.windowID = SDL_GetWindowID(m_window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = clicks;
        e.button.x = x;
        e.button.y = y;
        return e;
    }

    // The scancode is derived from the key symbol through SDL's current layout, so the two agree.
    // The repeat field stays 0, which marks a first press.
    SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.key.type = type;
        e.key.windowID = SDL_GetWindowID(m_window);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        return e;
    }

    // Compares the whole list, so an extra, missing or reordered message fails as well as a wrong
    // one. Clearing afterwards lets a test call this again for its next step.
    void ExpectInput(const std::vector<Received>& expected) {
        PumpFor(100);
        EXPECT_EQ(g_input, expected)
            << "got " << Describe(g_input) << "\nwanted " << Describe(expected);
        g_input.clear();
    }

    static XvfbServer* s_server;
    HWND m_hwnd = nullptr;
    SDL_Window* m_window = nullptr;
};

XvfbServer* SdlWindow::s_server = nullptr;

TEST_F(SdlWindow, TopmostReachesTheNativeWindow) {
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros meaningless, so only the stacking order
    // changes.
    ASSERT_TRUE(SetWindowPos(m_hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    PumpFor(50);
    EXPECT_NE(0u, SDL_GetWindowFlags(m_window) & SDL_WINDOW_ALWAYS_ON_TOP);
    ASSERT_TRUE(SetWindowPos(m_hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    PumpFor(50);
    EXPECT_EQ(0u, SDL_GetWindowFlags(m_window) & SDL_WINDOW_ALWAYS_ON_TOP);
}

TEST_F(SdlWindow, PresentedPixelsReachTheXServer) {
    constexpr int kWidth = 320, kHeight = 200;
    std::vector<uint32_t> pixels(kWidth * kHeight);
    // Left half opaque red, right half opaque blue, as 0xAARRGGBB. The border at x = 160 is what
    // the partial present below straddles.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) pixels[y * kWidth + x] = x < 160 ? 0xFFFF0000 : 0xFF0000FF;
    PresentSink* sink = GetWindowPresentSink(m_hwnd);
    ASSERT_NE(sink, nullptr);
    PresentImage image{pixels.data(), kWidth * 4, kWidth, kHeight};
    ASSERT_TRUE(sink->Present(image, 0, 0, kWidth, kHeight, 0, 0));
    // A second, partial present only changes its rectangle.
    std::vector<uint32_t> green(kWidth * kHeight, 0xFF00FF00);
    PresentImage greenImage{green.data(), kWidth * 4, kWidth, kHeight};
    // Covers x 150 to 169 and y 100 to 109, with source and target at the same place.
    ASSERT_TRUE(sink->Present(greenImage, 150, 100, 20, 10, 150, 100));
    PumpFor(50);

    // The screenshot is taken in screen coordinates, so it starts at 40, 30, where SetUp placed
    // the window.
    std::string shot = s_server->Screenshot(40, 30, kWidth, kHeight);
    ASSERT_EQ(shot.size(), size_t(kWidth * kHeight * 3)) << s_server->Problem();
    auto at = [&](int x, int y) {
        // Three bytes per pixel, red first. Reading them as unsigned char avoids sign extension of
        // values above 127.
        const auto* p = reinterpret_cast<const unsigned char*>(&shot[(y * kWidth + x) * 3]);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    EXPECT_EQ(at(300, 190), 0x0000FFu);
    // This point was red and the next one blue before the second present; both must be green now.
    // The last point lies below the rectangle and must still be blue.
    EXPECT_EQ(at(155, 105), 0x00FF00u);
    EXPECT_EQ(at(165, 105), 0x00FF00u);
    EXPECT_EQ(at(165, 115), 0x0000FFu);
}

TEST_F(SdlWindow, MouseEventsBecomeMouseMessages) {
    // The real pointer moves, so SDL reports the motion from the X server.
    SDL_WarpMouseInWindow(m_window, 30, 20);
    PumpFor(150);
    ASSERT_FALSE(g_input.empty());
    // Only the last message is checked, as the warp may be reported in more than one motion.
    EXPECT_EQ(g_input.back(), (Received{WM_MOUSEMOVE, 0, MAKELPARAM(30, 20)}));
    g_input.clear();
    POINT cursor;
    GetCursorPos(&cursor);
    // Screen position: the window's origin 40, 30 plus 30, 20 inside it gives 70, 50.
    EXPECT_EQ(cursor.x, 70);
    EXPECT_EQ(cursor.y, 50);
    EXPECT_EQ(WindowFromPoint(cursor), m_hwnd);

    Push(Button(SDL_MOUSEBUTTONDOWN, 1, 30, 20));
    Push(Button(SDL_MOUSEBUTTONUP, 1, 30, 20));
    Push(Button(SDL_MOUSEBUTTONDOWN, 2, 31, 21));
    Push(Button(SDL_MOUSEBUTTONUP, 2, 31, 21));
    SDL_Event wheel{};
    wheel.wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = SDL_GetWindowID(m_window);
    // Two notches towards the user in one event, which must come out as two wheel messages of one
    // notch each.
    wheel.wheel.y = -2;
    Push(wheel);
    // The signed delta sits in the high word: with a WHEEL_DELTA of 120, -120 becomes 0xFF88. The
    // wheel messages carry the screen position 70, 50, while the button messages carry client
    // coordinates.
    WPARAM down = static_cast<WPARAM>(MAKELONG(0, static_cast<uint16_t>(-WHEEL_DELTA)));
    ExpectInput({{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20)},
                 {WM_LBUTTONUP, 0, MAKELPARAM(30, 20)},
                 {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(31, 21)},
                 {WM_LBUTTONUP, 0, MAKELPARAM(31, 21)},
                 {WM_MOUSEWHEEL, down, MAKELPARAM(70, 50)},
                 {WM_MOUSEWHEEL, down, MAKELPARAM(70, 50)}});
}

TEST_F(SdlWindow, KeysAndTextBecomeKeyAndCharacterMessages) {
    Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE));
    Push(Key(SDL_KEYUP, SDLK_RETURN, KMOD_NONE));
    // Ctrl+C must yield the control character 3, C being the third letter. It comes from the key
    // event, since no text event is pushed for it.
    Push(Key(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL));
    // Alt turns the press into WM_SYSKEYDOWN with the Alt bit. It adds no WM_CLOSE of its own: the
    // single one expected belongs to the close event pushed below.
    Push(Key(SDL_KEYDOWN, SDLK_F4, KMOD_LALT));
    SDL_Event text{};
    text.text.type = SDL_TEXTINPUT;
    text.text.windowID = SDL_GetWindowID(m_window);
    SDL_strlcpy(text.text.text, "a\xE4\xB8\xAD", sizeof(text.text.text));  // "a中" in UTF-8
    Push(text);
    SDL_Event close{};
    close.window.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = SDL_GetWindowID(m_window);
    Push(close);
    ExpectInput({{WM_KEYDOWN, VK_RETURN, 0},
                 {WM_CHAR, 13, 0},
                 {WM_KEYUP, VK_RETURN, KF_REPEAT_BIT | KF_UP_BIT},
                 {WM_KEYDOWN, 'C', 0},
                 {WM_CHAR, 3, 0},
                 {WM_SYSKEYDOWN, VK_F4, KF_ALTDOWN_BIT},
                 {WM_CHAR, 'a', 0},
                 {WM_IME_CHAR, 0xD6D0, 1},  // 中 in GBK, one character
                 {WM_CLOSE, 0, 0}});
    EXPECT_TRUE(IsWindow(m_hwnd));  // closing is the window procedure's decision
}

TEST_F(SdlWindow, InterruptAndTerminateKeepTheirDefaultAction) {
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction action {};
        // A null new action makes sigaction only read the current one. SDL can install its own
        // handlers for these two signals when it starts, which would show up here as something
        // other than SIG_DFL.
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}

TEST_F(SdlWindow, InputMethodsThatCanShowTheirOwnCompositionAreAskedTo) {
    // SDL_FALSE is the answer for a hint that is not set, so this passes only if the hint was
    // really turned on.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_IME_INTERNAL_EDITING, SDL_FALSE));
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_IME_SHOW_UI, SDL_FALSE));
}

TEST_F(SdlWindow, PlacementAndClipboardGoThroughTheDesktop) {
    ASSERT_TRUE(SetWindowPos(m_hwnd, HWND_TOP, 60, 50, 400, 300, 0));
    int w = 0, h = 0;
    // Read without pumping first, so the new size must have reached SDL by the time SetWindowPos
    // returned.
    SDL_GetWindowSize(m_window, &w, &h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    ASSERT_TRUE(SetClipboardText("中文"));
    std::string back;
    ASSERT_TRUE(GetClipboardText(&back));
    EXPECT_EQ(back, "中文");
}

TEST_F(SdlWindow, TheWindowShowsTheProgramsIcon) {
    SDL_SysWMinfo info;
    // SDL checks the version in the structure before filling it, so it has to be set before the
    // call.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(m_window, &info)) << SDL_GetError();
    ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
    std::vector<unsigned long> icon = s_server->WindowIcon(info.info.x11.window);
    IconImage expected = GetIconImage(LoadIcon(IDI_APPLICATION));
    // The icon property holds the width, the height and then one element per pixel, hence the 2
    // extra elements.
    ASSERT_EQ(icon.size(), 2 + expected.argb.size());
    EXPECT_EQ(icon[0], static_cast<unsigned long>(expected.width));
    EXPECT_EQ(icon[1], static_cast<unsigned long>(expected.height));
    // Differences are counted rather than asserted one by one, so a wrong icon gives one failure
    // instead of one per pixel.
    size_t differing = 0;
    for (size_t i = 0; i < expected.argb.size(); ++i)
        if ((icon[2 + i] & 0xFFFFFFFFu) != expected.argb[i]) ++differing;
    EXPECT_EQ(differing, 0u);
}

TEST_F(SdlWindow, AMinimiseWithoutAWindowManagerLeavesTheWindowRestored) {
    // Xvfb runs no window manager, so nobody iconifies the window: it must
    // not be marked minimised, or it would never be drawn again.
    ShowWindow(m_hwnd, SW_MINIMIZE);
    PumpFor(300);
    EXPECT_FALSE(IsIconic(m_hwnd));
    EXPECT_TRUE(IsWindowVisible(m_hwnd));
    EXPECT_EQ(GetWindowStyle(m_hwnd) & WS_MINIMIZE, 0u);
}

}  // namespace
