// What the room tells the table: notices and floating texts, the prize egg,
// match hints and their timers, looker-ons and see-cards requests, players
// arriving and leaving, face pictures, the close confirmation and the chat
// block, against a frame that records the chat, timers, quits and requests.
#include <gtest/gtest.h>

#include "tests/game/GameAreaState.h"
#include "PayloadKit.h"
#include "TableTestKit.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "engine/res/ResourceManager.h"
#include "framework/browser/recording/RecordingBrowserHost.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "game/TextWidgets.h"
#include "game/wire/GameMessages.h"
#include "tests/support/Images.h"

namespace {

using gametest::Payload;

// Everything the table asks of the frame, one line each.
class RoomFrame : public tabletest::RecordingFrame {
public:
    // Calls of different kinds share one list, so a comparison checks their order as well as their
    // content.
    std::vector<std::string> log;
    std::string selfName = "自己";

    // The colour is always written as eight hex digits, so 0xFF000000 begins a line with "chat
    // FF000000 ".
    int AddChatLine(uint32_t colour, const char* text) override {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X ", colour);
        log.push_back("chat " + std::string(hex) + text);
        return 1;
    }
    // Nothing counts down here. A test plays the timer itself by calling OnTimer with the seconds
    // left, 0 being the end.
    int SetTimer(int id, int seconds) override {
        log.push_back("timer " + std::to_string(id) + " " + std::to_string(seconds));
        return 1;
    }
    int Quit(int delaySeconds) override {
        log.push_back("quit " + std::to_string(delaySeconds));
        return 1;
    }
    int SetControlUrl(int id, std::string keyword, std::string url) override {
        log.push_back("url " + std::to_string(id) + " " + keyword + " " + url);
        return 1;
    }
    int RequestFaceFrame(int first, int second, int flags) override {
        log.push_back("face " + std::to_string(first) + " " + std::to_string(second) + " " +
                      std::to_string(flags));
        return 1;
    }
    // Not logged, so asking for the name leaves no line in the lists the tests compare.
    int GetSelfName(std::string* out) override {
        *out = selfName;
        return 1;
    }
    // Hands out the lines and leaves the log empty, so each check sees only what happened since
    // the one before.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

// Fills only the values the tests vary: type at 0, the timed flag at 2, the seconds at 3; the
// others stay zero. The text is cut to its field and always ends in a NUL, so a test that wants a
// full field has to overwrite it afterwards.
MatchHint Hint(uint32_t type, uint32_t timed, uint32_t seconds, const char* text) {
    MatchHint hint{};
    hint.values[0] = type;
    hint.values[2] = timed;
    hint.values[3] = seconds;
    std::snprintf(hint.text, sizeof hint.text, "%s", text);
    return hint;
}

// Builds a button click. A test that needs another kind of event changes the code afterwards.
ControlEvent ControlClick(const char* keyword, int id) {
    ControlEvent event;
    event.code = UIN_BUTTON_CLICK;
    event.type = "Button";
    event.id = id;
    event.keyword = keyword;
    return event;
}

// Each test calls Seat to get its table, then drives it with messages, user events and timers and
// reads the outcome from the table's state and the frame's log.
class TableNoticesTest : public tabletest::OwnFrameFixture<RoomFrame> {
protected:
    // The own user (number id 100 + own) at server seat `own` with `status`;
    // players at the other seats listed in `others`.
    GameArea* Seat(int own, int16_t status = 3, std::vector<int> others = {0, 1, 2, 3}) {
        // A user is known by a pair of numbers, here 100 + seat and 7. The room must name the same
        // pair as the user added below, or the table would not find its own user.
        room.self[0] = 100 + own;
        room.self[1] = 7;
        room.AddUser(100 + own, 7, static_cast<int16_t>(own), status);
        for (int s : others)
            if (s != own) room.AddUser(100 + s, 7, static_cast<int16_t>(s));
        MakeRoomTable();
        // Drops whatever the table asked for while it was being made, so tests start with an empty
        // log.
        room.Take();
        return table;
    }
    // Passes the raw bytes with their length, as the message would arrive. The result is 1 when
    // the table took the message, which it also does for content it then ignores.
    int Send(uint16_t id, const Payload& p) {
        return table->DispatchGameMessage(id, p.data(), p.size());
    }
    // A hidden box gives a marker instead of its text, so text left from an earlier showing cannot
    // pass for a message on screen.
    static std::string BoxText(MessageBoxPanel* box) {
        return box->IsVisible() ? box->Parts().text->GetText() : "(hidden)";
    }
    // Walks all the children and keeps the last match, since an earlier text may still be
    // floating. Null means there is none; the class check is what makes the cast valid.
    uiFloatText* LastFloatText() {
        uiFloatText* found = nullptr;
        for (int i = 0; i < table->GetChildCount(); ++i)
            if (GUI* child = table->GetChildAt(i); child->IsKindOf(&uiFloatText::classInfo))
                found = static_cast<uiFloatText*>(child);
        return found;
    }
};

// With the penalty flag set the close is held in every mode. Without it, only mode 1 asks, and
// only in the middle of a series with four players seated: 2 of 5 asks, while 0 of 5, 5 of 5 and a
// table of three let the window go.
TEST_F(TableNoticesTest, CloseConfirmationOverModePenaltyAndSeries) {
    const std::string penalty = "    游戏还没有结束，现在退出\n将会扣分，你真的要退出吗？";
    // The 3 is the number of games left, 5 in total less 2 played.
    const std::string three = "    游戏还要打3盘，现在退出\n将会扣分，你真的要退出吗？";
    struct Case {
        int mode;
        int penalty;
        int played, total;
        bool full;  // four players seated
        int taken;  // 1: the window stays and the box asks
        std::string text;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true, 0, ""},      {0, 1, 0, 0, true, 1, penalty},
        {0, 0, 2, 5, true, 0, ""},      {0, 1, 2, 5, true, 1, penalty},
        {1, 0, 0, 0, true, 0, ""},      {1, 1, 0, 0, true, 1, penalty},
        {1, 0, 2, 5, true, 1, three},   {1, 1, 2, 5, true, 1, penalty},
        {1, 0, 2, 5, false, 0, ""},     {1, 0, 5, 5, true, 0, ""},
        {1, 0, 0, 5, true, 0, ""},      {2, 0, 2, 5, true, 0, ""},
        {2, 1, 2, 5, true, 1, penalty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.penalty) + " " +
                     std::to_string(c.played) + "/" + std::to_string(c.total) +
                     (c.full ? " full" : " three"));
        Seat(1, 3, c.full ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2});
        // The mode changes after the table was made, so the table has to ask the frame for it when
        // the close comes.
        room.gameMode = c.mode;
        State(table).m_bLeavePenalty = static_cast<uint8_t>(c.penalty);
        ASSERT_EQ(1, Send(GAME_SERIES_PROGRESS, Payload(8).I32(0, c.played).I32(4, c.total)));
        // A result of 1 keeps the window open, 0 leaves the closing to the frame.
        EXPECT_EQ(c.taken, table->OnControlEvent(ControlClick("KW_TITLE_BAR_BTN_CLOSE", 502)));
        EXPECT_EQ(c.taken ? c.text : "(hidden)", BoxText(State(table).m_pExitBox));
        if (c.taken) {
            EXPECT_TRUE(State(table).m_pExitBox->Parts().ok->IsVisible());
            EXPECT_TRUE(State(table).m_pExitBox->Parts().cancel->IsVisible());
            // The box's OK leaves.
            table->OnNotify(State(table).m_pExitBox, GAMEN_BOX_OK, 0, 0);
            // The delay is 0: once confirmed, the table asks to quit at once.
            EXPECT_EQ(std::vector<std::string>{"quit 0"}, room.Take());
        }
        // Every case gets a table of its own. The old one goes first, then its users and the link
        // to the frame, so the next Seat call starts from an empty room.
        delete table;
        table = nullptr;
        room.users.clear();
        room.Detach(0);
    }
}

