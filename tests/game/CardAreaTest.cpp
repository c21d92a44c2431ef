// Card sprites and card areas: rows and alignment, the value-group click,
// raising by list, removal, pools, and the notifications to the table.
#include <gtest/gtest.h>

#include "GameTestKit.h"
#include "game/CardSprite.h"
#include "tests/support/LogCapture.h"

namespace {

using gametest::kCardH;
using gametest::kCardW;

// Card ids: value v of suit s (1 to 4) is v + 13 s - 14.
constexpr int Id(int value, int suit) {
    // Value 5 gives 4, 17 and 30 for suits 1 to 3, which is where the 4 and 17 in the click
    // reports come from.
    return value + 13 * suit - 14;
}

// Areas hang under the kit's owner widget, which records their notifications as code:value:value
// lines. Tests fill an area, click or call it, then compare the raised pattern, the ids left and
// the lines taken from the owner.
class CardAreaTest : public gametest::GameFixture {
protected:
    ~CardAreaTest() override {
        while (GUI* child = root.GetChildAt(0)) delete child;
        // The pools go last: by now the widgets are deleted and no area still holds sprites.
        DestroyCardSpritePools();
    }
    // The area stands at 10,100 in the owner, so window coordinates differ from the area's own and
    // clicks must use absolute positions.
    CardArea* MakeArea(int seat, int style = 0) {
        auto* area = new CardArea(style);
        EXPECT_EQ(1, area->Create("area", 0, 0, owner, 0));
        EXPECT_EQ(1, owner->AppendChild(area, 10, 100));
        area->SetSeat(seat);
        return area;
    }
    static CardList Cards(std::initializer_list<int> ids) {
        CardList list;
        for (int id : ids) list.Add(Card(id));
        return list;
    }
    // One character for each sprite in child order, so "0110" means that the second and third
    // cards are raised.
    static std::string Raised(CardArea* area) {
        std::string out;
        for (int i = 0; i < area->GetChildCount(); ++i)
            out += area->GetSprite(i)->m_raised ? '1' : '0';
        return out;
    }
    static std::string Ids(CardArea* area) {
        std::string out;
        for (int i = 0; i < area->GetChildCount(); ++i)
            out += (out.empty() ? "" : ",") + std::to_string(area->GetSprite(i)->m_card.id);
        return out;
    }
    // Clicks the middle of the visible strip of sprite i.
    void ClickSprite(CardArea* area, int i) {
        CardSprite* s = area->GetSprite(i);
        // Neighbours overlap and stand 18 pixels apart in style 0, or 15 in style 10, so 3 pixels
        // from the left edge is not covered by the next card.
        Click(s->GetAbsX() + 3, s->GetAbsY() + kCardH / 2);
    }
};

// A full row holds 41 cards, 40 steps of 18 and one whole card, so 42 cards leave one over. Seats
// 0 and 2 put it in the second row at 0,60. Seats 1 and 3 put it first, where the alignment moves
// it, and sprite 41 then ends the full row at 40 * 18 = 720.
TEST_F(CardAreaTest, FortyTwoCardsMakeTwoRowsShortRowLastOrFirstBySeat) {
    struct Case {
        int seat, align;
        // Position of sprite 0, sprite 1 and sprite 41.
        int x0, y0, x1, y1, x41, y41;
    };
    // Width = 40 * 18 + 30 = 750; the single card centred: (750 - 30) / 2 = 360.
    const Case cases[] = {
        {0, 0, 0, 20, 18, 20, 0, 60},
        {2, 1, 0, 20, 18, 20, 0, 60},     // seats 0 and 2 never shift the short row
        {1, 1, 360, 20, 0, 60, 720, 60},  // short row first, centred
        {3, 2, 720, 20, 0, 60, 720, 60},  // short row first, right-aligned
        {1, 0, 0, 20, 0, 60, 720, 60},
    };
    for (const Case& c : cases) {
        CardArea* area = MakeArea(c.seat);
        area->SetAlign(c.align, 0);
        CardList cards;
        for (int i = 0; i < 42; ++i) cards.Add(Card(1 + i % 54));
        ASSERT_TRUE(area->SetCards(&cards, 0, 1));
        EXPECT_EQ(750, area->GetWidth());
        // 40 is the distance between the rows, and the 20 on top is the room a raised card moves
        // into. That is why the unraised first row starts at y = 20.
        EXPECT_EQ(40 + kCardH + 20, area->GetHeight());
        auto at = [&](int i) {
            return guitest::PointText({area->GetSprite(i)->GetX(), area->GetSprite(i)->GetY()});
        };
        EXPECT_EQ(guitest::Format("%d,%d %d,%d %d,%d", c.x0, c.y0, c.x1, c.y1, c.x41, c.y41),
                  at(0) + " " + at(1) + " " + at(41))
            << "seat " << c.seat << " align " << c.align;
        // The next round needs a fresh area under the same owner, with no cards or alignment left
        // from this one.
        delete area;
    }
}

TEST_F(CardAreaTest, EmptyAreaTakesOneCardAndRaisedCardsStandHigher) {
    CardArea* area = MakeArea(0);
    EXPECT_EQ(guitest::PointText({kCardW, kCardH}),
              guitest::PointText({area->GetWidth(), area->GetHeight()}));
    CardList cards = Cards({Id(3, 1), Id(4, 1)});
    ASSERT_TRUE(area->AddCards(&cards, 1, 1));
    // The cards were added raised, so they stand at 0 instead of 20.
    EXPECT_EQ(0, area->GetSprite(0)->GetY());
    EXPECT_EQ(18 + kCardW, area->GetWidth());
}

// Clicking a lowered card raises its group, but identical cards count as a group of their own:
// three equal 5s leave out a 5 of another suit, and that one rises alone. A raised card goes down
// by itself. The report has the clicked card's id and index, not the group's, so the last case
// gives 17 and 3.
TEST_F(CardAreaTest, ClickRaisesTheValueGroup) {
    struct Case {
        const char* what;
        std::vector<int> hand;
        std::vector<int> clicks;  // sprite indices clicked in turn
        const char* raised;
        const char* selection;  // the 1524 reports
    };
    const Case cases[] = {
        {"three 5s of other suits and a 7: the whole value",
         {Id(5, 1), Id(5, 2), Id(5, 3), Id(7, 1)},
         {0},
         "1110",
         "1524:4:0"},
        {"a second click lowers only the clicked card",
         {Id(5, 1), Id(5, 2), Id(5, 3), Id(7, 1)},
         {0, 0},
         "0110",
         "1524:4:0 1524:4:0"},
        {"three identical cards go together",
         {Id(5, 1), Id(5, 1), Id(5, 1), Id(5, 2)},
         {1},
         "1110",
         "1524:4:1"},
        {"the fourth 5 beside an identical triple goes alone",
         {Id(5, 1), Id(5, 1), Id(5, 1), Id(5, 2)},
         {3},
         "0001",
         "1524:17:3"},
    };
    for (const Case& c : cases) {
        CardArea* area = MakeArea(0);
        for (int id : c.hand) ASSERT_TRUE(area->AddCard(Card(id), 0, 0));
        // The cards went in without a layout, so this single call places the whole hand before
        // anything is drawn or clicked.
        area->Layout();
        Frame();
        owner->lines.clear();
        for (int i : c.clicks) ClickSprite(area, i);
        EXPECT_EQ(c.raised, Raised(area)) << c.what;
        EXPECT_EQ(c.selection, owner->Take(1524)) << c.what;
        EXPECT_EQ(c.clicks.back(), area->IndexOfChild(area->m_lastPressed)) << c.what;
        delete area;
    }
}

TEST_F(CardAreaTest, RaisedSpritesMoveUpOnTheWindow) {
    CardArea* area = MakeArea(0);
    CardList cards = Cards({Id(5, 1), Id(9, 1)});
    ASSERT_TRUE(area->AddCards(&cards, 0, 1));
    Frame();
    // Ten pixels down is in the empty strip above a lowered card, so the ground colour shows there
    // until sprite 1 rises.
    const int x = area->GetAbsX() + kCardW + 10, top = area->GetAbsY();  // only sprite 1 there
    EXPECT_EQ(guitest::kGround, PixelAt(x, top + 10));
    ClickSprite(area, 1);
    Frame();
    EXPECT_EQ("01", Raised(area));
    EXPECT_EQ(gametest::GameFixture::FrameColour(Id(9, 1)), PixelAt(x, top + 10));
    // The card moved and did not grow: its old bottom edge now shows the ground.
    EXPECT_EQ(guitest::kGround, PixelAt(x, top + 20 + kCardH - 2));
}

TEST_F(CardAreaTest, RightPressAndCode88) {
    CardArea* area = MakeArea(0);
    CardList cards = Cards({Id(5, 1), Id(9, 1)});
    ASSERT_TRUE(area->AddCards(&cards, 0, 1));
    Frame();
    CardSprite* s = area->GetSprite(0);
    Mouse(guitest::pw::WM_MOUSEMOVE, s->GetAbsX() + 3, s->GetAbsY() + 30);
    Mouse(guitest::pw::WM_RBUTTONDOWN, s->GetAbsX() + 3, s->GetAbsY() + 30);
    Mouse(guitest::pw::WM_RBUTTONUP, s->GetAbsX() + 3, s->GetAbsY() + 30);
    // Press and release together give a single report.
    EXPECT_EQ("1525:0:0", owner->Take(1525));

    s->NotifySetRaised(1);  // ignored until the area asks for it
    EXPECT_EQ("00", Raised(area));
    area->m_raiseByCode88 = 1;
    s->NotifySetRaised(1);
    EXPECT_EQ("10", Raised(area));
}

TEST_F(CardAreaTest, RaiseCardsTakesTheFirstUnraisedOfEachId) {
    CardArea* area = MakeArea(0);
    CardList hand = Cards({Id(3, 1), Id(3, 1), Id(3, 1), Id(4, 2)});
    ASSERT_TRUE(area->SetCards(&hand, 1, 1));
    // The list asks for one id twice and for a card the hand lacks. Two of the three equal cards
    // rise, and the missing one does not make the call fail.
    CardList wanted = Cards({Id(3, 1), Id(3, 1), Id(8, 4)});
    EXPECT_EQ(1, area->RaiseCards(&wanted));
    EXPECT_EQ("1100", Raised(area));
    CardList raised;
    area->GetRaisedCards(&raised);
    EXPECT_EQ(2, raised.Count());
    EXPECT_EQ("", owner->Take(1524));  // no notification from RaiseCards
}

TEST_F(CardAreaTest, RaiseSameValueStopsAtARaisedOrOtherNeighbour) {
    CardArea* area = MakeArea(0);
    CardList hand = Cards({Id(6, 1), Id(6, 2), Id(6, 3), Id(6, 4), Id(7, 1)});
    ASSERT_TRUE(area->SetCards(&hand, 0, 1));
    // Sprite 3 is raised by hand to stop the search on the right. From sprite 1 the call then
    // reaches sprite 0 on the left and sprite 2 on the right.
    area->GetSprite(3)->m_raised = 1;
    EXPECT_EQ(0, area->RaiseSameValue(area->GetSprite(1)));
    EXPECT_EQ("10110", Raised(area));  // the neighbours, not the sprite itself
    EXPECT_EQ("1524:" + std::to_string(Id(6, 2)) + ":1", owner->Take(1524));
    // The 7 has only a 6 beside it, so nothing can rise and the result is 1. The call above, which
    // did raise cards, gave 0.
    EXPECT_EQ(1, area->RaiseSameValue(area->GetSprite(4)));
}

TEST_F(CardAreaTest, RemovalByIdsAndFaceDown) {
    CardArea* area = MakeArea(0);
    CardList hand = Cards({Id(3, 1), Id(4, 1), Id(3, 1), Id(5, 1)});
    ASSERT_TRUE(area->SetCards(&hand, 0, 1));
    // The middle id is not in the hand and is passed over, so three ids remove two cards. Each id
    // takes one card, the first that matches: the second 3 stays.
    int ids[] = {Id(3, 1), Id(9, 9 - 8), Id(5, 1)};
    int count = 3;
    EXPECT_EQ(2, area->RemoveCardIds(ids, &count, 1));
    EXPECT_EQ(guitest::Format("%d,%d", Id(4, 1), Id(3, 1)), Ids(area));

    CardArea* backs = MakeArea(1);
    // Ten cards with id 0 stand for a hand whose faces are not known.
    int zeros[10] = {};
    int ten = 10;
    ASSERT_TRUE(backs->SetCardIds(zeros, &ten, 0, 1));
    int played[] = {Id(5, 1), Id(6, 1), Id(7, 1)};
    // None of the played ids is among the zeros, so any three sprites go in their place and 10 - 3
    // = 7 remain.
    EXPECT_EQ(3, backs->RemoveCardIdsOrAny(played, &count, 1));
    EXPECT_EQ(7, backs->GetChildCount());
}

TEST_F(CardAreaTest, InvalidCardIsRefusedWithALogLine) {
    testsupport::LogCapture capture("CardAreaTest");
    CardArea* area = MakeArea(0);
    EXPECT_FALSE(area->AddCard(Card(60), 0, 1));
    int ids[] = {Id(3, 1), 77, Id(4, 1)};
    int count = 3;
    // The ids are added in order up to the first bad one. Card 77 ends the call, so Id(4, 1) is
    // not tried, and a caller that gets false may have a partly filled area.
    EXPECT_FALSE(area->AddCardIds(ids, &count, 0, 1));
    EXPECT_EQ(1, area->GetChildCount());  // the cards before the bad one stay
    EXPECT_EQ((std::vector<std::string>{"GetOneCard()=0,60", "GetOneCard()=0,77"}), capture.Take());
}

TEST_F(CardAreaTest, ClearedSpritesAreReusedFromTheirStylePool) {
    CardArea* area = MakeArea(0);
    CardList hand = Cards({Id(3, 1), Id(4, 1), Id(5, 1)});
    ASSERT_TRUE(area->SetCards(&hand, 0, 1));
    // Clear puts the sprites into a pool and does not delete them, so these pointers may still be
    // compared afterwards.
    std::vector<GUI*> before{area->GetSprite(0), area->GetSprite(1), area->GetSprite(2)};
    EXPECT_EQ(3, area->Clear(1));
    EXPECT_EQ(3, GetCardPoolSize(0));
    ASSERT_TRUE(area->AddCards(&hand, 0, 1));
    EXPECT_EQ(0, GetCardPoolSize(0));
    // First in, first out: the same sprites in the same order, showing the cards.
    EXPECT_EQ(before,
              (std::vector<GUI*>{area->GetSprite(0), area->GetSprite(1), area->GetSprite(2)}));
    // The face animation has one frame for each card id, so the frame index proves that a reused
    // sprite shows its new card.
    EXPECT_EQ(Id(5, 1), area->GetSprite(2)->GetContentPlayer()->GetIndex());

    // A style change moves the sprites to the new style's pool on return.
    area->SetStyle(10, 1);
    // Style 10 places cards 15 pixels apart and makes each one 4 narrower, so three cards take two
    // steps and one reduced width.
    EXPECT_EQ(15 * 2 + kCardW - 4, area->GetWidth());
    area->Clear(1);
    // The pool is chosen by the style at the time of return, not by the pool the sprite came from.
    EXPECT_EQ(3, GetCardPoolSize(10));
    EXPECT_EQ(0, GetCardPoolSize(0));
}

TEST_F(CardAreaTest, MissingFaceAnimationFailsCreation) {
    library.animations.erase("game.cardface");
    auto* area = new CardArea(0);
    ASSERT_EQ(1, area->Create("area", 0, 0, owner, 0));
    // Create does not notice the missing animation; the failure comes when the area joins the
    // tree. The owner does not keep the refused area, so the test deletes it.
    EXPECT_EQ(0, owner->AppendChild(area, 0, 0));
    delete area;
}

}  // namespace
