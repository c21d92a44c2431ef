// The table: its construction, seat numbering, size classes, options in
// Config.ini, the window's topmost state and the layout of its children.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/game/GameAreaState.h"
#include "TableTestKit.h"
#include "engine/core/IniParser.h"
#include "engine/gui/uiButton.h"
#include "engine/gui/uiTextCtrl.h"
#include "game/CardSprite.h"
#include "game/Dialogs.h"
#include "game/HtmlViewPanel.h"
#include "game/ResultPanels.h"
#include "game/SeatPanels.h"
#include "platform/files/Files.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowManager.h"
#include "platform/window/headless/HeadlessWindows.h"

namespace {

namespace pw = platform::window;

// Checks a GameArea against a fake frame, a library of animations and a temporary folder that the
// fixture supplies. A test first prepares users, frame width, video or Config.ini, because the
// table reads them while it is being made, then calls MakeTable and looks at the result through
// State(table) and the table's own methods. Layout is compared as text, "x,y" or
// "x,y,width,height", for a client area of 800 by 600. Tests that need several tables delete one
// before making the next, and deletion is also the moment when loaded options are saved.
class GameAreaTest : public tabletest::TableFixture {
protected:
    // The own user sits at server seat `own`; one player at each other seat.
    void SeatEveryone(int own) {
        // Users get the ids 100 to 103 by server seat, so the own user's id is 100 + own. The
        // table finds its own user by this id, which must therefore match one of the users added
        // below.
        frame.self[0] = 100 + own;
        frame.self[1] = 7;
        for (int s = 0; s < 4; ++s) frame.AddUser(100 + s, 7, static_cast<int16_t>(s));
    }
    // Adds cards with the ids 1 to count. A failed ASSERT leaves only this helper, not the calling
    // test, which then goes on with a shorter hand.
    void FillHand(int seat, int count) {
        for (int id = 1; id <= count; ++id)
            ASSERT_TRUE(State(table).m_pHandArea[seat]->AddCard(Card(id), 0, 1));
    }
    // Reads the file afresh on each call, so it sees what was really written to disk and not the
    // table's copy. "no file" and "absent" tell a file that did not load from a missing key.
    std::string ReadConfig(const char* section, const char* key) {
        IniParserPtr ini(CreateIniParser());
        if (!ini->LoadFile((folder / "Config.ini").c_str(), 0)) return "no file";
        return ini->GetValue(section, key, "absent");
    }
    // Reads the topmost state twice, from the extended style and from the headless native window,
    // and reports a failure if they disagree. The style bit is the value returned.
    bool Topmost() {
        const bool layer = (pw::GetWindowExStyle(hwnd) & pw::WS_EX_TOPMOST) != 0;
        EXPECT_EQ(layer, pw::headless::GetNativeState(hwnd).topmost);
        return layer;
    }
};

// The expected rows follow local = (server - own + 1) mod 4, which puts the own user at local seat
// 1. With own = 2, server seat 0 gives (0 - 2 + 1) mod 4 = 3, the first number of the third row.
TEST_F(GameAreaTest, SeatMapForEveryOwnSeat) {
    // Local seat of server seats 0..3, for own server seats 0..3.
    const char* expected[4] = {"1 2 3 0", "0 1 2 3", "3 0 1 2", "2 3 0 1"};
    for (int own = 0; own < 4; ++own) {
        // The users change under a table that is made only on the first pass. The mapping must
        // therefore be worked out from the room on each call; an own seat remembered from
        // construction would fail from the second pass on.
        frame.users.clear();
        SeatEveryone(own);
        if (!table) {
            ASSERT_NE(nullptr, MakeTable());
        }
        std::string locals;
        for (int s = 0; s < 4; ++s) {
            locals += (s ? " " : "") + std::to_string(table->ServerToLocal(s));
            // The two conversions must undo each other for each seat, whatever the own seat is.
            EXPECT_EQ(s, table->LocalToServer(table->ServerToLocal(s))) << own;
        }
        EXPECT_EQ(expected[own], locals) << "own server seat " << own;
        EXPECT_EQ(own, table->OwnSeat());
        UserInfo* self = table->UserAtLocalSeat(SEAT_OWN);
        ASSERT_NE(nullptr, self);
        EXPECT_EQ(static_cast<uint32_t>(100 + own), self->GetNumId());
    }
    // A seat outside the table either way is nobody.
    for (int seat : {4, 5, -1, 255, 32767, -32768}) {
        EXPECT_EQ(SEAT_NOBODY, table->ServerToLocal(seat)) << seat;
        EXPECT_EQ(SEAT_NOBODY, table->LocalToServer(seat)) << seat;
    }
    // An own seat outside the table (any i16 of the user record) makes every
    // seat nobody, and nobody sits at a seat outside the table.
    frame.users.clear();
    // Server seat 3 is really taken, so the null results below come from the own seat being out of
    // range and not from an empty room.
    frame.AddUser(100, 7, 3);
    frame.AddUser(101, 7, 7);
    frame.self[0] = 101;
    for (int16_t own : {4, 6, 7, -1, -2, 32767, -32768}) {
        // Overwrites the seat field inside the own user's raw record; he was added last, hence
        // back(). The offset is odd, so the two bytes are copied with memcpy instead of being
        // written through an int16_t pointer.
        std::memcpy(frame.users.back()->m_record + 165, &own, 2);
        ASSERT_EQ(own, table->OwnSeat());
        for (int s = -1; s <= 4; ++s) {
            EXPECT_EQ(SEAT_NOBODY, table->ServerToLocal(s)) << own << " " << s;
            EXPECT_EQ(SEAT_NOBODY, table->LocalToServer(s)) << own << " " << s;
            EXPECT_EQ(nullptr, table->UserAtLocalSeat(s)) << own << " " << s;
        }
        // The own user's record does carry this seat number, yet the lookup must reject it as out
        // of range before comparing users.
        EXPECT_EQ(nullptr, table->UserAtServerSeat(own)) << own;
    }
    // Without the own user in the room the own seat is 0.
    frame.users.clear();
    // Seat 0 is only a fallback here, so a caller that has to know whether the own user is present
    // must test SelfUser().
    EXPECT_EQ(0, table->OwnSeat());
    EXPECT_EQ(nullptr, table->SelfUser());
}

// MatchUser answers like a comparison: 0 means that the user fits and anything else that he does
// not. The seat lookup at the end has to pass over the looker-on, although he is first in the list
// and carries the same seat number.
TEST_F(GameAreaTest, MatchUserTakesOnlyTheSeatedPlayer) {
    ASSERT_NE(nullptr, MakeTable());
    // A looker-on watching seat 2 comes first in the room: he is not the player.
    frame.AddUser(50, 1, 2, UserInfo::kStatusLookerOn);
    frame.AddUser(51, 1, 2);
    UserInfo* looker = frame.users[0].get();
    UserInfo* player = frame.users[1].get();
    EXPECT_EQ(0, table->MatchUser(0, 2, 0, player));
    EXPECT_NE(0, table->MatchUser(0, 2, 0, looker));
    // This call and the next each change one argument of the matching call, the seat and then the
    // first argument, to show that either alone is enough to refuse the right player.
    EXPECT_NE(0, table->MatchUser(0, 3, 0, player));
    EXPECT_NE(0, table->MatchUser(1, 2, 0, player));
    EXPECT_EQ(player, table->UserAtServerSeat(2));
    EXPECT_EQ(nullptr, table->UserAtServerSeat(3));
}

TEST_F(GameAreaTest, HooksWithFixedAnswers) {
    ASSERT_NE(nullptr, MakeTable());
    uint32_t version = 0;
    // The return value only reports success; the version itself comes back through the pointer.
    EXPECT_EQ(1, table->GetClientVersion(&version));
    EXPECT_EQ(120090420u, version);
    EXPECT_EQ(4, table->GetSeatCount());
    // Turn and last-play seats are nobody until the server names one.
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nTurnSeat);
    EXPECT_EQ(SEAT_NOBODY, State(table).m_nLastPlaySeat);
    EXPECT_EQ(3, State(table).m_nPhase);
}

