// Two whole games in this process against three robots. In the first the
// player lets one turn run out: the server plays for him to the end of that
// game, with the manual button over the table and no turn buttons under it,
// and the robots' clocks show the turn's seconds. After it every seat's user
// carries its new score. The second game is the player's own again: the
// probe plays every turn by hint and play, and nothing plays for him.
// E2eTrustee.png, E2eRobotClock.png and E2eScores.png are saved beside the
// program.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/gui/uiButton.h"
#include "framework/net/UserInfo.h"
#include "framework/shell/MainFrame.h"
#include "game/CardSprite.h"
#include "game/ResultPanels.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

constexpr int kTurnSeconds = 3;

TEST(TrusteeTwoGamesTest, OneMissedTurnHandsOverTheRestOfThatGameOnly) {
    std::vector<std::string> args = {"--port",
                                     "0",
                                     "--game",
                                     "--seed",
                                     "5",
                                     "--robot-delay-ms",
                                     "100",
                                     "--turn-seconds",
                                     std::to_string(kTurnSeconds),
                                     "--trustee-seconds",
                                     "1",
                                     "--result-seconds",
                                     "2"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-trustee", port);
    const std::string folder = e2e::DataFolder();

    struct Seen {
        int game = 0;  // 1 and 2 once started
        bool trusteeInFirst = false, trusteeInSecond = false, manualInSecond = false;
        int trusteeOwnTurnFrames = 0, ownTrusteeRun = 0, buttonsUnderManual = 0;
        int robotClockFrames = 0;
        bool robotClockSaved = false, trusteeSaved = false, scoresSaved = false;
        int ownTurnsInSecond = 0;
        bool buttonsShown = false, hinted = false;
        int hintFrame = 0;
        int resultFrames = 0;
        // The users' scores and records after the first game, by server seat.
        int64_t score[4] = {};
        int wins[4] = {}, losses[4] = {};
        bool scoresRead = false;
    } seen;
    e2e::ProbedModule module;
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (module.seen.frames > 30 * 400) platform::window::PostQuitMessage(1);  // a stuck run
        if (table.Online() && table.StartButton()->IsVisible() && table.Phase() == 3 &&
            !table.Result()->IsVisible() && seen.game < 2) {
            if (seen.game == 1 && !seen.scoresRead) {
                // The users as the room has them now, before the next game.
                MainFrame* frame = table.Frame();
                for (int s = 0; s < 4; ++s) {
                    UserInfo* user = nullptr;
                    frame->FindUser(1001 + s, 1, &user);
                    if (!user) continue;
                    seen.score[s] = static_cast<int64_t>(user->GetScore());
                    seen.wins[s] = user->GetWins();
                    seen.losses[s] = user->GetLosses();
                }
                seen.scoresRead = true;
            }
            ++seen.game;
            table.ClickCentre(table.StartButton());
            return;
        }
        const bool ownTurn = table.Phase() == 2 && table.TurnSeat() == SEAT_OWN;
        if (seen.game == 1) {
            if (table.Trustee()) seen.trusteeInFirst = true;
            seen.ownTrusteeRun = ownTurn && table.Trustee() ? seen.ownTrusteeRun + 1 : 0;
            if (seen.ownTrusteeRun) {
                ++seen.trusteeOwnTurnFrames;
                if (table.ManualButton()->IsVisible() &&
                    (table.PlayButton()->IsVisible() || table.HintButton()->IsVisible() ||
                     table.PassButton()->IsVisible()))
                    ++seen.buttonsUnderManual;
                // The window shows the frame before: the second one is this turn's.
                if (!seen.trusteeSaved && seen.ownTrusteeRun == 2) {
                    seen.trusteeSaved = true;
                    platform::window::headless::SaveWindowPng(table.GetHwnd(),
                                                              folder + "E2eTrustee.png");
                }
            }
            // A robot's turn, drawn: its clock beside it.
            if (table.Phase() == 2 && table.TurnSeat() != SEAT_OWN && table.TurnSeat() < 4 &&
                table.Clock()->IsVisible() && ++seen.robotClockFrames == 3 &&
                !seen.robotClockSaved) {
                seen.robotClockSaved = true;
                platform::window::headless::SaveWindowPng(table.GetHwnd(),
                                                          folder + "E2eRobotClock.png");
            }
            if (table.Result()->IsVisible() && ++seen.resultFrames == 40 && !seen.scoresSaved) {
                seen.scoresSaved = true;
                platform::window::headless::SaveWindowPng(table.GetHwnd(),
                                                          folder + "E2eScores.png");
            }
        }
        if (seen.game == 2) {
            if (table.Trustee()) seen.trusteeInSecond = true;
            if (table.Phase() == 2 && table.ManualButton()->IsVisible()) seen.manualInSecond = true;
            // Each own turn shows the buttons afresh (a free lead may follow
            // the own play without another seat's turn between).
            const bool buttons = ownTurn && table.PlayButton()->IsVisible();
            if (buttons && !seen.buttonsShown) {
                seen.hinted = false;
                ++seen.ownTurnsInSecond;
            }
            seen.buttonsShown = buttons;
            // The player's own turns: the hint, then the play it raised, or a
            // pass when the hint raised nothing.
            if (buttons) {
                if (!seen.hinted) {
                    seen.hinted = true;
                    seen.hintFrame = module.seen.frames;
                    table.ClickCentre(table.HintButton());
                } else if (table.PlayButton()->IsEnabled()) {
                    table.ClickCentre(table.PlayButton());
                } else if (module.seen.frames > seen.hintFrame + 5 &&
                           table.PassButton()->IsVisible()) {
                    table.ClickCentre(table.PassButton());
                }
            }
            if (table.Result()->IsVisible()) platform::window::PostQuitMessage(0);
        }
    };
    e2e::RunClient("e2e-trustee", module, "local");
    std::remove(record.c_str());
    server.Poll();

    ASSERT_EQ(2, seen.game);
    EXPECT_TRUE(seen.trusteeInFirst);
    EXPECT_GT(seen.trusteeOwnTurnFrames, 0);
    EXPECT_EQ(0, seen.buttonsUnderManual) << "turn buttons drawn under the manual button";
    EXPECT_TRUE(seen.robotClockSaved);
    EXPECT_FALSE(seen.trusteeInSecond);
    EXPECT_FALSE(seen.manualInSecond);
    EXPECT_GT(seen.ownTurnsInSecond, 0);

    // The server: one clock ran out, in the first game; two games to the end.
    e2e::LineWaiter lines(server);
    const std::string over = lines.Wait("table game over, scores");
    ASSERT_FALSE(over.empty());
    EXPECT_FALSE(lines.Wait("table game over, scores").empty());
    int ranOut = 0, refused = 0;
    for (const std::string& line : server.Lines()) {
        ranOut += line.find("ran out of time") != std::string::npos;
        refused += line.find("refused") != std::string::npos;
    }
    EXPECT_EQ(1, ranOut);
    EXPECT_EQ(0, refused);

    // The room's users carried the first game's scores, a win or a loss each.
    ASSERT_TRUE(seen.scoresRead);
    std::istringstream scores(over.substr(std::string("table game over, scores").size()));
    for (int s = 0; s < 4; ++s) {
        int64_t expected = 0;
        scores >> expected;
        EXPECT_EQ(expected, seen.score[s]) << "seat " << s;
        EXPECT_EQ(expected > 0 ? 1 : 0, seen.wins[s]) << "seat " << s;
        EXPECT_EQ(expected < 0 ? 1 : 0, seen.losses[s]) << "seat " << s;
    }
}

}  // namespace
