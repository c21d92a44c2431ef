// The main frame's props: using and buying with the balance limit and the
// bytes sent, the props answer ending the retry, use results, attribute and
// timed-props reports and the use hint, over the memory link.
#include <gtest/gtest.h>

#include "FrameTestKit.h"
#include "framework/panels/ItemLibrary.h"
#include "platform/window/Clock.h"
#include "tests/support/LogCapture.h"

namespace {

using frametest::FrameFixture;
using frametest::RecordingGame;

constexpr uint32_t kNotice = 0xFFD45399;

class PropsGame : public RecordingGame {
public:
    uint32_t GetNoticeColour() override { return kNotice; }
    int OnHintUseProps(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e, uint32_t f,
                       const char* text) override {
        char line[128];
        std::snprintf(line, sizeof line, "OnHintUseProps(%u,%u,%u,%u,%u,%u,%s)", a, b, c, d, e, f,
                      text);
        Record(line);
        return 0;
    }
};

class PropsModule : public frametest::TestModule {
public:
    GameInterface* CreateGameArea(int w, int h, GUI* owner) override {
        game = new PropsGame;
        game->Create("GameArea", w, h, owner, 0);
        return game;
    }
};

// A frame whose item view is the test's library.
class PropsFrame : public MainFrame {
public:
    using MainFrame::MainFrame;
    ItemLibrary* library = nullptr;
    ItemLibrary* FindItemLibrary() override { return library; }
};

class ViewListener : public ItemLibrary::Listener {
public:
    std::vector<uint32_t> balances;
    void OnDataChanged(const PlayerPropsData& data) override { balances.push_back(data.value2); }
};

void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A use request as the server reads it: key, count, text (u8 length), item id.
Bytes UseBytes(uint32_t key, uint32_t count, const std::string& text, uint32_t itemId) {
    Bytes b;
    PutU32(b, key);
    PutU32(b, count);
    b.push_back(static_cast<uint8_t>(text.size()));
    b.insert(b.end(), text.begin(), text.end());
    PutU32(b, itemId);
    return b;
}

// The own props data: u8, balance, charm, value, no attributes, the owned
// (id, count) pairs, no timed props.
Bytes PropsBytes(uint32_t balance, uint32_t charm,
                 const std::vector<std::pair<uint32_t, uint32_t>>& items) {
    Bytes b{1};
    PutU32(b, balance);
    PutU32(b, charm);
    PutU32(b, 0);
    b.push_back(0);
    b.push_back(static_cast<uint8_t>(items.size()));
    for (const auto& [id, count] : items) {
        PutU32(b, id);
        PutU32(b, count);
    }
    b.push_back(0);
    return b;
}

class MainFramePropsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        folder.WriteFile("Props.zip", R"(<props>
  <propslist>
    <props id="50" name="玫瑰" propsid="50" price="30"/>
    <props id="51" name="钻石" propsid="51" price="2000000000"/>
    <props id="52" name="喇叭" propsid="52" price="0"/>
    <props id="153" name="鲜花" propsid="53" price="-5"/>
  </propslist>
  <propses>
    <props id="50" name="玫瑰花"/>
  </propses>
</props>)");
        ASSERT_TRUE(library.Load((folder / "Props.zip").c_str()));
        WriteRecord("k", frametest::TestRecord());
        SetArgs({"client", "k"});
        props = new PropsFrame(TestSettings(), &MemoryLink::Create, &propsModule);
        frame = props;
        ASSERT_EQ(1, frame->Create("游戏客户端主框架", 400, 300, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(frame, 0, 0));
        link = MemoryLink::LastCreated();
        props->library = &library;
        Connect();
        game().calls.clear();
    }
    RecordingGame& game() { return *propsModule.game; }
    void ServerSends(uint16_t id, const Bytes& body) {
        link->Inject(RawFrame(id, body, kDefaultKey, kIv));
        PumpLinks(0);
    }
    void Own(uint32_t balance, const std::vector<std::pair<uint32_t, uint32_t>>& items) {
        ServerSends(CMDT_RESPPLAYERPROPSDATA, PropsBytes(balance, 5, items));
    }
    std::vector<Bytes> SentBodies(uint16_t id) {
        std::vector<Bytes> out;
        for (const OpenFrame& f : Sent())
            if (f.id == id) out.push_back(f.body);
        return out;
    }

