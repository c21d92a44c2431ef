// The client in this process played by the mouse on the headless window, as
// a person plays: start, then on its own turns a card clicked up and down,
// the hint, the play, and later a pass; every step is checked on the
// table's pixels (and the server's record of what it took). The hand after
// the play is saved as E2eClicks.png beside the program.
#include <gtest/gtest.h>

#include "engine/gui/uiButton.h"
#include "game/CardSprite.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

// Gives the colour without its top byte. With no screen, or a point off it, the result is 0, the
// same as a black pixel, so two reads that both miss compare equal and a "changed" check fails.
uint32_t PixelAt(e2e::ProbedTable& table, int x, int y) {
    const auto* screen = table.Screen();
    if (!screen || x < 0 || y < 0 || x >= screen->GetWidth() || y >= screen->GetHeight()) return 0;
    return screen->Pixel(x, y) & 0xFFFFFF;
}

uint32_t Centre(e2e::ProbedTable& table, GUI* w) {
    return PixelAt(table, w->GetAbsX() + w->GetWidth() / 2, w->GetAbsY() + w->GetHeight() / 2);
}

int RaisedCount(CardArea* hand) {
    CardList raised;
    hand->GetRaisedCards(&raised);
    return raised.Count();
}

// Each step clicks, then its check runs some frames later, once drawn.
enum Step { kStart, kCardUp, kCardDown, kHint, kPlay, kPass, kDone };

