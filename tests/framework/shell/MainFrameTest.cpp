// The main frame's start-up from the command line and the record, the close
// rule, the countdowns, the props retry, the game's timers and the game
// message bounds, over the memory link.
#include <gtest/gtest.h>

#include "FrameTestKit.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/LayoutKeywords.h"
#include "platform/dataservice/StartupRecord.h"
#include "platform/window/Clock.h"
#include "tests/support/LogCapture.h"

namespace {

namespace pd = platform::dataservice;
using frametest::FrameFixture;

// These tests start a main frame from a command line and a record on disk, then drive it by direct
// calls and compare what it logs, sends and tells the game. A test writes the record and sets the
// arguments before Start(), because the start reads both, and calls Connect() afterwards when
// frames have to go out. Timers, updates and connect results are fed in by hand, so nothing waits
// for real time. Sent(), QuitPosted() and the Take calls give back only what came since their last
// use, so tests also call them to throw away set-up traffic.
std::string Record(const char* host = "127.0.0.1", const char* port = "5123") {
    return frametest::TestRecord(host, port);
}

class MainFrameTest : public FrameFixture {
protected:
    testsupport::LogCapture logCapture{"MainFrameTest"};
};

// With three tokens the last one picks the mode, while two or five tokens start in mode 0. One or
// four tokens fail, and the four-token failure has a different line when REPLAYMODE is the second
// token.
TEST_F(MainFrameTest, TokenCountPicksModeOrFails) {
    struct Case {
        std::vector<std::string> args;
        int attached;
        int mode;
        std::vector<std::string> log;
    };
    // The mode token is matched by case: GTMATCH gives mode 2, while gtmatch fails. That failure
    // logs a single line, whereas the failures by token count add a general second line.
    const Case cases[] = {
        {{"client", "k"}, 1, 0, {}},
        {{"client", "k", "GTPREVENTCHEAT"}, 1, 1, {}},
        {{"client", "k", "GTMATCH"}, 1, 2, {}},
        {{"client", "k", "gtmatch"}, 0, 0, {"错误 : 命令参数 gtmatch 不正确"}},
        {{"client"}, 0, 0, {"错误 : 命令行数据不完整!", "错误 : 初始化客户端失败!"}},
        {{"client", "REPLAYMODE", "a", "b"},
         0,
         0,
         {"错误 : 复盘模式当前正在测试中!", "错误 : 初始化客户端失败!"}},
        {{"client", "k", "a", "b"},
         0,
         0,
         {"错误 : 复盘时不能正确获取数据!", "错误 : 初始化客户端失败!"}},
        {{"client", "a", "b", "c", "d"}, 1, 0, {}},
    };
    WriteRecord("k", Record());
    for (const Case& c : cases) {
        SetArgs(c.args);
        // Lines left from earlier work are dropped here, so the comparison below covers this start
        // alone.
        logCapture.Take();
        EXPECT_EQ(c.attached, Start()) << c.args.size();
        EXPECT_EQ(c.log, logCapture.Take()) << c.args.back();
        // Failed starts leave no frame to ask. A started one is deleted and cleared so that the
        // next row begins from nothing.
        if (frame) {
            EXPECT_EQ(c.mode, frame->GetGameMode()) << c.args.back();
            delete frame;
            frame = nullptr;
        }
    }
}

TEST_F(MainFrameTest, RecordMustBeThere660BytesAndNamedByAGoodKey) {
    // The two sizes lie one byte either side of the required 660, so a check for only a minimum or
    // only a maximum would let one of them through.
    WriteRecord("short", std::string(659, 'x'));
    WriteRecord("long", std::string(661, 'x'));
    WriteRecord("k", Record());
    folder.WriteFile("k.rec", Record());  // outside SharedData: never reached
    // The key ../k would lead from SharedData to the good record written just above, so its
    // failure shows that the key itself is refused and not the content of the file.
    for (const char* key : {"short", "long", "missing", "../k", "a/b"}) {
        SetArgs({"client", key});
        logCapture.Take();
        EXPECT_EQ(0, Start()) << key;
        EXPECT_EQ((std::vector<std::string>{std::string("错误 : 获取动态数据 ") + key + " 失败!",
                                            "错误 : 初始化客户端失败!"}),
                  logCapture.Take());
    }
}

TEST_F(MainFrameTest, ConnectsToTheRecordsServerAndLogsInWithItsData) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    EXPECT_EQ("127.0.0.1", link->ConnectHost());
    EXPECT_EQ(5123, link->ConnectPort());
    LoginData login;
    frame->GetLoginData(&login);
    EXPECT_EQ(99u, login.loginWord);
    EXPECT_EQ(7u, login.areaId);
    EXPECT_EQ(12u, login.numId);
    EXPECT_STREQ("alice", login.name);
    std::string name;
    frame->GetSelfName(&name);
    EXPECT_EQ("爱丽丝", name);
    // The two numbers come back with numId first and areaId second, here 12 and then 7.
    int self[2];
    EXPECT_EQ(1, frame->GetSelfId(self));
    EXPECT_EQ(12, self[0]);
    EXPECT_EQ(7, self[1]);
    uint32_t version = 0;
    frame->GetClientVersion(&version);
    EXPECT_EQ(0x01020304u, version);
}