// The widths sit on both sides of each limit: class 0 up to 999, class 1 from 1000 to 1152, class
// 2 from 1153. The own hand changes at both limits, the left hand only at the second.
TEST_F(GameAreaTest, SizeClassesAndCardStyles) {
    struct Case {
        int frameWidth, sizeClass, ownStyle, ownPerRow, leftStyle, leftPerRow;
    };
    const Case cases[] = {
        {999, 0, 11, 25, 10, 10},
        {1000, 1, 11, 41, 10, 10},
        {1152, 1, 11, 41, 10, 10},
        {1153, 2, 1, 41, 0, 15},
    };
    for (const Case& c : cases) {
        // The frame width is set when the table is made, so each case needs a new table and
        // deletes it at the end of the pass.
        ASSERT_NE(nullptr, MakeTable(c.frameWidth));
        EXPECT_EQ(c.sizeClass, table->GetSizeClass()) << c.frameWidth;
        EXPECT_EQ(c.ownStyle, State(table).m_pHandArea[SEAT_OWN]->GetStyle()) << c.frameWidth;
        EXPECT_EQ(c.ownPerRow, State(table).m_pHandArea[SEAT_OWN]->m_perRow) << c.frameWidth;
        EXPECT_EQ(c.leftStyle, State(table).m_pHandArea[SEAT_LEFT]->GetStyle()) << c.frameWidth;
        EXPECT_EQ(c.leftPerRow, State(table).m_pHandArea[SEAT_LEFT]->m_perRow) << c.frameWidth;
        // The played cards use the hand's style plus 4, so 11 becomes 15 and 1 becomes 5. Their
        // row lengths, 18 and 6, are the same at each width.
        EXPECT_EQ(c.ownStyle + 4, State(table).m_pPlayedArea[SEAT_OWN]->GetStyle());
        EXPECT_EQ(18, State(table).m_pPlayedArea[SEAT_OWN]->m_perRow);
        EXPECT_EQ(6, State(table).m_pPlayedArea[SEAT_RIGHT]->m_perRow);
        EXPECT_EQ(2, State(table).m_pHandArea[SEAT_RIGHT]->m_align);
        EXPECT_EQ(0, State(table).m_pHandArea[SEAT_TOP]->m_align);
        DeleteTable();
    }
}