// The penalty flag is set here, which would hold a player's window; a looker-on has no game to
// lose and gets no question.
TEST_F(TableNoticesTest, LookerOnsAndOtherEventsNeverHoldTheWindow) {
    Seat(1, UserInfo::kStatusLookerOn);
    State(table).m_bLeavePenalty = 1;
    EXPECT_EQ(0, table->OnControlEvent(ControlClick("KW_TITLE_BAR_BTN_CLOSE", 502)));
    EXPECT_FALSE(State(table).m_pExitBox->IsVisible());
    ControlEvent enter = ControlClick("KW_TITLE_BAR_BTN_CLOSE", 502);
    // Same keyword and id, but not a click, so the table must not react.
    enter.code = UIN_EDIT_ENTER;
    EXPECT_EQ(0, table->OnControlEvent(enter));
    // The set-up button opens the panel with the table's options.
    EXPECT_EQ(0, table->OnControlEvent(ControlClick("TitleBarBtnSetup", 3)));
    // The keyword alone is not enough: the same button name with id 3 is left alone, with id 0 it
    // opens the panel.
    EXPECT_FALSE(State(table).m_pSetUpPanel->IsVisible());
    State(table).m_options.m_nNoAnimation = 1;
    EXPECT_EQ(1, table->OnControlEvent(ControlClick("TitleBarBtnSetup", 0)));
    EXPECT_TRUE(State(table).m_pSetUpPanel->IsVisible());
    // The option reaches the panel as it is stored, without being inverted: 1 in the table is 1 in
    // the panel.
    EXPECT_EQ(1, State(table).m_pSetUpPanel->GetValues()[SetUpPanel::kAnimation]);
    EXPECT_EQ(0, table->OnControlEvent(ControlClick("KW_TITLE_BAR_BTN_MINIMIZE", 503)));
}

