// The main frame's props over a layout with the item view: using and buying
// with the balance limit and the bytes sent, the props answer ending the
// retry and filling the cases with their icons, use results, attribute and
// timed-props reports and the use hint, over the memory link.
#include <gtest/gtest.h>

#include <algorithm>

#include "FrameTestKit.h"
#include "engine/gfx/Texture.h"
#include "engine/gui/uiTextCtrl.h"
#include "framework/panels/CfgFramework.h"
#include "framework/panels/CfgItemView.h"
#include "framework/panels/ItemList.h"
#include "framework/panels/LayoutKeywords.h"
#include "platform/window/Clock.h"
#include "tests/support/LogCapture.h"
#include "tests/tools/table-server/RawTable.h"

namespace {

using frametest::FrameFixture;
using frametest::RecordingGame;

// GetNoticeColour hands this out, and the expected chat lines below spell the same value as
// FFD45399, so the two have to change together.
constexpr uint32_t kNotice = 0xFFD45399;

// Fixes the notice colour and turns the use hint into one recorded text line, so a test can
// compare all seven arguments at once with Take.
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

// Puts a PropsGame in place of the kit's game area. The pointer is kept in the inherited game
// member, which is how the fixture's game() reaches the recorded calls.
class PropsModule : public frametest::TestModule {
public:
    GameInterface* CreateGameArea(int w, int h, GUI* owner) override {
        game = new PropsGame;
        game->Create("GameArea", w, h, owner, 0);
        return game;
    }
};

// The pixel checks work out positions from these. kViewTop repeats the 200 typed into the item
// view's Offset in the layout text, so moving the view means changing both. The picture sits 2,2
// inside its case: case 2 has its top left pixel at x = 24 + 2 * 40 + 2 = 106, y = 200 + 30 + 2 =
// 232.
constexpr int kViewTop = 200, kCaseLeft = 24, kCaseTop = 30, kCaseStep = 40;

// One flat colour for an icon, without alpha. Multiplication binds before the exclusive or, so id
// 50 gives 0x203040 ^ 0x00C000 = 0x20F040 and id 52 gives 0x6090C0 ^ 0x00C000 = 0x6050C0. Ids that
// are equal modulo 5 share a colour, as 53 and 153 do.
uint32_t IconColour(int id) {
    return 0x203040u * static_cast<uint32_t>(id % 5 + 1) ^ 0x00C000u;
}

// The framework panel: the table above, the item view with four cases below.
std::string ItemViewLayout() {
    std::string script = R"(<Layout><GUI Type="CfgFramework" ID="0" Caption="框架">
  <GUI Type="GameArea" ID="10" Caption="游戏区" Offset="0,0" Size="400,200"/>
  <GUI Type="CfgItemView" ID="530" Keyword="KW_ITEM_VIEW" Caption="道具" Offset="0,200" Size="400,100">
    <GUI Type="TextCtrl" ID="534" Keyword="KW_ITEM_VIEW_TEXT" Caption="元宝" Offset="4,4" Size="100,24"/>
    <GUI Type="Button" ID="531" Keyword="KW_ITEM_VIEW_BTN_PREV" Caption="前" Res="Test.Button" Offset="0,40"/>
)";
    // The cases get ids 537 to 540 and left edges 24, 64, 104 and 144. The picture and count ids,
    // 535 and 536, repeat in every case, so a lookup has to start from the case itself, as Shown
    // does.
    for (int i = 0; i < 4; ++i) {
        script += guitest::Format(
            R"(    <GUI Type="CfgItemCase" ID="%d" Caption="格" Offset="%d,%d" Size="36,50">
      <GUI Type="Gui" ID="535" Keyword="KW_ITEM_CASE_IMG" Caption="图" Offset="2,2" Size="32,32"/>
      <GUI Type="TextCtrl" ID="536" Keyword="KW_ITEM_CASE_COUNT" Caption="数" Offset="2,36" Size="30,12"/>
    </GUI>
)",
            537 + i, kCaseLeft + i * kCaseStep, kCaseTop);
    }
    return script +
           R"(    <GUI Type="Button" ID="532" Keyword="KW_ITEM_VIEW_BTN_NEXT" Caption="后" Res="Test.Button" Offset="370,40"/>
  </GUI>
