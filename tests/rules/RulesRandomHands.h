// Seeded random hands from three decks and a set of plays to beat, for the
// property tests of the hint search.
#pragma once

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "RulesTestCards.h"

inline std::string Describe(const CardList& cards) {
    std::string text;
    for (const Card& card : cards) text += std::to_string(card.id) + " ";
    return text;
}

inline std::vector<int> Shoe() {
    std::vector<int> shoe;
    for (int deck = 0; deck < 3; ++deck) {
        for (int id = 1; id <= 54; ++id) shoe.push_back(id);
    }
    return shoe;
}

inline CardList RandomHand(std::mt19937& random, int size) {
    std::vector<int> shoe = Shoe();
    std::shuffle(shoe.begin(), shoe.end(), random);
    shoe.resize(size);
    return ListOfIds(shoe);
}

// A hand drawn from the three decks' cards of a few neighbouring values, so
// that pairs, triples, runs, bombs and identical triples are common.
inline CardList DenseHand(std::mt19937& random, int size) {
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

// One to three cards of different suits of each of four neighbouring ranks
// (the 2 above the ace included): no bomb and no identical triple, so only
// runs and triples with pairs decide.
inline CardList RunHand(std::mt19937& random) {
    static const int kValuesInRankOrder[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 2};
    const int low = std::uniform_int_distribution<int>(0, 9)(random);
    CardList hand;
    for (int rank = low; rank < low + 4; ++rank) {
        int suits[] = {1, 2, 3, 4};
        std::shuffle(std::begin(suits), std::end(suits), random);
        const int count = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < count; ++i) hand.Add(Card(CardId(suits[i], kValuesInRankOrder[rank])));
    }
    return hand;
}

// Plays to beat: every kind at a low, a middle and a high rank.
inline std::vector<CardList> PlaysToBeat() {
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