    testsupport::LogCapture logCapture{"MainFramePropsTest"};
    PropsModule propsModule;
    PropsFrame* props = nullptr;
    ViewListener listener;
    ItemLibrary library{&listener};
};

TEST_F(MainFramePropsTest, UsePropLimitsABuyToTheBalance) {
    const std::string noMoney = "OnAddChatLine(FFD45399,您已经没有足够的元宝购买这个道具了！)";
    const std::string spent = "OnAddChatLine(FFD45399,您已经用光了你所有的元宝了！)";
    struct Case {
        uint32_t balance;
        int key, have, count;
        int result;
        std::vector<std::string> lines;
        int sentCount;  // 0: nothing sent
        uint32_t itemId;
    };
    const Case cases[] = {
        {100, 50, 1, 5, 1, {spent}, 4, 50},  // 30 x 4 > 100: 1 + 100 / 30
        {20, 50, 0, 1, 0, {noMoney}, 0, 0},  // 20 / 30 is 0
        {0, 50, 3, 2, 1, {}, 2, 50},         // owned: no balance check
        {100, 50, 0, 3, 1, {}, 3, 50},       // 90 is affordable
        {0, 52, 0, 6, 1, {}, 6, 52},         // price 0 sets no limit
        {0, 53, 0, 2, 1, {}, 2, 153},        // nor does a negative one
        // 2e9 x 5 overflows 32 bits; a balance above INT_MAX is not negative.
        {0xFFFFFFFFu, 51, 0, 5, 1, {spent}, 2, 51},
        {100, 50, 0, 0, 0, {}, 0, 0},   // count 0
        {100, 50, 0, -3, 0, {}, 0, 0},  // a negative count is not sent as a huge one
        {100, 99, 0, 1, 0, {}, 0, 0},   // not in the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " count " << c.count);
        std::vector<std::pair<uint32_t, uint32_t>> owned;
        if (c.have) owned.push_back({static_cast<uint32_t>(c.key), c.have});
        Own(c.balance, owned);
        Sent();
        game().calls.clear();
        EXPECT_EQ(c.result, frame->UseProp(c.key, c.count, 7, 12, nullptr));
        EXPECT_EQ(c.lines, game().Take("OnAddChatLine"));
        std::vector<Bytes> sent = SentBodies(CMDT_REQUSEPROPS);
        if (c.sentCount == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(1u, sent.size());
            EXPECT_EQ(ToHex(UseBytes(c.key, c.sentCount, "areaid=7;numid=12;", c.itemId)),
                      ToHex(sent[0]));
        }
    }
}

TEST_F(MainFramePropsTest, UsePropSendsTheCallersTextAndNeedsAnItemView) {
    Own(100, {});
    Sent();
    EXPECT_EQ(1, frame->UseProp(50, 1, 3, 4, "to=me"));
    std::vector<Bytes> sent = SentBodies(CMDT_REQUSEPROPS);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ToHex(UseBytes(50, 1, "to=me", 50)), ToHex(sent[0]));

    EXPECT_EQ(1, frame->UseProp(50, 1, 3, 4, ""));  // empty: the user's key
    sent = SentBodies(CMDT_REQUSEPROPS);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ToHex(UseBytes(50, 1, "areaid=3;numid=4;", 50)), ToHex(sent[0]));

    props->library = nullptr;
    EXPECT_EQ(0, frame->UseProp(50, 1, 3, 4, nullptr));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MainFramePropsTest, AnswerEndsTheRetryOnlyWithAnItemView) {
    platform::window::ManualClock clock{5000000};
    platform::window::ScopedClock scoped{clock};
    frame->RequestPropsData();
    EXPECT_EQ(1u, SentBodies(CMDT_REQPLAYERPROPSDATA).size());

    // Without an item view the answer is not taken in.
    props->library = nullptr;
    Own(100, {{50, 2}});
    clock.Advance(30000);
    frame->Update(0);
    EXPECT_EQ(1u, SentBodies(CMDT_REQPLAYERPROPSDATA).size());
    EXPECT_TRUE(listener.balances.empty());

    props->library = &library;
    logCapture.Take();
    Own(100, {{50, 2}});
    EXPECT_EQ(std::vector<uint32_t>{100}, listener.balances);
    EXPECT_EQ(2, library.GetItemCount(50));
    EXPECT_EQ(std::vector<std::string>{"元宝:"}, logCapture.Take());
    clock.Advance(60000);
    frame->Update(0);
    EXPECT_TRUE(SentBodies(CMDT_REQPLAYERPROPSDATA).empty());
}

