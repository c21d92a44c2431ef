/*
 * Runs a MainFrame without a real window, network, browser or game. FrameFixture sets up a
 * temporary work folder with layouts and a recording browser; a test then stores a start-up record
 * with WriteRecord, sets the arguments and calls Start, which builds the frame on a MemoryLink and
 * a TestModule. Connect completes the link, after which Sent returns what the frame sent. In the
 * other direction, the RecordingGame made by the module notes the hooks the frame calls, and tests
 * read them with Take.
 */
#pragma once
// The main frame under test: a headless window and root, a game module whose
// table records every hook, the memory link, and a work folder holding the
// start-up records.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Environment.h"
#include "framework/base/GameModule.h"
#include "framework/base/LayoutConfig.h"
#include "framework/browser/WebBrowserHost.h"
#include "framework/panels/WidgetPool.h"
#include "framework/shell/MainFrame.h"
#include "platform/dataservice/StartupRecord.h"
#include "platform/files/TempFolder.h"
#include "platform/link/LinkPump.h"
#include "platform/link/MemoryLink.h"
#include "platform/window/CommandLine.h"
#include "tests/engine/gui/GuiTestKit.h"
#include "tests/framework/net/RawCfb.h"
#include "tests/framework/net/RecordingClient.h"
#include "tests/support/InterfaceStubs.h"

namespace frametest {

// The start-up record of user (7, 12) "alice" at that address.
inline std::string TestRecord(const char* host = "127.0.0.1", const char* port = "5123") {
    platform::dataservice::StartupRecordFields f;
    f.host = host;
    f.port = port;
    f.areaId = 7;
    f.numId = 12;
    f.word = 99;
    f.login = "alice";
    f.name = "爱丽丝";
    return platform::dataservice::BuildStartupRecord(f);
}

// A table that records its hooks as "Name(args)" lines.
class RecordingGame : public testsupport::StubGameInterface {
public:
    // One line per recorded hook, in the order of the calls, until Take removes it.
    std::vector<std::string> calls;
    // Returned as it stands by OnControlEvent, so a test chooses the game's answer; stopTimers
    // does the same for OnTimer.
    int takeControlEvents = 0;
    int stopTimers = 0;

    void Record(const std::string& line) { calls.push_back(line); }
    // Removes and returns the lines that start with prefix and keeps the others in order, so a
    // test can check one hook without losing the rest. An empty prefix takes everything.
    std::vector<std::string> Take(const std::string& prefix) {
        std::vector<std::string> out, rest;
        // Searching backwards from position 0 can match at the very start alone, which makes rfind
        // a prefix test.
        for (const std::string& c : calls) (c.rfind(prefix, 0) == 0 ? out : rest).push_back(c);
        calls = rest;
        return out;
    }