</GUI></Layout>)";
}

// Low byte first, whatever the machine's own order: 300 goes out as 2C 01 00 00.
void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A use request as the server reads it: key, count, text (u8 length), item id.
Bytes UseBytes(uint32_t key, uint32_t count, const std::string& text, uint32_t itemId) {
    // The length takes a single byte, so the text may have at most 255 bytes. With
    // "areaid=7;numid=12;" (18 bytes) the body is 4 + 4 + 1 + 18 + 4 = 31 bytes long.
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
    // The body is 16 bytes plus 8 for each owned pair. The pairs keep the caller's order, which is
    // also the order in which the view's cases are expected to show them.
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

// Builds a frame over files written to the test folder. The virtual functions below are the points
// where a derived fixture changes the layout, catalogue, link or icons. They are called from
// SetUp, not from a constructor, so the derived versions take effect.
class MainFramePropsTest : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        // Without an item view the kit's own layout stays.
        if (WithItemView()) folder.WriteFile("FConfigNormal.xml", ItemViewLayout());
        // id is the item id and propsid the key passed to UseProp. They differ in one entry, key
        // 53 with item 153, which shows which of the two goes into which field of a request. The
        // name under propses, 玫瑰花, is the one expected in the use result line, not the 玫瑰 of
        // propslist.
        if (WithCatalogue())
            folder.WriteFile("Props.zip", R"(<props>
  <propslist>
    <props id="1" name="小喇叭" propsid="1" price="10"/>
    <props id="2" name="红包" propsid="2" price="10"/>
    <props id="50" name="玫瑰" propsid="50" price="30"/>
    <props id="51" name="钻石" propsid="51" price="2000000000"/>
    <props id="52" name="喇叭" propsid="52" price="0"/>
    <props id="153" name="鲜花" propsid="53" price="-5"/>
  </propslist>
  <propses>
    <props id="50" name="玫瑰花"/>
  </propses>
</props>)");
        folder.MakeFolder("Res");
        folder.MakeFolder("Res/Items");
        // The icons are as large as the picture control in the layout, 32 x 32, and of one colour,
        // so a pixel near either corner can stand for the whole picture.
        for (int id : IconIds()) {
            Texture icon(32, 32, 0xFF000000u | IconColour(id));
            ASSERT_TRUE(
                icon.SavePng((folder / ("Res/Items/" + std::to_string(id) + ".png")).c_str()));
        }
        // The record is stored under the name that the arguments then pass to the client, so this
        // has to come before the frame is made.
        WriteRecord("k", StartupRecord());
        SetArgs({"client", "k"});
        frame = new MainFrame(TestSettings(), Link(), &propsModule);
        ASSERT_EQ(1, frame->Create("游戏客户端主框架", 400, 300, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(frame, 0, 0));
        // Comes after the frame has been created, because the memory version picks up the link
        // that was created last.
        ConnectLink();
        // Drops what the game was asked during start-up, so a test sees the calls it causes
        // itself.
        game().calls.clear();
    }
    virtual bool WithItemView() const { return true; }
    virtual bool WithCatalogue() const { return true; }
    virtual RXNInterfaceFn Link() const { return &MemoryLink::Create; }
    virtual std::string StartupRecord() const { return frametest::TestRecord(); }
    virtual std::vector<int> IconIds() const { return {50, 51, 52, 53, 153}; }
    // Keeps the frame's link for ServerSends before connecting. The loopback fixture replaces this
    // with nothing, as it has no memory link to pick up.
    virtual void ConnectLink() {
        link = MemoryLink::LastCreated();
        Connect();
    }

    // Usable once the frame has had its game area created, since the module's pointer is set
    // there.
    RecordingGame& game() { return *propsModule.game; }
    // Null when the layout has no item view, so Library and Shown must not be called in that
    // fixture.
    CfgItemView* View() { return frame->GetFrameworkPanel()->FindChild<CfgItemView>(KW_ITEM_VIEW); }
    ItemLibrary& Library() { return View()->GetLibrary(); }
    // "item:count" of every case, "-" for an empty one, then the text.
    std::string Shown() {
        // Each case is followed by a space, so one filled case out of four reads "50:3 - - - " and
        // then the text. The two spaces that end the expected strings belong to the view's own
        // text.
        std::string out;
        for (int i = 0; i < View()->GetCaseCount(); ++i) {
            CfgItemCase* c = View()->GetCase(i);
            auto* count = dynamic_cast<uiTextCtrl*>(
                c->FindChild(kKeywordSearch, CT_TEXTCTRL, 536, "KW_ITEM_CASE_COUNT", ""));
            out += c->GetItemId() ? std::to_string(c->GetItemId()) + ":" + count->GetText() : "-";
            out += " ";
        }
        auto* text = dynamic_cast<uiTextCtrl*>(
            View()->FindChild(kKeywordSearch, CT_TEXTCTRL, 534, "KW_ITEM_VIEW_TEXT", ""));
        return out + (text->GetText() ? text->GetText() : "");
    }
    // Wraps the body in a frame under the default key and pumps the links once without waiting, so
    // the frame has handled the message by the time this returns and expectations can follow
    // directly.
    void ServerSends(uint16_t id, const Bytes& body) {
        link->Inject(RawFrame(id, body, kDefaultKey, kIv));
        PumpLinks(0);
    }
    // The charm is fixed at 5, which is the 魅力：5 in the expected texts.
    void Own(uint32_t balance, const std::vector<std::pair<uint32_t, uint32_t>>& items) {
        ServerSends(CMDT_RESPPLAYERPROPSDATA, PropsBytes(balance, 5, items));
    }
    // Sent empties the record of outgoing frames, and frames with another id are dropped here too.
    // A second call therefore sees what was sent since the first, and asking for two ids in a row
    // finds nothing for the second.
    std::vector<Bytes> SentBodies(uint16_t id) {
        std::vector<Bytes> out;
        for (const OpenFrame& f : Sent())
            if (f.id == id) out.push_back(f.body);
        return out;
    }

    // Made together with the fixture, so lines logged while SetUp builds the frame are caught as
    // well. The test without a catalogue depends on that.
    testsupport::LogCapture logCapture{"MainFramePropsTest"};
    PropsModule propsModule;
};

