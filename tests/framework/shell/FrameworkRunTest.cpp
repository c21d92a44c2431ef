// One whole run of the framework against the local table server, in this
// process, on the headless window: the loading window shows while the
// resources build, the main frame logs in, and a click on the title bar's
// close button leaves (the leave frame reaches the server) and ends the run.
// The program sits in the client's data folder, so it finds the generated
// layout, packs and settings as the client does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/app/BaseWnd.h"
#include "engine/gui/GuiKernel.h"
#include "framework/base/GameInterface.h"
#include "framework/base/GameModule.h"
#include "framework/shell/FrameworkRunner.h"
#include "framework/shell/MainFrame.h"
#include "platform/dataservice/StartupRecord.h"
#include "platform/files/Files.h"
#include "platform/window/CommandLine.h"
#include "platform/window/MessageQueue.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/tools/table-server/LocalRun.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace {

namespace pw = platform::window;
namespace pd = platform::dataservice;

// The table: once the main frame is online it clicks the close button, as
// a user would; a run that gets nowhere quits after 20 seconds of frames.
class ScriptedTable : public GameInterface {
public:
    int frames = 0;
    // Kept by the module: the framework deletes the table when the run ends.
    bool* online = nullptr;
    bool* clicked = nullptr;
    std::string windowPng;

    int Update(float dt) override {
        ++frames;
        FrameInterface* frameInterface = nullptr;
        GetFrameInterface(&frameInterface);
        auto* frame = static_cast<MainFrame*>(frameInterface);
        if (!*clicked && frame && frame->GetState() == PROTO_STATE_ONLINE) {
            *online = true;
            if (GUI* close = frame->FindPanelControl("KW_TITLE_BAR_BTN_CLOSE", 502, "Button")) {
                *clicked = true;
                pw::headless::SaveWindowPng(GetHwnd(), windowPng);
                const int x = close->GetAbsX() + close->GetWidth() / 2;
                const int y = close->GetAbsY() + close->GetHeight() / 2;
                for (UINT m : {pw::WM_MOUSEMOVE, pw::WM_LBUTTONDOWN, pw::WM_LBUTTONUP})
                    pw::headless::InjectMouse(GetHwnd(), m, x, y, 0);
            }
        }
        if (frames > 600) pw::PostQuitMessage(0);
        return GameInterface::Update(dt);
    }
    int OnGameMessage(uint16_t, const void*, int) override { return 0; }
    int OnControlEvent(ControlEvent) override { return 0; }
    int OnSendChat(uint32_t, const char*) override { return 0; }
    int OnAddChatLine(uint32_t, const char*) override { return 0; }
    int MatchUser(int, int, int, UserInfo*) override { return 0; }
    int OnUserUpdate(int, int, int) override { return 0; }
    int OnUserEnter(int, int, int) override { return 0; }
    int OnUserLeave(int, int, const char*) override { return 0; }
    int OnUserReady(int, int, int) override { return 0; }
    int OnUserEvent10(int, int, int, int) override { return 0; }
    int OnTimer(int, int) override { return 0; }
    int GetSeatLayout(int, int, SeatLayout*) override { return 0; }
    int OnGift(int, int, int) override { return 0; }
    int GetClientVersion(uint32_t* out) override {
        *out = 1;
        return 1;
    }
    int OnUserListChanged() override { return 0; }
    int OnLeaveTable() override { return 0; }
    int OnMatchHint(const MatchHint*, int) override { return 0; }
    int GetSeatCount() override { return 4; }
    int OnPlayerFace(const char*, uint32_t, uint32_t) override { return 0; }
};

class TestModule : public GameModule {
public:
    ScriptedTable* table = nullptr;
    bool online = false;
    bool clicked = false;
    bool loadWindowShown = false;
    std::string windowPng;

    int FillEngineParams(EngineInitInfo* info) override { return 1; }
    int FillWindowParams(WindowCreateInfo* info) override {
        info->m_szCaption = "马洛维";
        info->m_nStyle = 353;
        info->m_nWidth = 800;
        info->m_nHeight = 600;
        return 1;
    }
    int ExitInstance() override { return 1; }
    int AttachUserResources() override {
        // The loading window stands in the middle of the work area meanwhile.
        pw::RECT work;
        pw::GetWorkArea(&work);
        HWND load =
            pw::WindowFromPoint({(work.left + work.right) / 2, (work.top + work.bottom) / 2});
        loadWindowShown = load && pw::GetWindowText(load) == "LoadWnd" && pw::IsWindowVisible(load);
        return 1;
    }
    const char* GetLinkLibraryName() override { return ""; }
    const char* GetLayoutFileName(int*) override { return nullptr; }
    GameInterface* CreateGameArea(int w, int h, GUI* owner) override {
        table = new ScriptedTable;
        table->windowPng = windowPng;
        table->online = &online;
        table->clicked = &clicked;
        if (!table->Create("GameArea", w, h, owner, 0)) {
            delete table;
            table = nullptr;
        }
        return table;
    }
};

TEST(FrameworkRunTest, StartsLogsInAndClosesByTheTitleBar) {
    setenv("CLIENT_AUDIO_BACKEND", "null", 1);
    setenv("CLIENT_MEDIA_BACKEND", "none", 1);
    const std::string folder = platform::files::ExecutableFolder();
    ServerProcess server({"--port", "0", "--seat", "7:12:runner"});
    const std::string listening = server.WaitLine("listening on 127.0.0.1:");
    ASSERT_FALSE(listening.empty());
    const std::string recordPath =
        PrepareLocalRun("framework-run", ListeningPort(listening), 7, 12, "runner", "测试者");

    TestModule module;
    module.windowPng = folder + "FrameworkRun.png";
    EXPECT_EQ(0, RunFramework(nullptr, &module));
    std::remove(recordPath.c_str());

    EXPECT_TRUE(module.loadWindowShown);
    ASSERT_NE(nullptr, module.table);
    EXPECT_TRUE(module.online);
    EXPECT_TRUE(module.clicked);
    EXPECT_FALSE(server.WaitLine("client 1 login 7:12:runner result 0").empty());
    EXPECT_FALSE(server.WaitLine("client 1 recv 11101").empty());
}

}  // namespace
