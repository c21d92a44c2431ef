// The whole client in this process: the framework's run with the game's own
// module and table, on the headless window. The table is the game's, with a
// probe called every frame and a record of the chat lines and game messages
// it was given, so a test can watch, click and read pixels as it plays.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/game/GameAreaState.h"
#include "framework/shell/FrameworkRunner.h"
#include "framework/shell/MainFrame.h"
#include "game/GameArea.h"
#include "game/MarlovekModule.h"
#include "game/SeatPanels.h"
#include "platform/window/CommandLine.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace e2e {

struct ChatLine {
    uint32_t colour;
    std::string text;
};

struct GameMessage {
    uint16_t id;
    int length;
    std::vector<uint8_t> data;  // the payload as it came
};

class ProbedTable;

// What the run saw; it outlives the table, which the framework deletes.
struct Observed {
    std::function<void(ProbedTable&)> probe;
    std::vector<ChatLine> chat;
    std::vector<GameMessage> gameMessages;
    int frames = 0;
};

class ProbedTable : public GameArea {
public:
    explicit ProbedTable(Observed& seen) : m_seen(seen) {}

    int Update(float dt) override {
        ++m_seen.frames;
        if (m_seen.probe) m_seen.probe(*this);
        return GameArea::Update(dt);
    }
    int OnAddChatLine(uint32_t colour, const char* text) override {
        m_seen.chat.push_back({colour, text});
        return GameArea::OnAddChatLine(colour, text);
    }
    int OnGameMessage(uint16_t id, const void* data, int length) override {
        const auto* bytes = static_cast<const uint8_t*>(data);
        m_seen.gameMessages.push_back({id, length,
                                       bytes && length > 0
                                           ? std::vector<uint8_t>(bytes, bytes + length)
                                           : std::vector<uint8_t>()});
        return GameArea::OnGameMessage(id, data, length);
    }

    MainFrame* Frame() {
        FrameInterface* frame = nullptr;
        GetFrameInterface(&frame);
        return static_cast<MainFrame*>(frame);
    }
    bool Online() {
        MainFrame* frame = Frame();
        return frame && frame->GetState() == PROTO_STATE_ONLINE;
    }
    const platform::window::HeadlessPresentSink* Screen() {
        return platform::window::headless::GetFramebuffer(GetHwnd());
    }
    // The window's pixels inside the table, rows top-down.
    std::vector<uint32_t> TablePixels() {
        std::vector<uint32_t> pixels;
        const auto* screen = Screen();
        if (!screen) return pixels;
        for (int y = GetAbsY(); y < GetAbsY() + GetHeight() && y < screen->GetHeight(); ++y)
            for (int x = GetAbsX(); x < GetAbsX() + GetWidth() && x < screen->GetWidth(); ++x)
                pixels.push_back(screen->Pixel(x, y));
        return pixels;
    }
    // The table's own widgets and state, as the game keeps them.
    uiButton* StartButton() const { return State(this).m_pStartButton; }
    uiButton* HintButton() const { return State(this).m_pHintButton; }
    uiButton* PlayButton() const { return State(this).m_pPlayButton; }
    uiButton* PassButton() const { return State(this).m_pPassButton; }
    ClockPanel* Clock() const { return State(this).m_pClock; }
    MessageBoxPanel* ExitBox() const { return State(this).m_pExitBox; }
    GUI* CapturedScore(int seat) const { return State(this).m_pCapturedScore[seat]; }
    GUI* RoundScore() const { return State(this).m_pRoundScoreDigits; }
    CardArea* ShownArea(int seat) const { return State(this).m_pShownArea[seat]; }
    TrusteePanel* Trustees() const { return State(this).m_pTrusteePanel; }
    uiButton* ManualButton() const { return State(this).m_pManualButton; }
    CardArea* HandArea(int seat) const { return State(this).m_pHandArea[seat]; }
    CardArea* PlayedArea(int seat) const { return State(this).m_pPlayedArea[seat]; }
    GUI* PassSign(int seat) const { return State(this).m_pPassSign[seat]; }
    ::EndPanel* Result() const { return State(this).m_pEndPanel; }
    int Phase() const { return State(this).m_nPhase; }
    int TurnSeat() const { return State(this).m_nTurnSeat; }
    bool Trustee() const { return State(this).m_bTrustee; }

    void Click(int x, int y) {
        namespace pw = platform::window;
        for (UINT m : {pw::WM_MOUSEMOVE, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP})
            pw::headless::InjectMouse(GetHwnd(), m, x, y, 0);
    }
    void ClickCentre(GUI* w) {
        Click(w->GetAbsX() + w->GetWidth() / 2, w->GetAbsY() + w->GetHeight() / 2);
    }

private:
    Observed& m_seen;
};

class ProbedModule : public MarlovekModule {
public:
    Observed seen;

    GameInterface* CreateGameArea(int width, int height, GUI* owner) override {
        auto* created = new ProbedTable(seen);
        if (!created->Create("GameArea", width, height, owner, 0)) {
            delete created;
            return nullptr;
        }
        m_pGameArea = created;
        return created;
    }
};

// Runs the client as `client KEY` would, silent, with the media backend
// named (none: no video) and the window backend (sdl needs DISPLAY);
// RunFramework's result.
inline int RunClient(const std::string& key, ProbedModule& module, const char* media = "none",
                     const char* window = "headless") {
    setenv("CLIENT_WINDOW_BACKEND", window, 1);
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    setenv("CLIENT_MEDIA_BACKEND", media, 1);
    static std::string exe;
    static std::string keyArg;
    exe = platform::files::ExecutablePath();
    keyArg = key;
    const char* argv[] = {exe.c_str(), keyArg.c_str()};
    platform::window::SetCommandLineArgs(2, argv);
    return RunFramework(nullptr, &module);
}

}  // namespace e2e