TEST_F(MainFramePropsTest, UseResultShowsTheNameAndTakesOffTheCost) {
    frame->AddOrUpdateUser(12, 7, nullptr, nullptr);  // the own user is in the room
    Own(100, {{50, 3}});
    listener.balances.clear();

    auto result = [](uint8_t code, uint32_t item, uint32_t count, uint32_t cost) {
        Bytes b{code};
        PutU32(b, item);
        PutU32(b, count);
        PutU32(b, cost);
        b.push_back(0);
        return b;
    };
    ServerSends(CMDT_RESPUSEPROPS, result(1, 50, 1, 30));  // failed: nothing
    EXPECT_TRUE(game().Take("OnAddChatLine").empty());
    EXPECT_TRUE(listener.balances.empty());

    ServerSends(CMDT_RESPUSEPROPS, result(0, 50, 1, 30));
    EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FFD45399,成功使用道具:玫瑰花)"},
              game().Take("OnAddChatLine"));
    EXPECT_EQ(std::vector<uint32_t>{70}, listener.balances);  // from the store
    EXPECT_EQ(2, library.GetItemCount(50));

    // An item the catalogue does not name shows by its number; a cost above
    // the balance leaves 0.
    ServerSends(CMDT_RESPUSEPROPS, result(0, 77, 1, 500));
    EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FFD45399,成功使用道具:77)"},
              game().Take("OnAddChatLine"));
    EXPECT_EQ(0u, library.GetPropsData().value2);
}

TEST_F(MainFramePropsTest, UseResultWithoutTheOwnUserOnlyShowsTheLine) {
    Own(100, {{50, 3}});
    listener.balances.clear();
    Bytes b{0};
    PutU32(b, 50);
    PutU32(b, 1);
    PutU32(b, 30);
    b.push_back(0);
    ServerSends(CMDT_RESPUSEPROPS, b);
    EXPECT_EQ(1u, game().Take("OnAddChatLine").size());
    EXPECT_TRUE(listener.balances.empty());
    EXPECT_EQ(100u, library.GetPropsData().value2);
}

TEST_F(MainFramePropsTest, ReportsReachTheStoreAndTheOwnView) {
    frame->AddOrUpdateUser(12, 7, nullptr, nullptr);
    Own(100, {{50, 3}});
    listener.balances.clear();

    Bytes attr;
    for (uint32_t v : {12u, 7u, 300u, 4u}) PutU32(attr, v);  // numId, areaId, charm, value
    attr.push_back(1);
    PutU32(attr, 9);
    ServerSends(CMDT_RPTATTUPDATE, attr);
    EXPECT_EQ(std::vector<uint32_t>{100}, listener.balances);
    EXPECT_EQ(300u, library.GetPropsData().value3);
    EXPECT_EQ(3, library.GetItemCount(50));

    Bytes timed;
    for (uint32_t v : {12u, 7u}) PutU32(timed, v);
    timed.push_back(1);
    PutU32(timed, 8);
    PutU32(timed, 9);
    ServerSends(CMDT_OTHERTIMEPROPS, timed);
    EXPECT_EQ(2u, listener.balances.size());
    EXPECT_EQ(1, library.GetPropsData().thirdCount);
    EXPECT_EQ(8u, library.GetPropsData().thirdIds[0]);

    // Another user's report goes into the store only.
    Bytes other;
    for (uint32_t v : {5u, 6u, 1u, 1u}) PutU32(other, v);
    other.push_back(0);
    ServerSends(CMDT_RPTATTUPDATE, other);
    EXPECT_EQ(300u, library.GetPropsData().value3);
    EXPECT_EQ(3u, listener.balances.size());  // the own entry is shown again
}

TEST_F(MainFramePropsTest, UseHintGoesToTheGame) {
    Bytes hint;
    for (uint32_t v = 1; v <= 6; ++v) PutU32(hint, v);
    hint.push_back(2);
    hint.push_back('h');
    hint.push_back('i');
    ServerSends(CMDT_HINTUSEPROPS, hint);
    EXPECT_EQ(std::vector<std::string>{"OnHintUseProps(1,2,3,4,5,6,hi)"},
              game().Take("OnHintUseProps"));
}

}  // namespace