TEST_F(MainFrameTest, RecordTextsWithoutANulAreBounded) {
    std::string r = Record();
    // Offsets 8 to 71 are two neighbouring 32-byte fields. With no terminator in either, an
    // unbounded read of the host would run on into the port and whatever follows it.
    std::fill(r.begin() + 8, r.begin() + 72, '9');  // host and port fill their fields
    WriteRecord("k", r);
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    EXPECT_EQ(std::string(31, '9'), link->ConnectHost());  // the link takes 31 bytes of a host
    EXPECT_EQ(0, link->ConnectPort());                     // 32 nines name no port
}

TEST_F(MainFrameTest, MissingDataServiceOrGameAreaFailsWithItsLine) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    // The record and arguments are good here, so the module's refusal is the one thing that can
    // stop this start. It logs its own line without the general failure line.
    module.failGameArea = true;
    EXPECT_EQ(0, Start());
    EXPECT_EQ(std::vector<std::string>{"错误 : 创建游戏区失败!"}, logCapture.Take());
    // The flag is put back so that the next two starts can fail only because of their folders.
    module.failGameArea = false;

    // A folder with the layout script but no SharedData: no data service.
    platform::files::TempFolder empty;
    // The layout has to be present, or the start would stop at the script and never get as far as
    // the missing SharedData.
    empty.WriteFile("FConfigNormal.xml", kTestLayout);
    SetWorkFolder(empty.Path().c_str());
    EXPECT_EQ(0, Start());
    EXPECT_EQ((std::vector<std::string>{"错误 : 初始化动态数据失败!", "错误 : 初始化客户端失败!"}),
              logCapture.Take());

    // This folder lacks both the layout and SharedData, yet only the script line is logged: the
    // layout is loaded first and its failure ends the start.
    platform::files::TempFolder bare;
    SetWorkFolder(bare.Path().c_str());
    EXPECT_EQ(0, Start());
    EXPECT_EQ((std::vector<std::string>{"错误 : 框架脚本加载失败!"}), logCapture.Take());
}

TEST_F(MainFrameTest, CloseRuleTruthTable) {
    struct Case {
        int gameTakes, countdown, connected, locked;
        int closes;
    };
    // The rows follow the order of the rule. A game that takes the event stops the close;
    // otherwise a running countdown closes even when connected and locked; otherwise the lock
    // refuses, but only while connected. Hence {0,0,0,1} closes and {0,0,1,1} does not.
    const Case cases[] = {
        {1, 0, 0, 0, 0}, {0, 1, 1, 1, 1}, {0, 0, 0, 1, 1}, {0, 0, 1, 0, 1}, {0, 0, 1, 1, 0},
    };
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    for (const Case& c : cases) {
        ASSERT_EQ(1, Start());
        module.game->takeControlEvents = c.gameTakes;
        if (c.connected) Connect();  // else the link never opened: nothing can be sent
        if (c.countdown) frame->StartAutoClose(5);
        frame->SetCloseLock(c.locked);
        // Connecting and starting the countdown may leave traffic behind. Emptying the quit flag,
        // the sent frames and the game's calls makes the checks below speak of RequestClose alone.
        QuitPosted();
        Sent();
        module.game->calls.clear();
        EXPECT_EQ(c.closes, frame->RequestClose());
        // The game is offered the close button exactly once in every row, also in those where the
        // countdown or the lock decides the outcome.
        EXPECT_EQ(
            (std::vector<std::string>{"OnControlEvent(528,Button,502,KW_TITLE_BAR_BTN_CLOSE)"}),
            module.game->Take("OnControlEvent"));
        std::vector<OpenFrame> sent = Sent();
        // Leaving is announced only when the frame closes with an open link, which is the second
        // and fourth rows. The third closes without sending anything.
        EXPECT_EQ(c.closes && c.connected ? 1u : 0u, sent.size());
        if (!sent.empty()) {
            EXPECT_EQ(CMDT_PLAYERLEAVE, sent[0].id);
        }
        EXPECT_EQ(c.closes == 1, QuitPosted());
        delete frame;
        frame = nullptr;
    }
}