// The client area stays 800 by 600 and only the frame width changes, so the differences come from
// the size class alone. At 1152 the hand is 29 steps of 15 plus a last card of 26, which is 461
// wide, and starts at (800 - 461) / 2 = 169. At 999 the full row of 25 is 24 * 15 + 26 = 386 wide.
TEST_F(GameAreaTest, OwnSeatLayoutAtTheThreeSizeClasses) {
    // 30 cards in the own hand: two rows of 25 below 1000, one row of 41
    // above; the 18-pixel faces from 1153.
    struct Case {
        int frameWidth;
        const char* hand;
        const char* buttons;  // pass, play, hint
        const char* startSign;
        const char* startButton;
        const char* endPanel;
    };
    // Each hand ends at y = 540, ten above the plate at 550, so a taller hand starts higher: 446 +
    // 94, 484 + 56 and 480 + 60. The buttons stay 28 above the top of the hand, as in 446 - 28 =
    // 418.
    const Case cases[] = {
        {999, "207,446,386,94", "297,418 369,418 443,418", "372,500", "360,490", "200,175"},
        {1152, "169,484,461,56", "297,456 369,456 443,456", "372,480", "360,480", "200,200"},
        {1153, "124,480,552,60", "297,452 369,452 443,452", "372,480", "360,480", "200,200"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, MakeTable(c.frameWidth));
        // Size and place of the hand depend on its number of cards, so it is filled before OnSize
        // lays the children out.
        FillHand(SEAT_OWN, 30);
        table->OnSize(800, 600);
        EXPECT_EQ(c.hand, Box(State(table).m_pHandArea[SEAT_OWN])) << c.frameWidth;
        EXPECT_EQ(
            c.buttons,
            guitest::PointText({State(table).m_pPassButton->GetX(), State(table).m_pPassButton->GetY()}) + " " +
                guitest::PointText({State(table).m_pPlayButton->GetX(), State(table).m_pPlayButton->GetY()}) +
                " " +
                guitest::PointText({State(table).m_pHintButton->GetX(), State(table).m_pHintButton->GetY()}))
            << c.frameWidth;
        EXPECT_EQ(c.startSign, guitest::PointText({State(table).m_pStartSign[SEAT_OWN]->GetX(),
                                                   State(table).m_pStartSign[SEAT_OWN]->GetY()}));
        EXPECT_EQ(c.startButton, guitest::PointText({State(table).m_pStartButton->GetX(),
                                                     State(table).m_pStartButton->GetY()}));
        EXPECT_EQ(c.endPanel,
                  guitest::PointText({State(table).m_pEndPanel->GetX(), State(table).m_pEndPanel->GetY()}));
        // The plate under the hand, the captured score right of the plate.
        EXPECT_EQ("340,550,120,30", Box(State(table).m_pSeatInfo[SEAT_OWN]));
        DeleteTable();
    }
}

