// The framework's inner messages: chat with emotion pictures, relative seat
// names, users entering and leaving, the kick, the media user, the routing
// of ids, and the match player list.
#include <gtest/gtest.h>

#include <cstring>

#include "FrameTestKit.h"
#include "engine/gui/uiEditCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/browser/recording/RecordingBrowserHost.h"
#include "framework/net/BiosStream.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/LayoutKeywords.h"
#include "framework/panels/RichView.h"
#include "framework/shell/FrameworkMessages.h"
#include "platform/dataservice/StartupRecord.h"

namespace {

namespace pd = platform::dataservice;
using frametest::FrameFixture;

// A payload in the zero-filled area the protocol client hands over.
struct Payload {
    uint8_t bytes[3072] = {};
    int length = 0;
    Payload& U8(size_t at, uint8_t v) {
        bytes[at] = v;
        Grow(at + 1);
        return *this;
    }
    Payload& U16(size_t at, uint16_t v) { return Put(at, &v, 2); }
    Payload& U32(size_t at, uint32_t v) { return Put(at, &v, 4); }
    Payload& Text(size_t at, const std::string& t) { return Put(at, t.data(), t.size()); }
    Payload& Put(size_t at, const void* p, size_t n) {
        std::memcpy(bytes + at, p, n);
        Grow(at + n);
        return *this;
    }
    Payload& Size(int n) {
        length = n;
        return *this;
    }
    void Grow(size_t end) { length = std::max(length, static_cast<int>(end)); }
};

Payload UserRecord(uint32_t areaId, uint32_t numId, const std::string& name, int16_t seat,
                   int16_t status = 0) {
    Payload p;
    p.U32(0, areaId).U32(4, numId).Text(8, name).Put(163, &status, 2).Put(165, &seat, 2);
    return p.Size(258);
}

class FrameworkMessagesTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        pd::StartupRecordFields f;
        f.host = "127.0.0.1";
        f.port = "1";
        f.areaId = 7;
        f.numId = 12;
        f.login = "me";
        WriteRecord("k", pd::BuildStartupRecord(f));
    }
    void StartIn(std::vector<std::string> args) {
        SetArgs(args);
        ASSERT_EQ(1, Start());
        Connect();
        module.game->calls.clear();
    }
    void Receive(uint16_t id, const Payload& p) { frame->PacketFromServer(id, p.bytes, p.length); }
    void SeatUser(uint32_t areaId, uint32_t numId, const std::string& name, int16_t seat,
                  int16_t status = 0) {
        Receive(FW_USER_DATA, UserRecord(areaId, numId, name, seat, status));
    }
    std::string NameOf(int numId, int areaId) {
        UserInfo* user = nullptr;
        return frame->FindUser(numId, areaId, &user) ? user->GetName() : "(none)";
    }
};

TEST_F(FrameworkMessagesTest, ChatLinesAndTheirEmotionPictures) {
    StartIn({"client", "k"});
    const std::string folder =
        std::string(GetWorkFolder()).substr(0, std::strlen(GetWorkFolder()) - 1);
    const std::string img01 = "<img src='" + folder + "\\Emotion\\01.gif' width=20 height=20 />";
    struct Case {
        uint8_t flags;
        const char* prefix;
        const char* text;
        std::string line;
    };
    const Case cases[] = {
        {4, "P", "hi/01e", "P:hi" + img01},
        {5, "P", "hi/01e", "P:hi/01e"},
        {4, "", "/1e and /01x", "/1e and /01x"},
        {4, "P", "ab/01", "P:ab/01"},      // fewer than four characters left
        {4, "P", "x/01e", "P:x" + img01},  // the code at the very end
        {0, "P", "/01e", "P:/01e"},        // bit 2 clear
    };
    for (const Case& c : cases) {
        Payload p;
        p.U8(0, c.flags).U32(7, 0xFF112233).Text(11, c.prefix).Text(75, c.text).Size(331);
        Receive(FW_CHAT, p);
        EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FF112233," + c.line + ")"},
                  module.game->Take("OnAddChatLine"))
            << c.text;
    }
    // Unterminated fields end at their last byte, and a long converted text is
    // cut at 904 bytes without splitting a tag.
    Payload full;
    full.U8(0, 4).Text(11, std::string(64, 'p')).Size(331);
    std::string codes;
    for (int i = 0; i < 64; ++i) codes += "/01e";
    full.Text(75, codes.substr(0, 256));
    Receive(FW_CHAT, full);
    std::vector<std::string> line = module.game->Take("OnAddChatLine");
    ASSERT_EQ(1u, line.size());
    const std::string body = line[0].substr(std::strlen("OnAddChatLine(FF000000,") + 63 + 1);
    EXPECT_LE(body.size() - 1, 904u);
    EXPECT_EQ("/>)", body.substr(body.size() - 3));
}

