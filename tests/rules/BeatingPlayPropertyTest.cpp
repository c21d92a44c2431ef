// Seeded random small hands from three decks: HasBeatingPlay agrees with
// trying every selection of the hand against every kind of play.
#include <gtest/gtest.h>

#include <map>

#include "RulesRandomHands.h"

namespace {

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

TEST(BeatingPlayPropertyTest, HasBeatingPlayAgreesWithTryingEverySelection) {
    std::mt19937 random(4104);
    const std::vector<CardList> lasts = PlaysToBeat();
    int beaten = 0;
    int total = 0;
    for (int round = 0; round < 100; ++round) {
        const CardList hand = DenseHand(random, 1 + round % 9);
        for (const CardList& last : lasts) {
            const bool expected = SomeSelectionBeats(last, hand);
            EXPECT_EQ(HasBeatingPlay(false, false, last, hand), expected)
                << "last " << Describe(last) << " hand " << Describe(hand);
            beaten += expected;
            ++total;
        }
    }
    for (int round = 0; round < 30; ++round) {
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