// The right seat mirrors the left one: the plates are 11 from the edges (800 - 120 - 11 = 669) and
// the start signs 5 from the plates. The hands are 5 from the edge and the played cards 11, so on
// the right they start at 800 - 26 - 5 = 769 and 800 - 26 - 11 = 763.
TEST_F(GameAreaTest, SideAndTopSeatsWithoutVideo) {
    ASSERT_NE(nullptr, MakeTable(800));
    // F = (600 - 30) / 2 = 285, G = F - 80.
    EXPECT_EQ("11,205,120,30", Box(State(table).m_pSeatInfo[SEAT_LEFT]));
    EXPECT_EQ("5,220,26,36", Box(State(table).m_pHandArea[SEAT_LEFT]));
    EXPECT_EQ("11,220,26,36", Box(State(table).m_pPlayedArea[SEAT_LEFT]));
    EXPECT_EQ("136,205", guitest::PointText({State(table).m_pStartSign[SEAT_LEFT]->GetX(),
                                             State(table).m_pStartSign[SEAT_LEFT]->GetY()}));
    EXPECT_EQ("669,205,120,30", Box(State(table).m_pSeatInfo[SEAT_RIGHT]));
    EXPECT_EQ("769,220,26,36", Box(State(table).m_pHandArea[SEAT_RIGHT]));
    EXPECT_EQ("763,220,26,36", Box(State(table).m_pPlayedArea[SEAT_RIGHT]));
    EXPECT_EQ("608,205", guitest::PointText({State(table).m_pStartSign[SEAT_RIGHT]->GetX(),
                                             State(table).m_pStartSign[SEAT_RIGHT]->GetY()}));
    EXPECT_EQ("340,20,120,30", Box(State(table).m_pSeatInfo[SEAT_TOP]));
    EXPECT_EQ("387,55,26,36", Box(State(table).m_pHandArea[SEAT_TOP]));
    EXPECT_EQ("387,35,26,36", Box(State(table).m_pPlayedArea[SEAT_TOP]));
    // Pass and rank signs centred on the side plates.
    EXPECT_EQ("43,260", guitest::PointText({State(table).m_pPassSign[SEAT_LEFT]->GetX(),
                                            State(table).m_pPassSign[SEAT_LEFT]->GetY()}));
    // The bomb animation 40 left of and 140 above the played cards.
    EXPECT_EQ("-29,80", guitest::PointText({State(table).m_pBombAni[SEAT_LEFT]->GetX(),
                                            State(table).m_pBombAni[SEAT_LEFT]->GetY()}));
}

// With video on, the portrait is placed from the window edge and the plate, played cards and start
// sign from the portrait. For a portrait of 60 by 70 that gives x = 800 - 60 - 5 = 735 and y =
// (600 - 70) / 2 + 20 = 285. The plate rests on its top edge, 285 - 30 = 255.
TEST_F(GameAreaTest, RightSeatWithVideoSitsBesideItsPortrait) {
    SeatEveryone(0);  // local seat 2 is server seat 1
    // Sets the gender in the raw record of the user at server seat 1. It has to be done before
    // MakeTable, as does switching video on, because the portraits are set up while the table is
    // made.
    frame.users[1]->m_record[72] = '0';
    frame.video = 1;
    ASSERT_NE(nullptr, MakeTable(1000));
    HeadPortraitPanel* portrait = State(table).m_pPortrait[SEAT_RIGHT];
    EXPECT_TRUE(portrait->IsVisible());
    // The frame by gender: 0 for a woman, 1 for a man (the left seat).
    EXPECT_EQ(0, portrait->GetChildAt(0)->GetContentPlayer()->GetIndex());
    EXPECT_EQ(1, State(table).m_pPortrait[SEAT_LEFT]->GetChildAt(0)->GetContentPlayer()->GetIndex());
    // (w - ow - 5, (h - oh) / 2 + 20).
    EXPECT_EQ("735,285,60,70", Box(portrait));
    EXPECT_EQ("669,255,120,30", Box(State(table).m_pSeatInfo[SEAT_RIGHT]));
    CardArea* played = State(table).m_pPlayedArea[SEAT_RIGHT];
    // The played cards end 5 left of the portrait, 704 + 26 = 735 - 5, and are centred on its
    // height, 285 + (70 - 36) / 2 = 302.
    EXPECT_EQ(portrait->GetX() - 5, played->GetX() + played->GetWidth());
    EXPECT_EQ(portrait->GetY() + (portrait->GetHeight() - played->GetHeight()) / 2, played->GetY());
    EXPECT_EQ("704,302,26,36", Box(played));
    EXPECT_EQ("674,306", guitest::PointText({State(table).m_pStartSign[SEAT_RIGHT]->GetX(),
                                             State(table).m_pStartSign[SEAT_RIGHT]->GetY()}));
    // The hand keeps its rule under the plate.
    EXPECT_EQ("769,270,26,36", Box(State(table).m_pHandArea[SEAT_RIGHT]));

    // No portraits on a narrow frame: the seat is laid out as without video.
    DeleteTable();
    // Video is still on in the frame; the width of 999 alone hides the portrait and brings the
    // plate back to y = 205.
    ASSERT_NE(nullptr, MakeTable(999));
    EXPECT_FALSE(State(table).m_pPortrait[SEAT_RIGHT]->IsVisible());
    EXPECT_EQ("669,205,120,30", Box(State(table).m_pSeatInfo[SEAT_RIGHT]));
}