TEST_F(FrameworkMessagesTest, SentChatNamesTheSpeakerAndTheTarget) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "你", 1);
    Sent();
    auto lastChat = [&]() -> std::string {
        for (const OpenFrame& f : Sent()) {
            if (f.id != CMDT_GAME_TOSERVER) continue;
            // {u16 id, u16 length, record}
            return std::string(f.body.begin() + 4, f.body.end());
        }
        return "";
    };
    EXPECT_EQ(1, frame->SendChat(0xFF00FF00, "hello"));
    std::string r = lastChat();
    ASSERT_EQ(331u, r.size());
    EXPECT_EQ(4, r[0]);
    EXPECT_STREQ("我说", r.c_str() + 11);
    EXPECT_STREQ("hello", r.c_str() + 75);
    frame->SetChatTarget(13, 7);
    frame->SendChat(0xFF00FF00, std::string(300, 'x').c_str());
    r = lastChat();
    EXPECT_STREQ("我对你说", r.c_str() + 11);
    EXPECT_EQ(255u, std::strlen(r.c_str() + 75));
}

TEST_F(FrameworkMessagesTest, RelativeSeatNamesInTheHiddenModes) {
    struct Case {
        std::vector<std::string> args;
        const char* shown;
    };
    const Case cases[] = {
        {{"client", "k"}, "张三"},
        {{"client", "k", "GTPREVENTCHEAT"}, "下家"},
        {{"client", "k", "GTMATCH"}, "下家"},
    };
    for (const Case& c : cases) {
        StartIn(c.args);
        SeatUser(7, 12, "我", 1);
        SeatUser(7, 30, "张三", 2);
        SeatUser(7, 31, "李四", 3);
        SeatUser(7, 32, "王五", 0);
        EXPECT_EQ(c.shown, NameOf(30, 7)) << c.args.size();
        if (c.args.size() == 3) {
            EXPECT_EQ("对家", NameOf(31, 7));
            EXPECT_EQ("上家", NameOf(32, 7));
        }
        delete frame;
        frame = nullptr;
    }
}

TEST_F(FrameworkMessagesTest, UsersComeAndGoWithTheirSeatEntries) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "甲", 1);
    SeatUser(7, 14, "看客", 2, UserInfo::kStatusLookerOn);
    EXPECT_EQ(3, frame->GetUserCount());
    EXPECT_EQ(2, frame->GetSeatEntryCount());  // the looker-on has none
    EXPECT_NE(nullptr, frame->GetUserSeatEntry(13, 7));

    Payload leave;
    leave.U32(0, 7).U32(4, 13).Text(8, "逃跑");
    Receive(FW_USER_LEAVE, leave);
    EXPECT_EQ(2, frame->GetUserCount());
    EXPECT_EQ(nullptr, frame->GetUserSeatEntry(13, 7));

    // The own key leaving empties the room.
    Payload own;
    own.U32(0, 7).U32(4, 12).Size(8);
    Receive(FW_USER_LEAVE, own);
    EXPECT_EQ(0, frame->GetUserCount());
    EXPECT_EQ(0, frame->GetSeatEntryCount());
}

