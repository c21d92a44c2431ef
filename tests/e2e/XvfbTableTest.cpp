// The client executable in a real SDL2 window on an Xvfb server of the
// test's own: it logs in and shows the table, which the test reads back from
// the X server (saved as XvfbTable.png beside the program), then the server
// goes away and the client ends by itself after its countdown.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/e2e/E2eKit.h"
#include "tests/e2e/XvfbScreen.h"
// After gtest: the X11 headers behind it define None and Bool.
#include "tests/platform/window/XvfbServer.h"

namespace {

using e2e::At;
using e2e::kScreenH;
using e2e::kScreenW;
using e2e::Rgb;
constexpr int kWindowW = 800;
constexpr int kWindowH = 600;

// The bounding box of the pixels that are not the X server's black root.
struct Box {
    int left = kScreenW, top = kScreenH, right = -1, bottom = -1;
};
Box Drawn(const std::string& rgb) {
    Box box;
    for (int y = 0; y < kScreenH; ++y)
        for (int x = 0; x < kScreenW; ++x) {
            const Rgb p = At(rgb, x, y);
            if (p.r + p.g + p.b == 0) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

TEST(XvfbTableTest, TheRealWindowShowsTheTableAndClosesAfterTheServer) {
    XvfbServer x;
    if (!x.Available()) GTEST_SKIP() << x.Problem();
    ASSERT_TRUE(x.Running()) << x.Problem();

    std::vector<std::string> args = {"--port", "0", "--room"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    auto server = std::make_unique<ServerProcess>(args);
    const int port = server->Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-xvfb", port);
    e2e::ClientProcess client("e2e-xvfb", "e2e-xvfb", e2e::QuietClient("sdl"));
    ASSERT_TRUE(client.Started());
    {
        e2e::LineWaiter lines(*server);
        ASSERT_FALSE(lines.Wait("client 1 login 1:1001:player result 0").empty());
        // Once the props are asked for, the room's users have come in before.
        EXPECT_FALSE(lines.Wait("client 1 recv 11050").empty());
    }

    // The window is drawn when a whole 800x600 frame stands on the screen.
    std::string shot;
    Box box;
    const long long end = MonotonicMs() + e2e::kLongWaitMs;
    do {
        usleep(200000);
        shot = x.Screenshot(0, 0, kScreenW, kScreenH);
        box = Drawn(shot);
    } while (MonotonicMs() < end &&
             (box.right - box.left + 1 < kWindowW || box.bottom - box.top + 1 < kWindowH));
    usleep(1000000);  // the seats' plates come with the users
    shot = x.Screenshot(0, 0, kScreenW, kScreenH);
    box = Drawn(shot);
    EXPECT_TRUE(e2e::SaveScreenPng(shot, e2e::DataFolder() + "XvfbTable.png"));
    EXPECT_EQ(kWindowW, box.right - box.left + 1);
    EXPECT_EQ(kWindowH, box.bottom - box.top + 1);
    // The table's felt is green below the title bar; the right column is light.
    for (auto [tx, ty] : {std::pair{50, 100}, {300, 500}, {550, 350}}) {
        const Rgb felt = At(shot, box.left + tx, box.top + ty);
        EXPECT_TRUE(felt.Felt()) << tx << "," << ty;
    }
    const Rgb column = At(shot, box.left + 700, box.top + 300);
    EXPECT_TRUE(column.Light());

    server.reset();  // the server goes away; the client counts down and ends
    std::remove(record.c_str());
    EXPECT_EQ(0, client.WaitExit(e2e::kLongWaitMs));
    const std::string log = client.Log();
    EXPECT_NE(std::string::npos, log.find("FrameworkVersion:")) << log;
}

}  // namespace