// A result of 1 stops the line from being sent, 0 lets it through. One table serves all three
// modes, so the mode is read anew at each call.
TEST_F(TableNoticesTest, ChatIsBlockedOutsideNormalMode) {
    Seat(0);
    for (int mode : {0, 1, 2}) {
        room.gameMode = mode;
        EXPECT_EQ(mode != 0 ? 1 : 0, table->OnSendChat(0xFF000000, "hello")) << mode;
    }
}

TEST_F(TableNoticesTest, FloatTextWrapsAt34ColumnsFloatsFromTheCentreAndEchoes) {
    Seat(0);
    const std::string text = "系统消息：本场比赛即将开始，请各位玩家做好准备，祝大家好运";
    // The one-byte position flag comes first, so the integers behind it sit at odd offsets:
    // position at 1 and 5, the way to move at 9 and 13. The text starts at 25 and has the
    // remaining 256 bytes.
    Payload p(281);
    p.U8(0, 0).I32(1, 10).I32(5, -20).I32(9, 0).I32(13, -60).I32(17, 3).I32(
        21, static_cast<int32_t>(0xFFFFCC00));
    p.Text(25, text.c_str());
    // Read before the send, so that the return to the pool can be measured below.
    const int pooled = GetFloatTextPoolSize();
    ASSERT_EQ(1, Send(GAME_FLOAT_TEXT, p));
    uiFloatText* f = LastFloatText();
    ASSERT_NE(nullptr, f);
    std::string wrapped;
    WrapText(&wrapped, text, 34);
    // Makes sure the sample is long enough to be broken; otherwise the comparison below would
    // prove nothing about wrapping.
    ASSERT_NE(std::string::npos, wrapped.find('\n'));
    EXPECT_EQ(wrapped, f->GetText());
    // The text floats over the table and must not catch clicks meant for what lies under it.
    EXPECT_FALSE(f->IsMouseEnabled());
    // Flag 0 counts the position from the centre of the 800 by 600 table: the offsets 10 and -20
    // are added to the place where the text would be centred.
    const int x = (800 - f->GetWidth()) / 2 + 10;
    const int y = (600 - f->GetHeight()) / 2 - 20;
    EXPECT_EQ(x, f->GetX());
    EXPECT_EQ(y, f->GetY());
    Point target;
    ASSERT_TRUE(f->GetMoveTarget(&target));
    EXPECT_EQ(x, target.x);
    // The move is relative to the start, so -60 ends 60 pixels higher.
    EXPECT_EQ(y - 60, target.y);
    // The chat gets the text unwrapped, with the prefix and in a colour of its own rather than the
    // one in the message.
    EXPECT_EQ((std::vector<std::string>{"chat FFAB1717 【系统提示】" + text}), room.Take());
    // At the end of its move it goes back to the pool.
    for (int i = 0; i < 8 && f->GetParent(); ++i) Frame();
    // The loop gives up after eight frames, so a text that never arrives fails here instead of
    // hanging the test.
    EXPECT_EQ(nullptr, f->GetParent());
    // One more than before the send, which holds only if the send made a new text instead of
    // taking a pooled one.
    EXPECT_EQ(pooled + 1, GetFloatTextPoolSize());

    // An absolute position is taken as it is.
    p.U8(0, 1).I32(1, 50).I32(5, 70);
    // Only the flag and the position differ from the first message, so 50 and 70 come out without
    // centring.
    ASSERT_EQ(1, Send(GAME_FLOAT_TEXT, p));
    ASSERT_NE(nullptr, LastFloatText());
    EXPECT_EQ(50, LastFloatText()->GetX());
    EXPECT_EQ(70, LastFloatText()->GetY());
}

