// The client in this process in a real SDL2 window on an Xvfb server of the
// test's own: the start button is pressed through SDL's mouse events, the
// deal comes, and the screen read back from the X server shows the own hand
// along the bottom of the table (saved as XvfbDeal.png beside the program).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/gui/uiButton.h"
#include "game/CardSprite.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"
#include "tests/e2e/XvfbScreen.h"
// After gtest: the X11 headers behind it define None and Bool.
#include "tests/platform/window/XvfbServer.h"

namespace {

using e2e::At;
using e2e::kScreenH;
using e2e::kScreenW;
using e2e::Rgb;

// The shown 800x600 window of the run (the loading window is another size).
SDL_Window* TableWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* w = SDL_GetWindowFromID(id);
        int width = 0, height = 0;
        if (w) SDL_GetWindowSize(w, &width, &height);
        if (w && width == 800 && height == 600 && (SDL_GetWindowFlags(w) & SDL_WINDOW_SHOWN))
            return w;
    }
    return nullptr;
}

void PushClick(SDL_Window* window, int x, int y) {
    SDL_Event motion{};
    motion.motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(window);
    motion.motion.x = x;
    motion.motion.y = y;
    SDL_PushEvent(&motion);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.button.type = type;
        e.button.windowID = SDL_GetWindowID(window);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}

TEST(XvfbDealTest, TheRealWindowShowsTheDealtHandAtTheBottom) {
    XvfbServer x;
    if (!x.Available()) GTEST_SKIP() << x.Problem();
    ASSERT_TRUE(x.Running()) << x.Problem();

    std::vector<std::string> args = {"--port",         "0", "--game", "--seed", "5",
                                     "--turn-seconds", "99"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-xvfb-deal", port);

    struct Seen {
        bool clicked = false;
        int dealtFrames = 0;
        std::string shot;
        int windowX = 0, windowY = 0;
        int handX = 0, handY = 0, handW = 0, handH = 0, handCards = 0;
        int tableX = 0, tableY = 0, tableW = 0, tableH = 0;
    } seen;
    e2e::ProbedModule module;
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (module.seen.frames > 30 * 120) platform::window::PostQuitMessage(1);  // a stuck run
        SDL_Window* window = TableWindow();
        if (!window) return;
        if (!seen.clicked && table.Online() && table.StartButton()->IsVisible()) {
            seen.clicked = true;
            GUI* start = table.StartButton();
            PushClick(window, start->GetAbsX() + start->GetWidth() / 2,
                      start->GetAbsY() + start->GetHeight() / 2);
            return;
        }
        // All the cards in, drawn and on the X server.
        CardArea* hand = table.HandArea(SEAT_OWN);
        if (table.Phase() != 2 || ++seen.dealtFrames < 30) return;
        SDL_GetWindowPosition(window, &seen.windowX, &seen.windowY);
        seen.handX = hand->GetAbsX();
        seen.handY = hand->GetAbsY();
        seen.handW = hand->GetWidth();
        seen.handH = hand->GetHeight();
        seen.handCards = hand->GetChildCount();
        seen.tableX = table.GetAbsX();
        seen.tableY = table.GetAbsY();
        seen.tableW = table.GetWidth();
        seen.tableH = table.GetHeight();
        seen.shot = x.Screenshot(0, 0, kScreenW, kScreenH);
        platform::window::PostQuitMessage(0);
    };
    e2e::RunClient("e2e-xvfb-deal", module, "none", "sdl");
    SDL_Quit();  // off the X server before the test's Xvfb goes
    std::remove(record.c_str());

    EXPECT_TRUE(seen.clicked);
    ASSERT_EQ(size_t(kScreenW) * kScreenH * 3, seen.shot.size()) << "no screenshot after the deal";
    EXPECT_TRUE(e2e::SaveScreenPng(seen.shot, e2e::DataFolder() + "XvfbDeal.png"));
    EXPECT_GE(seen.handCards, 40);

    // The hand lies in the lower half of the table, and across its middle
    // row the screen shows cards (light faces), not felt.
    EXPECT_GT(seen.handY - seen.tableY, seen.tableH / 2);
    const int row = seen.windowY + seen.handY + seen.handH / 2;
    int light = 0, samples = 0;
    for (int dx = seen.handW / 8; dx < seen.handW * 7 / 8; dx += 4, ++samples)
        light += At(seen.shot, seen.windowX + seen.handX + dx, row).Light();
    EXPECT_GT(light, samples / 3) << "the hand's row is not cards";
    // Above the hand, the table's felt.
    EXPECT_TRUE(
        At(seen.shot, seen.windowX + seen.tableX + 40, seen.windowY + seen.tableY + 100).Felt());
    EXPECT_TRUE(At(seen.shot, seen.windowX + seen.tableX + seen.tableW - 40,
                   seen.windowY + seen.tableY + 100)
                    .Felt());
}

}  // namespace