TEST_F(MainFrameTest, LostLinkCountsDownTenSecondsThenLeaves) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    Connect();
    module.game->calls.clear();
    // Result 2 is a link lost after it was up: the game gets a chat line and then OnDisconnected
    // with the length of the countdown.
    frame->OnConnectResult(2);
    EXPECT_EQ(
        (std::vector<std::string>{"OnAddChatLine(FFFF0000,【系统提示】与游戏服务器连接断开！)",
                                  "OnDisconnected(10)"}),
        module.game->calls);
    module.game->calls.clear();
    // Each tick reports the count before lowering it, so tick 1 shows 10 and tick 10 shows 1. The
    // count is then used up, but leaving waits for one more tick.
    for (int tick = 1; tick <= 10; ++tick) frame->OnTimer(kTimerAutoClose);
    std::vector<std::string> lines = module.game->Take("OnAddChatLine");
    ASSERT_EQ(10u, lines.size());
    EXPECT_EQ("OnAddChatLine(FFFF0000,自动关闭倒计时,剩余10秒)", lines.front());
    EXPECT_EQ("OnAddChatLine(FFFF0000,自动关闭倒计时,剩余1秒)", lines.back());
    EXPECT_EQ(0u, Sent().size());
    EXPECT_FALSE(QuitPosted());
    frame->OnTimer(kTimerAutoClose);  // the eleventh tick
    std::vector<OpenFrame> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(CMDT_PLAYERLEAVE, sent[0].id);
    EXPECT_TRUE(QuitPosted());
}

TEST_F(MainFrameTest, FailedConnectShowsItsLineAndCountsDown) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    module.game->calls.clear();
    // Result 1 starts the same countdown of 10 as a lost link, but the game gets only the chat
    // line and no OnDisconnected.
    frame->OnConnectResult(1);
    EXPECT_EQ(
        (std::vector<std::string>{"OnAddChatLine(FFFF0000,【系统提示】连接游戏服务器失败！)"}),
        module.game->calls);
    EXPECT_EQ(10, frame->GetAutoCloseCountdown());
    EXPECT_EQ(0, frame->IsConnected());
}

TEST_F(MainFrameTest, UnansweredPropsRequestRepeatsEvery30Seconds) {
    platform::window::ManualClock clock{5000000};
    // The manual clock is installed before the frame starts, so no time the frame reads comes from
    // the real clock.
    platform::window::ScopedClock scoped{clock};
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    Connect();
    // Sent() empties the link, so each call counts only the requests made since the one before.
    auto propsRequests = [&] {
        int n = 0;
        for (const OpenFrame& f : Sent()) n += f.id == CMDT_REQPLAYERPROPSDATA;
        return n;
    };
    frame->RequestPropsData();
    EXPECT_EQ(1, propsRequests());
    // The wait is tested on its edge: 29999 ms after the request nothing is repeated, and one more
    // millisecond brings the repeat.
    clock.Advance(29999);
    frame->Update(0);
    EXPECT_EQ(0, propsRequests());
    clock.Advance(1);
    frame->Update(0);
    EXPECT_EQ(1, propsRequests());
    // This frame has no item view: an answer is not taken in, so the request
    // goes on (the answered case is in MainFramePropsTest).
    frame->OnPacketRespPlayerPropsData(nullptr, 0);
    // The wait runs anew from the repeat and not from the first request: sent at 5000000 and
    // 5030000, it is due again at 5060000.
    clock.Advance(30000);
    frame->Update(0);
    EXPECT_EQ(1, propsRequests());
}