class MainFrameWithoutItemViewTest : public MainFramePropsTest {
protected:
    bool WithItemView() const override { return false; }
};

TEST_F(MainFramePropsTest, UsePropLimitsABuyToTheBalance) {
    const std::string noMoney = "OnAddChatLine(FFD45399,您已经没有足够的元宝购买这个道具了！)";
    const std::string spent = "OnAddChatLine(FFD45399,您已经用光了你所有的元宝了！)";
    // One call of UseProp: what the user has, what is asked for, and what should come of it. With
    // sentCount 0 the itemId is not looked at.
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
    // All rows share one frame. A new props answer replaces balance and owned items, and the sent
    // frames and recorded calls are emptied, so no row sees what an earlier one left.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " count " << c.count);
        std::vector<std::pair<uint32_t, uint32_t>> owned;
        if (c.have) owned.push_back({static_cast<uint32_t>(c.key), c.have});
        Own(c.balance, owned);
        Sent();
        game().calls.clear();
        // UseProp takes the area before the number, as the expected text "areaid=7;numid=12;"
        // shows. AddOrUpdateUser, UserKey and SendGift take the number first.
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

// A text given by the caller goes out unchanged in place of the user's area and number.
TEST_F(MainFramePropsTest, UsePropSendsTheCallersText) {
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
}

TEST_F(MainFramePropsTest, AnswerFillsTheCasesWithIconsAndEndsTheRetry) {
    // Time stands still until Advance is called, so the retry depends on the test alone. The clock
    // is declared before the scope that refers to it and so outlives it.
    platform::window::ManualClock clock{5000000};
    platform::window::ScopedClock scoped{clock};
    frame->RequestPropsData();
    // Besides checking the first request, this removes it from the record, so the check after the
    // clock has moved counts repeats alone.
    EXPECT_EQ(1u, SentBodies(CMDT_REQPLAYERPROPSDATA).size());

    logCapture.Take();
    // The ids are deliberately unsorted here: the cases must follow the answer's order, and the
    // fourth stays empty.
    Own(100, {{52, 2}, {50, 7}, {153, 1}});
    EXPECT_EQ("52:2 50:7 153:1 - 元宝：100\n魅力：5  ", Shown());
    EXPECT_EQ(std::vector<std::string>{"元宝:"}, logCapture.Take());
    // Twice the 30000 ms after which the test without an item view sees a repeat, so silence here
    // means the answer ended the retry.
    clock.Advance(60000);
    frame->Update(0);
    EXPECT_TRUE(SentBodies(CMDT_REQPLAYERPROPSDATA).empty());

    Frame();
    // The picture is saved for looking at and compared with nothing. The alpha bits are set
    // because the file would otherwise keep whatever alpha the sink's pixels have.
    Texture picture(400, 300, 0);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) picture.Row(y)[x] = sink.Pixel(x, y) | 0xFF000000u;
    }
    EXPECT_TRUE(picture.SavePng("MainFramePropsTest.png"));
    // Samples two points inside each icon. For i = 2 the picture starts at 106,232, so the points
    // are 110,236 and 137,252.
    for (int i = 0; i < 3; ++i) {
        const int x = kCaseLeft + i * kCaseStep + 2, y = kViewTop + kCaseTop + 2;
        const int id = i == 0 ? 52 : i == 1 ? 50 : 153;
        EXPECT_EQ(IconColour(id), PixelAt(x + 4, y + 4)) << i;
        EXPECT_EQ(IconColour(id), PixelAt(x + 31, y + 20)) << i;
    }
    // The same inner point in the empty fourth case, at 150,236, must not carry the first icon's
    // colour.
    EXPECT_NE(IconColour(52), PixelAt(kCaseLeft + 3 * kCaseStep + 6, kViewTop + kCaseTop + 6));

    // A prop used from the view goes out with its catalogue key and item id.
    EXPECT_EQ(1, frame->UseProp(53, 1, 7, 12, nullptr));
    std::vector<Bytes> sent = SentBodies(CMDT_REQUSEPROPS);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ToHex(UseBytes(53, 1, "areaid=7;numid=12;", 153)), ToHex(sent[0]));
}

