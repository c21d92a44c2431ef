// Whole runs of the framework against the local table server, in the test's
// process, on the headless window: a game module whose table runs a script
// each frame once the main frame is online, then clicks the title bar's close
// button. The framework runs once per process, so each run is a program of
// its own; the programs sit in the client's data folder, so they find the
// generated layout, packs and settings as the client does.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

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
#include "tests/support/InterfaceStubs.h"
#include "tests/support/PngFiles.h"
#include "tests/tools/table-server/ServerProcess.h"

namespace frameworkrun {

namespace pw = platform::window;
namespace pd = platform::dataservice;

// The table: once the main frame is online it clicks the close button, as
// a user would; a run that gets nowhere quits after 20 seconds of frames.
// What the table saw; it outlives the table, which goes with the tree.
struct RunRecord {
    int frames = 0;
    bool online = false;
    bool clicked = false;
    std::vector<std::string> chatLines;
};

class ScriptedTable : public testsupport::StubGameInterface {
public:
    explicit ScriptedTable(RunRecord* run) : m_run(*run) { SetFrameUpdates(1); }
    std::string windowPng;
    // Run each frame once online, before the close; true when it is done.
    std::function<bool(MainFrame*)> beforeClose = [](MainFrame*) { return true; };

    int Update(float dt) override {
        int& frames = m_run.frames;
        ++frames;
        FrameInterface* frameInterface = nullptr;
        GetFrameInterface(&frameInterface);
        auto* frame = static_cast<MainFrame*>(frameInterface);
        if (!m_run.clicked && frame && frame->GetState() == PROTO_STATE_ONLINE) {
            m_run.online = true;
            if (!beforeClose(frame)) return GameInterface::Update(dt);
            if (GUI* close = frame->FindPanelControl("KW_TITLE_BAR_BTN_CLOSE", 502, "Button")) {
                m_run.clicked = true;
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
    int OnAddChatLine(uint32_t, const char* text) override {
        m_run.chatLines.push_back(text);
        return 0;
    }
    int GetClientVersion(uint32_t* out) override {
        *out = 1;
        return 1;
    }

private:
    RunRecord& m_run;
};

class TestModule : public GameModule {
public:
    ScriptedTable* table = nullptr;  // gone with the tree after the run
    RunRecord run;
    std::function<bool(MainFrame*)> beforeClose = [](MainFrame*) { return true; };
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
        table = new ScriptedTable(&run);
        table->windowPng = windowPng;
        table->beforeClose = beforeClose;
        if (!table->Create("GameArea", w, h, owner, 0)) {
            delete table;
            table = nullptr;
        }
        return table;
    }
};

// Writes a start-up record for the server's first seat beside the program
// and runs the framework with it; the server's event lines tell the rest.
class FrameworkRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        setenv("CLIENT_MEDIA_BACKEND", "none", 1);
    }
    int Run(const std::vector<std::string>& serverArgs) {
        const std::string folder = platform::files::ExecutableFolder();
        server = std::make_unique<ServerProcess>(serverArgs);
        const std::string listening = server->WaitLine("listening on 127.0.0.1:");
        EXPECT_FALSE(listening.empty());
        if (listening.empty()) return -2;
        pd::StartupRecordFields f;
        f.host = "127.0.0.1";
        f.port = listening.substr(std::strlen("listening on 127.0.0.1:"));
        f.areaId = 7;
        f.numId = 12;
        f.login = "runner";
        f.name = "测试者";
        const std::string records = folder + "SharedData";
        mkdir(records.c_str(), 0755);
        // Runs may go on side by side in the one data folder: a key each.
        const std::string key = "framework-run-" + std::to_string(getpid());
        const std::string recordPath = records + "/" + key + ".rec";
        {
            std::ofstream out(recordPath, std::ios::binary);
            out << pd::BuildStartupRecord(f);
        }
        const std::string exe = platform::files::ExecutablePath();
        const char* argv[] = {exe.c_str(), key.c_str()};
        pw::SetCommandLineArgs(2, argv);
        int result = RunFramework(nullptr, &module);
        std::remove(recordPath.c_str());
        return result;
    }
    TestModule module;
    std::unique_ptr<ServerProcess> server;
};

}  // namespace frameworkrun