TEST_F(MainFrameTest, GameTimersCountDownThenGo) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    module.game->calls.clear();
    EXPECT_EQ(1, frame->SetTimer(5, 3));
    // A count of 3 gives four reports, 3, 2, 1 and 0. The timer goes with the report of 0, so the
    // fifth tick is silent.
    for (int tick = 0; tick < 5; ++tick) frame->OnTimer(kTimerGameSeconds);
    EXPECT_EQ(
        (std::vector<std::string>{"OnTimer(5,3)", "OnTimer(5,2)", "OnTimer(5,1)", "OnTimer(5,0)"}),
        module.game->Take("OnTimer"));
    EXPECT_EQ(0, frame->GetTimer(5, nullptr));
    EXPECT_EQ(0, frame->SetTimer(5, 0));  // gone

    // A nonzero answer stops the timer after one report; negative counts are 0.
    module.game->stopTimers = 1;
    // Had the timer survived its first report, the second tick would add OnTimer(8,9).
    frame->SetTimer(8, 10);
    frame->OnTimer(kTimerGameSeconds);
    frame->OnTimer(kTimerGameSeconds);
    EXPECT_EQ(std::vector<std::string>{"OnTimer(8,10)"}, module.game->Take("OnTimer"));
    module.game->stopTimers = 0;
    EXPECT_EQ(0, frame->SetTimer(9, -4));
    // The start value of -1 cannot be a count, so the 30 read below must have been written by
    // GetTimer, before any tick has lowered it.
    int left = -1;
    frame->SetTimer(1, 30);
    EXPECT_EQ(1, frame->GetTimer(1, &left));
    EXPECT_EQ(30, left);
}

TEST_F(MainFrameTest, GameMessagesWithinTheirBoundsOnly) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    Connect();
    // The buffer is one byte over the limit, so the refused length of 3073 still describes memory
    // that exists.
    std::vector<uint8_t> data(3073, 0xAB);
    struct Case {
        int id, length, result;
    };
    // The rows stand on the edges: ids must be above 1024, and lengths must run from 1 to 3072. A
    // refused message puts nothing on the link.
    const Case cases[] = {{1024, 10, 0}, {1025, 0, 0}, {1025, 3073, 0}, {1025, 3072, 1}};
    for (const Case& c : cases) {
        int r = frame->SendGameMessage(static_cast<uint16_t>(c.id), data.data(), c.length);
        std::vector<OpenFrame> sent = Sent();
        EXPECT_EQ(c.result, r > 0 ? 1 : 0) << c.id << " " << c.length;
        ASSERT_EQ(c.result ? 1u : 0u, sent.size());
        if (c.result) {
            EXPECT_EQ(CMDT_GAME_TOSERVER, sent[0].id);
            // The body is a four-byte head and the 3072 data bytes. The head holds id and length
            // with the low byte first: 1025 is 0x0401, giving 01 04, and 3072 is 0x0C00, giving 00
            // 0c.
            ASSERT_EQ(3076u, sent[0].body.size());
            EXPECT_EQ("01 04 00 0c ab",
                      ToHex(Bytes(sent[0].body.begin(), sent[0].body.begin() + 5)));
        }
    }
    // Id and length are both within bounds here, so the null data alone causes the refusal.
    EXPECT_EQ(0, frame->SendGameMessage(2000, nullptr, 4));
}

TEST_F(MainFrameTest, FaceFrameRequestTakesTheHighestFlag) {
    WriteRecord("k", Record());
    SetArgs({"client", "k"});
    ASSERT_EQ(1, Start());
    Connect();
    // Only the highest set bit is sent: 6 is 4+2 and gives 4, 9 is 8+1 and gives 8. Flags of 0
    // still send a request, carrying 0.
    for (auto [flags, sent] : {std::pair{6, 4}, {0, 0}, {9, 8}, {3, 2}, {1, 1}}) {
        frame->RequestFaceFrame(7, 12, flags);
        std::vector<OpenFrame> frames = Sent();
        ASSERT_EQ(1u, frames.size());
        EXPECT_EQ(sent, frames[0].body[8]) << flags;
    }
}

}  // namespace