// Without a view the answer has nowhere to go, so it does not count as received and the retry goes
// on.
TEST_F(MainFrameWithoutItemViewTest, AnswerIsNotTakenInAndNothingIsUsed) {
    platform::window::ManualClock clock{5000000};
    platform::window::ScopedClock scoped{clock};
    ASSERT_EQ(nullptr, frame->GetFrameworkPanel()->FindChild<CfgItemView>(KW_ITEM_VIEW));
    frame->RequestPropsData();
    Own(100, {{50, 2}});
    clock.Advance(30000);
    frame->Update(0);
    // Nothing has emptied the record since the start, so this counts the first request together
    // with its repeat.
    EXPECT_EQ(2u, SentBodies(CMDT_REQPLAYERPROPSDATA).size());  // asked again

    EXPECT_EQ(0, frame->UseProp(50, 1, 3, 4, nullptr));
    // The same bytes as UseResult(0, 50, 1, 30), a successful use. Even so, no chat line may
    // follow.
    Bytes used{0};
    for (uint32_t v : {50u, 1u, 30u}) PutU32(used, v);
    used.push_back(0);
    ServerSends(CMDT_RESPUSEPROPS, used);
    EXPECT_TRUE(game().Take("OnAddChatLine").empty());
    EXPECT_TRUE(SentBodies(CMDT_REQUSEPROPS).empty());
}

// Code 0 reports success and 1, in the test below, a failure. After the code come item, count and
// cost, then a closing 0 byte, 14 bytes in all.
Bytes UseResult(uint8_t code, uint32_t item, uint32_t count, uint32_t cost) {
    Bytes b{code};
    for (uint32_t v : {item, count, cost}) PutU32(b, v);
    b.push_back(0);
    return b;
}

