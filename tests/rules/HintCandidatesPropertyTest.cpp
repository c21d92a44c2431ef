// Seeded random hands from three decks: every hint candidate is a playable
// selection of the hand, in the order the hint button raises its cards.
#include <gtest/gtest.h>

#include <map>

#include "RulesRandomHands.h"

namespace {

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

TEST(HintCandidatesPropertyTest, EveryCandidateIsAPlayableSelectionOfTheHand) {
    std::mt19937 random(4101);
    for (int round = 0; round < 200; ++round) {
        const CardList hand =
            round % 2 == 0 ? RandomHand(random, 41) : DenseHand(random, 8 + round % 25);
        // Every kind of play, and the plays another hand could lead with.
        std::vector<CardList> lasts = PlaysToBeat();
        FindHints(true, CardList(), DenseHand(random, 20), &lasts);
        for (int l = -1; l < static_cast<int>(lasts.size()); ++l) {
            const bool freeLead = l < 0;
            const CardList last = freeLead ? CardList() : lasts[l];
            std::vector<CardList> hints;
            FindHints(freeLead, last, hand, &hints);
            if (freeLead && hand.Count() > 0) {
                EXPECT_FALSE(hints.empty()) << "hand " << Describe(hand);
            }
            for (const CardList& candidate : hints) {
                const bool drawn = DrawnFrom(candidate, hand);
                const bool ordered = InHintOrder(candidate);
                const bool plays = candidate.Count() > 0 && CanBeat(freeLead, last, candidate);
                if (!drawn || !ordered || !plays) {
                    ADD_FAILURE() << "drawn " << drawn << " ordered " << ordered << " plays "
                                  << plays << "; last " << Describe(last) << " hand "
                                  << Describe(hand) << " candidate " << Describe(candidate);
                }
            }
        }
    }
}

}  // namespace