TEST_F(TableNoticesTest, NoticesGoToTheChatInTheirColours) {
    Seat(0);
    table->OnBaseSysMsg("维护通知");
    // Byte 0 is the server seat and byte 2 says whether to announce. Seat 2 names user102; a 0 in
    // byte 2 and a seat of 9, which no player has, are both accepted but write nothing.
    ASSERT_EQ(1, Send(GAME_PEEK_BOTTOM, Payload(3).U8(0, 2).U8(2, 1)));
    ASSERT_EQ(1, Send(GAME_PEEK_BOTTOM, Payload(3).U8(0, 2).U8(2, 0)));
    ASSERT_EQ(1, Send(GAME_PEEK_BOTTOM, Payload(3).U8(0, 9).U8(2, 1)));
    EXPECT_EQ((std::vector<std::string>{"chat FFD45399 【系统提示】维护通知",
                                        "chat FF000000 玩家 user102 瞄了眼底牌"}),
              room.Take());
    // The text in the message is not used: the label shows the name the frame gives for the own
    // user.
    ASSERT_EQ(1, Send(GAME_SHOW_ROOM_NAME, Payload(256).Text(0, "ignored")));
    EXPECT_TRUE(State(table).m_pRoomName->IsVisible());
    EXPECT_STREQ("自己", State(table).m_pRoomName->GetText());
    // Only a 0 in the first integer sets the address, so of these two messages just the second
    // reaches the frame.
    ASSERT_EQ(1, Send(GAME_AD_URL, Payload(260).I32(0, 1).Text(4, "http://ad.example/1")));
    ASSERT_EQ(1, Send(GAME_AD_URL, Payload(260).I32(0, 0).Text(4, "http://ad.example/2")));
    EXPECT_EQ(std::vector<std::string>{"url 2 Ad http://ad.example/2"}, room.Take());
    ASSERT_EQ(1, Send(GAME_CHANGE_SEAT_BUTTON, Payload(1).U8(0, 1)));
    EXPECT_TRUE(State(table).m_pChangeSeatButton->IsVisible());
    ASSERT_EQ(1, Send(GAME_CHANGE_SEAT_BUTTON, Payload(1).U8(0, 0)));
    EXPECT_FALSE(State(table).m_pChangeSeatButton->IsVisible());
    // Two fields of 256 bytes: the text to show, then the address behind it.
    ASSERT_EQ(1, Send(GAME_REWARD, Payload(512).Text(0, "恭喜").Text(256, "https://r.example/")));
    EXPECT_TRUE(State(table).m_pRewardBox->IsVisible());
    EXPECT_EQ("https://r.example/", State(table).m_pRewardBox->GetAddress());
}

// The address is put together from a base sent beforehand and the key and session of the offer.
// The egg then lives through one of two ends: pressed, it plays and opens the page; left alone,
// its timer hides it.
TEST_F(TableNoticesTest, PrizeEggNeedsItsBaseAndBuildsThePrizeAddress) {
    Seat(2);
    Payload page(148);
    page.Text(12, "KEY1").Text(112, "SESSION");
    // Without a base the offer is taken but nothing shows and no timer starts.
    ASSERT_EQ(1, Send(GAME_WEB_PAGE, page));
    EXPECT_FALSE(State(table).m_pPrizeEggAni->IsVisible());
    EXPECT_TRUE(room.Take().empty());

    // Fields that fill their room carry no NUL: they are read within it.
    Payload base(256);
    // The base already carries a query, so the further parts are joined to it with an ampersand.
    base.Text(0, "http://prize.example/egg?a=1");
    ASSERT_EQ(1, Send(GAME_PRIZE_BASE, base));
    ASSERT_EQ(1, Send(GAME_WEB_PAGE, page));
    EXPECT_TRUE(State(table).m_pPrizeEggAni->IsVisible());
    EXPECT_TRUE(State(table).m_bPrizeEggShown);
    EXPECT_EQ(std::vector<std::string>{"timer 41 8"}, room.Take());
    // The uid is the user's name and the numid his number, 100 plus seat 2.
    EXPECT_EQ("http://prize.example/egg?a=1&key=KEY1&sessionid=SESSION&uid=user102&numid=102",
              State(table).m_strPrizeUrl);
    // While it shows, another offer changes nothing.
    ASSERT_EQ(1, Send(GAME_WEB_PAGE, Payload(148).Text(12, "OTHER")));
    EXPECT_TRUE(room.Take().empty());
    EXPECT_NE(std::string::npos, State(table).m_strPrizeUrl.find("KEY1"));

    // Pressed: the opening plays, and its end shows the prize page.
    table->OnNotify(State(table).m_pPrizeEggAni, UIN_LBUTTON, UIBTN_DOWN, 0);
    // The press only starts the second animation; the page waits until that one reports its end.
    table->OnNotify(State(table).m_pPrizeEggPlayAni, UIN_CONTENT_END, 0, 0);
    EXPECT_TRUE(State(table).m_pPrizeView->IsVisible());
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(RecordingBrowserHost::Live().empty());
    EXPECT_EQ(State(table).m_strPrizeUrl, RecordingBrowserHost::Live().back()->Document().url);

    // Nobody presses: timer 41 hides the egg at 0.
    State(table).m_pPrizeView->Show(0);
    // A finished egg can be offered again with the same message.
    ASSERT_EQ(1, Send(GAME_WEB_PAGE, page));
    ASSERT_TRUE(State(table).m_pPrizeEggAni->IsVisible());
    // Seconds still left change nothing; only 0 ends the offer and clears the flag that blocks a
    // new one.
    EXPECT_EQ(0, table->OnTimer(kPrizeEggTimer, 3));
    EXPECT_TRUE(State(table).m_pPrizeEggAni->IsVisible());
    EXPECT_EQ(0, table->OnTimer(kPrizeEggTimer, 0));
    EXPECT_FALSE(State(table).m_pPrizeEggAni->IsVisible());
    EXPECT_FALSE(State(table).m_bPrizeEggShown);

    // A base that is no web address gives no page to open.
    ASSERT_EQ(1, Send(GAME_PRIZE_BASE, Payload(256).Text(0, "file:///etc/passwd?")));
    // The egg still appears, but its address is emptied, so the one built from the earlier base
    // cannot be opened by mistake.
    ASSERT_EQ(1, Send(GAME_WEB_PAGE, page));
    EXPECT_TRUE(State(table).m_pPrizeEggAni->IsVisible());
    EXPECT_EQ("", State(table).m_strPrizeUrl);
}

