// The table built from the generated client data, the way the framework
// places it (beside the right column, under the title bar), with cards,
// buttons, plates and then its dialogs, saved beside the test program for
// people to look at: TableScene.png and TableDialogs.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/game/GameAreaState.h"
#include "TableTestKit.h"
#include "engine/gfx/Painter.h"
#include "engine/gui/GuiKernel.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiStyleCtrl.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "platform/files/Files.h"
#include "platform/window/Clock.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessPresentSink.h"
#include "platform/window/headless/HeadlessWindows.h"
#include "tests/support/SceneWindow.h"
#include "tests/tools/assetgen/ClientData.h"

namespace pw = platform::window;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kTableW = 600;
constexpr int kTableH = 572;

class TableSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InitHandlePools();
        ASSERT_EQ(0, chdir(clientdata::kFolder.c_str()));
        setenv("CLIENT_AUDIO_BACKEND", "null", 1);
        ASSERT_EQ(1, LoadSoundModule("Sound.dll", 44100));
        ASSERT_TRUE(clientdata::LoadClientData(*GetResourceManager(), clientdata::Source::Packs));
    }
    static void TearDownTestSuite() { UnloadSoundModule(); }
    void SetUp() override {
        scene.Open("TableScene");
        if (HasFatalFailure()) return;
        ASSERT_EQ(1, SetWorkFolder(folder.Path().c_str()));  // Config.ini of the test's own
        tabletest::CurrentFrame() = &frame;
        SetFrameInterfaceSource(tabletest::FrameSource);

        // The frame: its back and felt, the table where the layout puts it.
        ASSERT_EQ(1, frame.Create("frame", kWidth, kHeight, nullptr, 0));
        ASSERT_EQ(1, root.AppendChild(&frame, 0, 0));
        auto* back = new uiStyleCtrl;
        ASSERT_EQ(1,
                  back->FromAnimation("back", "Framework.FrameBack", kWidth, kHeight, nullptr, 0));
        ASSERT_EQ(1, frame.AppendChild(back, 0, 0));
        auto* felt = new GUI;
        ASSERT_EQ(1,
                  felt->FromAnimation("felt", "Framework.TableFelt", kTableW, kTableH, nullptr, 0));
        felt->SetStretch(1);
        ASSERT_EQ(1, frame.AppendChild(felt, 0, 28));
        frame.self[0] = 1001;
        frame.self[1] = 7;
        for (int s = 0; s < 4; ++s) frame.AddUser(1000 + s + 1, 7, static_cast<int16_t>(s));
        table = new GameArea;
        frame.game = table;
        ASSERT_EQ(1, table->Create("GameArea", kTableW, kTableH, &frame, 0));
        ASSERT_EQ(1, frame.AppendChild(table, 0, 28));
    }
    void TearDown() override {
        delete table;
        frame.Detach(0);
        SetFrameInterfaceSource(nullptr);
        tabletest::CurrentFrame() = nullptr;
        SetWorkFolder(clientdata::kFolder.c_str());
        scene.Close();
    }
    void Draw() {
        root.UpdateFrame(1.0f / 30);
        root.DrawFrame();
    }
    void Save(const char* name) {
        const std::string png = platform::files::ExecutableFolder() + name;
        ASSERT_TRUE(sink.SavePng(png)) << png;
    }
    uint32_t PixelAt(int x, int y) const { return sink.Pixel(x, y) & 0xFFFFFF; }

    platform::files::TempFolder folder;
    testsupport::SceneWindow scene{kWidth, kHeight};
    pw::HeadlessPresentSink& sink = scene.sink;
    Painter*& painter = scene.painter;
    GuiKernel& root = scene.root;
    tabletest::RecordingFrame frame;
    GameArea* table = nullptr;
};

