/*
 * Pins down, with fixed hands, which plays the hint search offers, in what order, and whether a
 * hand can beat the last play at all. Cards are written as short texts, and results are compared
 * as ids so that order counts. The two searches differ: apart from sets of identical cards,
 * FindHints keeps groups of equal value whole, while HasBeatingPlay may also take a pair or triple
 * out of a larger group. Against 9d 9c, a hand with three tens therefore gets no hint, yet
 * HasBeatingPlay returns true.
 */
#include <gtest/gtest.h>

#include <string>

#include "RulesTestCards.h"

namespace {

// Keeps the order of the lists and of the cards in each, so one comparison covers both.
std::vector<std::vector<int>> IdsOfEach(const std::vector<CardList>& lists) {
    std::vector<std::vector<int>> ids;
    for (const CardList& list : lists) ids.push_back(IdsOf(list));
    return ids;
}

std::vector<std::vector<int>> IdsOfEach(const std::vector<std::string>& lists) {
    std::vector<std::vector<int>> ids;
    for (const std::string& list : lists) ids.push_back(IdsOf(Cards(list)));
    return ids;
}

TEST(FindDravikTriplesTest, TakesEachSetOfThreeIdenticalCardsOnce) {
    // Identical means the same suit and value, not just the same value: 5d 5d 5c 5c holds four
    // fives but no set. In the first hand the three 3d and the three 5d are found, the 3c is left
    // out, and the lower set comes first.
    const struct {
        const char* hand;
        const char* dravik;
    } cases[] = {
        {"5d 3d 5d 3d 5d 3c 3d", "3d 3d 3d 5d 5d 5d"},
        {"5d 5d 5c 5d", "5d 5d 5d"},
        {"5d 5d 5c 5c", ""},
        {"bj bj bj sj sj sj", "sj sj sj bj bj bj"},
        {"", ""},
    };
    for (const auto& c : cases) {
        const CardList hand = Cards(c.hand);
        // The 9d must not appear in the result: FindDravikTriples replaces what the list held,
        // unlike FindHints, which appends.
        CardList out = Cards("9d");
        FindDravikTriples(&hand, &out);
        EXPECT_EQ(IdsOf(out), IdsOf(Cards(c.dravik))) << c.hand;
    }
}

struct HintCase {
    std::string last;  // empty: a free lead
    std::string hand;
    // One text per candidate. Card order inside a candidate is compared too, so pairs are written
    // before the triples they accompany.
    std::vector<std::string> hints;
};

// The order below is the order in which the hint button raises the
// candidates, so each case lists the whole sequence.
TEST(FindHintsTest, OffersTheCandidatesInHintOrder) {
    // A free lead lists singles, pairs, triples, triples with a pair, pair runs, triple runs,
    // triple runs with pairs, bombs, then identical triples. Identical triples are set aside
    // first: 5d 5c 5d 5d leaves 5c as a single. On a free lead each pair is combined with the
    // triples in turn, but against a triple with a pair each triple goes through the pairs: 5 with
    // 6, 2 with 6, 5 with K, 2 with K.
    const HintCase cases[] = {
        // free lead
        {"", "3d 3d 3d", {"3d 3d 3d"}},
        {"", "5d 5c 5d 5d", {"5c", "5d 5d 5d"}},
        {"",
         "3d 3c 4d 4c 5d 5c 7d 7c 8d 8c 9d 9c",
         {"3d 3c", "4d 4c", "5d 5c", "7d 7c", "8d 8c", "9d 9c", "3d 3c 4d 4c 5d 5c",
          "7d 7c 8d 8c 9d 9c"}},
        {"",
         "9d 3d 9c 6d 8d 8c 8h 3c 9h 6c",
         {"3d 3c", "6d 6c", "8d 8c 8h", "9d 9c 9h", "3d 3c 8d 8c 8h", "3d 3c 9d 9c 9h",
          "6d 6c 8d 8c 8h", "6d 6c 9d 9c 9h", "8d 8c 8h 9d 9c 9h"}},
        {"",
         "bj Kd 5d 5c 6d 6c 9d 9c 9h 10d 10c 10h Ad Ac Ah As 3s 3s 3s",
         {"Kd", "bj", "5d 5c", "6d 6c", "9d 9c 9h", "10d 10c 10h", "5d 5c 9d 9c 9h",
          "5d 5c 10d 10c 10h", "6d 6c 9d 9c 9h", "6d 6c 10d 10c 10h", "9d 9c 9h 10d 10c 10h",
          "5d 5c 6d 6c 9d 9c 9h 10d 10c 10h", "Ad Ac Ah As", "3s 3s 3s"}},
        {"", "", {}},
        // a pair that starts no run is stepped over
        {"", "3d 3c 5d 5c 6d 6c 7d 7c", {"3d 3c", "5d 5c", "6d 6c", "7d 7c", "5d 5c 6d 6c 7d 7c"}},
        // a triple run takes every run of as many pairs, left to right
        {"",
         "3d 3c 4d 4c 5d 5c 8d 8c 8h 9d 9c 9h",
         {"3d 3c", "4d 4c", "5d 5c", "8d 8c 8h", "9d 9c 9h", "3d 3c 8d 8c 8h", "3d 3c 9d 9c 9h",
          "4d 4c 8d 8c 8h", "4d 4c 9d 9c 9h", "5d 5c 8d 8c 8h", "5d 5c 9d 9c 9h",
          "3d 3c 4d 4c 5d 5c", "8d 8c 8h 9d 9c 9h", "3d 3c 4d 4c 8d 8c 8h 9d 9c 9h",
          "4d 4c 5d 5c 8d 8c 8h 9d 9c 9h"}},
        // bombs by size first, then by value
        {"", "4d Kd Kc Kh Ks 3d 3c 3h 3s 3d", {"4d", "Kd Kc Kh Ks", "3d 3d 3c 3h 3s"}},
        // against a play
        {"Ad", "2d 2c Kd", {}},
        {"9d 9c", "10d 10c 10h 4d", {}},
        {"9d",
         "3d 10d Jd Jc Qd Qc Qh 5d 5c 5h 5s 8h 8h 8h bj",
         {"10d", "bj", "5d 5c 5h 5s", "8h 8h 8h"}},
        {"9d 9c", "10d 10c 8d 8c Kd Kc", {"10d 10c", "Kd Kc"}},
        {"9d", "4d Kd Kc Kh Ks 3d 3c 3h 3s 3d", {"Kd Kc Kh Ks", "3d 3d 3c 3h 3s"}},
        {"9d 9c 9h", "10d 10c 10h 8d 8c 8h", {"10d 10c 10h"}},
        {OfValue("7", 5),
         OfValue("K", 4) + OfValue("8", 5) + OfValue("3", 6),
         {"8d 8d 8c 8h 8s", "3d 3d 3c 3c 3h 3s"}},
        {"3d 3c 3h 4d 4c",
         "3s 3s 5d 5c 2d 2c 6d 6c 6h Kd Kc Kh",
         {"5d 5c 6d 6c 6h", "2d 2c 6d 6c 6h", "5d 5c Kd Kc Kh", "2d 2c Kd Kc Kh"}},
        {"3d 3c 4d 4c 5d 5c",
         "4s 4s 5s 5s 6s 6s 7s 7s 9d 9d",
         {"4s 4s 5s 5s 6s 6s", "5s 5s 6s 6s 7s 7s"}},
        {"3d 3c 3h 4d 4c 4h",
         "5d 5c 5h 6d 6c 6h 7d 7c 7h",
         {"5d 5c 5h 6d 6c 6h", "6d 6c 6h 7d 7c 7h"}},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c",
         "7d 7c 7h 8d 8c 8h 9d 9c 10d 10c",
         {"9d 9c 10d 10c 7d 7c 7h 8d 8c 8h"}},
        {"5d 5c 6d 6c 3d 3c 3h 4d 4c 4h",
         "8d 8c 8h 9d 9c 9h 10d 10c 10h Jd Jc Qd Qc Ad Ac",
         {"Jd Jc Qd Qc 8d 8c 8h 9d 9c 9h", "Jd Jc Qd Qc 9d 9c 9h 10d 10c 10h"}},
        // against the top plays only identical triples (twelve equal cards from
        // three decks are always four sets of identical triples)
        {OfValue("3", 12),
         OfValue("5", 12) + "4d 4d 4d Ad Ac Ah As",
         {"4d 4d 4d", "5d 5d 5d", "5c 5c 5c", "5h 5h 5h", "5s 5s 5s"}},
        {"5d 5d 5d", "4s 4s 4s 6c 6c 6c 7d 7c 7h 7s", {"6c 6c 6c"}},
        // an invalid play to beat has no candidates at all
        {"3d 4d", "5d 5d 5d 6d 6c 6h 6s", {}},
    };
    for (const HintCase& c : cases) {
        // A new vector for each case, because FindHints adds to what is there.
        std::vector<CardList> hints;
        FindHints(c.last.empty(), Cards(c.last), Cards(c.hand), &hints);
        EXPECT_EQ(IdsOfEach(hints), IdsOfEach(c.hints)) << "last " << c.last << " hand " << c.hand;
    }
}

