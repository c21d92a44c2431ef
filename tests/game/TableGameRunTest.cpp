// One game at the local table server with three robots, played by the real
// client in this process on the headless window: the user starts, takes the
// deal, plays and passes by clicks on the window, then lets the server play
// for him until the result panel shows. Checked on the server's record of
// the wire and on the window's pixels; TableGameRun.png is saved beside the
// program for people to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "tests/game/GameAreaState.h"
#include "engine/gui/uiButton.h"
#include "framework/shell/FrameworkRunner.h"
#include "game/CardSprite.h"
#include "game/GameArea.h"
#include "game/MarlovekModule.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "platform/files/Files.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/Messages.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/tools/table-server/LocalRun.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace {

namespace pw = platform::window;

// What the user saw and did; kept by the test, as the framework deletes the
// table when the run ends.
struct Outcome {
    int plays = 0;
    int passes = 0;
    bool started = false;
    bool dealt = false;
    bool trusteeAsked = false;
    bool resultShown = false;
    // Pixels under the own played cards and the result panel: before, after.
    uint32_t playedBefore = 0, playedAfter = 0;
    uint32_t resultBefore = 0, resultAfter = 0;
};

// The table with a user at it: each frame it looks at what shows and clicks
// as a user would. A run that gets nowhere ends after two minutes.
class PlayingTable : public GameArea {
public:
    PlayingTable(Outcome* outcome, std::string png) : m_out(*outcome), m_png(std::move(png)) {}

    int Update(float dt) override {
        const int result = GameArea::Update(dt);
        if (MonotonicMs() - m_startMs > 120000) pw::PostQuitMessage(0);
        WatchOwnPlay();
        if (m_wait > 0) {
            --m_wait;
            return result;
        }
        Drive();
        return result;
    }

private:
    uint32_t Pixel(GUI* w) {
        const pw::HeadlessPresentSink* sink = pw::headless::GetFramebuffer(GetHwnd());
        if (!sink) return 0;
        const int x = w->GetAbsX() + w->GetWidth() / 2, y = w->GetAbsY() + w->GetHeight() / 2;
        if (x < 0 || y < 0 || x >= sink->GetWidth() || y >= sink->GetHeight()) return 0;
        return sink->Pixel(x, y) & 0xFFFFFF;
    }
    void Click(GUI* w, int dx = -1, int dy = -1) {
        const int x = w->GetAbsX() + (dx < 0 ? w->GetWidth() / 2 : dx);
        const int y = w->GetAbsY() + (dy < 0 ? w->GetHeight() / 2 : dy);
        for (UINT m : {pw::WM_MOUSEMOVE, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP})
            pw::headless::InjectMouse(GetHwnd(), m, x, y, 0);
        m_wait = 4;
    }
    // The first own play that stays a frame: the window under its first card
    // the frame before it came and the frame after.
    void WatchOwnPlay() {
        CardArea* played = State(this).m_pPlayedArea[SEAT_OWN];
        GUI* card =
            played->IsVisible() && played->GetChildCount() > 0 ? played->GetSprite(0) : nullptr;
        if (m_watch == 0 && card) {
            m_out.playedBefore = Pixel(card);
            m_pWatched = card;
            m_watch = 1;
        } else if (m_watch == 1) {
            if (card == m_pWatched) {
                m_out.playedAfter = Pixel(card);
                m_watch = 2;
            } else {
                m_watch = 0;  // gone before it was drawn: the next one
            }
        }
    }
    bool Done() const { return m_out.plays >= 2 && m_out.passes >= 1; }