TEST_F(TableSceneTest, SeatsCardsAndButtons) {
    const uint32_t felt = PixelAt(300, 300);
    Draw();
    const uint32_t emptyFelt = PixelAt(300, 300);
    for (int s = 0; s < 4; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "玩家%d", s);
        State(table).m_pSeatInfo[s]->SetName(name);
        State(table).m_pSeatInfo[s]->SetCardsLeft(27);
        State(table).m_pSeatInfo[s]->Show(1);
    }
    for (int id = 1; id <= 27; ++id) State(table).m_pHandArea[SEAT_OWN]->AddCard(Card(id), 0, 1);
    for (int seat : {SEAT_LEFT, SEAT_RIGHT, SEAT_TOP})
        for (int i = 0; i < 8; ++i) State(table).m_pHandArea[seat]->AddCard(Card(0), 0, 1);
    for (int id : {30, 31, 32}) State(table).m_pPlayedArea[SEAT_TOP]->AddCard(Card(id), 0, 1);
    State(table).m_pPlayedArea[SEAT_TOP]->Show(1);
    State(table).m_pPassSign[SEAT_LEFT]->Show(1);
    State(table).m_pStartSign[SEAT_RIGHT]->Show(1);
    State(table).m_nPhase = 2;
    State(table).m_pClock->SetTime(15, false);
    State(table).m_pClock->Show(1);
    table->OnSize(kTableW, kTableH);
    table->ShowActionButtons(7, 7);
    table->ShowQuickSelect(1);
    State(table).m_pSortButton->Show(1);
    State(table).m_pTrusteePanel->Show(1);
    State(table).m_pSpeakButton->Show(1);
    int score = 35;
    State(table).m_pRoundScoreDigits->SetNumber(&score, 0);
    State(table).m_pRoundScoreDigits->Show(1);
    Draw();
    Draw();
    Save("TableScene.png");

    (void)felt;
    // The own hand and the buttons stand on the felt.
    CardArea* hand = State(table).m_pHandArea[SEAT_OWN];
    EXPECT_NE(emptyFelt, PixelAt(hand->GetAbsX() + 5, hand->GetAbsY() + 40));
    GUI* play = State(table).m_pPlayButton;
    EXPECT_NE(emptyFelt, PixelAt(play->GetAbsX() + play->GetWidth() / 2,
                                 play->GetAbsY() + play->GetHeight() / 2));
    // Everything the table placed lies inside it.
    for (int i = 0; i < table->GetChildCount(); ++i) {
        GUI* child = table->GetChildAt(i);
        if (!child->IsVisible()) continue;
        EXPECT_GE(child->GetX(), 0) << child->GetName();
        EXPECT_GE(child->GetY(), 0) << child->GetName();
        EXPECT_LE(child->GetX() + child->GetWidth(), kTableW) << child->GetName();
        EXPECT_LE(child->GetY() + child->GetHeight(), kTableH) << child->GetName();
    }
}

TEST_F(TableSceneTest, ResultAndDialogs) {
    const char* names[4] = {"张三", "李四", "王五", "赵六"};
    const EndResultRow rows[4] = {
        {1, 120, 30, 3000000000LL}, {2, 80, 0, 1200}, {3, 40, 0, -800}, {4, 0, 0, -3000001200LL}};
    State(table).m_pEndPanel->SetResults(names, rows);
    State(table).m_pEndPanel->ShowPanel();
    Draw();
    Save("TableResult.png");
    EXPECT_TRUE(State(table).m_pEndPanel->IsVisible());

    State(table).m_pEndPanel->HidePanel();
    State(table).m_pExitBox->ShowMessage("游戏正在进行中,现在离开将被扣分,确定离开吗?", 3);
    State(table).m_pExitBox->SetPos(20, 40);
    const int values[4] = {1, 0, 1, 1};
    State(table).m_pSetUpPanel->Open(values);
    State(table).m_pSetUpPanel->SetPos(320, 40);
    for (int i = 0; i < 5; ++i)
        State(table).m_pToolMenu->AddItem("大家好,很高兴见到各位!", i, 0xFFFFFFFF);
    State(table).m_pToolMenu->PopupAt(590, 560, nullptr);
    State(table).m_pMatchHintPanel->ShowNormalHint(
        "本轮比赛已经结束,请耐心等待其他桌完成比赛后进入下一轮比赛。");
    State(table).m_pMatchHintPanel->SetPos(90, 260);
    for (int i = 0; i < 8; ++i) Draw();
    Save("TableDialogs.png");
    // The menu was pulled back inside the table with its margin.
    const Rect r = table->GetAbsRect();
    EXPECT_EQ(r.right - 10, State(table).m_pToolMenu->GetAbsX() + State(table).m_pToolMenu->GetWidth());
    EXPECT_EQ(r.bottom - 10, State(table).m_pToolMenu->GetAbsY() + State(table).m_pToolMenu->GetHeight());
}

