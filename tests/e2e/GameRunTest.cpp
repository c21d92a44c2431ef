// A whole game in trustee mode: the client in this process presses start,
// takes the deal, lets its clock run out so the server plays for it, and
// watches three robots and its own seat play to the result panel. Every
// game message is checked on both sides: the server decoded and took all the
// client sent, and every message the table got had the size it reads.
// E2eDeal.png and E2eResult.png are saved beside the program.
#include <gtest/gtest.h>

#include "engine/gui/uiButton.h"
#include "game/CardSprite.h"
#include "game/ResultPanels.h"
#include "game/wire/GameMessages.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

int CountLines(const ServerProcess& server, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : server.Lines()) n += line.rfind(prefix, 0) == 0;
    return n;
}

constexpr int kOthers[] = {SEAT_LEFT, SEAT_RIGHT, SEAT_TOP};

uint32_t Centre(e2e::ProbedTable& table, GUI* w) {
    const auto* screen = table.Screen();
    const int x = w->GetAbsX() + w->GetWidth() / 2, y = w->GetAbsY() + w->GetHeight() / 2;
    if (!screen || x < 0 || y < 0 || x >= screen->GetWidth() || y >= screen->GetHeight()) return 0;
    return screen->Pixel(x, y) & 0xFFFFFF;
}

TEST(GameRunTest, AWholeGameInTrusteeModeAgainstThreeRobots) {
    std::vector<std::string> args = {"--port",
                                     "0",
                                     "--game",
                                     "--seed",
                                     "11",
                                     "--robot-delay-ms",
                                     "100",
                                     "--turn-seconds",
                                     "1",
                                     "--trustee-seconds",
                                     "1",
                                     "--result-seconds",
                                     "60",
                                     "--media",
                                     "127.0.0.1:8906:1"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-game", port);
    const std::string folder = e2e::DataFolder();

    struct Seen {
        bool started = false, dealt = false, trustee = false, result = false;
        int dealtFrames = 0, resultFrames = 0;
        uint32_t handBefore = 0, handAfter = 0;
        int handCards = 0, handTop = 0, tableHeight = 0;
        // The other seats: the felt where their plays go, before the deal,
        // and whether their cards were seen there.
        uint32_t feltAt[kSeatCount] = {};
        int showingFrames[kSeatCount] = {};
        bool playSeen[kSeatCount] = {};
    } seen;
    e2e::ProbedModule module;
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (module.seen.frames > 30 * 240) platform::window::PostQuitMessage(1);  // a stuck run
        if (!seen.started && table.Online() && table.StartButton()->IsVisible()) {
            seen.started = true;
            seen.handBefore = Centre(table, table.HandArea(SEAT_OWN));
            for (int s : kOthers) seen.feltAt[s] = Centre(table, table.PlayedArea(s));
            table.ClickCentre(table.StartButton());
            return;
        }
        if (table.Trustee()) seen.trustee = true;
        if (!seen.dealt && table.Phase() == 2 && ++seen.dealtFrames > 15) {
            seen.dealt = true;
            CardArea* hand = table.HandArea(SEAT_OWN);
            seen.handAfter = Centre(table, hand);
            seen.handCards = hand->GetChildCount();
            seen.handTop = hand->GetAbsY() - table.GetAbsY();
            seen.tableHeight = table.GetHeight();
            platform::window::headless::SaveWindowPng(table.GetHwnd(), folder + "E2eDeal.png");
        }
        // A robot's play stays at least three of its moves (100 ms each): seen
        // on the second frame it shows, it has been drawn.
        for (int s : kOthers) {
            CardArea* played = table.PlayedArea(s);
            const bool showing =
                table.Phase() == 2 && played->IsVisible() && played->GetChildCount() > 0;
            seen.showingFrames[s] = showing ? seen.showingFrames[s] + 1 : 0;
            if (seen.showingFrames[s] == 2 && Centre(table, played) != seen.feltAt[s])
                seen.playSeen[s] = true;
        }
        if (table.Result()->IsVisible() && ++seen.resultFrames == 10) {
            seen.result = true;
            platform::window::headless::SaveWindowPng(table.GetHwnd(), folder + "E2eResult.png");
            platform::window::PostQuitMessage(0);
        }
    };
    e2e::RunClient("e2e-game", module, "local");
    std::remove(record.c_str());
    server.Poll();

    EXPECT_TRUE(seen.started);
    ASSERT_TRUE(seen.dealt);
    EXPECT_TRUE(seen.trustee) << "the server never played for the client";
    EXPECT_TRUE(seen.result) << "the game did not reach its result";

    // After the deal: the own hand along the bottom of the table, over the
    // felt that was there before; the three other seats' plays on the felt.
    EXPECT_GE(seen.handCards, 40);
    EXPECT_GT(seen.handTop, seen.tableHeight / 2);
    EXPECT_NE(seen.handBefore, seen.handAfter);
    for (int s : kOthers) EXPECT_TRUE(seen.playSeen[s]) << "no play seen at local seat " << s;

    // The server: the game to its end, nothing it could not decode or refused.
    e2e::LineWaiter lines(server);
    EXPECT_FALSE(lines.Wait("table game starts").empty());
    EXPECT_FALSE(lines.Wait("table seat 0 ran out of time: trustee").empty());
    EXPECT_FALSE(lines.Wait("table game over, scores").empty());
    EXPECT_EQ(0, CountLines(server, "client 1 bad"));
    EXPECT_EQ(0, CountLines(server, "table seat 0 refused"));
    EXPECT_EQ(0, CountLines(server, "table seat 0 did not acknowledge"));

    // The client: every game message had the size the table reads.
    int checked = 0;
    for (const e2e::GameMessage& m : module.seen.gameMessages) {
        const int size = ReceivedGameMessageSize(m.id);
        if (size < 0) continue;
        ++checked;
        EXPECT_EQ(size, m.length) << "game message " << m.id;
    }
    EXPECT_GT(checked, 100);
}

}  // namespace