class MainFrameWithoutCatalogueTest : public MainFramePropsTest {
protected:
    bool WithCatalogue() const override { return false; }
};

TEST_F(MainFrameWithoutCatalogueTest, ViewWorksButNoPropIsUsedOrNamed) {
    // These are the lines from SetUp. The message is counted instead of comparing the whole list,
    // because start-up may log other lines too.
    const std::vector<std::string> lines = logCapture.Take();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "Can't init item library!"));
    Own(100, {{50, 2}});
    // The owned counts and the balance come from the answer alone, so the view shows them without
    // any catalogue.
    EXPECT_EQ("50:2 - - - 元宝：100\n魅力：5  ", Shown());
    Sent();
    // Owning two of the prop makes no difference: without its catalogue entry the use is refused
    // and no request is sent.
    EXPECT_EQ(0, frame->UseProp(50, 1, 7, 12, nullptr));
    EXPECT_TRUE(SentBodies(CMDT_REQUSEPROPS).empty());
    ServerSends(CMDT_RESPUSEPROPS, UseResult(0, 50, 1, 30));
    EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FFD45399,成功使用道具:50)"},
              game().Take("OnAddChatLine"));
}

TEST_F(MainFramePropsTest, UseResultShowsTheNameAndTakesOffTheCost) {
    frame->AddOrUpdateUser(12, 7, nullptr, nullptr);  // the own user is in the room
    Own(100, {{50, 3}});

    ServerSends(CMDT_RESPUSEPROPS, UseResult(1, 50, 1, 30));  // failed: nothing
    EXPECT_TRUE(game().Take("OnAddChatLine").empty());
    EXPECT_EQ("50:3 - - - 元宝：100\n魅力：5  ", Shown());

    // Takes one off the three owned and the cost off the balance: 3 - 1 = 2 and 100 - 30 = 70.
    ServerSends(CMDT_RESPUSEPROPS, UseResult(0, 50, 1, 30));
    EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FFD45399,成功使用道具:玫瑰花)"},
              game().Take("OnAddChatLine"));
    EXPECT_EQ("50:2 - - - 元宝：70\n魅力：5  ", Shown());  // from the store

    // An item the catalogue does not name shows by its number; a cost above
    // the balance leaves 0.
    ServerSends(CMDT_RESPUSEPROPS, UseResult(0, 77, 1, 500));
    EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FFD45399,成功使用道具:77)"},
              game().Take("OnAddChatLine"));
    EXPECT_EQ("50:2 - - - 元宝：0\n魅力：5  ", Shown());
}

// Differs from the test above in that the own user was never added. The game still gets its line,
// but counts and balance stay as they were.
TEST_F(MainFramePropsTest, UseResultWithoutTheOwnUserOnlyShowsTheLine) {
    Own(100, {{50, 3}});
    ServerSends(CMDT_RESPUSEPROPS, UseResult(0, 50, 1, 30));
    EXPECT_EQ(1u, game().Take("OnAddChatLine").size());
    EXPECT_EQ("50:3 - - - 元宝：100\n魅力：5  ", Shown());
}