    int OnGameMessage(uint16_t id, const void*, int length) override {
        Record("OnGameMessage(" + std::to_string(id) + "," + std::to_string(length) + ")");
        return 0;
    }
    int OnControlEvent(ControlEvent e) override {
        Record("OnControlEvent(" + std::to_string(e.code) + "," + e.type + "," +
               std::to_string(e.id) + "," + e.keyword + ")");
        return takeControlEvents;
    }
    int OnSendChat(uint32_t, const char* text) override {
        Record(std::string("OnSendChat(") + text + ")");
        return 0;
    }
    int OnAddChatLine(uint32_t colour, const char* text) override {
        char c[16];
        // Eight digits keep the leading zeros, so 0xFF00 is recorded as 0000FF00; with the
        // terminator that takes 9 of the 16 bytes.
        std::snprintf(c, sizeof c, "%08X", colour);
        Record(std::string("OnAddChatLine(") + c + "," + text + ")");
        return 0;
    }
    int OnTimer(int id, int seconds) override {
        Record("OnTimer(" + std::to_string(id) + "," + std::to_string(seconds) + ")");
        return stopTimers;
    }
    // Leaves no line in calls. The four bytes of the version differ, so a changed byte order would
    // show.
    int GetClientVersion(uint32_t* out) override {
        *out = 0x01020304;
        return 1;
    }
    void OnDisconnected(int seconds) override {
        Record("OnDisconnected(" + std::to_string(seconds) + ")");
    }
};

class TestModule : public GameModule {
public:
    int FillEngineParams(EngineInitInfo*) override { return 1; }
    int FillWindowParams(WindowCreateInfo*) override { return 1; }
    int ExitInstance() override { return 1; }
    int AttachUserResources() override { return 1; }
    const char* GetLinkLibraryName() override { return nullptr; }
    const char* GetLayoutFileName(int*) override { return nullptr; }
    // The new game is handed to the caller, and the module keeps a plain pointer for the tests
    // without deleting it. With failGameArea set, nothing is made and game stays as it was.
    GameInterface* CreateGameArea(int w, int h, GUI* owner) override {
        if (failGameArea) return nullptr;
        game = new RecordingGame;
        game->Create("GameArea", w, h, owner, 0);
        return game;
    }
    RecordingGame* game = nullptr;
    bool failGameArea = false;
};

class FrameFixture : public guitest::GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        SetWorkFolder(folder.Path().c_str());
        folder.MakeFolder("SharedData");
        // The backend is a process-wide choice, so the earlier one is kept for TearDown to
        // restore.
        previousBrowser = SelectBrowserBackend(BrowserBackend::Recording);
        // A layout of the framework panel with the table, the chat and the
        // user list; the runner's layout document is absent, so every key is
        // its default ("FConfigNormal.xml").
        folder.WriteFile("ChatView.html", "<html><body></body></html>");
        // The same layout goes under all three names, so a frame that picks another configuration
        // still finds the same controls.
        folder.WriteFile("FConfigNormal.xml", kTestLayout);
        folder.WriteFile("FConfigPreventCheat.xml", kTestLayout);
        folder.WriteFile("FConfigMatch.xml", kTestLayout);
        AddFrames("Framework.EmotionAll", 16, 24, 24);
        AddFrames("Framework.EmotionBack", 9, 8, 8);
        AddFrames("Framework.EmotionSelect", 1, 24, 24);
        AddFrames("Test.Button", 4, 22, 20);
        AddFrames("Framework.BackItemList", 9, 8, 8);
        // The seat entries' video panels.
        AddFrames("Video.VideoBack", 9, 8, 8);
        AddFrames("Video.VideoLogo", 3, 46, 46);
        for (const char* b : {"Photo", "Zoom", "Close", "Open", "Rose", "Diamond"})
            AddFrames((std::string("Video.VideoButton") + b).c_str(), 4, 20, 18);
    }
    // Registers an animation of count equal frames that share one solid texture named after its
    // size, such as Test.Solid22x20 for the button.
    void AddFrames(const char* name, int count, int w, int h) {
        guitest::FakeLibrary::Animation a;
        const uint32_t texture =
            guitest::AddTexture(guitest::Format("Test.Solid%dx%d", w, h).c_str(), w, h, 0x404040);
        for (int i = 0; i < count; ++i)
            a.frames.push_back(guitest::FakeLibrary::Frame(texture, w, h));
        library.animations[name] = a;
    }
    void TearDown() override {
        // The frame goes first, while the pools, configurations, browser backend and work folder
        // it used are still in place. It is null if Start was not called or its attach failed.
        if (frame) delete frame;
        ClearWidgetPools();
        ClearControlConfigs();
        SelectBrowserBackend(previousBrowser);
        SetWorkFolder(nullptr);
        GuiFixture::TearDown();
    }
    // The key becomes the file name: "k" is stored as SharedData/k.rec. The folder exists from
    // SetUp on.
    void WriteRecord(const std::string& key, const std::string& bytes) {
        folder.WriteFile("SharedData/" + key + ".rec", bytes);
    }
    static void SetArgs(const std::vector<std::string>& args) {
        // These pointers borrow from args and are good until this function returns.
        std::vector<const char*> raw;
        for (const std::string& a : args) raw.push_back(a.c_str());
        platform::window::SetCommandLineArgs(static_cast<int>(raw.size()), raw.data());
    }
    // Makes the frame and attaches it; the attach result is returned.
    int Start() {
        frame = new MainFrame(TestSettings(), &MemoryLink::Create, &module);
        EXPECT_EQ(1, frame->Create("游戏客户端主框架", 400, 300, nullptr, 0));
        int attached = root.AppendChild(frame, 0, 0);
        // A refused frame is deleted here, and clearing the pointer keeps TearDown from deleting
        // it again.
        if (!attached) {
            delete frame;
            frame = nullptr;
        }
        // Taken from the factory's last link, so Connect and Sent need a Start before them.
        link = MemoryLink::LastCreated();
        return attached;
    }
    // The link reports its connection; the handshake's first frame is taken.
    void Connect() {
        link->CompleteConnect(0);
        // The pump lets the frame handle the connection before ClearFrames runs; otherwise the
        // handshake frame would turn up in the first Sent.
        PumpLinks(0);
        link->ClearFrames();
    }
    // The frames sent since the last call, deciphered with the default key.
    std::vector<OpenFrame> Sent() {
        std::vector<OpenFrame> out;
        // Each frame is opened before the link's store is cleared. The key is fixed, so this suits
        // frames enciphered with the default key.
        for (const Bytes& f : link->Frames()) out.push_back(OpenRawFrame(f, kDefaultKey, kIv));
        link->ClearFrames();
        return out;
    }
    static bool QuitPosted() {
        platform::window::MSG m;
        bool quit = false;
        // Empties the whole queue and discards other messages too, so a second call reports just
        // what was posted since.
        while (platform::window::PeekMessage(&m, nullptr, 0, 0, platform::window::PM_REMOVE))
            quit |= m.message == platform::window::WM_QUIT;
        return quit;
    }

    // Fills the 400 by 300 frame that Start makes: the game area takes the left 300, and the chat
    // controls share the 100 to its right.
    static constexpr const char* kTestLayout = R"(<Layout>
<GUI Type="CfgFramework" ID="0" Caption="框架">
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,0" Size="300,300"/>
  <GUI Type="RichView" ID="541" Keyword="KW_CHAT_PANEL_RICH_VIEW" Caption="聊天" Offset="300,100" Size="100,150"/>
  <GUI Type="EditCtrl" ID="542" Keyword="KW_CHAT_PANEL_EDIT_CTRL" Caption="输入" Offset="300,260" Size="70,20"/>
  <GUI Type="Button" ID="543" Keyword="KW_CHAT_PANEL_BTN_SEND" Caption="发送" Res="Test.Button" Offset="370,260"/>
  <GUI Type="TextCtrl" ID="544" Keyword="KW_CHAT_PANEL_TEXT_CHAT_TO" Caption="对象" Offset="300,285" Size="100,12"/>
</GUI>
</Layout>)";

    platform::files::TempFolder folder;
    TestModule module;
    BrowserBackend previousBrowser{};
    MainFrame* frame = nullptr;
    // Borrowed from MemoryLink; the fixture doesn't delete it.
    MemoryLink* link = nullptr;
};

}  // namespace frametest
