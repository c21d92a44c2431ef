// Seeded random hands from three decks: the hint candidates are always
// playable cards of the hand, and HasBeatingPlay agrees with trying every
// selection of a small hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

#include "RulesTestCards.h"

namespace {

std::string Describe(const CardList& cards) {
    std::string text;
    for (const Card& card : cards) text += std::to_string(card.id) + " ";
    return text;
}

std::vector<int> Shoe() {
    std::vector<int> shoe;
    for (int deck = 0; deck < 3; ++deck) {
        for (int id = 1; id <= 54; ++id) shoe.push_back(id);
    }
    return shoe;
}

CardList RandomHand(std::mt19937& random, int size) {
    std::vector<int> shoe = Shoe();
    std::shuffle(shoe.begin(), shoe.end(), random);
    shoe.resize(size);
    return ListOfIds(shoe);
}

// A hand drawn from the three decks' cards of a few neighbouring values, so
// that pairs, triples, runs, bombs and identical triples are common.
CardList DenseHand(std::mt19937& random, int size) {
    const int low = std::uniform_int_distribution<int>(2, 16)(random);
    const int span = std::uniform_int_distribution<int>(1, 5)(random);
    std::vector<int> pool;
    for (int id : Shoe()) {
        const int value = Card(id).value;
        const int key = RankKey(value);
        const int lowKey = RankKey(low);
        if (key >= lowKey && key < lowKey + span) pool.push_back(id);
    }
    if (low == 2 || low >= 15) {  // the 2 and the jokers have no neighbours
        for (int id : Shoe()) {
            if (Card(id).value >= 12) pool.push_back(id);
        }
    }
    std::shuffle(pool.begin(), pool.end(), random);
    pool.resize(std::min<size_t>(pool.size(), size));
    return ListOfIds(pool);
}

// One to three cards of different suits of each of four neighbouring values:
// no bomb and no identical triple, so only runs and triples with pairs decide.
CardList RunHand(std::mt19937& random) {
    const int low = std::uniform_int_distribution<int>(3, 11)(random);
    CardList hand;
    for (int value = low; value < low + 4; ++value) {
        int suits[] = {1, 2, 3, 4};
        std::shuffle(std::begin(suits), std::end(suits), random);
        const int count = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < count; ++i) hand.Add(Card(CardId(suits[i], value)));
    }
    return hand;
}

bool DrawnFrom(const CardList& cards, const CardList& hand) {
    std::map<int, int> left;
    for (const Card& card : hand) ++left[card.id];
    for (const Card& card : cards) {
        if (--left[card.id] < 0) return false;
    }
    return true;
}

// Ascending, or for a triple with pair and a triple run with pairs the pairs
// (ascending) followed by the triples (ascending).
bool InHintOrder(const CardList& candidate) {
    PlayAnalysis play;
    AnalysePlay(&play, &candidate);
    std::vector<int> expected;
    if (play.type == PLAY_TRIPLE_WITH_PAIR || play.type == PLAY_TRIPLE_RUN_WITH_PAIRS) {
        expected = IdsOf(play.groups[0]);
        const std::vector<int> triples = IdsOf(play.groups[1]);
        expected.insert(expected.end(), triples.begin(), triples.end());
    } else {
        CardList sorted = candidate;
        SortCards(&sorted);
        expected = IdsOf(sorted);
    }
    return IdsOf(candidate) == expected;
}

// Plays to beat: every kind at a low, a middle and a high rank.
std::vector<CardList> PlaysToBeat() {
    const char* plays[] = {
        "3d",
        "9c",
        "2s",
        "sj",
        "bj",
        "3d 3c",
        "9d 9h",
        "Ad As",
        "bj bj",
        "4d 4c 4h",
        "10d 10c 10s",
        "2d 2c 2h",
        "5d 5c 5h 5s",
        "Kd Kc Kh Ks",
        "8d 8c 8h 8s 8d",
        "Qd Qc Qh Qs Qd Qc Qh",
        "3d 3c 3h 3s 3d 3c 3h 3s 3d 3c 3h 3s",
        "3d 3c 3h 4d 4c",
        "9d 9c 9h 5d 5c",
        "Ad Ac Ah Kd Kc",
        "2d 2c 2h 7d 7c",
        "3d 3c 4d 4c 5d 5c",
        "8d 8c 9d 9c 10d 10c Jd Jc",
        "Qd Qc Kd Kc Ad Ac",
        "3d 3c 3h 4d 4c 4h",
        "9d 9c 9h 10d 10c 10h",
        "Kd Kc Kh Ad Ac Ah",
        "3d 3c 3h 4d 4c 4h 5d 5c 6d 6c",
        "9d 9c 9h 10d 10c 10h 5d 5c 6d 6c",
        "4d 4d 4d",
        "Jh Jh Jh",
        "sj sj sj",
    };
    std::vector<CardList> lasts;
    for (const char* play : plays) lasts.push_back(Cards(play));
    return lasts;
}