TEST_F(MainFramePropsTest, ReportsReachTheStoreAndTheOwnView) {
    frame->AddOrUpdateUser(12, 7, nullptr, nullptr);
    Own(100, {{50, 3}});

    Bytes attr;
    for (uint32_t v : {12u, 7u, 300u, 4u}) PutU32(attr, v);  // numId, areaId, charm, value
    // One attribute, with number 9. The view does not show attributes or the value, so those are
    // checked in the library while the charm is checked in the text.
    attr.push_back(1);
    PutU32(attr, 9);
    ServerSends(CMDT_RPTATTUPDATE, attr);
    EXPECT_EQ("50:3 - - - 元宝：100\n魅力：300  ", Shown());
    EXPECT_EQ(4u, Library().GetPropsData().value4);
    EXPECT_EQ(1, Library().GetPropsData().firstCount);

    // The report names the user by number and area, then one entry made of 8 and 9. The first of
    // the two is what must turn up in thirdIds.
    Bytes timed;
    for (uint32_t v : {12u, 7u}) PutU32(timed, v);
    timed.push_back(1);
    PutU32(timed, 8);
    PutU32(timed, 9);
    ServerSends(CMDT_OTHERTIMEPROPS, timed);
    EXPECT_EQ(1, Library().GetPropsData().thirdCount);
    EXPECT_EQ(8u, Library().GetPropsData().thirdIds[0]);

    // Another user's report goes into the store only.
    Bytes other;
    for (uint32_t v : {5u, 6u, 1u, 1u}) PutU32(other, v);
    other.push_back(0);
    ServerSends(CMDT_RPTATTUPDATE, other);
    EXPECT_EQ("50:3 - - - 元宝：100\n魅力：300  ", Shown());
}

TEST_F(MainFramePropsTest, ConfirmedGiftNoticeUsesThePropOnAKnownUser) {
    Own(100, {});
    frame->AddOrUpdateUser(30, 8, nullptr, nullptr);
    Sent();
    // The notice passes the address of such a key through LPARAM, so the key has to stay alive
    // during the call. The stranger differs from the known user in the number alone and was never
    // added.
    UserKey known{30, 8}, stranger{31, 8};
    frame->OnNotify(frame->GetItemList(), UIN_NOTICE_CLICK, 50, reinterpret_cast<LPARAM>(&known));
    std::vector<Bytes> sent = SentBodies(CMDT_REQUSEPROPS);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(ToHex(UseBytes(50, 1, "areaid=8;numid=30;", 50)), ToHex(sent[0]));

    // Two notices that must do nothing: one from the item list for an unknown user, one for the
    // known user but sent by the view. The check after them covers both.
    frame->OnNotify(frame->GetItemList(), UIN_NOTICE_CLICK, 50,
                    reinterpret_cast<LPARAM>(&stranger));
    frame->OnNotify(View(), UIN_NOTICE_CLICK, 50, reinterpret_cast<LPARAM>(&known));
    EXPECT_TRUE(SentBodies(CMDT_REQUSEPROPS).empty());
}

TEST_F(MainFramePropsTest, UseHintGoesToTheGame) {
    Bytes hint;
    // Six different values, so two swapped fields would show in the recorded line. The text
    // follows as a length byte and two characters without a terminator, yet must reach the game as
    // "hi".
    for (uint32_t v = 1; v <= 6; ++v) PutU32(hint, v);
    hint.push_back(2);
    hint.push_back('h');
    hint.push_back('i');
    ServerSends(CMDT_HINTUSEPROPS, hint);
    EXPECT_EQ(std::vector<std::string>{"OnHintUseProps(1,2,3,4,5,6,hi)"},
              game().Take("OnHintUseProps"));
}

// The client against the table server on loopback: the room's props answer
// fills the item view, and a prop used from it reaches the server.
class MainFramePropsLoopbackTest : public MainFramePropsTest {
protected:
    void SetUp() override {
        // The server has to run before the base SetUp, which writes the start-up record with the
        // port in it. Port 0 lets the system pick a free one, and Port() tells which. If that
        // fails, the assertion returns before any frame is built.
        server = std::make_unique<ServerProcess>(std::vector<std::string>{
            "--port", "0", "--seat", "7:12:alice", "--settings", settings.Path(), "--room"});
        port = server->Port();
        ASSERT_GT(port, 0);
        MainFramePropsTest::SetUp();
    }
    RXNInterfaceFn Link() const override { return &RXNInterface; }
    std::string StartupRecord() const override {
        return frametest::TestRecord("127.0.0.1", std::to_string(port).c_str());
    }
    void ConnectLink() override {}
    std::vector<int> IconIds() const override { return {50, 51}; }

    // Declared before the server, so it is destroyed after it and the file is there for as long as
    // the server object exists.
    TempFile settings{TestSettingsText()};
    std::unique_ptr<ServerProcess> server;
    int port = -1;
};