// The two backs stand side by side, 240 + 120 = 360, and each number starts 70 into its back.
TEST_F(GameAreaTest, ScoreDigitsShowOverTheirBacks) {
    ASSERT_NE(nullptr, MakeTable(800));
    EXPECT_EQ("240,186,120,28", Box(State(table).m_pRoundScoreBack));
    EXPECT_EQ("310,186", guitest::PointText({State(table).m_pRoundScoreDigits->GetX(),
                                             State(table).m_pRoundScoreDigits->GetY()}));
    EXPECT_EQ("360,186,120,28", Box(State(table).m_pBaseScoreBack));
    EXPECT_EQ("430,186", guitest::PointText({State(table).m_pBaseScoreDigits->GetX(),
                                             State(table).m_pBaseScoreDigits->GetY()}));
    // Child order decides what covers what, so the digits need the higher index or their back
    // would hide them.
    EXPECT_GT(table->IndexOfChild(State(table).m_pRoundScoreDigits),
              table->IndexOfChild(State(table).m_pRoundScoreBack));
    EXPECT_GT(table->IndexOfChild(State(table).m_pBaseScoreDigits),
              table->IndexOfChild(State(table).m_pBaseScoreBack));
}

// Each panel is centred by halving the space left over, rounded down: the set-up panel of 260 by
// 145 gets (600 - 145) / 2 = 227.
TEST_F(GameAreaTest, CentredPanels) {
    ASSERT_NE(nullptr, MakeTable(800));
    EXPECT_EQ("200,150,400,300", Box(State(table).m_pPrizeView));
    EXPECT_TRUE(State(table).m_pPrizeView->IsDraggable());
    EXPECT_EQ("270,230,260,140", Box(State(table).m_pExitBox));
    EXPECT_EQ("270,227,260,145", Box(State(table).m_pSetUpPanel));
    EXPECT_EQ("350,200",
              guitest::PointText({State(table).m_pPrizeEggAni->GetX(), State(table).m_pPrizeEggAni->GetY()}));
    EXPECT_EQ("0,0,800,600", Box(State(table).m_pTrusteeOverlay));
    // The match hint is centred while there is no result, above it otherwise.
    State(table).m_pMatchHintPanel->ShowNormalHint("第1轮");
    table->PlaceMatchHintPanel();
    EXPECT_EQ("193,243", guitest::PointText(
                             {State(table).m_pMatchHintPanel->GetX(), State(table).m_pMatchHintPanel->GetY()}));
    State(table).m_pEndPanel->ShowPanel();
    // The place depends on whether the result panel is visible at the moment of the call, so the
    // hint has to be placed again after that panel is shown.
    table->PlaceMatchHintPanel();
    EXPECT_EQ("193,46", guitest::PointText(
                            {State(table).m_pMatchHintPanel->GetX(), State(table).m_pMatchHintPanel->GetY()}));
    EXPECT_EQ("368,500", guitest::PointText({State(table).m_pChangeSeatButton->GetX(),
                                             State(table).m_pChangeSeatButton->GetY()}));
}

// The phase moves the clock only for the own seat, here between phases 1 or 3 and phase 2. At the
// side seats it stands 5 from the plate: 11 + 120 + 5 = 136 on the left. Seat 4 is none of the
// four and gets a place near the middle of the table.
TEST_F(GameAreaTest, ClockByPhaseAndSeat) {
    ASSERT_NE(nullptr, MakeTable(800));
    struct Case {
        int seat, phase;
        const char* at;
    };
    const Case cases[] = {
        {1, 3, "465,518"},                     // beside the own plate
        {1, 1, "465,518"}, {1, 2, "380,441"},  // above the action-button row
        {0, 2, "136,199"}, {2, 2, "624,199"}, {3, 2, "380,55"}, {4, 2, "380,285"},
    };
    for (const Case& c : cases) {
        State(table).m_nPhase = c.phase;
        table->PlaceClock(800, 600, c.seat);
        EXPECT_EQ(c.at, guitest::PointText({State(table).m_pClock->GetX(), State(table).m_pClock->GetY()}))
            << "seat " << c.seat << " phase " << c.phase;
    }
}