// The hint waits on timer 34, counted 3, 2, 1, 0. Its own 20 seconds must not begin before that:
// they go to timer 31 when 34 reaches 0.
TEST_F(TableNoticesTest, DeferredTypeThreeHintFiresAfterThreeTicks) {
    Seat(0);
    const MatchHint deferred = Hint(3, 1, 20, "第一轮结束");
    table->OnMatchHint(&deferred, 1);
    EXPECT_EQ(std::vector<std::string>{"timer 34 3"}, room.Take());
    EXPECT_FALSE(State(table).m_pMatchHintPanel->IsVisible());
    for (int left : {2, 1}) {
        EXPECT_EQ(0, table->OnTimer(kDeferredHintTimer, left));
        EXPECT_TRUE(room.Take().empty());
        // While the hint is waiting the match timer must not count as running.
        EXPECT_FALSE(State(table).m_bMatchTimer);
    }
    EXPECT_EQ(0, table->OnTimer(kDeferredHintTimer, 0));
    // As a type-3 hint: no hint text and no chat line, only the timer.
    EXPECT_EQ(std::vector<std::string>{"timer 31 20"}, room.Take());
    EXPECT_FALSE(State(table).m_pMatchHintPanel->IsVisible());
    EXPECT_TRUE(State(table).m_bMatchTimer);
    // The hint was kept across the ticks, so its 20 seconds are still known now.
    EXPECT_EQ(20, State(table).m_nMatchSeconds);
}

TEST_F(TableNoticesTest, MatchHintsShowTimeAndHide) {
    Seat(0);
    // A text that fills its field has no NUL: 250 bytes are taken.
    MatchHint full = Hint(1, 1, 15, "");
    // Written after Hint has filled the struct, as Hint would have ended the text with a NUL.
    std::memset(full.text, 'x', sizeof full.text);
    table->OnMatchHint(&full, 1);
    EXPECT_TRUE(State(table).m_pMatchHintPanel->IsVisible());
    std::string wrapped;
    WrapText(&wrapped, std::string(250, 'x'), MatchHintContainer::kWrapColumns);
    // The panel shows the text broken into lines, while the chat line below carries it in one
    // piece.
    EXPECT_EQ(wrapped, State(table).m_pMatchHintPanel->GetHintText());
    EXPECT_EQ((std::vector<std::string>{"chat FF000000 【系统提示】" + std::string(250, 'x'),
                                        "timer 31 15"}),
              room.Take());
    // The seconds left are copied into the table, and the panel stays up until they reach 0.
    EXPECT_EQ(0, table->OnTimer(kMatchHintTimer, 4));
    EXPECT_EQ(4, State(table).m_nMatchSeconds);
    // Type 5 floats its text and leaves a timed panel alone.
    const MatchHint five = Hint(5, 0, 0, "晋级");
    table->OnMatchHint(&five, 1);
    EXPECT_TRUE(State(table).m_pMatchHintPanel->IsVisible());
    ASSERT_NE(nullptr, LastFloatText());
    EXPECT_STREQ("晋级", LastFloatText()->GetText());
    // The floating text and its chat line have different colours.
    EXPECT_EQ(0xFFFFFF00u, LastFloatText()->GetColor());
    EXPECT_EQ(std::vector<std::string>{"chat FFAB1717 【系统提示】晋级"}, room.Take());
    EXPECT_EQ(0, table->OnTimer(kMatchHintTimer, 0));
    EXPECT_FALSE(State(table).m_pMatchHintPanel->IsVisible());
    EXPECT_FALSE(State(table).m_bMatchTimer);
    // Untimed: timer 31 stops.
    const MatchHint plain = Hint(2, 0, 9, "请等待");
    table->OnMatchHint(&plain, 1);
    EXPECT_EQ((std::vector<std::string>{"chat FF000000 【系统提示】请等待", "timer 31 0"}),
              room.Take());
    EXPECT_FALSE(State(table).m_bMatchTimer);
    // The same type 5 hint as above, but no match timer is running now, so this time it closes the
    // panel.
    table->OnMatchHint(&five, 1);
    EXPECT_FALSE(State(table).m_pMatchHintPanel->IsVisible());
}