TEST_F(MainFramePropsLoopbackTest, RoomPropsFillTheViewAndAUseReachesTheServer) {
    // Real sockets need time, so the loop pumps until the first case is filled. After five seconds
    // it gives up, and the comparison below then fails instead of the test hanging.
    const long long end = MonotonicMs() + 5000;
    while (MonotonicMs() < end && View()->GetCase(0)->GetItemId() == 0) {
        PumpLinks(10);
        frame->Update(0);
    }
    EXPECT_EQ("50:5 51:1 - - 元宝：1000\n魅力：20  ", Shown());
    Frame();
    for (int i = 0; i < 2; ++i) {
        const int x = kCaseLeft + i * kCaseStep + 2, y = kViewTop + kCaseTop + 2;
        EXPECT_EQ(IconColour(50 + i), PixelAt(x + 4, y + 4)) << i;
        EXPECT_EQ(IconColour(50 + i), PixelAt(x + 31, y + 31)) << i;
    }

    // Two of the five owned roses are used, so nothing is bought and the balance stays at 1000.
    ASSERT_EQ(1, frame->UseProp(50, 2, 7, 12, nullptr));
    std::string expected = ToHex(UseBytes(50, 2, "areaid=7;numid=12;", 50));
    // The server's line carries the bytes as one run of digits, so the spaces from ToHex are taken
    // out before the two are compared.
    expected.erase(std::remove(expected.begin(), expected.end(), ' '), expected.end());
    EXPECT_NE("", server->WaitLine("client 1 recv 11052 " + expected, [] { PumpLinks(10); }));
    // The table answers as a room server does: the use is confirmed and
    // taken off the owned roses, here and in its next props answer.
    auto pumpUntilShown = [&](const std::string& shown) {
        // Returns the text as it stands at the end, reached or not, so that after a timeout the
        // failed comparison prints what the view really showed.
        const long long until = MonotonicMs() + 5000;
        while (MonotonicMs() < until && Shown() != shown) {
            PumpLinks(10);
            frame->Update(0);
        }
        return Shown();
    };
    EXPECT_EQ("50:3 51:1 - - 元宝：1000\n魅力：20  ", pumpUntilShown("50:3 51:1 - - 元宝：1000\n魅力：20  "));
    EXPECT_EQ(std::vector<std::string>{"OnAddChatLine(FFD45399,成功使用道具:玫瑰花)"},
              game().Take("OnAddChatLine"));

    // The seat entry's rose button: its notice, once confirmed, gives a rose.
    ASSERT_NE(nullptr, frame->GetUserSeatEntry(12, 7));
    // The button itself uses nothing yet: it brings up the notice holding prop 50. The request
    // follows from the UIN_NOTICE_CLICK below, and the count then goes from 3 to 2.
    ASSERT_EQ(1, frame->SendGift(3, 12, 7));
    ItemList* notice = frame->GetItemList();
    ASSERT_TRUE(notice->IsVisible());
    EXPECT_EQ(50, notice->GetCode());
    UserKey self{12, 7};
    frame->OnNotify(notice, UIN_NOTICE_CLICK, 50, reinterpret_cast<LPARAM>(&self));
    EXPECT_EQ("50:2 51:1 - - 元宝：1000\n魅力：20  ", pumpUntilShown("50:2 51:1 - - 元宝：1000\n魅力：20  "));
    // 刷新 asks again and the table's answer agrees.
    frame->RequestPropsData();
    // Empties the library after the request and before the links are pumped again, so it no longer
    // holds the earlier counts when the table's answer is taken in.
    View()->GetLibrary().SetPropsData(PlayerPropsData{});
    EXPECT_EQ("50:2 51:1 - - 元宝：1000\n魅力：20  ", pumpUntilShown("50:2 51:1 - - 元宝：1000\n魅力：20  "));
    Frame();
    Texture picture(400, 300, 0);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) picture.Row(y)[x] = sink.Pixel(x, y) | 0xFF000000u;
    }
    EXPECT_TRUE(picture.SavePng("MainFramePropsGift.png"));
}

}  // namespace
