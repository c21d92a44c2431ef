// A whole game against the robots in which the table server's script sends,
// each at its place, the messages no robot game sends: the start countdown
// and the ready query before the start; the captured and round scores, a
// seat's clock, shown cards and the leave penalty once the own first play is
// in. The table's answers are checked on the pixels, in the chat and in what
// the server got; the close request then asks to confirm, and Cancel keeps
// the game going to its result. E2eScripted.png is saved beside the program.
#include <gtest/gtest.h>

#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/ResultPanels.h"
#include "game/wire/GameMessages.h"
#include "platform/window/WindowManager.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

constexpr const char* kScript =
    // Before the start: the own seat's countdown of 30 s, then automatic
    // start; the ready query, which the table answers.
    "send-game GAME_START_TIMEOUT 01 04000000 1e000000 01000000\n"
    "send-game GAME_READY_QUERY 00000000\n"
    "expect 11201 1036\n"
    // In play, after the own first play.
    "expect 11201 1056\n"
    "send-game GAME_CAPTURED_SCORE 05000000 0a000000 0f000000 14000000\n"
    "send-game GAME_ROUND_SCORE 19000000\n"
    "send-game GAME_SEAT_CLOCK 0200 2a\n"
    "send-game GAME_SEAT_CARDS 01000000 05000000 2a000000 02000000\n"
    "send-game GAME_LEAVE_PENALTY 01\n";

bool HasLine(const e2e::Observed& seen, const std::string& text) {
    for (const e2e::ChatLine& line : seen.chat)
        if (line.text == text) return true;
    return false;
}

int CountId(const e2e::Observed& seen, uint16_t id) {
    int n = 0;
    for (const e2e::GameMessage& m : seen.gameMessages) n += m.id == id;
    return n;
}