// The probe lambda is a state machine driven by repeated calls: a step clicks on one call and
// checks on a later one, and only the check moves it to the next step. The verdicts are gathered
// in seen and asserted once the client has ended.
TEST(ClickRunTest, CardsHintPlayAndPassByTheMouse) {
    std::vector<std::string> args = {"--port",           "0",    "--game",         "--seed", "7",
                                     "--robot-delay-ms", "1000", "--turn-seconds", "99"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-clicks", port);
    const std::string folder = e2e::DataFolder();

    // Kept outside the probe, which returns after each click or check and must find its place
    // again on the next call.
    struct Seen {
        int step = kStart;
        int wait = 0;  // frames until the step's check
        bool checking = false;
        // What each step found, filled as it goes.
        bool cardRose = false, cardPixelsChanged = false, cardLowered = false;
        int hinted = 0;
        bool hintPixelsChanged = false;
        int handBefore = 0, handAfter = 0;
        bool playedShown = false;
        int playedFrames = 0;
        bool passShown = false;
        // Before a click: a position and its pixel, a count.
        int x = 0, y = 0;
        // Shared between steps: kCardDown compares with the value kCardUp stored, so nothing may
        // overwrite it between those two. kPlay and kPass then store their own.
        uint32_t pixel = 0;
        std::vector<uint32_t> tableBefore;
    } seen;
    e2e::ProbedModule module;
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        // After 5400 frames the run is given up; seen.step has then not reached kDone, which the
        // first expectation below reports.
        if (module.seen.frames > 30 * 180) platform::window::PostQuitMessage(1);  // a stuck run
        // With wait at 8, the next seven calls return here and the eighth goes on with wait at 0,
        // where it stays until another click.
        if (seen.wait > 0 && --seen.wait > 0) return;
        CardArea* hand = table.HandArea(SEAT_OWN);
        const bool ownTurn = table.Phase() == 2 && table.TurnSeat() == SEAT_OWN &&
                             table.PlayButton()->IsVisible() && !table.Trustee();
        // A negative x or y stands for the widget's centre on that axis; other values are absolute
        // positions, as from GetAbsX.
        auto clickThen = [&](GUI* w, int x, int y) {
            table.Click(x < 0 ? w->GetAbsX() + w->GetWidth() / 2 : x,
                        y < 0 ? w->GetAbsY() + w->GetHeight() / 2 : y);
            seen.checking = true;
            seen.wait = 8;
        };
        switch (seen.step) {
            case kStart:
                if (!seen.checking && table.Online() && table.StartButton()->IsVisible())
                    clickThen(table.StartButton(), -1, -1);
                else if (seen.checking) {
                    seen.checking = false;
                    seen.step = kCardUp;
                }
                return;
            case kCardUp: {
                // Both the click and its check need the own turn. The next three steps don't test
                // it again: they count on the same turn still running, which the 99 given for
                // --turn-seconds leaves room for.
                if (!ownTurn) return;
                CardSprite* card = hand->GetSprite(0);
                if (!seen.checking) {
                    // The card's left edge shows beside the next one; the point
                    // just above it is felt until the card rises.
                    seen.x = card->GetAbsX() + 4;
                    seen.y = card->GetAbsY() - 4;
                    seen.pixel = PixelAt(table, seen.x, seen.y);
                    // With the card's corner at (100, 500), the watched pixel is (104, 496) and
                    // the click lands at (104, 520), on the strip the next card leaves uncovered.
                    clickThen(card, seen.x, card->GetAbsY() + 20);
                } else {
                    seen.checking = false;
                    seen.cardRose = RaisedCount(hand) == 1;
                    seen.cardPixelsChanged = PixelAt(table, seen.x, seen.y) != seen.pixel;
                    seen.step = kCardDown;
                }
                return;
            }
            case kCardDown: {
                CardSprite* card = hand->GetSprite(0);
                if (!seen.checking) {
                    // The position is read afresh, so the click follows the card if it has moved.
                    clickThen(card, card->GetAbsX() + 4, card->GetAbsY() + 20);
                } else {
                    seen.checking = false;
                    seen.cardLowered =
                        RaisedCount(hand) == 0 && PixelAt(table, seen.x, seen.y) == seen.pixel;
                    seen.step = kHint;
                }
                return;
            }
            case kHint:
                if (!seen.checking) {
                    // The whole table is kept, since which cards the hint will raise isn't known
                    // beforehand.
                    seen.tableBefore = table.TablePixels();
                    clickThen(table.HintButton(), -1, -1);
                } else {
                    seen.checking = false;
                    // The raised cards are left as they are: they are what kPlay sends, and their
                    // number is what the hand must lose.
                    seen.hinted = RaisedCount(hand);
                    seen.hintPixelsChanged = table.TablePixels() != seen.tableBefore;
                    seen.step = kPlay;
                }
                return;
            case kPlay:
                if (!seen.checking) {
                    seen.handBefore = hand->GetChildCount();
                    seen.pixel = Centre(table, table.PlayedArea(SEAT_OWN));
                    clickThen(table.PlayButton(), -1, -1);
                } else {
                    // While the played area is empty, checking stays true and wait stays 0, so
                    // this branch runs again on each call. Once the run's frame count reaches 900
                    // it goes ahead with whatever is there.
                    CardArea* played = table.PlayedArea(SEAT_OWN);
                    // The table takes the cards out when the server's echo comes.
                    if (played->GetChildCount() == 0 && module.seen.frames < 30 * 30) return;
                    seen.checking = false;
                    seen.handAfter = hand->GetChildCount();
                    seen.playedShown = played->IsVisible() && Centre(table, played) != seen.pixel;
                    platform::window::headless::SaveWindowPng(table.GetHwnd(),
                                                              folder + "E2eClicks.png");
                    seen.step = kPass;
                }
                return;
            case kPass:
                if (!seen.checking) {
                    // Polls until an own turn comes on which passing is allowed; if none does, the
                    // frame limit above ends the run.
                    if (!ownTurn || !table.PassButton()->IsVisible() ||
                        !table.PassButton()->IsEnabled())
                        return;
                    seen.pixel = Centre(table, table.PassSign(SEAT_OWN));
                    clickThen(table.PassButton(), -1, -1);
                } else {
                    seen.checking = false;
                    GUI* sign = table.PassSign(SEAT_OWN);
                    seen.passShown = sign->IsVisible() && Centre(table, sign) != seen.pixel;
                    seen.step = kDone;
                    platform::window::PostQuitMessage(0);
                }
                return;
        }
    };
    // Returns when the client's run ends, so seen is complete below and the record is no longer
    // needed.
    e2e::RunClient("e2e-clicks", module);
    std::remove(record.c_str());

    // The step prints as its number: 4, for example, means the run stopped in kPlay.
    EXPECT_EQ(kDone, seen.step) << "the run stopped at step " << seen.step;
    EXPECT_TRUE(seen.cardRose);
    EXPECT_TRUE(seen.cardPixelsChanged) << "the clicked card did not show raised";
    EXPECT_TRUE(seen.cardLowered);
    EXPECT_GT(seen.hinted, 0);
    EXPECT_TRUE(seen.hintPixelsChanged);
    // If the hand held 27 cards and the hint raised 2, it must now hold 25.
    EXPECT_EQ(seen.handBefore - seen.hinted, seen.handAfter);
    EXPECT_TRUE(seen.playedShown);
    EXPECT_TRUE(seen.passShown);

    // Each wait resumes after the line the last one matched, so the pass must come later in the
    // output than the play.
    e2e::LineWaiter lines(server);
    EXPECT_FALSE(lines.Wait("table seat 0 plays").empty());
    EXPECT_FALSE(lines.Wait("table seat 0 passes").empty());
    for (const std::string& line : server.Lines()) {
        EXPECT_EQ(std::string::npos, line.find("table seat 0 refused")) << line;
        EXPECT_EQ(std::string::npos, line.find("client 1 bad")) << line;
    }
}

}  // namespace