// The pixels of a widget's rectangle on the window, rows top-down.
std::vector<uint32_t> PixelsOf(const pw::HeadlessPresentSink& sink, GUI* w) {
    std::vector<uint32_t> pixels;
    for (int y = w->GetAbsY(); y < w->GetAbsY() + w->GetHeight(); ++y)
        for (int x = w->GetAbsX(); x < w->GetAbsX() + w->GetWidth(); ++x)
            pixels.push_back(sink.Pixel(x, y) & 0xFFFFFF);
    return pixels;
}

TEST_F(TableSceneTest, QuickTalkMenuShowsEveryPhraseAndTheQuip) {
    pw::ManualClock clock(100000);
    pw::ScopedClock use(clock);
    folder.WriteFile("SpeakList.xml", [] {
        std::ifstream in(clientdata::kFolder + "SpeakList.xml", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    const uint8_t enabled[4] = {1, 0, 0, 0};
    ASSERT_EQ(1, table->DispatchGameMessage(1063, enabled, 4));
    ToolMenu* menu = State(table).m_pToolMenu;
    ASSERT_EQ(10, menu->GetItemCount());
    table->OnNotify(State(table).m_pSpeakButton, UIN_BUTTON_CLICK, 0, 0);
    ASSERT_TRUE(menu->IsVisible());
    for (int i = 0; i < 8; ++i) Draw();
    Save("TableQuickTalk.png");
    // The highlight rests on the first phrase, and the phrase shows through
    // it: without its text the row looks different.
    uiTextCtrl* first = menu->GetItem(0);
    EXPECT_EQ(first->GetY() - 4, menu->GetHighlight()->GetY());
    const std::vector<uint32_t> withText = PixelsOf(sink, first);
    const std::string phrase = first->GetText();
    first->SetText("", 0);
    Draw();
    EXPECT_NE(withText, PixelsOf(sink, first)) << "the first phrase is hidden by the highlight";
    first->SetText(phrase.c_str(), 0);

    // A phrase sent, and the button pressed again within three seconds: a
    // quip over the button instead of the menu, on the table and clear of
    // the button's right edge.
    table->OnToolMenuCommand(2, 1);
    menu->Show(0);
    clock.Advance(1000);
    table->OnNotify(State(table).m_pSpeakButton, UIN_BUTTON_CLICK, 0, 0);
    QuipBubble* quip = State(table).m_pQuipBubble;
    ASSERT_TRUE(quip->IsVisible());
    EXPECT_FALSE(menu->IsVisible());
    for (int i = 0; i < 3; ++i) Draw();
    Save("TableQuip.png");
    EXPECT_GE(quip->GetX(), 0);
    EXPECT_LE(quip->GetX() + quip->GetWidth(), kTableW);
    EXPECT_LT(quip->GetY(), State(table).m_pSpeakButton->GetY());
}

TEST_F(TableSceneTest, NoticesRequestsAndTheEgg) {
    State(table).m_pEndPanel->HidePanel();
    frame.AddUser(2001, 7, 0, UserInfo::kStatusLookerOn);
    // A floating notice, caught on its way up.
    std::vector<uint8_t> text(281, 0);
    const int32_t dy = -120, steps = 60;
    const uint32_t colour = 0xFFFFE040;
    std::memcpy(&text[13], &dy, 4);
    std::memcpy(&text[17], &steps, 4);
    std::memcpy(&text[21], &colour, 4);
    const char* notice = "恭喜玩家 user1002 在本局中打出十二张炸弹，获得额外奖励一百分！";
    std::memcpy(&text[25], notice, std::strlen(notice));
    ASSERT_EQ(1, table->DispatchGameMessage(1039, text.data(), 281));
    // A looker-on asks to see the cards; the prize egg is offered.
    std::vector<uint8_t> request(44, 0);
    std::memcpy(&request[4], "user2001", 8);
    const int32_t num = 2001, area = 7;
    std::memcpy(&request[36], &num, 4);
    std::memcpy(&request[40], &area, 4);
    ASSERT_EQ(1, table->DispatchGameMessage(1045, request.data(), 44));
    std::vector<uint8_t> base(256, 0);
    std::memcpy(base.data(), "http://prize.example/egg?x=1", 28);
    ASSERT_EQ(1, table->DispatchGameMessage(1066, base.data(), 256));
    std::vector<uint8_t> page(148, 0);
    ASSERT_EQ(1, table->DispatchGameMessage(1067, page.data(), 148));
    for (int i = 0; i < 12; ++i) Draw();
    Save("TableNotices.png");
    EXPECT_TRUE(State(table).m_pPrizeEggAni->IsVisible());
}

// The end of a game the own seat finished last, with cards still in hand:
// the result shows, the start button comes back, and the hand that lay
// under the button and the rank sign is gone, so both read. Saved as
// TableEnd.png.
TEST_F(TableSceneTest, AFinishedGameLeavesNoHandUnderTheStartButton) {
    auto send = [&](uint16_t id, std::vector<uint8_t> payload) {
        ASSERT_EQ(1, table->DispatchGameMessage(id, payload.data(),
                                                static_cast<int>(payload.size())));
    };
    auto i32 = [](std::vector<uint8_t>& p, size_t at, int32_t v) { std::memcpy(&p[at], &v, 4); };
    for (int s = 0; s < 4; ++s) {
        State(table).m_pSeatInfo[s]->SetName("玩家");
        State(table).m_pSeatInfo[s]->Show(1);
    }
    table->OnSize(kTableW, kTableH);
    Draw();
    Draw();
    // The felt where the hand will lie, before anything is there.
    std::vector<uint8_t> dealt(170, 0);
    dealt[0] = 3;  // the own hand replaced
    i32(dealt, 2, 12);
    for (int i = 0; i < 12; ++i) i32(dealt, 6 + 4 * i, 3 + i);
    send(1048, {2});
    send(1053, dealt);
    CardArea* hand = State(table).m_pHandArea[SEAT_OWN];
    ASSERT_EQ(12, hand->GetChildCount());
    const Rect area = hand->GetAbsRect();
    State(table).m_pHandArea[SEAT_OWN]->Show(0);
    Draw();
    Draw();
    std::vector<uint32_t> felt;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) felt.push_back(PixelAt(x, y));
    State(table).m_pHandArea[SEAT_OWN]->Show(1);

    // The three others went out; the own seat is last with its cards.
    send(1060, {1, 2, 3, 0, 4, 0, 0, 0});
    std::vector<uint8_t> over(85, 0);
    for (int s = 0; s < 4; ++s) i32(over, 5 + 4 * s, s == 0 ? 4 : s);
    send(1029, over);
    send(1048, {3});
    send(1033, {1});
    for (int i = 0; i < 4; ++i) Draw();
    Save("TableEnd.png");

    EXPECT_EQ(0, hand->GetChildCount());
    GUI* button = State(table).m_pStartButton;
    GUI* sign = State(table).m_pRankSign[SEAT_OWN];
    ASSERT_TRUE(button->IsVisible());
    ASSERT_TRUE(sign->IsVisible());
    const Rect covered[] = {button->GetAbsRect(), sign->GetAbsRect(),
                            State(table).m_pEndPanel->GetAbsRect(),
                            State(table).m_pSeatInfo[SEAT_OWN]->GetAbsRect()};
    auto inside = [](const Rect& r, int x, int y) {
        return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    // Around the button and the sign the felt shows as it was: no card is left.
    int compared = 0, changed = 0;
    size_t at = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x, ++at) {
            if (std::any_of(std::begin(covered), std::end(covered),
                            [&](const Rect& r) { return inside(r, x, y); }))
                continue;
            ++compared;
            changed += PixelAt(x, y) != felt[at];
        }
    EXPECT_GT(compared, 1000);
    EXPECT_EQ(0, changed);
    // The button and the own rank sign both read: neither covers the other.
    Rect overlap;
    const Rect buttonRect = button->GetAbsRect(), signRect = sign->GetAbsRect();
    EXPECT_FALSE(Rect::Intersect(&overlap, &buttonRect, &signRect))
        << "the start button covers the own rank sign";
}

}  // namespace