// OnChildDragging corrects the proposed position in place. The limits leave a strip of the panel
// in view to drag it back by: 400 - 290 = 110 wide at the left, 50 high at the top, 100 wide at
// the right and 60 high at the bottom.
TEST_F(GameAreaTest, DraggedPanelStaysMostlyOnTheTable) {
    ASSERT_NE(nullptr, MakeTable(800));
    // The result panel is 400 x 200; the table covers (0, 0) to (800, 600).
    Point farOut{-1000, -1000};
    table->OnChildDragging(State(table).m_pEndPanel, &farOut);
    EXPECT_EQ("-290,-150", guitest::PointText(farOut));
    Point farIn{5000, 5000};
    table->OnChildDragging(State(table).m_pEndPanel, &farIn);
    EXPECT_EQ("700,540", guitest::PointText(farIn));
    Point inside{10, 20};
    table->OnChildDragging(State(table).m_pEndPanel, &inside);
    EXPECT_EQ("10,20", guitest::PointText(inside));
}

TEST_F(GameAreaTest, ActionButtonsAndResets) {
    ASSERT_NE(nullptr, MakeTable(800));
    // The first mask says which buttons are shown and the second which of them are enabled. Bit 0
    // is pass, bit 1 play and bit 2 hint, so 0b101 with 0b001 shows pass and hint and enables only
    // pass.
    table->ShowActionButtons(0b101, 0b001);
    EXPECT_TRUE(State(table).m_pHintButton->IsVisible());
    EXPECT_FALSE(State(table).m_pPlayButton->IsVisible());
    EXPECT_TRUE(State(table).m_pPassButton->IsVisible());
    EXPECT_TRUE(State(table).m_pPassButton->IsEnabled());
    EXPECT_FALSE(State(table).m_pHintButton->IsEnabled());

    // Puts something in each thing that ResetSeat has to undo, since on a new table the checks
    // below would hold without it doing anything.
    FillHand(SEAT_OWN, 5);
    ASSERT_TRUE(State(table).m_pPlayedArea[SEAT_OWN]->AddCard(Card(9), 0, 1));
    State(table).m_pPlayedArea[SEAT_OWN]->Show(1);
    State(table).m_pPassSign[SEAT_OWN]->Show(1);
    State(table).m_pSeatInfo[SEAT_OWN]->SetCardsLeft(5);
    table->ResetSeat(SEAT_OWN);
    EXPECT_EQ(0, State(table).m_pHandArea[SEAT_OWN]->GetChildCount());
    // The emptied hand stays visible, ready for the next deal, while the area of played cards is
    // hidden.
    EXPECT_TRUE(State(table).m_pHandArea[SEAT_OWN]->IsVisible());
    EXPECT_EQ(0, State(table).m_pPlayedArea[SEAT_OWN]->GetChildCount());
    EXPECT_FALSE(State(table).m_pPlayedArea[SEAT_OWN]->IsVisible());
    EXPECT_FALSE(State(table).m_pPassSign[SEAT_OWN]->IsVisible());
    EXPECT_EQ(0, State(table).m_pSeatInfo[SEAT_OWN]->GetCardsLeft());
    // Resetting the own seat also takes away the action buttons shown above.
    EXPECT_FALSE(State(table).m_pHintButton->IsVisible());
    EXPECT_FALSE(State(table).m_pPassButton->IsVisible());

    table->ShowQuickSelect(1);
    // The widgets are shown first so that ResetTable has something to hide. The casts give the
    // braced list one element type, which the loop needs in order to deduce it.
    for (GUI* w : {static_cast<GUI*>(State(table).m_pClock), static_cast<GUI*>(State(table).m_pEndPanel),
                   State(table).m_pPrizeEggAni, static_cast<GUI*>(State(table).m_pManualButton),
                   static_cast<GUI*>(State(table).m_pPrizeView)})
        w->Show(1);
    table->ResetTable();
    EXPECT_FALSE(State(table).m_pPrizeView->IsVisible());
    EXPECT_FALSE(State(table).m_pClock->IsVisible());
    EXPECT_FALSE(State(table).m_pEndPanel->IsVisible());
    EXPECT_FALSE(State(table).m_pPrizeEggAni->IsVisible());
    EXPECT_FALSE(State(table).m_pManualButton->IsVisible());
    for (uiButton* b : State(table).m_pQuickSelect) EXPECT_FALSE(b->IsVisible());
}