TEST_F(TableNoticesTest, LookerOnWhosePlayerLeavesQuitsInTenSeconds) {
    // The own user (102) watches the player at server seat 2 (local seat 1).
    Seat(2, UserInfo::kStatusLookerOn, {0, 1, 3});
    // The watched player shares server seat 2 with the looker-on, so both 102 and 202 are found
    // there.
    room.AddUser(202, 7, 2);
    // His own entry: the see-cards button, a hand he cannot touch.
    table->OnUserEnter(102, 7, 0);
    EXPECT_TRUE(State(table).m_pSeeCardsButton->IsVisible());
    EXPECT_FALSE(State(table).m_pHandArea[SEAT_OWN]->IsMouseEnabled());
    // A player elsewhere leaving: his seat empties, no quit.
    table->OnUserLeave(101, 7, "");
    // Seat 1 is not the one being watched, so its player leaves without a chat line or a quit.
    EXPECT_TRUE(room.Take().empty());
    // The watched player himself goes: first the explanation in the chat, then a quit after ten
    // seconds, which leaves time to read it.
    table->OnUserLeave(202, 7, "");
    EXPECT_EQ((std::vector<std::string>{"chat FFD45399 您旁观的玩家已经离开,游戏窗口即将关闭.",
                                        "quit 10"}),
              room.Take());
}