namespace {

// Two framework groups of different geometry, and the match clock.
constexpr const char* kGroupsLayout = R"(<Layout>
<GUI Type="CfgFramework" ID="0" Caption="框架" Offset="0,0" Size="400,300">
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,0" Size="300,300"/>
  <GUI Type="TextCtrl" ID="529" Keyword="KW_TIME_SECOND" Caption="秒" Offset="300,200" Size="20,12"/>
</GUI>
<GUI Type="CfgFramework" ID="1" Caption="小框架" Offset="10,20" Size="200,150">
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,0" Size="100,100"/>
</GUI>
</Layout>)";

// Starts the frame on a layout with two groups, so that a switch between them shows in the panel's
// position and size.
class MainFrameGroupsTest : public MainFrameTest {
protected:
    void StartWith(std::vector<std::string> args) {
        // Both layout files get the same groups and must be there before Start(), so a test may
        // start with or without GTMATCH and find the same panels.
        for (const char* file : {"FConfigNormal.xml", "FConfigMatch.xml"})
            folder.WriteFile(file, kGroupsLayout);
        WriteRecord("k", Record());
        SetArgs(args);
        ASSERT_EQ(1, Start());
        Connect();
    }
    // Gives position and size as one text, such as 10,20+200x150, so a single comparison covers
    // all four numbers.
    std::string PanelGeometry() {
        GUI* p = frame->GetFrameworkPanel();
        return std::to_string(p->GetX()) + "," + std::to_string(p->GetY()) + "+" +
               std::to_string(p->GetWidth()) + "x" + std::to_string(p->GetHeight());
    }
};

TEST_F(MainFrameGroupsTest, AGroupSwitchKeepsTheNewGroupsGeometryThroughResizes) {
    StartWith({"client", "k"});
    EXPECT_EQ("0,0+400x300", PanelGeometry());
    // Asking for the group already in use returns 0 and schedules nothing.
    EXPECT_EQ(0, frame->SetFrameworkGroup(0));  // the current one
    EXPECT_EQ(1, frame->SetFrameworkGroup(1));
    // SetFrameworkGroup only notes the wish. Until Update() carries it out, the old group is still
    // the one reported.
    EXPECT_EQ(0, frame->GetFrameworkGroup());  // switched in the next update
    frame->Update(0);
    EXPECT_EQ(1, frame->GetFrameworkGroup());
    EXPECT_EQ("10,20+200x150", PanelGeometry());
    // A resize must lay the panel out from the current group. Using the geometry of the group it
    // started with would bring back 0,0+400x300.
    frame->SetSize(500, 400);
    EXPECT_EQ("10,20+200x150", PanelGeometry());
    EXPECT_EQ(1, frame->SetFrameworkGroup(0));
    frame->Update(0);
    EXPECT_EQ("0,0+400x300", PanelGeometry());

    // A frame without its panel has no group to switch to.
    MainFrame bare(TestSettings(), &MemoryLink::Create, &module);
    EXPECT_EQ(0, bare.SetFrameworkGroup(1));
    bare.Update(0);
    EXPECT_EQ(0, bare.GetFrameworkGroup());
}

TEST_F(MainFrameGroupsTest, TheMatchClockCountsSecondsWhileTheAutoCloseCountdownRuns) {
    StartWith({"client", "k", "GTMATCH"});
    auto* seconds = static_cast<uiTextCtrl*>(frame->GetFrameworkPanel()->FindChild(
        kKeywordSearch, CT_TEXTCTRL, 529, "KW_TIME_SECOND", ""));
    ASSERT_NE(nullptr, seconds);
    // Ten seconds outlast the three in the loop, so the countdown is still running at each check.
    frame->StartAutoClose(10);
    // Each second both timers tick, in either order.
    for (int second = 1; second <= 3; ++second) {
        // Odd seconds tick the countdown first and even ones the game timer first. The clock may
        // move once per pair: if the countdown's tick moved it as well, the first second would
        // read 02 and not 01.
        frame->OnTimer(second % 2 ? kTimerAutoClose : kTimerGameSeconds);
        frame->OnTimer(second % 2 ? kTimerGameSeconds : kTimerAutoClose);
        EXPECT_EQ("0" + std::to_string(second), seconds->GetText()) << second;
    }
}

}  // namespace