TEST(FindHintsTest, AppendsToTheCandidatesAlreadyThere) {
    // The old bj stays first and the new single follows it, so a caller that wants only fresh
    // candidates has to pass an empty vector.
    std::vector<CardList> hints = {Cards("bj")};
    FindHints(true, CardList(), Cards("4d"), &hints);
    EXPECT_EQ(IdsOfEach(hints), IdsOfEach(std::vector<std::string>{"bj", "4d"}));
}

TEST(HasBeatingPlayTest, AFreeLeadOrAssumingYesAnswersWithoutLooking) {
    // The bj would beat the 3d, yet a free lead returns the second flag as it is, without
    // comparing cards. With that flag set the answer is also yes off a free lead, even for 3d
    // against bj.
    EXPECT_FALSE(HasBeatingPlay(true, false, Cards("3d"), Cards("bj")));
    EXPECT_TRUE(HasBeatingPlay(true, true, Cards("bj"), Cards("")));
    EXPECT_TRUE(HasBeatingPlay(false, true, Cards("bj"), Cards("3d")));
}

struct BeatingCase {
    std::string last;
    std::string hand;
    bool beats;
};

TEST(HasBeatingPlayTest, AnswersWhetherSomeSelectionBeatsTheLastPlay) {
    // For a triple with a pair both parts must outrank the old ones: against 3d 3c 3h 4d 4c, tens
    // with a pair of fours fail because the pair only equals the old one, while tens with fives
    // pass. Triple runs with pairs compare the top triple and the top pair likewise. A larger bomb
    // beats a smaller one whatever its rank, as five sixes do four sevens. An identical triple
    // beats even a bomb of twelve, and eight aces do not beat an identical triple.
    const BeatingCase cases[] = {
        {"Ad", "2d 2c Kd", true},
        {"Ad", "Kd Qd Ac", false},
        {"Ad", "", false},
        {"3d 4d", "bj bj bj", false},  // an invalid play cannot be beaten
        // pairs and triples, also taken from larger groups
        {"9d 9c", "10d 10c 10h", true},
        {"9d 9c", "10d 10c", true},
        {"9d 9c", "8d 8c 8h 9h", false},
        {"9d 9c 9h", "10d 10c 10h", true},
        {"9d 9c 9h", "8d 8d 8d", true},
        {"9d 9c 9h", "10d 10c Jd Jc", false},
        // a triple with pair needs a triple and a pair of two other values
        {"3d 3c 3h 4d 4c", "10d 10c 10h", false},
        {"3d 3c 3h 4d 4c", "10d 10c 10h Jd Jc Jh", true},
        {"3d 3c 3h 4d 4c", "10d 10c 10h 4s 4h", false},
        {"3d 3c 3h 4d 4c", "10d 10c 10h 5s 5h", true},
        {"3d 3c 3h 4d 4c", "4d 4c 4h 5s 5h", true},
        {"3d 3c 3h 4d 4c", "3s 3s 3s", true},  // identical triple
        {"Qd Qc Qh Kd Kc", "Kh Ks Ks Ad Qs Qs", false},
        {"Qd Qc Qh Kd Kc", "Kh Ks Ks Ad Ac", true},
        // pairs of a triple run with pairs may come from triples
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "7d 7c 7h 8d 8c 8h 9d 9c 9h 10d 10c 10h", true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "7d 7c 7h 8d 8c 8h 9d 9c 9h", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "7d 7c 7h 8d 8c 8h 5s 5s 6s 6s", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "3s 3s 3h 4s 4s 4h 7d 7c 8d 8c", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "3s 3s 3h 5s 5s 5h 7d 7c 8d 8c", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "4s 4s 4h 5s 5s 5h 7d 7c 8d 8c", true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "Kd Kc Kh Ad Ac Ah Qd Qc Jd Jc", true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "Ad Ac Ah 2d 2c 2h Qd Qc Kd Kc", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 6d 6c", "Qd Qc Qh Kd Kc Kh Ad Ac 2d 2c", false},
        // runs, also from larger groups, never through the 2
        {"3d 3c 4d 4c 5d 5c", "4s 4s 4h 5s 5s 5h 6s 6h", true},
        {"3d 3c 4d 4c 5d 5c", "Qd Qc Kd Kc Ad Ac", true},
        {"3d 3c 4d 4c 5d 5c", "Kd Kc Ad Ac 2d 2c", false},
        {"3d 3c 4d 4c 5d 5c", "3s 3s 4s 4s 5s 5s", false},
        {"3d 3c 4d 4c 5d 5c", "6d 6c 7d 7c 8d", false},
        {"3d 3c 3h 4d 4c 4h", "Kd Kc Kh Ad Ac Ah", true},
        {"3d 3c 3h 4d 4c 4h", "Ad Ac Ah 2d 2c 2h", false},
        {"3d 3c 3h 4d 4c 4h 5d 5c 5h", "5s 5s 5h 6d 6c 6h 7d 7c 7h", true},
        {"3d 3c 3h 4d 4c 4h 5d 5c 5h", "6d 6c 6h 7d 7c 7h", false},
        // bombs
        {"Ad", "3d 3c 3h 3s", true},
        {OfValue("7", 4), OfValue("8", 4), true},
        {OfValue("7", 4), OfValue("6", 5), true},
        {OfValue("7", 4), OfValue("6", 4) + OfValue("A", 3), false},
        {OfValue("7", 11), OfValue("3", 12), true},
        {OfValue("4", 12), OfValue("5", 12), true},
        {OfValue("4", 12), OfValue("A", 8) + OfValue("2", 4), false},
        {OfValue("4", 12), "3d 3d 3d", true},
        // identical triples
        {"5d 5d 5d", "6d 6d 6d", true},
        {"5d 5d 5d", "5c 5c 5c", false},
        {"5d 5d 5d", "4d 4d 4d " + OfValue("A", 8), false},
    };
    for (const BeatingCase& c : cases) {
        // Both flags are false, so the cards themselves decide. The result says that a beating
        // selection exists, not which one.
        EXPECT_EQ(HasBeatingPlay(false, false, Cards(c.last), Cards(c.hand)), c.beats)
            << "last " << c.last << " hand " << c.hand;
    }
}

}  // namespace
