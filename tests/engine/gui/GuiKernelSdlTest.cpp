// The root window on the SDL2 backend under an Xvfb server of the test's own:
// the frame loop draws into a real window (read back from the X server),
// the real pointer moves over a widget and SDL button and key events reach
// it as a click and as keys.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/HandlePool.h"
#include "engine/gui/GuiKernel.h"
#include "platform/text/GlyphSource.h"
#include "platform/text/synthetic/SyntheticGlyphSource.h"
#include "platform/window/Clock.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/WindowSystem.h"
#include "tests/platform/window/XvfbServer.h"

namespace pw = platform::window;

namespace {

// Solid red, so that it stands out from the blue clear colour in the screenshot. Its handlers
// write what they receive into `events` in order of arrival, which the test compares as one
// string.
class Button : public GUI {
public:
    Button() { Create("button", 100, 60, nullptr, 0); }
    int OnDraw(int x, int y, int w, int h) override {
        GetPainter()->DrawRect(nullptr, x, y, w, h, 0xFFFF0000, 0xFFFF0000);
        return 1;
    }
    void OnLButton(int x, int y, int state) override {
        events.push_back("L" + std::to_string(state) + "@" + std::to_string(x) + "," +
                         std::to_string(y));
        GUI::OnLButton(x, y, state);
    }
    void OnKey(unsigned key, LPARAM, int down) override {
        events.push_back("Key" + std::to_string(key) + "," + std::to_string(down));
    }
    void OnChar(unsigned c, LPARAM) override { events.push_back("Char" + std::to_string(c)); }
    std::vector<std::string> events;
};

class Owner : public GuiKernelOwner {
public:
    const char* GetWndClassName() override { return nullptr; }
    void OnPreCreate(WndClassInfo*) override {}
    int OnClose(GuiKernel*) override { return 1; }
};

// The separator goes in once `out` holds something, so there is no leading space and an empty list
// gives an empty string.
std::string Join(const std::vector<std::string>& list) {
    std::string out;
    for (const std::string& s : list) out += (out.empty() ? "" : " ") + s;
    return out;
}

TEST(GuiKernelSdl, FramesReachTheScreenAndRealInputReachesTheWidget) {
    XvfbServer server;
    // A machine without the server skips the test, while a server that is available but did not
    // start fails it.
    if (!server.Available()) GTEST_SKIP() << server.Problem();
    ASSERT_TRUE(server.Running()) << server.Problem();
    ASSERT_TRUE(pw::SelectWindowSystem("sdl")) << SDL_GetError();
    ASSERT_TRUE(InitHandlePools());
    text::SetGlyphSourceOpener(text::OpenSyntheticGlyphSource);

    Owner owner;
    auto* root = new GuiKernel(&owner);
    HWND hwnd = root->CreateWindow("SDL root", 320, 200, 353, nullptr);
    ASSERT_NE(hwnd, nullptr);
    auto* button = new Button;
    root->AppendChild(button, 20, 20);
    root->SetFocusWidget(button);
    pw::ShowWindow(hwnd, pw::SW_SHOW);
    SDL_Window* window = nullptr;
    // The native SDL window is needed for warping the pointer and addressing events. SDL numbers
    // its windows from 1, so the first id that resolves is taken.
    for (Uint32 id = 1; id < 16 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);

    // Runs the loop for `ms` of real time; `then` runs once at its start.
    auto runFor = [&](uint64_t ms, std::function<void()> then) {
        uint64_t end = pw::TickCount() + ms;
        bool done = false;
        // The callback runs inside the loop: `then` goes off on the first pass, and a quit is
        // posted once the time is up, which makes Run return.
        int source = pw::AddPollSource([&] {
            if (!done && then) then();
            done = true;
            if (pw::TickCount() >= end) pw::PostQuitMessage(0);
        });
        EXPECT_EQ(root->Run(0, 0xFF0000FF, 30, 1), 1);
        // The callback refers to locals of this lambda, so it has to be removed before they go out
        // of scope.
        pw::RemovePollSource(source);
    };
    runFor(300, nullptr);

    pw::RECT rect;
    pw::GetWindowRect(hwnd, &rect);
    // The server's screen is 1024 x 768, so a centred window of 320 x 200 starts at 352,284.
    EXPECT_EQ(rect.left, (1024 - 320) / 2);
    EXPECT_EQ(rect.top, (768 - 200) / 2);
    std::string shot = server.Screenshot(rect.left, rect.top, 320, 200);
    // Three bytes a pixel make 192000 bytes. The size is checked first because `at` indexes the
    // string without a bounds check.
    ASSERT_EQ(shot.size(), size_t(320 * 200 * 3)) << server.Problem();
    auto at = [&](int x, int y) {
        const auto* p = reinterpret_cast<const unsigned char*>(&shot[(y * 320 + x) * 3]);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    };
    // The button covers x 20 to 119 and y 20 to 79, so 50,40 lies inside it and 200,150 outside.
    EXPECT_EQ(at(50, 40), 0xFF0000u);    // the button
    EXPECT_EQ(at(200, 150), 0x0000FFu);  // the clear colour

    SDL_Event press{};
    press.button.type = SDL_MOUSEBUTTONDOWN;
    press.button.windowID = SDL_GetWindowID(window);
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    press.button.clicks = 1;
    press.button.x = 50;
    press.button.y = 40;
    SDL_Event release = press;
    release.button.type = SDL_MOUSEBUTTONUP;
    release.button.state = SDL_RELEASED;
    SDL_Event key{};
    key.key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(window);
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    // The real pointer goes over the button first, so the root sees the cursor
    // inside its window.
    runFor(300, [&] { SDL_WarpMouseInWindow(window, 50, 40); });
    runFor(300, [&] {
        SDL_PushEvent(&press);
        SDL_PushEvent(&release);
        SDL_PushEvent(&key);
    });
    // Window point 50,40 less the button's origin 20,20 gives 30,20. State 1 is the press, 0 the
    // release and 2 the click that follows it. The one key-down event yields both a key and a
    // character.
    EXPECT_EQ(Join(button->events), "L1@30,20 L0@30,20 L2@30,20 Key13,1 Char13");

    EXPECT_EQ(root->Destroy(), 1);
    EXPECT_FALSE(pw::IsWindow(hwnd));
    pw::SelectWindowSystem("headless");
}

}  // namespace