// The reason text decides whether the box appears, and the mode decides its words: mode 1 says the
// table is dissolved, the others that the game is over. An ordinary or a null reason shows no box.
TEST_F(TableNoticesTest, AnEscapingPlayerEndsTheGameOrTheTable) {
    struct Case {
        int mode;
        const char* reason;
        std::string box;
        bool reset;  // the seat's cards are cleared (normal mode only)
    };
    // Clearing the played cards depends on the mode and not on the reason: an ordinary leave in
    // mode 0 clears them too, while in modes 1 and 2 they stay even after an escape.
    const Case cases[] = {
        {0, "逃跑", "有玩家退出, 游戏结束.", true},
        {0, "不符条件逃跑", "有玩家退出, 游戏结束.", true},
        {1, "逃跑", "有玩家退出, 本桌解散.", false},
        {2, "不符条件逃跑", "有玩家退出, 游戏结束.", false},
        {0, "正常离开", "(hidden)", true},
        {1, nullptr, "(hidden)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.reason ? c.reason : "(null)"));
        Seat(0);
        room.gameMode = c.mode;
        // The player at server seat 1 (local 2) with a play on the table.
        CardList played;
        // One card is enough to tell a cleared seat (0 children) from one left alone (1 child).
        played.Add(Card(5));
        State(table).m_pPlayedArea[SEAT_RIGHT]->SetCards(&played, 0, 1);
        // Puts the player's plate on show, so that its vanishing after the leave means something.
        table->OnUserUpdate(101, 7, 0);
        ASSERT_TRUE(State(table).m_pSeatInfo[SEAT_RIGHT]->IsVisible());
        // Shown by hand for the same reason: every kind of leave has to hide the clock.
        State(table).m_pClock->Show(1);
        table->OnUserLeave(101, 7, c.reason);
        EXPECT_FALSE(State(table).m_pSeatInfo[SEAT_RIGHT]->IsVisible());
        EXPECT_FALSE(State(table).m_pStartSign[SEAT_RIGHT]->IsVisible());
        EXPECT_FALSE(State(table).m_pPortrait[SEAT_RIGHT]->IsVisible());
        EXPECT_FALSE(State(table).m_pClock->IsVisible());
        EXPECT_EQ(c.reset ? 0 : 1, State(table).m_pPlayedArea[SEAT_RIGHT]->GetChildCount());
        EXPECT_EQ(c.box, BoxText(State(table).m_pNoticeBox));
        // The news goes to the box only; there is no chat line and no quit.
        EXPECT_TRUE(room.Take().empty());
        delete table;
        table = nullptr;
        room.users.clear();
        room.Detach(0);
    }
}

TEST_F(TableNoticesTest, LookerOnsComeAskAndGo) {
    Seat(0);
    // Both looker-ons have 9 as their second number where players have 7, and the pair is what
    // finds a user.
    room.AddUser(300, 9, 0, UserInfo::kStatusLookerOn);  // watches the own seat
    room.AddUser(301, 9, 2, UserInfo::kStatusLookerOn);
    table->OnUserEnter(300, 9, 0);
    table->OnUserEnter(101, 7, 0);  // a player: not a looker-on
    table->OnUserEnter(999, 9, 0);  // nobody
    // Three arrivals, one line: only the looker-on at the own seat is announced.
    EXPECT_EQ(std::vector<std::string>{"chat FFD45399 user300 进来旁观了。"}, room.Take());
    // The button for asking belongs to looker-ons, and the own user is a player.
    EXPECT_FALSE(State(table).m_pSeeCardsButton->IsVisible());

    // Requests: an empty name is ignored; a named one asks in a dialog.
    const int open = GetOpenRequestCount();
    // The name lies at 4 and the pair of numbers at 36 and 40. Here the name is left empty.
    ASSERT_EQ(1, Send(GAME_SEE_CARDS_REQUEST, Payload(44).I32(36, 300).I32(40, 9)));
    EXPECT_EQ(open, GetOpenRequestCount());
    ASSERT_EQ(1,
              Send(GAME_SEE_CARDS_REQUEST, Payload(44).Text(4, "user300").I32(36, 300).I32(40, 9)));
    ASSERT_EQ(1,
              Send(GAME_SEE_CARDS_REQUEST, Payload(44).Text(4, "user301").I32(36, 301).I32(40, 9)));
    // Two different looker-ons may ask at the same time, each with a dialog of his own.
    ASSERT_EQ(open + 2, GetOpenRequestCount());
    // Asking again and again keeps one dialog per looker-on.
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(1, Send(GAME_SEE_CARDS_REQUEST,
                          Payload(44).Text(4, "user300").I32(36, 300).I32(40, 9)));
    ASSERT_EQ(open + 2, GetOpenRequestCount());
    RequestDialog* dialog = nullptr;
    int dialogs = 0;
    // Searches all the children instead of stopping at the first hit, so a second dialog for user
    // 300 would be counted.
    for (int i = 0; i < table->GetChildCount(); ++i)
        if (auto* d = dynamic_cast<RequestDialog*>(table->GetChildAt(i)); d && d->m_keyA == 300) {
            dialog = d;
            ++dialogs;
        }
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(1, dialogs);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_STREQ("    玩家 user300  \n申请看你的牌，是否允许？", dialog->Parts().text->GetText());
    EXPECT_EQ((800 - dialog->GetWidth()) / 2, dialog->GetX());

    // Each looker-on who leaves takes his dialog with him, whatever seat he
    // watched: nothing is left to answer for a user who is gone.
    table->OnUserLeave(301, 9, "");
    // Only the dialog of user 301 closes; the one of user 300 must stay open.
    EXPECT_EQ(open + 1, GetOpenRequestCount());
    EXPECT_TRUE(dialog->IsVisible());
    table->OnUserLeave(300, 9, "");
    EXPECT_EQ(open, GetOpenRequestCount());
    EXPECT_FALSE(dialog->IsVisible());
    // The dialog is still read after it was closed, so closing has to take it off the table
    // without freeing it at once.
    EXPECT_EQ(nullptr, dialog->GetParent());
    EXPECT_EQ((std::vector<std::string>{"chat FFD45399 user301 退出旁观了。",
                                        "chat FFD45399 user300 退出旁观了。"}),
              room.Take());
}

TEST_F(TableNoticesTest, ARefusedRequestNamesTheWatchedPlayer) {
    Seat(1, UserInfo::kStatusLookerOn);
    // Added last, which is what lets pop_back remove exactly him further down.
    room.AddUser(201, 7, 1);  // the player the looker-on watches
    // Byte 40 is the answer: 1 allows and needs no box, 0 refuses.
    ASSERT_EQ(1, Send(GAME_SEE_CARDS_ANSWER, Payload(41).Text(0, "x").U8(40, 1)));
    EXPECT_FALSE(State(table).m_pRefusalBox->IsVisible());
    ASSERT_EQ(1, Send(GAME_SEE_CARDS_ANSWER, Payload(41).Text(0, "x").U8(40, 0)));
    EXPECT_EQ("玩家 user201  \n拒绝你看牌的要求", BoxText(State(table).m_pRefusalBox));
    // There is nothing to choose, so the box has no cancel button.
    EXPECT_FALSE(State(table).m_pRefusalBox->Parts().cancel->IsVisible());
    room.users.pop_back();
    // With the watched player gone from the room there is no name to give, and the line naming him
    // is left out instead of showing an empty name.
    ASSERT_EQ(1, Send(GAME_SEE_CARDS_ANSWER, Payload(41).U8(40, 0)));
    EXPECT_EQ("拒绝你看牌的要求", BoxText(State(table).m_pRefusalBox));
}

// Readiness comes in two ways: from the user's own data when he is updated, and through the ready
// event.
TEST_F(TableNoticesTest, PlayersArriveGetReadyAndLeaveTheTable) {
    Seat(0);
    room.video = 1;
    // Index 1 is user 101, since Seat adds the own user first and the others after him in seat
    // order.
    room.users[1]->m_tail[8] = 2;  // ready
    table->OnUserUpdate(101, 7, 0);
    table->OnUserUpdate(102, 7, 0);
    EXPECT_TRUE(State(table).m_pSeatInfo[SEAT_RIGHT]->IsVisible());
    EXPECT_TRUE(State(table).m_pStartSign[SEAT_RIGHT]->IsVisible());
    EXPECT_FALSE(State(table).m_pStartSign[SEAT_TOP]->IsVisible());
    EXPECT_FALSE(State(table).m_pPortrait[SEAT_RIGHT]->IsVisible());  // 800 wide: no portraits
    // Each update asks the frame for that player's face, by his two numbers in the order 7, then
    // 101.
    EXPECT_EQ((std::vector<std::string>{"face 7 101 4", "face 7 102 4"}), room.Take());
    State(table).m_pStartButton->Show(1);
    State(table).m_pChangeSeatButton->Show(1);
    table->OnUserReady(102, 7, 0);
    EXPECT_TRUE(State(table).m_pStartSign[SEAT_TOP]->IsVisible());
    // Someone else getting ready sets only his sign; the own start button must remain usable.
    EXPECT_TRUE(State(table).m_pStartButton->IsVisible());
    table->OnUserReady(100, 7, 0);
    EXPECT_TRUE(State(table).m_pStartSign[SEAT_OWN]->IsVisible());
    EXPECT_FALSE(State(table).m_pStartButton->IsVisible());
    // Once the own user is ready, starting and changing seats are both over.
    EXPECT_FALSE(State(table).m_pChangeSeatButton->IsVisible());
    // The start button was just hidden by the own ready event, so it is shown again to let the
    // leave hide it.
    State(table).m_pStartButton->Show(1);
    State(table).m_pPlayButton->Show(1);
    table->OnLeaveTable();
    EXPECT_FALSE(State(table).m_pStartButton->IsVisible());
    EXPECT_FALSE(State(table).m_pPlayButton->IsVisible());
}

TEST_F(TableNoticesTest, FacePicturesOutsideTheDefaultFolderShowAtTheSeat) {
    Seat(0);
    // This file and x.tga really exist, so a refusal comes from the rule about the path and not
    // from a file that cannot be found.
    folder.WriteFile("Face/default/1.tga", testsupport::MakeTga(4, 4));
    folder.WriteFile("Face/a.tga", testsupport::MakeTga(6, 5));
    folder.WriteFile("Face/b.tga", testsupport::MakeTga(9, 8));
    folder.WriteFile("x.tga", testsupport::MakeTga(3, 3));
    GUI* picture = State(table).m_pPortrait[SEAT_RIGHT]->GetPicture();
    // Refused: the default folder with either separator, no folder at all,
    // paths leaving the program's folder, a user at no seat.
    for (const char* path : {"Face\\default\\1.tga", "Face/default/1.tga", "x.tga", "../x.tga",
                             "Face\\..\\..\\x.tga", "/tmp/x.tga"}) {
        // A refusal returns 0 and must come before anything is loaded, so no texture may be left
        // under the user's name.
        EXPECT_EQ(0, table->OnPlayerFace(path, 7, 101)) << path;
        EXPECT_FALSE(HasResource(RESTYPE_TEXTURE, "JPGM101")) << path;
    }
    // The path itself is acceptable; only the unknown user number makes the table refuse it.
    EXPECT_EQ(0, table->OnPlayerFace("Face\\a.tga", 7, 555));
    EXPECT_FALSE(HasResource(RESTYPE_TEXTURE, "JPGM555"));
    EXPECT_FALSE(picture->IsVisible());

    // Fewer than twelve characters before the separator are read safely.
    ASSERT_EQ(1, table->OnPlayerFace("Face\\a.tga", 7, 101));
    EXPECT_TRUE(picture->IsVisible());
    // The width is that of the file, 6 by 5 pixels, so the check shows which picture was loaded.
    EXPECT_EQ(6, picture->GetWidth());
    // A second picture replaces the first texture.
    ASSERT_EQ(1, table->OnPlayerFace("Face/b.tga", 7, 101));
    // Both pictures go under the name JPGM101, so the old texture has to be replaced, or the width
    // would remain 6.
    EXPECT_EQ(9, picture->GetWidth());
    Frame();
    // Taken out by hand after a last frame, so the texture does not remain registered once the
    // test is over.
    UnloadResource(RESTYPE_TEXTURE, "JPGM101");
}

}  // namespace
