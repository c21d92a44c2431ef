/*
 * Checks how a card's value, suit and name follow from its id, and how card lists are copied,
 * loaded, cut and written out as ids. The card tests compare against texts kept here, once with
 * spelled-out cases and once by computing suit and value from the id. Copying or assigning a card
 * derives its fields again from the id, so changes made to the other fields do not carry over. The
 * list tests mostly build input with ListOfIds, call one operation and read the result back with
 * IdsOf, so order and duplicates count.
 */
#include <gtest/gtest.h>

#include "RulesTestCards.h"

namespace {

// The texts of the two name tables, as the game writes them.
const char* const kRankTexts[17] = {"牌背", "",   "2", "3", "4", "5", "6",    "7",   "8",
                                    "9",    "10", "J", "Q", "K", "A", "小王", "大王"};
const char* const kSuitTexts[5] = {"", "方块", "梅花", "红心", "黑桃"};

struct CardCase {
    int id;
    const char* name;
    int value;
    int suit;
};

TEST(CardTest, EveryIdGivesItsNameValueAndSuit) {
    const CardCase cases[] = {
        {1, "方块2", 2, 1},   {9, "方块10", 10, 1},  {13, "方块A", 14, 1}, {14, "梅花2", 2, 2},
        {26, "梅花A", 14, 2}, {35, "红心10", 10, 3}, {39, "红心A", 14, 3}, {40, "黑桃2", 2, 4},
        {50, "黑桃Q", 12, 4}, {51, "黑桃K", 13, 4},  {52, "黑桃A", 14, 4}, {53, "小王", 15, 0},
        {54, "大王", 16, 0},  {0, "牌背", 0, 0},     {-1, "牌背", 0, 0},   {55, "牌背", 0, 0},
    };
    for (const CardCase& c : cases) {
        const Card card(c.id);
        // The id is kept as given even outside 1 to 54: Card(55) still reports 55, while its value
        // and suit fall back to 0.
        EXPECT_EQ(card.id, c.id);
        EXPECT_EQ(card.GetName(), c.name) << "id " << c.id;
        EXPECT_EQ(card.value, c.value) << "id " << c.id;
        EXPECT_EQ(card.suit, c.suit) << "id " << c.id;
    }
}

TEST(CardTest, NameTablesHoldTheRankAndSuitTexts) {
    for (int value = 0; value < 17; ++value) {
        EXPECT_STREQ(RankNames[value], kRankTexts[value]) << value;
    }
    for (int suit = 0; suit < 5; ++suit) EXPECT_STREQ(SuitNames[suit], kSuitTexts[suit]) << suit;

    // The texts are GBK (code page 936), whatever the source encoding.
    EXPECT_STREQ(RankNames[0], "\xC5\xC6\xB1\xB3");
    EXPECT_STREQ(RankNames[15], "\xD0\xA1\xCD\xF5");
    EXPECT_STREQ(RankNames[16], "\xB4\xF3\xCD\xF5");
    EXPECT_STREQ(SuitNames[1], "\xB7\xBD\xBF\xE9");
    EXPECT_STREQ(SuitNames[2], "\xC3\xB7\xBB\xA8");
    EXPECT_STREQ(SuitNames[3], "\xBA\xEC\xD0\xC4");
    EXPECT_STREQ(SuitNames[4], "\xBA\xDA\xCC\xD2");
}

TEST(CardTest, OrdinaryIdsRunSuitBySuitFromTheTwoUpToTheAce) {
    for (int id = 1; id <= 52; ++id) {
        // Each suit takes 13 ids in a row, starting at value 2. For id 35, 34 / 13 + 1 gives suit
        // 3 and 34 % 13 + 2 gives value 10.
        const int suit = (id - 1) / 13 + 1;
        const int value = (id - 1) % 13 + 2;
        const Card card(id);
        EXPECT_EQ(card.suit, suit) << id;
        EXPECT_EQ(card.value, value) << id;
        EXPECT_EQ(card.GetName(), std::string(kSuitTexts[suit]) + kRankTexts[value]) << id;
    }
}

TEST(CardTest, NamesAreGbkText) {
    EXPECT_EQ(Card(53).GetName(), "\xD0\xA1\xCD\xF5");  // 小王
    // The literal is split because a hex escape takes in every hex digit that follows, so the
    // digit 2 would otherwise join the last escape.
    EXPECT_EQ(Card(40).GetName(),
              "\xBA\xDA\xCC\xD2"
              "2");                                    // 黑桃2
    EXPECT_EQ(Card(0).GetName(), "\xC5\xC6\xB1\xB3");  // 牌背
}

TEST(CardTest, CopiesAreRebuiltFromTheId) {
    Card tampered(35);
    tampered.value = 3;
    tampered.suit = 1;

    const Card copy(tampered);
    EXPECT_EQ(copy.id, 35);
    EXPECT_EQ(copy.value, 10);
    EXPECT_EQ(copy.suit, 3);
    EXPECT_EQ(copy.GetName(), "红心10");

    Card assigned(1);
    assigned = tampered;
    EXPECT_EQ(assigned.value, 10);
    EXPECT_EQ(assigned.GetName(), "红心10");

    Card& self = tampered;
    tampered = self;  // a self-assignment changes nothing
    // Assignment from another card would reset these to 10 and 3. The alias reaches the same
    // object, and the altered 3 and 1 must survive.
    EXPECT_EQ(tampered.value, 3);
    EXPECT_EQ(tampered.suit, 1);
}

TEST(CardTest, SwapCardsExchangesTheCards) {
    Card a(1);
    Card b(54);
    SwapCards(&a, &b);
    EXPECT_EQ(a.id, 54);
    EXPECT_EQ(a.GetName(), "大王");
    EXPECT_EQ(b.id, 1);
    EXPECT_EQ(b.GetName(), "方块2");
}

TEST(CardListTest, CopiesOwnTheirCards) {
    CardList list = ListOfIds({5, 6});
    CardList copy = list;
    copy[0].SetCard(40);
    copy.Erase(1);
    EXPECT_EQ(IdsOf(list), (std::vector<int>{5, 6}));
    EXPECT_EQ(IdsOf(copy), (std::vector<int>{40}));

    const CardList more = ListOfIds({7, 8});
    list.Insert(1, more.begin(), more.end());
    EXPECT_EQ(IdsOf(list), (std::vector<int>{5, 7, 8, 6}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(CardListTest, GetCardIdsWritesTheIdsInListOrder) {
    const CardList list = ListOfIds({54, 1, 30});
    int ids[3] = {};
    int count = -1;
    GetCardIds(&list, ids, 3, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(ids, ids + 3), (std::vector<int>{54, 1, 30}));

    const CardList empty;
    int untouched[1] = {77};
    GetCardIds(&empty, untouched, 1, &count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(untouched[0], 77);
}

TEST(CardListTest, GetCardIdsNeverWritesPastTheCapacity) {
    const CardList list = ListOfIds({1, 2, 3, 4, 5});
    // The array is longer than the capacity of 3 passed below, so a write too far would show up as
    // a replaced -7.
    int ids[5] = {0, 0, 0, -7, -7};
    int count = -1;
    GetCardIds(&list, ids, 3, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(std::vector<int>(ids, ids + 5), (std::vector<int>{1, 2, 3, -7, -7}));

    GetCardIds(&list, ids, -1, &count);
    EXPECT_EQ(count, 0);
}

TEST(CardListTest, SetCardsFromIdsReplacesTheList) {
    const int ids[4] = {13, 53, 0, 13};
    const int count = 4;
    CardList list = ListOfIds({20, 21});
    SetCardsFromIds(ids, 4, &count, &list);
    EXPECT_EQ(IdsOf(list), (std::vector<int>{13, 53, 0, 13}));
    EXPECT_EQ(list[1].GetName(), "小王");
}

TEST(CardListTest, SetCardsFromIdsTrustsNoCountFromTheWire) {
    const int ids[3] = {1, 2, 3};
    struct {
        int count;
        std::vector<int> loaded;
    } cases[] = {
        {-1, {}},       {-2147483647 - 1, {}},   {0, {}}, {2, {1, 2}}, {3, {1, 2, 3}},
        {4, {1, 2, 3}}, {2147483647, {1, 2, 3}},
    };
    for (const auto& c : cases) {
        // The 9 must be gone in each case, so a count of zero or less empties the list. Larger
        // counts are cut to the capacity: 4 loads three ids.
        CardList list = ListOfIds({9});
        SetCardsFromIds(ids, 3, &c.count, &list);
        EXPECT_EQ(IdsOf(list), c.loaded) << "count " << c.count;
    }
}

TEST(CardListTest, RemoveCardsTakesOneCopyPerCardOfTheOther) {
    // Each card of the other list takes away the first match, and absent ids are skipped. From 1 7
    // 2 7 3, the 7 removes the earlier copy, the 9 finds nothing and the 3 goes, which leaves 1 2
    // 7.
    struct {
        std::vector<int> list, other, left;
    } cases[] = {
        {{7, 7, 7}, {7}, {7, 7}},
        {{7, 7, 7}, {7, 7}, {7}},
        {{1, 7, 2, 7, 3}, {7, 9, 3}, {1, 2, 7}},
        {{1, 2}, {}, {1, 2}},
        {{}, {1}, {}},
    };
    for (const auto& c : cases) {
        CardList list = ListOfIds(c.list);
        const CardList other = ListOfIds(c.other);
        RemoveCards(&list, &other);
        EXPECT_EQ(IdsOf(list), c.left);
    }
}

TEST(CardListTest, SubListCopiesARangeInsideTheSource) {
    const CardList source = ListOfIds({1, 2, 3});
    // A range is accepted when its start is not negative, its count is at least 1 and it ends
    // within the three cards. Start 2 with count 1 fits; count 2 would need a fourth card.
    struct {
        int start, count;
        bool ok;
        std::vector<int> out;
    } cases[] = {
        {0, 3, true, {1, 2, 3}},
        {1, 2, true, {2, 3}},
        {2, 1, true, {3}},
        {2, 2, false, {}},
        {-1, 2, false, {}},
        {0, 0, false, {}},
        {0, -1, false, {}},
        {3, 1, false, {}},
        // start + count would overflow an int
        {2, 2147483647, false, {}},
        {2147483647, 2147483647, false, {}},
        {1, -2147483647 - 1, false, {}},
    };
    for (const auto& c : cases) {
        // The 50 shows that a refused range also empties the output instead of leaving old cards
        // in it.
        CardList out = ListOfIds({50});
        EXPECT_EQ(SubList(&source, c.start, c.count, &out), c.ok) << c.start << "+" << c.count;
        EXPECT_EQ(IdsOf(out), c.out) << c.start << "+" << c.count;
    }
    const CardList empty;
    CardList out = ListOfIds({50});
    EXPECT_FALSE(SubList(&empty, 0, 1, &out));
    EXPECT_EQ(out.Count(), 0);
}

}  // namespace