TEST(HintPropertyTest, EveryCandidateIsAPlayableSelectionOfTheHand) {
    std::mt19937 random(4101);
    std::vector<CardList> lasts = PlaysToBeat();
    for (int round = 0; round < 300; ++round) {
        const CardList hand =
            round % 2 == 0 ? RandomHand(random, 41) : DenseHand(random, 8 + round % 25);
        // Plays another hand could lead with join the plays to beat.
        if (round % 10 == 0) {
            std::vector<CardList> led;
            FindHints(true, CardList(), DenseHand(random, 20), &led);
            lasts.insert(lasts.end(), led.begin(), led.end());
        }
        for (int l = -1; l < static_cast<int>(lasts.size()); ++l) {
            const bool freeLead = l < 0;
            const CardList last = freeLead ? CardList() : lasts[l];
            std::vector<CardList> hints;
            FindHints(freeLead, last, hand, &hints);
            if (freeLead && hand.Count() > 0) {
                EXPECT_FALSE(hints.empty()) << "hand " << Describe(hand);
            }
            for (const CardList& candidate : hints) {
                const std::string where = "round " + std::to_string(round) + " last " +
                                          Describe(last) + " hand " + Describe(hand) +
                                          " candidate " + Describe(candidate);
                EXPECT_TRUE(DrawnFrom(candidate, hand)) << where;
                EXPECT_TRUE(InHintOrder(candidate)) << where;
                EXPECT_TRUE(CanBeat(freeLead, last, candidate)) << where;
                EXPECT_TRUE(candidate.Count() > 0) << where;
            }
        }
    }
}

// Tries every selection of the hand (each multiset of its cards once).
bool SomeSelectionBeats(const CardList& last, const CardList& hand) {
    std::map<int, int> copies;
    for (const Card& card : hand) ++copies[card.id];
    const std::vector<std::pair<int, int>> ids(copies.begin(), copies.end());
    std::vector<int> taken(ids.size(), 0);
    while (true) {
        size_t i = 0;
        while (i < ids.size() && taken[i] == ids[i].second) taken[i++] = 0;
        if (i == ids.size()) return false;  // back at the empty selection
        ++taken[i];
        CardList selection;
        for (size_t j = 0; j < ids.size(); ++j) {
            for (int n = 0; n < taken[j]; ++n) selection.Add(Card(ids[j].first));
        }
        if (CanBeat(false, last, selection)) return true;
    }
}

TEST(HintPropertyTest, HasBeatingPlayAgreesWithTryingEverySelection) {
    std::mt19937 random(4104);
    const std::vector<CardList> lasts = PlaysToBeat();
    int beaten = 0;
    int total = 0;
    for (int round = 0; round < 150; ++round) {
        const CardList hand = DenseHand(random, 1 + round % 11);
        for (const CardList& last : lasts) {
            const bool expected = SomeSelectionBeats(last, hand);
            EXPECT_EQ(HasBeatingPlay(false, false, last, hand), expected)
                << "last " << Describe(last) << " hand " << Describe(hand);
            beaten += expected;
            ++total;
        }
    }
    for (int round = 0; round < 100; ++round) {
        const CardList hand = RunHand(random);
        for (const CardList& last : lasts) {
            if (last.Count() < 5) continue;
            const bool expected = SomeSelectionBeats(last, hand);
            EXPECT_EQ(HasBeatingPlay(false, false, last, hand), expected)
                << "last " << Describe(last) << " hand " << Describe(hand);
            beaten += expected;
            ++total;
        }
    }
    // Both answers must be common, or the comparison says little.
    EXPECT_GT(beaten, total / 5);
    EXPECT_LT(beaten, total * 4 / 5);
}

}  // namespace