TEST(ScriptedGameTest, ScriptedMessagesShowAtTheirPlaceInAGame) {
    const std::string script = e2e::WriteScript("e2e-scripted", kScript);
    std::vector<std::string> args = {"--port", "0",
                                     "--game", "--seed",
                                     "3",      "--robot-delay-ms",
                                     "400",    "--turn-seconds",
                                     "60",     "--result-seconds",
                                     "60",     "--script",
                                     script};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-scripted", port);
    const std::string folder = e2e::DataFolder();

    enum Step { kCountdown, kStart, kPlay, kShown, kConfirm, kCancelled, kResult, kDone };
    struct Seen {
        Step step = kCountdown;
        int wait = 0;
        int settle = 0;  // frames since the batch came
        bool countdownClock = false;
        std::vector<uint32_t> before;  // the window's pixels before the scripted batch
        // Widgets whose pixels changed when the batch came.
        int capturedChanged = 0;
        bool roundChanged = false, clockChanged = false, shownChanged = false;
        int clockSeat = -1, shownCards = 0;
        bool boxShown = false, boxChanged = false, boxText = false, boxGone = false;
    } seen;
    e2e::ProbedModule module;
    auto pixels = [](e2e::ProbedTable& table) {
        std::vector<uint32_t> out;
        const auto* screen = table.Screen();
        for (int y = 0; screen && y < screen->GetHeight(); ++y)
            for (int x = 0; x < screen->GetWidth(); ++x) out.push_back(screen->Pixel(x, y));
        return out;
    };
    // Whether the pixels inside w differ from those before the batch.
    auto changed = [&](e2e::ProbedTable& table, GUI* w) {
        const auto* screen = table.Screen();
        int n = 0;
        for (int y = std::max(0, w->GetAbsY()); y < w->GetAbsY() + w->GetHeight(); ++y)
            for (int x = std::max(0, w->GetAbsX()); x < w->GetAbsX() + w->GetWidth(); ++x) {
                if (x >= screen->GetWidth() || y >= screen->GetHeight()) continue;
                const size_t at = size_t(y) * size_t(screen->GetWidth()) + size_t(x);
                n += at < seen.before.size() && screen->Pixel(x, y) != seen.before[at];
            }
        return w->IsVisible() && n > 10;
    };
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (module.seen.frames > 30 * 300) platform::window::PostQuitMessage(1);  // a stuck run
        if (seen.wait > 0 && --seen.wait > 0) return;
        const bool ownTurn = table.Phase() == 2 && table.TurnSeat() == SEAT_OWN &&
                             table.PlayButton()->IsVisible() && !table.Trustee();
        switch (seen.step) {
            case kCountdown:
                // The countdown shows on the own seat, and the ready query
                // has its answer, before the user starts.
                if (!table.Online() || !table.StartButton()->IsVisible() ||
                    !HasLine(module.seen, "【系统提示】如果在30秒内未开始游戏,将由系统自动开始！"))
                    return;
                seen.countdownClock =
                    table.Clock()->IsVisible() && table.Clock()->GetSeat() == SEAT_OWN;
                seen.step = kStart;
                return;
            case kStart:
                for (const std::string& line : server.Lines())
                    if (line.rfind("client 1 step 3 expect 11201 1036", 0) == 0) {
                        table.ClickCentre(table.StartButton());
                        seen.step = kPlay;
                        seen.wait = 8;
                    }
                return;
            case kPlay:
                if (!ownTurn) return;
                table.ClickCentre(table.HintButton());
                seen.wait = 4;
                seen.step = kShown;
                seen.before.clear();
                return;
            case kShown:
                if (seen.before.empty()) {
                    seen.before = pixels(table);
                    table.ClickCentre(table.PlayButton());
                    return;
                }
                if (CountId(module.seen, GAME_LEAVE_PENALTY) == 0) return;
                if (++seen.settle < 4) return;  // drawn by then
                for (int s = 0; s < kSeatCount; ++s)
                    seen.capturedChanged += changed(table, table.CapturedScore(s));
                seen.roundChanged = changed(table, table.RoundScore());
                seen.clockChanged = changed(table, table.Clock());
                seen.clockSeat = table.Clock()->GetSeat();
                seen.shownChanged = changed(table, table.ShownArea(SEAT_RIGHT));
                seen.shownCards = table.ShownArea(SEAT_RIGHT)->GetChildCount();
                platform::window::headless::SaveWindowPng(table.GetHwnd(),
                                                          folder + "E2eScripted.png");
                // The close request, as the window system sends it.
                seen.before = pixels(table);
                {
                    HWND window = table.GetHwnd();
                    while (HWND parent = platform::window::GetParent(window)) window = parent;
                    platform::window::PostMessage(window, platform::window::WM_CLOSE, 0, 0);
                }
                seen.step = kConfirm;
                seen.wait = 6;
                return;
            case kConfirm: {
                MessageBoxPanel* box = table.ExitBox();
                seen.boxShown = box->IsVisible() && box->Parts().cancel->IsVisible();
                seen.boxChanged = changed(table, box);
                seen.boxText = std::string(box->Parts().text->GetText()) ==
                               "    游戏还没有结束，现在退出\n将会扣分，你真的要退出吗？";
                table.ClickCentre(box->Parts().cancel);
                seen.step = kCancelled;
                seen.wait = 4;
                return;
            }
            case kCancelled:
                seen.boxGone = !table.ExitBox()->IsVisible();
                // The rest of the game the server plays for the user.
                table.ClickCentre(table.Trustees()->GetButton());
                seen.step = kResult;
                return;
            case kResult:
                if (!table.Result()->IsVisible()) return;
                seen.step = kDone;
                platform::window::PostQuitMessage(0);
                return;
            case kDone:
                return;
        }
    };
    e2e::RunClient("e2e-scripted", module);
    std::remove(record.c_str());
    std::remove(script.c_str());
    server.Poll();

    EXPECT_EQ(kDone, seen.step) << "the run stopped at step " << seen.step;
    // Before the start: the countdown on the own seat; the ready answer
    // {own seat 0, idle 1, 0 s left}.
    EXPECT_TRUE(seen.countdownClock);
    bool answered = false;
    for (const std::string& line : server.Lines())
        answered = answered || line == "client 1 recv 11201 0c040c00000000000100000000000000";
    EXPECT_TRUE(answered);
    // In play: every seat's captured score, the round score, the clock moved
    // to the opposite seat (server seat 2), two cards shown at the right.
    EXPECT_EQ(kSeatCount, seen.capturedChanged);
    EXPECT_TRUE(seen.roundChanged);
    EXPECT_TRUE(seen.clockChanged);
    EXPECT_EQ(SEAT_TOP, seen.clockSeat);
    EXPECT_TRUE(seen.shownChanged);
    EXPECT_EQ(2, seen.shownCards);
    // The close request with the penalty: the confirmation, which Cancel
    // takes away; the client stayed for the result.
    EXPECT_TRUE(seen.boxShown);
    EXPECT_TRUE(seen.boxChanged);
    EXPECT_TRUE(seen.boxText);
    EXPECT_TRUE(seen.boxGone);

    e2e::LineWaiter lines(server);
    EXPECT_FALSE(lines.Wait("table game over, scores").empty());
    for (const std::string& line : server.Lines()) {
        EXPECT_EQ(std::string::npos, line.find("client 1 timeout")) << line;
        EXPECT_EQ(std::string::npos, line.find("table seat 0 refused")) << line;
        EXPECT_EQ(std::string::npos, line.find("client 1 bad")) << line;
        EXPECT_EQ(std::string::npos, line.find("recv 11101")) << line;  // no leave
    }
}

}  // namespace