TEST_F(FrameworkMessagesTest, CloseLockKickAndRouting) {
    StartIn({"client", "k"});
    Payload none;
    Receive(FW_FLAG_SET, none);
    EXPECT_EQ(1, frame->GetCloseLock());
    Receive(FW_FLAG_CLEAR, none);
    EXPECT_EQ(0, frame->GetCloseLock());

    Payload other;
    other.U32(0, 7).U32(4, 99);
    Receive(FW_KICK, other);
    EXPECT_TRUE(Sent().empty());
    Payload self;
    self.U32(0, 7).U32(4, 12);
    Receive(FW_KICK, self);
    std::vector<OpenFrame> sent = Sent();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(CMDT_PLAYERLEAVE, sent[0].id);

    Payload game;
    game.Size(5);
    frame->PacketFromServer(1024, game.bytes, game.length);
    frame->PacketFromServer(15, game.bytes, game.length);
    frame->PacketFromServer(0, game.bytes, 0);
    EXPECT_EQ((std::vector<std::string>{"OnGameMessage(1024,5)", "OnGameMessage(0,0)"}),
              module.game->Take("OnGameMessage"));
}

TEST_F(FrameworkMessagesTest, MediaUserAsksForFourFacePictures) {
    StartIn({"client", "k"});
    SeatUser(7, 13, "甲", 1);
    Sent();
    Payload media;
    media.U32(0, 7).U32(4, 13).U32(8, 555).Size(13);
    Receive(FW_MEDIA_USER, media);
    std::vector<OpenFrame> sent = Sent();
    ASSERT_EQ(4u, sent.size());
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(CMDT_GAME_REQPLAYERFACE_FRAME, sent[i].id);
        EXPECT_EQ(ToHex(Bytes{7, 0, 0, 0, 13, 0, 0, 0, static_cast<uint8_t>(8 >> i), 0, 0, 0}),
                  ToHex(sent[i].body));
    }
}

TEST_F(FrameworkMessagesTest, ShortPayloadsReadAsZeroPadded) {
    StartIn({"client", "k"});
    Payload options;
    options.U16(12, 0x1234).U8(14, 1).U8(15, 1).Size(13);  // cut inside the option
    Receive(FW_TABLE_OPTIONS, options);
    EXPECT_EQ(0x34, frame->GetTableOption());
    EXPECT_EQ(0, frame->IsVideoEnabled());
    Payload ready;
    ready.U32(0, 7).U32(4, 13).Size(8);
    Receive(FW_USER_READY, ready);
    EXPECT_TRUE(module.game->Take("OnGameMessage").empty());
}

// One CMDT_PLAYERLIST body: entries numIds first..first+n-1, ranks falling.
std::vector<uint8_t> PlayerList(uint32_t first, uint32_t n, bool more, uint32_t total,
                                uint32_t selfNum) {
    std::vector<uint8_t> body(16384);
    BiosStream s = BiosStream::Writer(body.data(), body.size());
    auto data = std::make_unique<PlayerListData>();
    std::memset(data.get(), 0, sizeof *data);
    data->moreFollows = more;
    data->totalNumber = total;
    data->count = n;
    for (uint32_t i = 0; i < n; ++i) {
        PlayerListEntry& e = data->entries[i];
        e.areaId = 7;
        e.numId = first + i;
        std::snprintf(e.name, sizeof e.name, "n%u", first + i);
        e.rank = 1000 - (first + i);
        e.score = first + i;
        e.state = 1;
    }
    (void)selfNum;
    Encode(s, *data);
    body.resize(s.Offset());
    return body;
}

