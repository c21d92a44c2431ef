/*
 * Checks the steps by which a set of cards is recognised as a kind of play: ranking, sorting,
 * grouping by equal value, testing for runs and the final classification. GroupBySameValue files
 * groups by size into twelve buckets, and ClassifyBuckets reads such buckets to decide the kind.
 * The outcome goes into a PlayAnalysis that holds the type, the sorted groups and the lead cards.
 * Tables of short card texts supply much of the input, and comparing ids also fixes the suit order
 * within a group.
 */
#include <gtest/gtest.h>

#include "RulesTestCards.h"

namespace {

TEST(CardOrderTest, RankKeysPutTheTwoAndTheJokersAboveTheAce) {
    // Keys, not values, decide rank: the 2 has value 2 but key 100, above the ace at 14 and below
    // the jokers at 200 and 300. Card backs and values outside the deck give 0.
    const struct {
        int value, key;
    } cases[] = {{3, 3},    {10, 10}, {14, 14}, {2, 100}, {15, 200},
                 {16, 300}, {0, 0},   {1, 0},   {-3, 0},  {17, 0}};
    for (const auto& c : cases) EXPECT_EQ(RankKey(c.value), c.key) << c.value;
}

TEST(CardOrderTest, CardLessOrdersByRankThenSuit) {
    const Card five1(CardId(1, 5)), five4(CardId(4, 5)), ace(CardId(1, 14)), two(CardId(1, 2));
    EXPECT_TRUE(RankLess(&ace, &two));
    EXPECT_FALSE(RankLess(&five1, &five4));
    EXPECT_TRUE(CardLess(&five1, &five4));
    EXPECT_FALSE(CardLess(&five4, &five1));
    // The order is strict, as a sort's comparison must be: a card is not less than itself.
    EXPECT_FALSE(CardLess(&five1, &five1));
}

TEST(CardOrderTest, SortCardsRanksThreeLowestAndTheBigJokerHighest) {
    const struct {
        const char* hand;
        const char* sorted;
    } cases[] = {
        {"2d Ad bj 3d sj", "3d Ad 2d sj bj"},
        {"5s 5h 5c 5d", "5d 5c 5h 5s"},
        {"Kd 10s 10d 3h Kd", "3h 10d 10s Kd Kd"},
        {"", ""},
    };
    for (const auto& c : cases) {
        CardList hand = Cards(c.hand);
        SortCards(&hand);
        EXPECT_EQ(IdsOf(hand), IdsOf(Cards(c.sorted))) << c.hand;
    }
    CardList withBacks = ListOfIds({0, 3, -1});
    SortCards(&withBacks);
    EXPECT_EQ(withBacks[2].id, 3);
}

TEST(GroupBySameValueTest, PutsEachGroupInTheBucketOfItsSize) {
    const CardList hand = Cards("9d 3d 9c 3c Kd 3h 9s 9h Ad");
    // Bucket n - 1 takes the groups of n cards, so the four nines land in buckets[3]. K and A are
    // two groups of one and share buckets[0], in rank order.
    CardList buckets[12];
    ASSERT_TRUE(GroupBySameValue(hand, buckets));
    EXPECT_EQ(IdsOf(buckets[0]), IdsOf(Cards("Kd Ad")));
    EXPECT_EQ(buckets[1].Count(), 0);
    EXPECT_EQ(IdsOf(buckets[2]), IdsOf(Cards("3d 3c 3h")));
    EXPECT_EQ(IdsOf(buckets[3]), IdsOf(Cards("9d 9c 9h 9s")));
    for (int b = 4; b < 12; ++b) EXPECT_EQ(buckets[b].Count(), 0) << b;
}

TEST(GroupBySameValueTest, FailsOnMoreThanTwelveEqualCardsKeepingEarlierRuns) {
    std::vector<int> ids = {CardId(1, 3)};
    for (int i = 0; i < 13; ++i) ids.push_back(0);  // thirteen backs, below the 3
    CardList buckets[12];
    EXPECT_FALSE(GroupBySameValue(ListOfIds(ids), buckets));
    for (int b = 0; b < 12; ++b) EXPECT_EQ(buckets[b].Count(), 0) << b;

    // The jokers rank above the threes, so the pair is already stored when the thirteen jokers
    // make the call fail. After a false return the buckets may thus be partly filled.
    ids = {CardId(1, 3), CardId(1, 3)};
    for (int i = 0; i < 13; ++i) ids.push_back(53);  // thirteen small jokers
    CardList more[12];
    EXPECT_FALSE(GroupBySameValue(ListOfIds(ids), more));
    EXPECT_EQ(more[1].Count(), 2);
}

TEST(IsConsecutiveGroupsTest, Table) {
    // k is the group size and minCount a number of cards, not of groups: three pairs are six
    // cards, which meets 6 but not 8. The cards may come unsorted, k must be positive, and an
    // empty list passes when minCount is 0.
    const struct {
        const char* cards;
        int k, minCount;
        bool consecutive;
    } cases[] = {
        {"5d 3d 4d", 1, 3, true},
        {"3d 3c 4d 4c 5d 5c", 2, 6, true},
        {"3d 3c 4d 4c 5d 5c", 2, 8, false},
        {"3d 3c 4d 4c 6d 6c", 2, 2, false},
        {"3d 4c 4d 5c", 2, 2, false},     // groups of unequal cards
        {"Kd Kc Ad Ac", 2, 2, true},      // a run may end at the ace
        {"Ad Ac 2d 2c", 2, 2, false},     // but never continues into the 2
        {"sj sj bj bj", 2, 2, false},     // nor into the jokers
        {"3d 3c 4d 4c 5d", 2, 2, false},  // not a multiple of k
        {"3d 3c", 0, 0, false},
        {"3d 3c", -1, 0, false},
        {"", 2, 0, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsConsecutiveGroups(Cards(c.cards), c.k, c.minCount), c.consecutive)
            << c.cards << " k=" << c.k << " min=" << c.minCount;
    }
}

struct PlayCase {
    const char* cards;
    PlayType type;
    const char* lead;  // leadCards
    std::vector<const char*> groups;
};

TEST(AnalysePlayTest, ClassifiesEveryKindOfPlay) {
    // The lead cards are the last card of each sorted group, in the order of the groups. Pairs
    // come before triples, so 3d 3c 3h 4d 4c gives the groups 4d 4c and 3d 3c 3h, and the leads 4c
    // and 3h. An invalid play leaves both empty.
    const PlayCase cases[] = {
        {"", PLAY_INVALID, "", {}},
        {"7h", PLAY_SINGLE, "7h", {"7h"}},
        {"bj", PLAY_SINGLE, "bj", {"bj"}},
        {"sj bj", PLAY_INVALID, "", {}},
        {"sj sj", PLAY_PAIR, "sj", {"sj sj"}},
        {"9s 9d", PLAY_PAIR, "9s", {"9d 9s"}},
        {"sj sj sj", PLAY_DRAVIK, "sj", {"sj sj sj"}},
        {"4h 4h 4h", PLAY_DRAVIK, "4h", {"4h 4h 4h"}},
        {"4h 4d 4c", PLAY_TRIPLE, "4h", {"4d 4c 4h"}},
        {"4h 4h 4c", PLAY_TRIPLE, "4h", {"4c 4h 4h"}},
        {"3d 3c 4d 4c", PLAY_INVALID, "", {}},
        {"5s 3d 3c 4d 4c 5d", PLAY_PAIR_RUN, "5s", {"3d 3c 4d 4c 5d 5s"}},
        {"Qd Qc Kd Kc Ad Ac", PLAY_PAIR_RUN, "Ac", {"Qd Qc Kd Kc Ad Ac"}},
        {"Kd Kc Ad Ac 2d 2c", PLAY_INVALID, "", {}},
        {"3d 3c 3h 4d 4c 4h", PLAY_TRIPLE_RUN, "4h", {"3d 3c 3h 4d 4c 4h"}},
        {"Ad Ac Ah 2d 2c 2h", PLAY_INVALID, "", {}},
        {"3d 3c 3h 4d 4c", PLAY_TRIPLE_WITH_PAIR, "4c 3h", {"4d 4c", "3d 3c 3h"}},
        {"2d 2c 2h 3d 3c", PLAY_TRIPLE_WITH_PAIR, "3c 2h", {"3d 3c", "2d 2c 2h"}},
        {"5d 5c 5h 2d 2c", PLAY_TRIPLE_WITH_PAIR, "2c 5h", {"2d 2c", "5d 5c 5h"}},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c",
         PLAY_TRIPLE_RUN_WITH_PAIRS,
         "6c 4h",
         {"5d 5c 6d 6c", "3d 3c 3h 4d 4c 4h"}},
        {"3d 3c 3h 4d 4c 4h 9d 9c 10d 10c",  // the pairs need not adjoin the triples
         PLAY_TRIPLE_RUN_WITH_PAIRS,
         "10c 4h",
         {"9d 9c 10d 10c", "3d 3c 3h 4d 4c 4h"}},
        {"3d 3c 3h 4d 4c 4h 5d 5c 7d 7c", PLAY_INVALID, "", {}},
        {"3d 3c 3h 4d 4c 4h 5d 5c", PLAY_INVALID, "", {}},
        {"3d 3c 3h 3s 4d 4c", PLAY_INVALID, "", {}},
        {"3d 3c 3h 5d 5c 5h 7d 7c 8d 8c", PLAY_INVALID, "", {}},
        {"3d 4d 4c", PLAY_INVALID, "", {}},
        {"2d 2c 2h 2s", PLAY_BOMB4, "2s", {"2d 2c 2h 2s"}},
        {"7d 7c 7h 7s 7d", PLAY_BOMB5, "7s", {"7d 7d 7c 7h 7s"}},
        {"sj sj sj bj bj bj", PLAY_INVALID, "", {}},
        {"7d 7c 7h 7s 7d 8d", PLAY_INVALID, "", {}},
        {"9d 9c 9h 9s 9d 9c 9h 9s 9d 9c 9h 9s",
         PLAY_BOMB12,
         "9s",
         {"9d 9d 9d 9c 9c 9c 9h 9h 9h 9s 9s 9s"}},
    };
    for (const PlayCase& c : cases) {
        const CardList cards = Cards(c.cards);
        PlayAnalysis out;
        out.type = PLAY_PAIR;  // stale contents are replaced
        out.leadCards.Add(Card(1));
        out.groups.push_back(Cards("5d"));
        // The call returns the pointer it was given, which lets the next test read the type
        // straight from the call.
        EXPECT_EQ(AnalysePlay(&out, &cards), &out);
        EXPECT_EQ(out.type, c.type) << c.cards;
        EXPECT_EQ(IdsOf(out.leadCards), IdsOf(Cards(c.lead))) << c.cards;
        // The loop below indexes out.groups by the expected count, so a mismatch has to stop the
        // test here.
        ASSERT_EQ(out.groups.size(), c.groups.size()) << c.cards;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            EXPECT_EQ(IdsOf(out.groups[g]), IdsOf(Cards(c.groups[g]))) << c.cards << " group " << g;
        }
    }
}

TEST(AnalysePlayTest, EveryBombSizeHasItsOwnCode) {
    for (int n = 4; n <= 12; ++n) {
        CardList cards;
        for (int i = 0; i < n; ++i) cards.Add(Card(CardId(i % 4 + 1, 8)));
        PlayAnalysis out;
        // The bomb types have their number of cards as enum value, from 4 to 12, so renumbering
        // PlayType breaks this.
        EXPECT_EQ(AnalysePlay(&out, &cards)->type, static_cast<PlayType>(n));
    }
}

TEST(ClassifyBucketsTest, MoreThanTwoGroupSizesAreNoPlay) {
    // Three group sizes are filled. The triple and the pair would form a play by themselves, but
    // the extra single rules it out.
    CardList buckets[12];
    buckets[0] = Cards("3d");
    buckets[1] = Cards("5d 5c");
    buckets[2] = Cards("7d 7c 7h");
    PlayAnalysis out;
    EXPECT_EQ(ClassifyBuckets(&out, buckets)->type, PLAY_INVALID);
    EXPECT_EQ(out.leadCards.Count(), 0);
    EXPECT_TRUE(out.groups.empty());
}

}  // namespace