// Removes one animation at a time and expects MakeTable to return null, so each of these names is
// required on its own. The entry is put back after each pass; otherwise the next failure could
// come from the previous name. The last MakeTable shows that the restored library is complete
// again.
TEST_F(GameAreaTest, AMissingAnimationFailsTheTable) {
    for (const char* name : {"game.twolatchani", "game.matchhintdiploma", "game.SubPanelButtonOK",
                             "game.ToolMenuSelect", "game.htmlviewback"}) {
        auto saved = library.animations[name];
        library.animations.erase(name);
        EXPECT_EQ(nullptr, MakeTable()) << name;
        // The failed attempt is cleared away as well, so that the next pass starts without a
        // table.
        DeleteTable();
        library.animations[name] = saved;
    }
    EXPECT_NE(nullptr, MakeTable());
}

TEST_F(GameAreaTest, NoFrameInterfaceNoTable) {
    tabletest::CurrentFrame() = nullptr;
    EXPECT_EQ(nullptr, MakeTable());
}

// With no file the defaults apply, among them a maximised window, which the table asks for by
// sending the frame the click of its title-bar button. Deleting the table then creates the file.
TEST_F(GameAreaTest, FirstStartWithoutConfigMaximisesAndWritesTheFile) {
    ASSERT_NE(nullptr, MakeTable(800));
    // Asserts the count before the first event is read, because indexing an empty list would be
    // undefined.
    ASSERT_EQ(1u, frame.events.size());
    const ControlEvent& e = frame.events[0];
    EXPECT_EQ(528, e.code);
    EXPECT_EQ(0, e.wParam);
    EXPECT_EQ(0, e.lParam);
    EXPECT_EQ(504, e.id);
    EXPECT_EQ("Button", e.type);
    EXPECT_EQ("KW_TITLE_BAR_BTN_MAXIMIZE", e.keyword);
    EXPECT_FALSE(Topmost());
    DeleteTable();
    // Saved on the way out; the frame is narrow, so SCREEN is 0.
    EXPECT_EQ("1 0 0 1 0", ReadConfig("GAME", "SND") + " " + ReadConfig("GAME", "ANI") + " " +
                               ReadConfig("GAME", "WNDTOP") + " " + ReadConfig("GAME", "WNDFLASH") +
                               " " + ReadConfig("GAME", "SCREEN"));
}

// Saving changes the table's own keys and leaves the others as they were, including whole
// sections. SCREEN is worked out anew from the frame when saving, so the 0 in the file becomes 1
// for a frame 1000 wide. WNDTOP=2 does not count as on top but is still written back as 2.
TEST_F(GameAreaTest, OptionsLoadAndSaveKeepTheFilesOtherKeys) {
    folder.WriteFile("Config.ini",
                     "[GAME]\nDataGameFrom=Other.xml\nSND=0\nANI=1\nWNDTOP=2\nSCREEN=0\n"
                     "[LOBBY]\nName=x\n");
    ASSERT_NE(nullptr, MakeTable(1000));
    EXPECT_TRUE(frame.events.empty());  // SCREEN=0: no maximise click
    EXPECT_EQ(0, State(table).m_options.m_nSound);
    EXPECT_EQ(1, State(table).m_options.m_nNoAnimation);
    EXPECT_EQ(1, State(table).m_options.m_nFlash);  // missing key: its default
    EXPECT_TRUE(table->IsSoundMuted());
    EXPECT_FALSE(Topmost());  // only 1 means on top
    DeleteTable();
    EXPECT_EQ("Other.xml", ReadConfig("GAME", "DataGameFrom"));
    EXPECT_EQ("x", ReadConfig("LOBBY", "Name"));
    EXPECT_EQ("0", ReadConfig("GAME", "SND"));
    EXPECT_EQ("2", ReadConfig("GAME", "WNDTOP"));
    EXPECT_EQ("1", ReadConfig("GAME", "SCREEN"));  // the frame was wide
}

TEST_F(GameAreaTest, TopmostFollowsTheOptionAndTheSetUpPanel) {
    folder.WriteFile("Config.ini", "[GAME]\nWNDTOP=1\nSCREEN=1\n");
    ASSERT_NE(nullptr, MakeTable(800));
    EXPECT_TRUE(Topmost());
    // SCREEN=1 asks for the maximise click even though the frame is only 800 wide; the stored
    // option decides, not the present width.
    EXPECT_EQ(1u, frame.events.size());

    const int values[4] = {1, 0, 0, 0};
    State(table).m_pSetUpPanel->Open(values);
    // Applying the panel takes effect at once on the window and in the file, so the checks below
    // need no DeleteTable.
    table->ApplySetUp(State(table).m_pSetUpPanel);
    EXPECT_FALSE(Topmost());
    EXPECT_EQ("0", ReadConfig("GAME", "WNDTOP"));
    EXPECT_EQ("0", ReadConfig("GAME", "WNDFLASH"));
}