TEST_F(FrameworkMessagesTest, MatchListCollectsSortsAndPutsTheOwnRecordFirst) {
    StartIn({"client", "k", "GTMATCH"});
    std::vector<uint8_t> a = PlayerList(1, 30, true, 35, 12);
    frame->OnPacketPlayerList(a.data(), static_cast<int>(a.size()));
    EXPECT_EQ(0u, frame->GetPlayerScore(5, 7));  // not published yet
    std::vector<uint8_t> b = PlayerList(31, 5, false, 35, 12);
    frame->OnPacketPlayerList(b.data(), static_cast<int>(b.size()));
    EXPECT_EQ(35u, frame->GetPlayerScore(35, 7));
    EXPECT_EQ(12u, frame->GetPlayerScore(12, 7));
    EXPECT_EQ(0u, frame->GetPlayerScore(99, 7));
    const std::vector<PlayerRecord>& players = frame->GetPlayers();
    ASSERT_EQ(35u, players.size());
    EXPECT_EQ(12u, players[0].numId);  // own record first
    EXPECT_STREQ("n12", players[0].name);
    EXPECT_EQ(35u, players[1].numId);  // then by rank
    EXPECT_STREQ("玩家35号", players[1].name);
    EXPECT_STREQ("玩家1号", players.back().name);
}

}  // namespace

namespace {

class ChatInputTest : public FrameworkMessagesTest {};

TEST_F(ChatInputTest, EnterSendsTheEscapedInputAndClearsIt) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    CfgFramework* panel = frame->GetFrameworkPanel();
    ASSERT_NE(nullptr, panel);
    auto chatText = [&]() -> std::string {
        std::string text = "(nothing)";
        for (const OpenFrame& f : Sent()) {
            if (f.id == CMDT_GAME_TOSERVER && f.body.size() > 4 + 75)
                text = std::string(reinterpret_cast<const char*>(f.body.data()) + 4 + 75);
        }
        return text;
    };
    Sent();
    ControlEvent enter;
    enter.code = UIN_EDIT_ENTER;
    enter.type = "EditCtrl";
    enter.id = 542;
    enter.keyword = "KW_CHAT_PANEL_EDIT_CTRL";

    panel->SetChatInput("a<b>c&d");
    EXPECT_EQ(1, frame->OnControlEvent(enter));
    EXPECT_EQ("a&lt;b&gt;c&amp;d", chatText());
    EXPECT_STREQ("", panel->FindChatEditCtrl()->GetText());

    panel->SetChatInput("");
    frame->OnControlEvent(enter);
    EXPECT_EQ("(nothing)", chatText());

    // Over 255 bytes: the first 254, never half a character.
    std::string longText = "a";
    for (int i = 0; i < 200; ++i) longText += "好";
    panel->SetChatInput(longText.c_str());
    frame->OnControlEvent(enter);
    EXPECT_EQ(longText.substr(0, 253), chatText());
}

TEST_F(ChatInputTest, TheChatTargetShowsWhoIsSpokenTo) {
    StartIn({"client", "k"});
    SeatUser(7, 12, "我", 0);
    SeatUser(7, 13, "你", 1);
    auto* to = static_cast<uiTextCtrl*>(frame->GetFrameworkPanel()->FindChild(
        kKeywordSearch, CT_TEXTCTRL, 544, "KW_CHAT_PANEL_TEXT_CHAT_TO", ""));
    ASSERT_NE(nullptr, to);
    frame->SetChatTarget(13, 7);
    EXPECT_STREQ("To:你", to->GetText());
    frame->SetChatTarget(12, 7);  // oneself
    EXPECT_STREQ("", to->GetText());
    frame->SetChatTarget(0, 0);
    EXPECT_STREQ("", to->GetText());
}

TEST_F(ChatInputTest, ChatLinesReachTheChatView) {
    StartIn({"client", "k"});
    RichView* view = frame->GetFrameworkPanel()->FindChatRichView();
    ASSERT_NE(nullptr, view);
    auto* host = static_cast<RecordingBrowserHost*>(view->GetHost());
    ASSERT_NE(nullptr, host);
    host->TakeLog();
    frame->OnConnectResult(1);
    const std::string log = host->TakeLog();
    EXPECT_NE(std::string::npos, log.find("【系统提示】连接游戏服务器失败！")) << log;
    EXPECT_NE(std::string::npos, log.find("<FONT COLOR=\"#ff0000\">【系统提示】")) << log;
}

}  // namespace
