// A whole game played by the user's own hand: the client in this process,
// on the headless window, gets its every move from clicks on the window.
// On each own turn it takes the hint, then plays what the hint raised, or
// passes when nothing beats, until the result panel shows. After every own
// play the hand is checked against the server's record (the cards it dealt
// less the plays it took): the sprites hold those cards, and on the pixels
// each shows its own face. E2eHandResult.png is saved beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "engine/gfx/Texture.h"
#include "engine/gfx/TextureHandles.h"
#include "engine/gui/uiButton.h"
#include "game/CardSprite.h"
#include "game/ResultPanels.h"
#include "game/wire/GameMessages.h"
#include "tests/e2e/E2eKit.h"
#include "tests/e2e/TableRun.h"

namespace {

int RaisedCount(CardArea* hand) {
    CardList raised;
    hand->GetRaisedCards(&raised);
    return raised.Count();
}

int32_t I32At(const std::vector<uint8_t>& data, size_t at) {
    int32_t v = 0;
    if (at + 4 <= data.size()) std::memcpy(&v, data.data() + at, 4);
    return v;
}

// The ids of "table seat 0 plays A,B,C".
std::vector<int> PlayedIds(const std::string& line) {
    std::vector<int> ids;
    std::istringstream in(line.substr(line.rfind(' ') + 1));
    std::string id;
    while (std::getline(in, id, ',')) ids.push_back(std::stoi(id));
    return ids;
}

// Pixels of the sprites' visible parts that differ from their card face:
// each sprite is sampled where no later one (drawn over it) lies.
int FaceMismatches(e2e::ProbedTable& table, CardArea* hand) {
    const auto* screen = table.Screen();
    int wrong = 0;
    const int n = hand->GetChildCount();
    for (int i = 0; i < n; ++i) {
        CardSprite* sprite = hand->GetSprite(i);
        AniPlayer* player = sprite->GetContentPlayer();
        const AniPlayFrame* frame = player ? player->GetCurrentFrame() : nullptr;
        if (!frame || player->GetIndex() != sprite->GetCard().id) return -1;
        const Texture* face = GetTextureObject(frame->texture);
        if (!face) return -1;
        for (int dy = 1; dy < sprite->GetHeight() - 1; dy += 3)
            for (int dx = 1; dx < sprite->GetWidth() - 1; dx += 2) {
                const int x = sprite->GetAbsX() + dx, y = sprite->GetAbsY() + dy;
                if (x >= screen->GetWidth() || y >= screen->GetHeight()) continue;
                bool covered = false;
                for (int j = i + 1; j < n && !covered; ++j) {
                    const Rect r = hand->GetSprite(j)->GetAbsRect();
                    covered = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                }
                const uint32_t want = face->Row(frame->y + dy)[frame->x + dx];
                if (covered || (want >> 24) != 0xFF) continue;  // hidden, or blended edges
                wrong += (screen->Pixel(x, y) & 0xFFFFFF) != (want & 0xFFFFFF);
            }
    }
    return wrong;
}

TEST(HandPlayedGameTest, EveryOwnTurnTakesTheHintThenPlaysOrPassesToTheResult) {
    std::vector<std::string> args = {
        "--port",         "0",  "--game",           "--seed", "5", "--robot-delay-ms", "150",
        "--turn-seconds", "99", "--result-seconds", "60"};
    for (const std::string& seat : e2e::FourSeats()) args.push_back(seat);
    ServerProcess server(args);
    const int port = server.Port();
    ASSERT_GT(port, 0);
    const std::string record = e2e::WriteRecord("e2e-hand", port);
    const std::string folder = e2e::DataFolder();

    enum Step { kStart, kTurn, kHinted, kPlayed, kPassed };
    struct Seen {
        Step step = kStart;
        int wait = 0;
        int hints = 0, plays = 0, passes = 0, checks = 0;
        int handBefore = 0;
        size_t playLines = 0;     // "table seat 0 plays" lines taken so far
        std::vector<int> record;  // the server's record of the own hand
        std::vector<std::string> faults;
        bool result = false;
        int pixelCheck = 0;  // frames until the hand's pixels are checked
    } seen;
    e2e::ProbedModule module;
    auto ownPlays = [&] {
        std::vector<std::string> plays;
        for (const std::string& line : server.Lines())
            if (line.rfind("table seat 0 plays ", 0) == 0) plays.push_back(line);
        return plays;
    };
    // After an own play: once the echo and the server's line are in, the
    // hand against the server's record; false until then.
    auto CheckPlay = [&](e2e::ProbedTable& table) {
        CardArea* hand = table.HandArea(SEAT_OWN);
        // The echo takes the cards out; the server has printed its play.
        const std::vector<std::string> plays = ownPlays();
        if (plays.size() <= seen.playLines || hand->GetChildCount() >= seen.handBefore)
            return false;
        if (seen.record.empty()) {
            // The server's deal: every card it sent the own seat.
            for (const e2e::GameMessage& m : module.seen.gameMessages)
                if (m.id == GAME_DEAL && m.data.size() == 170 && m.data[0] == 0)
                    for (int i = 0; i < I32At(m.data, 2) && i < 41; ++i)
                        seen.record.push_back(I32At(m.data, 6 + 4 * size_t(i)));
        }
        for (; seen.playLines < plays.size(); ++seen.playLines)
            for (int id : PlayedIds(plays[seen.playLines])) {
                auto it = std::find(seen.record.begin(), seen.record.end(), id);
                if (it != seen.record.end()) seen.record.erase(it);
            }
        std::vector<int> shown;
        for (int i = 0; i < hand->GetChildCount(); ++i)
            shown.push_back(hand->GetSprite(i)->GetCard().id);
        std::vector<int> want = seen.record;
        std::sort(shown.begin(), shown.end());
        std::sort(want.begin(), want.end());
        ++seen.checks;
        if (shown != want)
            seen.faults.push_back("play " + std::to_string(seen.checks) +
                                  ": the hand holds other cards than the server's");
        // The pixels once the change has been drawn.
        seen.pixelCheck = 3;
        return true;
    };
    module.seen.probe = [&](e2e::ProbedTable& table) {
        server.Poll();
        if (module.seen.frames > 30 * 400) platform::window::PostQuitMessage(1);  // a stuck run
        if (seen.pixelCheck > 0 && --seen.pixelCheck == 0) {
            if (const int wrong = FaceMismatches(table, table.HandArea(SEAT_OWN)); wrong != 0)
                seen.faults.push_back("play " + std::to_string(seen.checks) + ": " +
                                      std::to_string(wrong) + " pixels off their faces");
        }
        if (table.Result()->IsVisible()) {
            // The last own play may end the game: its checks come first.
            if (seen.step == kPlayed && CheckPlay(table)) seen.step = kTurn;
            if ((seen.step == kPlayed || seen.pixelCheck > 0) && ++seen.wait < 60) return;
            seen.result = true;
            platform::window::headless::SaveWindowPng(table.GetHwnd(),
                                                      folder + "E2eHandResult.png");
            platform::window::PostQuitMessage(0);
            return;
        }
        if (seen.wait > 0 && --seen.wait > 0) return;
        CardArea* hand = table.HandArea(SEAT_OWN);
        const bool ownTurn = table.Phase() == 2 && table.TurnSeat() == SEAT_OWN &&
                             table.PlayButton()->IsVisible() && !table.Trustee();
        switch (seen.step) {
            case kStart:
                if (table.Online() && table.StartButton()->IsVisible()) {
                    table.ClickCentre(table.StartButton());
                    seen.step = kTurn;
                    seen.wait = 8;
                }
                return;
            case kTurn:
                if (!ownTurn) return;
                seen.handBefore = hand->GetChildCount();
                table.ClickCentre(table.HintButton());
                ++seen.hints;
                seen.step = kHinted;
                seen.wait = 4;
                return;
            case kHinted:
                if (RaisedCount(hand) > 0) {
                    table.ClickCentre(table.PlayButton());
                    ++seen.plays;
                    seen.step = kPlayed;
                } else {
                    // Nothing beats: the hint passed by itself, or the pass
                    // button does it.
                    if (table.PassButton()->IsVisible() && table.PassButton()->IsEnabled())
                        table.ClickCentre(table.PassButton());
                    ++seen.passes;
                    seen.step = kPassed;
                }
                seen.wait = 4;
                return;
            case kPassed:
                if (!ownTurn) seen.step = kTurn;
                return;
            case kPlayed:
                if (CheckPlay(table)) seen.step = kTurn;
                return;
        }
    };
    e2e::RunClient("e2e-hand", module);
    std::remove(record.c_str());
    server.Poll();

    EXPECT_TRUE(seen.result) << "the game did not reach its result (step " << seen.step << ")";
    EXPECT_GT(seen.plays, 3);
    EXPECT_EQ(seen.plays, seen.checks);
    EXPECT_GE(seen.hints, seen.plays + seen.passes);
    for (const std::string& fault : seen.faults) ADD_FAILURE() << fault;

    // The server: every own move was the user's and taken, none by trustee.
    e2e::LineWaiter lines(server);
    EXPECT_FALSE(lines.Wait("table game over, scores").empty());
    int serverPlays = 0;
    for (const std::string& line : server.Lines()) {
        EXPECT_EQ(std::string::npos, line.find("table seat 0 refused")) << line;
        EXPECT_EQ(std::string::npos, line.find("table seat 0 ran out of time")) << line;
        EXPECT_EQ(std::string::npos, line.find("client 1 bad")) << line;
        serverPlays += line.rfind("table seat 0 plays ", 0) == 0;
    }
    EXPECT_EQ(seen.plays, serverPlays);
}

}  // namespace