// The option says "no animation" while the box says "animation", so the two values are opposite in
// each case. Going through the title-bar event and the OK button also tests the conversion in both
// directions.
TEST_F(GameAreaTest, TheSetUpPanelShowsWhetherAnimationsPlay) {
    // From the first opening: without Config.ini the animations play and
    // the 动画 box is ticked; with ANI=1 they are skipped and it is not.
    struct Case {
        const char* config;
        int noAnimation, ticked;
    } cases[] = {{nullptr, 0, 1}, {"[GAME]\nANI=1\nSCREEN=0\n", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no Config.ini");
        // Clears any file left by an earlier pass, since deleting a table saves one. If there is
        // none the call just fails, which does not matter here.
        std::remove((folder / "Config.ini").c_str());
        if (c.config) folder.WriteFile("Config.ini", c.config);
        ASSERT_NE(nullptr, MakeTable(800));
        EXPECT_EQ(c.noAnimation, State(table).m_options.m_nNoAnimation);
        ControlEvent setup;
        setup.code = UIN_BUTTON_CLICK;
        setup.keyword = "TitleBarBtnSetup";
        // Opens the panel by the same route as a click in the title bar; a result of 1 means that
        // the table handled the event.
        EXPECT_EQ(1, table->OnControlEvent(setup));
        SetUpPanel* panel = State(table).m_pSetUpPanel;
        ASSERT_TRUE(panel->IsVisible());
        uiPushButton* box = panel->GetToggle(SetUpPanel::kAnimation);
        EXPECT_EQ(c.ticked, box->GetCheck());
        // Turned over and confirmed: the table does what the box now says.
        box->SetCheck(1 - c.ticked);
        // Sends the click of the OK button straight to the panel, which passes the new values on
        // to the table. In the first case the box goes from 1 to 0, so the option becomes 1 and
        // the file holds ANI=1.
        panel->OnNotify(panel->GetOkButton(), UIN_BUTTON_CLICK, 0, 0);
        EXPECT_EQ(1 - c.noAnimation, State(table).m_options.m_nNoAnimation);
        EXPECT_EQ(std::to_string(1 - c.noAnimation), ReadConfig("GAME", "ANI"));
        DeleteTable();
    }
}

// The save on deletion must depend on the options having been loaded. Without that condition the
// constructor's defaults would replace the user's SND=0 in both cases here. The whole text is
// compared, so even a rewrite with equal values but another layout would show.
TEST_F(GameAreaTest, ATableThatNeverLoadedItsOptionsLeavesTheFile) {
    const std::string text = "[GAME]\nSND=0\nSCREEN=1\n";
    folder.WriteFile("Config.ini", text);
    // Made but never attached: its options are the constructor's, not the user's.
    delete new GameArea;
    EXPECT_EQ(text, folder.ReadFile("Config.ini"));
    // A table that fails to build has not read them either.
    library.animations.erase("game.twolatchani");
    EXPECT_EQ(nullptr, MakeTable());
    DeleteTable();
    EXPECT_EQ(text, folder.ReadFile("Config.ini"));
}

// A file that exists but cannot be read must not be treated like a missing one. The table runs on
// its defaults in both cases, but here it must leave what is on disk alone when it is deleted.
TEST_F(GameAreaTest, AConfigThatDoesNotLoadIsNeverWrittenOver) {
    // A Config.ini the reader cannot take (here a folder of that name).
    folder.MakeFolder("Config.ini");
    folder.WriteFile("Config.ini/keep", "kept");
    ASSERT_NE(nullptr, MakeTable(800));
    EXPECT_EQ(1u, frame.events.size());  // defaults: the first-start maximise
    DeleteTable();
    EXPECT_TRUE(platform::files::IsDirectory((folder / "Config.ini").c_str()));
    EXPECT_EQ("kept", folder.ReadFile("Config.ini/keep"));

    // The table options writer refuses it outright.
    TableOptions options;
    // The writer returns false for the path it cannot read and true for one that does not exist
    // yet, so a first start can still create its file.
    EXPECT_FALSE(WriteTableOptions((folder / "Config.ini").c_str(), options));
    EXPECT_TRUE(WriteTableOptions((folder / "New.ini").c_str(), options));
}

}  // namespace