    void Drive() {
        if (!m_out.started && State(this).m_pStartButton->IsVisible()) {
            m_out.started = true;
            Click(State(this).m_pStartButton);
            return;
        }
        if (State(this).m_nPhase == 2) m_out.dealt = true;
        if (State(this).m_pEndPanel->IsVisible()) {
            if (!m_out.resultShown) {
                m_out.resultShown = true;
                m_wait = 6;  // drawn before it is looked at
                return;
            }
            if (!m_out.resultAfter) {
                m_out.resultAfter = Pixel(State(this).m_pEndPanel);
                pw::headless::SaveWindowPng(GetHwnd(), m_png);
                pw::PostQuitMessage(0);
            }
            return;
        }
        if (State(this).m_nPhase != 2) return;
        m_out.resultBefore = Pixel(State(this).m_pEndPanel);
        if (Done()) {
            if (!m_out.trusteeAsked && State(this).m_pTrusteePanel->IsVisible()) {
                m_out.trusteeAsked = true;
                Click(State(this).m_pTrusteePanel->GetButton());
            }
            return;
        }
        if (State(this).m_nTurnSeat != SEAT_OWN || !State(this).m_pPlayButton->IsVisible() || State(this).m_bTrustee) return;
        // The first own turn against a play: pass; otherwise play the hint.
        if (m_out.passes == 0 && State(this).m_pPassButton->IsVisible() && State(this).m_pPassButton->IsEnabled() &&
            m_out.plays > 0) {
            ++m_out.passes;
            Click(State(this).m_pPassButton);
            return;
        }
        if (!m_raised) {
            m_raised = true;
            Click(State(this).m_pHintButton);
            return;
        }
        m_raised = false;
        if (State(this).m_pPlayButton->IsEnabled()) {
            ++m_out.plays;
            Click(State(this).m_pPlayButton);
        } else if (State(this).m_pPassButton->IsVisible()) {
            ++m_out.passes;
            Click(State(this).m_pPassButton);
        }
    }

    Outcome& m_out;
    std::string m_png;
    const long long m_startMs = MonotonicMs();
    int m_wait = 0;
    bool m_raised = false;
    int m_watch = 0;
    GUI* m_pWatched = nullptr;
};

class PlayingModule : public MarlovekModule {
public:
    Outcome outcome;
    bool made = false;
    std::string png;
    GameInterface* CreateGameArea(int width, int height, GUI* owner) override {
        auto* table = new PlayingTable(&outcome, png);
        m_pGameArea = table;
        if (!table->Create("GameArea", width, height, owner, 0)) {
            delete table;
            m_pGameArea = nullptr;
            return nullptr;
        }
        made = true;
        return table;
    }
};

int CountLines(const ServerProcess& server, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : server.Lines()) n += line.rfind(prefix, 0) == 0;
    return n;
}

TEST(TableGameRunTest, DealPlaysPassesAndTheResult) {
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    setenv("CLIENT_MEDIA_BACKEND", "none", 1);
    const std::string folder = platform::files::ExecutableFolder();
    ServerProcess server({"--port", "0", "--game", "--seed", "7", "--robot-delay-ms", "100",
                          "--result-seconds", "30", "--seat", "7:12:runner", "--seat",
                          "7:13:robot1", "--seat", "7:14:robot2", "--seat", "7:15:robot3"});
    const std::string listening = server.WaitLine("listening on 127.0.0.1:");
    ASSERT_FALSE(listening.empty());

    const std::string recordPath =
        PrepareLocalRun("table-game-run", ListeningPort(listening), 7, 12, "runner", "测试者");
    ASSERT_FALSE(ListeningPort(listening).empty());

    PlayingModule module;
    module.png = folder + "TableGameRun.png";
    RunFramework(nullptr, &module);
    std::remove(recordPath.c_str());
    server.Poll();

    ASSERT_TRUE(module.made);
    const Outcome& t = module.outcome;
    EXPECT_TRUE(t.started);
    EXPECT_TRUE(t.dealt);
    EXPECT_GE(t.plays, 2);
    EXPECT_GE(t.passes, 1);
    EXPECT_TRUE(t.trusteeAsked);
    EXPECT_TRUE(t.resultShown);

    // On the wire: every dealt card acknowledged, the user's plays and
    // passes taken by the table, and the game to its end.
    EXPECT_FALSE(server.WaitLine("table game starts").empty());
    EXPECT_EQ(0, CountLines(server, "table seat 0 did not acknowledge"));
    EXPECT_EQ(41, CountLines(server, "client 1 recv 11201 1e04")) << "one GAME_SEAT_ACK per card";
    EXPECT_GE(CountLines(server, "table seat 0 plays"), t.plays);
    EXPECT_GE(CountLines(server, "table seat 0 passes"), t.passes);
    EXPECT_EQ(0, CountLines(server, "table seat 0 refused"));
    EXPECT_FALSE(server.WaitLine("table game over, scores").empty());

    // On the window: the own play showed where nothing was, and so did the
    // result panel.
    EXPECT_NE(t.playedBefore, t.playedAfter);
    EXPECT_NE(0u, t.resultAfter);
    EXPECT_NE(t.resultBefore, t.resultAfter);
}

}  // namespace
